/*
 * Sends one series query to a hologram device through the gate and turns the answer into the
 * name-keyed content the tree works with. readDeviceContent finds the device and checks that it is
 * online, getDeviceProductSeries exchanges and parses, and toSeriesContentList converts. The
 * reason for a failure travels in the Keel last error, so it must be in place before false is
 * returned.
 */
#include "DeviceContentQuery.h"

#include "SeriesContentList.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CSingleton.h>
#include <Keel/CLog.h>
#include <Keel/Error.h>
#include <Uplinqgate/UplinqGate.h>

namespace Tapsuite {

const char* const kProductSeriesRequest = "GET /Quorvex/Publish/ProductMgr/productSeries\r\n";

namespace {

// Replies can be 1 MiB: the log gets their start and their length.
constexpr size_t kLoggedReplyBytes = 4096;

} // namespace

bool getDeviceProductSeries(Datacourt::ProductSeriesList& output, long nLoginId)
{
    if (nLoginId == -1)
        return false;
    std::string strReply;
    const bool bAnswered =
        uplinqgate::ucmsXmlConfig(strReply, nLoginId, kProductSeriesRequest, "", UplinqInterface::Get);
    // The gate's own last error stands: the caller names it.
    if (!bAnswered && strReply.empty())
        return false;
    KEEL_LOG_DEBUG("--------------------------------------------------------->%s (%zu bytes)",
                   strReply.substr(0, kLoggedReplyBytes).c_str(), strReply.size());
    // A failed exchange that still brought a body is never read as a series list. It counts as a
    // wrong root and goes on to the status parse below.
    const int nSeriesResult = bAnswered ? output.parse(strReply) : Datacourt::HologramReply::kWrongRoot;
    if (nSeriesResult == Datacourt::HologramReply::kParseOk)
        return true;
    Datacourt::ResponseStatus status;
    // A status reply with sub-status 3 gives code 2002. If the status parse fails too, the code
    // reported is the result of the series parse, not of the status parse.
    const Keel::Error::ErrorCode error = status.parse(strReply) == Datacourt::HologramReply::kParseOk
        ? Keel::Error::ErrorCode(Datacourt::ModuleRelease, subStatusToErrorCode(status.subStatusCode))
        : Keel::Error::ErrorCode(Datacourt::ModuleHologramReply, nSeriesResult);
    Keel::Error::SetLastError(error);
    return false;
}

bool readDeviceContent(int nDeviceId, SeriesContentList& content)
{
    const auto pDevice = Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->findDeviceByID(nDeviceId);
    if (!pDevice) {
        KEEL_LOG_ERROR("Content of device %d not read: it has left the registry.", nDeviceId);
        Keel::Error::SetLastError(Keel::Error::ErrorCode(Datacourt::ModuleDatacourt, Datacourt::ErrDeviceNotFound));
        return false;
    }
    Datacourt::ProductSeriesList list;
    // Set beforehand because the condition below skips the query for an offline device, and its
    // branch reads the last error.
    if (!pDevice->isOnline())
        Keel::Error::SetLastError(Keel::Error::ErrorCode(Datacourt::ModuleDatacourt, Datacourt::ErrDeviceOffline));
    if (!pDevice->isOnline() || !getDeviceProductSeries(list, pDevice->getLoginHandle())) {
        // The cause: offline, no answer in time, refused or a malformed answer.
        const Keel::Error::ErrorCode error = Keel::Error::GetLastError();
        KEEL_LOG_ERROR("Content of hologram device %d (%s) not read: %s (error {%d, %d})", nDeviceId,
                       pDevice->getName().c_str(),
                       Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toUtf8().constData(), error.m_nCategory,
                       error.m_nCode);
        return false;
    }
    // Adds to what content already holds, so pass an empty list to get this device alone. A failed
    // read leaves content untouched.
    toSeriesContentList(content, list);
    return true;
}

} // namespace Tapsuite
