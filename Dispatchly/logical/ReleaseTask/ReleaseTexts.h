#pragma once
// What the operator reads of a terminal's release, the same wherever it is
// shown (Task Details live, and after a restart from "ReleaseDB"), and the
// cause a transfer's failure is stored with. Any thread.
#include <Datacourt/UploadState.h>

#include <QString>

#include <string>

namespace Dispatchly {

// The text of an upload code (100 to 107); empty for other codes.
QString uploadCodeText(int nCode);
// Why a transfer failed, as stored with the terminal: the record's own
// cause (a package that could not be built names the material, page and
// program), else the text of its code unless that is the plain failure
// (102); empty for records that are not failures.
std::string transferFailureCause(const Datacourt::UploadState& record);
// "publishing failed.", followed by the cause when there is one.
QString failedText(const std::string& strCause);
// The one wording of a terminal's state: "not release", "publishing
// succeeded.", the failed text with its cause, "publishing canceled." with
// its cause, or "publishing..."; empty for values that are no state.
QString deviceStateText(int nState, const std::string& strCause);
// The cause stored with a release the client did not see to its end: it
// was shut down, or it ended without shutting down, while releasing (UTF-8).
std::string clientEndedCause();

} // namespace Dispatchly
