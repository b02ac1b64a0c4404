// The content query of a hologram device through the uplink gate. Blocks
// for as long as the gate waits for the device (5 s at most); run it on a
// worker thread, never on the GUI thread.
#pragma once
#include "SeriesContentList.h"

#include <Datacourt/HologramContentRecords.h>

#include <string>

namespace Tapsuite {

// The request line of the series query, sent as it stands with method GET
// and an empty body.
extern const char* const kProductSeriesRequest;

// Reads the series list of the device logged in under nLoginId into output;
// true when output holds the parsed reply. On false the reason is the
// calling thread's Keel last error: the gate's {1, SDK error} when the
// device did not answer, {11, subStatusToErrorCode(sub-status)} for a status
// reply, {12, parse result} for an answer that is neither. A login id of -1
// (not logged in) sends nothing and leaves the last error as it was.
bool getDeviceProductSeries(Datacourt::ProductSeriesList& output, long nLoginId);

// The content of the hologram device with that id in the device registry,
// as the content tree shows it. On false the reason is the last error as
// above, {Datacourt, ErrDeviceOffline} for a device that is offline (not
// asked), or {Datacourt, ErrDeviceNotFound} for an id the registry no
// longer holds; each failure is logged once with the device and its cause.
bool readDeviceContent(int nDeviceId, SeriesContentList& content);

} // namespace Tapsuite
