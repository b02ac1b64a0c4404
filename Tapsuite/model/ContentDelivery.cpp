/*
 * Sends one update as a PUT request and turns each failure into a reason text: no login, no
 * answer, an unreadable reply or a refusal by the device. On success strReason is left as it was.
 */
#include "ContentDelivery.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/HologramContentRecords.h>
#include <Datacourt/HologramUpdateRecords.h>
#include <Keel/CLog.h>
#include <Uplinqgate/UplinqGate.h>

namespace Tapsuite {

bool deliverContentUpdate(long nLoginId, const std::string& strBody, std::string& strReason)
{
    if (nLoginId < 0) {
        // The error is set first because GetErrorInfo() takes no code and reports the last one
        // set.
        Datacourt::SetLastError(Datacourt::ErrDeviceOffline);
        strReason = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toStdString();
        KEEL_LOG_ERROR("Hologram update not sent: the device is not logged in.");
        return false;
    }
    std::string strAnswer;
    if (!uplinqgate::ucmsXmlConfig(strAnswer, nLoginId, Datacourt::kContentUpdateRequest, strBody.c_str(),
                                   UplinqInterface::Put)) {
        strReason = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toStdString();
        KEEL_LOG_ERROR("Hologram update to login %ld not delivered: %s", nLoginId, strReason.c_str());
        return false;
    }
    Datacourt::ResponseStatus status;
    const int nParsed = status.parse(strAnswer);
    // The status text counts only if the reply was parsed. A parsed reply with code 4 gives the
    // device's own text, while a parse result of -1 gives "unreadable answer (-1)".
    if (nParsed == Datacourt::HologramReply::kParseOk && status.statusCode == 1)
        return true;
    strReason = nParsed == Datacourt::HologramReply::kParseOk ? status.statusString
                                                              : "unreadable answer (" + std::to_string(nParsed) + ")";
    KEEL_LOG_ERROR("Hologram update refused by login %ld: %s", nLoginId, strReason.c_str());
    return false;
}

} // namespace Tapsuite
