// Export marker of QtSingleApplication: the library builds with hidden visibility, so only
// what carries this marker leaves libQtSingleApplication.so.
#pragma once

#define QTSINGLEAPPLICATION_EXPORT __attribute__((visibility("default")))
