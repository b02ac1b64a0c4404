// Marker base: the derived class does not guard its own state; callers that
// share an object between threads must serialise the calls themselves,
// except where the derived class documents a thread-safe operation.
#pragma once
#include <Keel/KeelExport.h>

namespace Keel {

class KEEL_EXPORT CNonThreadSafe
{
protected:
    CNonThreadSafe() = default;
    ~CNonThreadSafe() = default;
};

} // namespace Keel
