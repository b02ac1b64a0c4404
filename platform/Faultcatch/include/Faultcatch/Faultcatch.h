// Crash dumps.
//
// install() sets handlers for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL.
// When one of them arrives, the handler writes one dump file (signal, code,
// fault address, process and thread, the recorded dump setting and a
// backtrace of the faulting thread) into the dump folder, first removing
// the oldest dumps so that at most the maximum count remain, and then hands
// the signal on to the action that was in place before install (normally
// the default action, which ends the process).
//
// Dump files are named "dump_<seconds>_<nanoseconds>_<pid>.txt" (zero
// padded, so the names sort oldest first); other files in the folder are
// never touched. Without a dump folder nothing is written.
//
// Call these from one thread during start-up and shutdown. On failure
// errno tells why.
#pragma once
#include <Faultcatch/FaultcatchExport.h>

#include <string>

namespace Faultcatch {

// Installs the handlers; true also when they are already installed.
FAULTCATCH_EXPORT bool install();
// Creates the folder (and missing parents) with mode 0700 and makes it the
// dump folder. False for an empty or too long path or a folder that cannot
// be created or written.
FAULTCATCH_EXPORT bool setDumpFolder(const std::string& strFolder);
// Records a setting value; it is written into each dump. Always true.
FAULTCATCH_EXPORT bool setDumpSetting(unsigned int nSetting);
// At most nCount dumps are kept (1 and more); removes surplus old dumps of
// the dump folder at once. False for a count below 1.
FAULTCATCH_EXPORT bool setMaxDumpCount(int nCount);
// Puts back the actions that were in place before install; true also when
// nothing was installed.
FAULTCATCH_EXPORT bool remove();

} // namespace Faultcatch
