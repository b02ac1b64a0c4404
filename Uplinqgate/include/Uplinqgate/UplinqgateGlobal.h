// Export macro of the uplink gate library.
#pragma once

#if defined(UPLINQGATE_BUILDING)
#define UPLINQGATE_EXPORT __attribute__((visibility("default")))
#else
#define UPLINQGATE_EXPORT
#endif
