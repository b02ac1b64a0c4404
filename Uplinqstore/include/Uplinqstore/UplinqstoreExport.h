// Export marker of the storage-server library: only what carries it is visible
// outside libUplinqstore.so (the library builds with hidden visibility).
#pragma once

#define UPLINQSTORE_API __attribute__((visibility("default")))
