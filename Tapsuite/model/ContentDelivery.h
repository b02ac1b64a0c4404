// Delivery of a prepared hologram content update: one XML configuration
// request through the uplink gate tells a device to fetch the uploaded zips
// and apply them (docs/terminal-protocols.md, "Hologram content update").
// Blocks for as long as the gate waits for the device: worker thread only.
#pragma once
#include <string>

namespace Tapsuite {

// Sends the body to the device logged in under nLoginId. True when the
// device answered a status reply with status code 1. Otherwise strReason
// gets the device's status text, or the data library's error text when the
// device did not answer.
bool deliverContentUpdate(long nLoginId, const std::string& strBody, std::string& strReason);

} // namespace Tapsuite
