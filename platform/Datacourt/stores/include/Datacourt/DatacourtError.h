#pragma once
#include <Datacourt/DatacourtExport.h>

namespace Datacourt {

// Modules of the error codes that CErrorInfoMgr turns into texts.
enum ErrorModule : int
{
    ModuleUplinq = 1,   // codes of the uplink terminal SDK
    ModuleRelease = 11, // release management (400: task name already used); hologram device statuses (1, 2000..2006)
    ModuleHologramReply = 12, // a hologram device's reply that could not be read: the code is the parse result
    ModuleLanprobe = 13,      // the LAN discovery library (Lanprobe_GetLastError)
    ModuleXmlRefused = 14,    // an XML text refused before parsing: the code is Keel::XmlGuard's reason
    ModuleDatacourt = 20,     // this library
    ModuleTerminal = 21,      // a terminal refused a command: the code is its result
};

// Codes of ModuleDatacourt.
enum DatacourtErrorCode : int
{
    ErrNone = 0,
    ErrInvalidArgument = 1,
    ErrNotInitialised = 2,
    ErrDatabaseMissing = 3,
    ErrDatabaseOpen = 4,
    ErrDatabaseStatement = 5,
    ErrUserExists = 6,
    ErrUserNotFound = 7,
    ErrWrongPassword = 8,
    ErrInvalidToken = 9,
    ErrCrypto = 10,
    ErrSettingsWrite = 11,
    ErrNoLoginUser = 12,
    ErrInvalidPort = 13,
    ErrInvalidAddress = 14,
    ErrNoMainThreadSynch = 15,
    ErrProgramReleasing = 16,
    ErrProgramNotFound = 17,
    ErrProgramNameExists = 18,
    ErrFileWrite = 19,
    ErrMaterialNotFound = 20,
    ErrPictureTooLarge = 21, // 21, 29 to 32: why a file cannot become a material
    ErrMaterialType = 22,
    ErrScheduleNotFound = 23,
    ErrTemplateNotFound = 24,
    ErrBadDocument = 25,
    ErrWrongThread = 26,
    ErrDeviceNotFound = 27,
    ErrDeviceExists = 28,
    ErrPictureTooWide = 29,
    ErrPictureUnreadable = 30,
    ErrAudioTooLarge = 31,
    ErrMediaUnreadable = 32, // an audio or video file FFmpeg cannot open
    ErrMaterialChanged = 33, // a material's file is not the one the store wrote
    // Terminal commands and direct device logins.
    ErrDeviceOffline = 60,     // offline, or no login handle
    ErrDeviceTimeout = 61,     // no answer within the time-out
    ErrNotSupported = 62,      // the terminal does not know the command
    ErrLoginRefused = 63,      // wrong user name or password
    ErrDeviceUnreachable = 64, // no connection to the terminal
    ErrTextTooLong = 65,       // a text does not fit its record field
    ErrNoInsertedProgram = 66, // a republish without an inserted program
    ErrDeviceAnswer = 67,      // the terminal's answer is malformed
    ErrSecureExchange = 68,    // a sealed record could not be sealed or opened
};

// Milliseconds a terminal command or a step of a direct device login waits
// for the terminal's answer.
constexpr int kTerminalTimeoutMs = 5000;

// The last error is kept per thread (Keel::Error, category = module): it is
// set on the thread whose call failed and read on that thread
// (CErrorInfoMgr::GetErrorInfo). Module 0 with code 0 means no error.
DATACOURT_EXPORT void SetLastError(int nModule, int nCode);
DATACOURT_EXPORT void SetLastError(int nCode); // ModuleDatacourt
DATACOURT_EXPORT void ClearLastError();
DATACOURT_EXPORT int GetLastErrorModule();
DATACOURT_EXPORT int GetLastErrorCode();

} // namespace Datacourt
