/*
 * Turns an error, given as a module and a code, into a sentence for the user. Texts registered at
 * run time are looked up first, then the built-in table, then a general sentence for a few modules
 * and at last one that shows both numbers, so an unknown error still gets a text. Built-in texts
 * are translated when they are asked for, while registered ones are returned as they were stored.
 * The registered texts are shared by the whole process under a mutex; the table is constant and
 * needs none.
 */
#include "Datacourt/CErrorInfoMgr.h"

#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/DatacourtError.h"
#include "LanprobeErrorTexts.h"

#include <Uplinqcms/Uplinqcms.h>

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CObjectSingleton<Datacourt::CErrorInfoMgr>;

namespace Datacourt {

namespace {

// One row of the table. A code means something only together with its module: code 1 stands for a
// refused request under ModuleRelease and for a document that is too large under ModuleXmlRefused.
struct ErrorText
{
    int nModule;
    int nCode;
    const char* szText;
};

// QT_TRANSLATE_NOOP only marks a literal for the translation tools; the translation happens in
// GetErrorInfoByCode, whose context must stay "CErrorInfoMgr" to find it. The first row that
// matches wins, so a second row for the same pair would have no effect. A row with %1 also needs a
// case in materialLimit(), or the marker reaches the user. The 5 seconds in the ErrDeviceTimeout
// text are plain words, which a change of kTerminalTimeoutMs does not reach.
const ErrorText kErrorTexts[] = {
    {ModuleDatacourt, ErrInvalidArgument, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Invalid parameter.")},
    {ModuleDatacourt, ErrNotInitialised, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The data service is not started.")},
    {ModuleDatacourt, ErrDatabaseMissing, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The database does not exist.")},
    {ModuleDatacourt, ErrDatabaseOpen, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Failed to open the database.")},
    {ModuleDatacourt, ErrDatabaseStatement,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "Failed to read or write the database.")},
    {ModuleDatacourt, ErrUserExists, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The user already exists.")},
    {ModuleDatacourt, ErrUserNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The user does not exist.")},
    {ModuleDatacourt, ErrWrongPassword, QT_TRANSLATE_NOOP("CErrorInfoMgr", "User name or password is incorrect.")},
    {ModuleDatacourt, ErrInvalidToken,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The remembered login has expired. Please enter the password.")},
    {ModuleDatacourt, ErrCrypto, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Password processing failed.")},
    {ModuleDatacourt, ErrSettingsWrite, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Failed to save the settings.")},
    {ModuleDatacourt, ErrNoLoginUser, QT_TRANSLATE_NOOP("CErrorInfoMgr", "No user is logged in.")},
    {ModuleDatacourt, ErrInvalidPort, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Invalid port number.")},
    {ModuleDatacourt, ErrInvalidAddress, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Invalid IP address.")},
    {ModuleDatacourt, ErrNoMainThreadSynch,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The main thread service is not started.")},
    {ModuleDatacourt, ErrProgramReleasing, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The program is being released.")},
    {ModuleDatacourt, ErrProgramNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The program does not exist.")},
    {ModuleDatacourt, ErrProgramNameExists, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The program name already exists.")},
    {ModuleDatacourt, ErrFileWrite, QT_TRANSLATE_NOOP("CErrorInfoMgr", "Failed to write the file.")},
    {ModuleDatacourt, ErrMaterialNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The material does not exist.")},
    // A limit of ProgramResourceFunction stands for %1 (materialLimit).
    {ModuleDatacourt, ErrPictureTooLarge, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The picture must not exceed %1 MB.")},
    {ModuleDatacourt, ErrPictureTooWide,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The picture must not exceed %1 by %1 pixels.")},
    {ModuleDatacourt, ErrPictureUnreadable, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The picture cannot be read.")},
    {ModuleDatacourt, ErrAudioTooLarge, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The audio file must not exceed %1 MB.")},
    {ModuleDatacourt, ErrMediaUnreadable,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The audio or video file cannot be read.")},
    {ModuleDatacourt, ErrMaterialType, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The material type is not supported.")},
    {ModuleDatacourt, ErrScheduleNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The schedule does not exist.")},
    {ModuleDatacourt, ErrTemplateNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The template does not exist.")},
    {ModuleDatacourt, ErrBadDocument, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The stored document is damaged.")},
    {ModuleDatacourt, ErrWrongThread,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device list can only be changed from the main thread.")},
    {ModuleDatacourt, ErrDeviceNotFound, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device does not exist.")},
    {ModuleDatacourt, ErrDeviceExists, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device already exists.")},
    {ModuleDatacourt, ErrMaterialChanged,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The material's file has changed since it was stored.")},
    {ModuleDatacourt, ErrDeviceOffline,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal is offline or not logged in.")},
    {ModuleDatacourt, ErrDeviceTimeout,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal did not answer within 5 seconds.")},
    {ModuleDatacourt, ErrNotSupported,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal does not support this operation.")},
    {ModuleDatacourt, ErrLoginRefused,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal refused the login: user name or password is incorrect.")},
    {ModuleDatacourt, ErrDeviceUnreachable, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal cannot be reached.")},
    {ModuleDatacourt, ErrTextTooLong,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "A text is too long for the terminal command.")},
    {ModuleDatacourt, ErrNoInsertedProgram,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "No inserted program has been sent to this terminal.")},
    {ModuleDatacourt, ErrDeviceAnswer, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal's answer is malformed.")},
    {ModuleDatacourt, ErrSecureExchange,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The secure exchange with the terminal failed.")},
    // The uplink SDKs' codes, as the gate passes them on (the alarm SDK's
    // codes 1 to 4 mean the same as these).
    {ModuleUplinq, NET_UCMS_ERR_NOT_INIT, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The uplink service is not started.")},
    {ModuleUplinq, NET_UCMS_ERR_PARAM, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The request to the terminal is invalid.")},
    {ModuleUplinq, NET_UCMS_ERR_SOCKET,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The uplink listener could not open its port.")},
    {ModuleUplinq, NET_UCMS_ERR_NO_LISTENER, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The uplink listener is not running.")},
    {ModuleUplinq, NET_UCMS_ERR_NO_SESSION,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal is offline or not logged in.")},
    {ModuleUplinq, NET_UCMS_ERR_TIMEOUT, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal did not answer in time.")},
    {ModuleUplinq, NET_UCMS_ERR_BUFFER_SMALL,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal's answer is too large.")},
    {ModuleUplinq, NET_UCMS_ERR_SEND, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The connection to the terminal broke.")},
    {ModuleUplinq, NET_UCMS_ERR_TERMINAL, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The terminal refused the request.")},
    {ModuleUplinq, NET_UCMS_ERR_IN_CALLBACK,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The request cannot be sent while a terminal event is being handled.")},
    {ModuleUplinq, NET_UCMS_ERR_NO_MEMORY,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "Not enough memory for the request to the terminal.")},
    {ModuleUplinq, NET_UCMS_ERR_SEAL,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The secure exchange with the terminal failed.")},
    {ModuleRelease, 400, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The task name already exists.")},
    // Statuses of a hologram device (its sub-status 1 to 7 becomes 2000 to 2006, any other 1).
    {ModuleRelease, 1, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device refused the request.")},
    {ModuleRelease, 2000, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device does not allow this operation.")},
    {ModuleRelease, 2001, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device could not read the request.")},
    {ModuleRelease, 2002, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The request holds a value the device does not accept.")},
    {ModuleRelease, 2003, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device is busy.")},
    {ModuleRelease, 2004, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device reported an internal error.")},
    {ModuleRelease, 2005, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device is out of storage space.")},
    {ModuleRelease, 2006, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device does not support this request.")},
    {ModuleHologramReply, 602, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device sent an empty answer.")},
    {ModuleHologramReply, 603, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device's answer is too large.")},
    {ModuleHologramReply, 605,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The device's answer carries a document type, which is not accepted.")},
    // XML texts refused before parsing (Keel::XmlGuard's reasons).
    {ModuleXmlRefused, 1, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The document or answer is too large.")},
    {ModuleXmlRefused, 2,
     QT_TRANSLATE_NOOP("CErrorInfoMgr", "The document or answer carries a document type, which is not accepted.")},
    {ModuleXmlRefused, 3, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The document or answer is nested too deep.")},
    {ModuleXmlRefused, 4, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The document or answer is not valid UTF-8 text.")},
    {ModuleXmlRefused, 5, QT_TRANSLATE_NOOP("CErrorInfoMgr", "The document or answer is not well-formed XML.")},
};

// The limit that a material refusal's text names; 0 for every other code.
qint64 materialLimit(int nModule, int nCode)
{
    // Codes are unique only within a module, so another module's code with the same number must
    // not pick up a limit.
    if (nModule != ModuleDatacourt)
        return 0;
    switch (nCode) {
    // The shift by 20 turns bytes into whole megabytes and rounds down: 10485760 would give 10,
    // and 1572864 would give 1. A limit under 1048576 bytes would give 0, which the caller takes
    // as no limit and leaves %1 in the text.
    case ErrPictureTooLarge: return ProgramResourceFunction::kMaxPictureBytes >> 20;
    // One number is enough for the "%1 by %1" text, because QString::arg() replaces every
    // occurrence of the marker.
    case ErrPictureTooWide: return ProgramResourceFunction::kMaxPictureSide;
    case ErrAudioTooLarge: return ProgramResourceFunction::kMaxAudioBytes >> 20;
    default: return 0;
    }
}

// Packs the module into the high half and the code into the low half: module 2 with code 5 gives
// 0x0000000200000005. The casts through quint32 matter for negative codes; -1 widened directly
// would set the high bits too and wipe out the module.
quint64 key(int nModule, int nCode)
{
    return (static_cast<quint64>(static_cast<quint32>(nModule)) << 32) | static_cast<quint32>(nCode);
}

// Texts registered by other layers at run time.
QMutex g_registeredMutex;
// Guarded by g_registeredMutex. The texts belong to the process and not to an object, so they
// remain after a CErrorInfoMgr is destroyed.
QHash<quint64, QString> g_registeredTexts;

} // namespace

// The object is handed over while still under construction; RegisterErrorText() can be used at
// that point because it touches only the file's statics.
CErrorInfoMgr::CErrorInfoMgr(QObject* parent) : QObject(parent)
{
    registerLanprobeErrorTexts(*this);
}
CErrorInfoMgr::~CErrorInfoMgr() = default;

// Describes the last recorded error, so call it before the next operation: a successful one, such
// as a device login, clears the record.
QString CErrorInfoMgr::GetErrorInfo() const
{
    // Both numbers must be 0 for "no error". A code of 0 under a real module still gets a text.
    if (GetLastErrorCode() == 0 && GetLastErrorModule() == 0)
        return QString();
    return GetErrorInfoByCode(GetLastErrorModule(), GetLastErrorCode());
}

// Goes from the most specific text to the most general. ModuleTerminal has no rows in the table,
// so its code 7, unless registered, reads "The terminal refused the operation (result 7)."
QString CErrorInfoMgr::GetErrorInfoByCode(int nModule, int nCode) const
{
    {
        // A registered text takes precedence over a built-in row for the same pair. The block ends
        // the lock before the table search and the translation, which do not need it.
        QMutexLocker locker(&g_registeredMutex);
        const auto it = g_registeredTexts.constFind(key(nModule, nCode));
        if (it != g_registeredTexts.constEnd())
            return it.value();
    }
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.nModule != nModule || entry.nCode != nCode)
            continue;
        // Translated on each call, so the text follows the translators installed at that moment;
        // without a translation Qt returns the English source.
        const QString strText = QCoreApplication::translate("CErrorInfoMgr", entry.szText);
        const qint64 nLimit = materialLimit(nModule, nCode);
        // arg() is used only with a limit, since Qt prints a warning when a text has no marker to
        // replace.
        return nLimit ? strText.arg(nLimit) : strText;
    }
    // These codes are the terminal's own result values, passed on by CDeviceLoginTable::request(),
    // so the number is shown instead of being matched to a row.
    if (nModule == ModuleTerminal)
        return QCoreApplication::translate("CErrorInfoMgr", "The terminal refused the operation (result %1).")
            .arg(nCode);
    // Reached by codes of this module other than 602, 603 and 605, which have rows of their own.
    if (nModule == ModuleHologramReply)
        return QCoreApplication::translate("CErrorInfoMgr", "The device's answer could not be read (code %1).")
            .arg(nCode);
    if (nModule == ModuleUplinq)
        return QCoreApplication::translate("CErrorInfoMgr", "Terminal communication failed (error %1).").arg(nCode);
    // The first arg() fills %1 with the module and the second fills %2 with the code; swapping
    // them would swap the numbers shown.
    return QCoreApplication::translate("CErrorInfoMgr", "Operation failed (error %1-%2).").arg(nModule).arg(nCode);
}

// Registering a pair again replaces its text. Pass the final wording: it is neither translated nor
// given a limit later, so it stays in the language it was registered in.
void CErrorInfoMgr::RegisterErrorText(int nModule, int nCode, const QString& strText)
{
    QMutexLocker locker(&g_registeredMutex);
    g_registeredTexts.insert(key(nModule, nCode), strText);
}

} // namespace Datacourt
