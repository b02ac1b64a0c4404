// Export marker of Keel: the library builds with hidden visibility, so only
// what carries this marker leaves libKeel.so.
#pragma once

#define KEEL_EXPORT __attribute__((visibility("default")))
