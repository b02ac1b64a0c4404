// Export marker of Faultcatch: the library builds with hidden visibility, so only
// what carries this marker leaves libFaultcatch.so.
#pragma once

#define FAULTCATCH_EXPORT __attribute__((visibility("default")))
