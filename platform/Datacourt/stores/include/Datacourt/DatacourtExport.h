// Export marker of the data libraries: they build with hidden visibility, so only what
// carries this marker leaves libDatacourt.so, libDatacourtListeners.so and
// libDatacourtWidgets.so.
#pragma once

#define DATACOURT_EXPORT __attribute__((visibility("default")))
