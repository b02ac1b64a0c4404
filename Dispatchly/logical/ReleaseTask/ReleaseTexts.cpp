/*
 * Turns upload codes and stored terminal states into the words the operator reads. uploadCodeText
 * holds the one table of wordings; deviceStateText maps most states onto an upload code and takes
 * its words from there, so a live transfer and a reloaded row read alike. The text that
 * transferFailureCause picks for a failed transfer is what failedText and deviceStateText later
 * append after the state's own words.
 */
#include "ReleaseTexts.h"

#include "ReleaseStatus.h"

#include <QCoreApplication>

namespace Dispatchly {

namespace {

QString translated(const char* szText)
{
    // The context string is part of the lookup key together with the text; Qt gives back the
    // English text when it finds no translation.
    return QCoreApplication::translate("Dispatchly::CReleaseStatusDialog", szText);
}

// The state's words followed by the cause when there is one.
QString withCause(const QString& strState, const std::string& strCause)
{
    return strCause.empty() ? strState : strState + QStringLiteral(" ") + QString::fromStdString(strCause);
}

} // namespace

QString uploadCodeText(int nCode)
{
    using State = Datacourt::UploadState;
    switch (nCode) {
    case State::Succeeded: return translated("publishing succeeded.");
    case State::Publishing: return translated("publishing...");
    case State::Failed: return translated("publishing failed.");
    case State::NoStorage: return translated("Insufficient storage space.");
    case State::Canceled: return translated("publishing canceled.");
    case State::LengthFailed: return translated("Received data length failed.");
    case State::DataFailed: return translated("Received data failed.");
    case State::SendFailed: return translated("Send data failed.");
    default: return QString();
    }
}

std::string transferFailureCause(const Datacourt::UploadState& record)
{
    using State = Datacourt::UploadState;
    // Canceled lies between Failed and SendFailed, so it is taken out by name: a cancel is no
    // failure.
    if (record.type < State::Failed || record.type > State::SendFailed || record.type == State::Canceled)
        return std::string();
    if (!record.strCause.empty())
        return record.strCause;
    // Plain failure adds nothing, or failedText would read "publishing failed. publishing
    // failed."; NoStorage gives "publishing failed. Insufficient storage space."
    return record.type == State::Failed ? std::string() : uploadCodeText(record.type).toStdString();
}

QString failedText(const std::string& strCause)
{
    return withCause(uploadCodeText(Datacourt::UploadState::Failed), strCause);
}

std::string clientEndedCause()
{
    return translated("The client ended during the release.").toStdString();
}

QString deviceStateText(int nState, const std::string& strCause)
{
    switch (nState) {
    case NotRelease: return translated("not release");
    case Success: return uploadCodeText(Datacourt::UploadState::Succeeded);
    case Failed: return failedText(strCause);
    case Canceled: return withCause(uploadCodeText(Datacourt::UploadState::Canceled), strCause);
    case Releasing: return uploadCodeText(Datacourt::UploadState::Publishing);
    default: return QString();
    }
}

} // namespace Dispatchly
