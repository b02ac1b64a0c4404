// The portable runtime: process set-up, debug output, sleeping and ticks,
// with its mutex, guard, semaphore and thread classes.
#pragma once
#include <zpr/ZprExport.h>

#include <cstdint>
#include <string>

#include <zpr/ZPR_Guard.h>
#include <zpr/ZPR_Mutex.h>
#include <zpr/ZPR_Sema.h>
#include <zpr/ZPR_Thread.h>

// Prepares the runtime once per process; later calls do nothing. Returns 0.
ZPR_EXPORT int ZPR_Init();
// Writes the text to standard error as it stands (no newline is added).
ZPR_EXPORT void ZPR_OutputDebug(const char* pText);
ZPR_EXPORT void ZPR_OutputDebug(const std::string& strText);
// Blocks the calling thread for nMilliseconds.
ZPR_EXPORT void ZPR_Sleep(unsigned int nMilliseconds);
// Raises the process's open-file soft limit to its hard limit, so that
// thousands of network links fit. Returns the soft limit in force
// afterwards (LLONG_MAX for no limit), or -1 when it cannot be read; a limit that
// cannot be raised stays as it was.
ZPR_EXPORT long long ZPR_RaiseOpenFileLimit();
// Milliseconds of a monotonic clock; 32 bits, wraps after about 49.7 days.
ZPR_EXPORT uint32_t ZPR_GetTimeTick();
// Milliseconds of a monotonic clock, 64 bits.
ZPR_EXPORT uint64_t ZPR_GetTimeTick64();
