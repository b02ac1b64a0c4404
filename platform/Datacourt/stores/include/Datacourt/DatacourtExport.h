// Export marker of the data library: the library builds with hidden visibility, so only
// what carries this marker leaves libDatacourt.so and libDatacourtWidgets.so.
#pragma once

#define DATACOURT_EXPORT __attribute__((visibility("default")))
