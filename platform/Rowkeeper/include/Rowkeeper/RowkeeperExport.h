// Export marker of Rowkeeper: the library builds with hidden visibility, so
// only what carries this marker leaves libRowkeeper.so.
#pragma once

#define ROWKEEPER_EXPORT __attribute__((visibility("default")))
