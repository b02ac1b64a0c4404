// Base of classes whose objects are neither copied nor moved.
#pragma once
#include <Keel/KeelExport.h>

namespace Keel {

class KEEL_EXPORT CNoncopyable
{
protected:
    CNoncopyable() = default;
    ~CNoncopyable() = default;

public:
    CNoncopyable(const CNoncopyable&) = delete;
    CNoncopyable& operator=(const CNoncopyable&) = delete;
};

} // namespace Keel
