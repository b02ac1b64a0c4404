// Export marker of Fieldlink: the library builds with hidden visibility, so only
// what carries this marker leaves libFieldlink.so.
#pragma once

#define FIELDLINK_EXPORT __attribute__((visibility("default")))
