// Export marker of zpr: the library builds with hidden visibility, so only
// what carries this marker leaves libzpr.so.
#pragma once

#define ZPR_EXPORT __attribute__((visibility("default")))
