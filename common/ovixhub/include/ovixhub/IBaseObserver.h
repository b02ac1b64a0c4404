#pragma once

namespace ovixhub {

// Base of the observer interfaces that subjects of the client notify.
class IBaseObserver
{
public:
    virtual ~IBaseObserver() = default;
};

} // namespace ovixhub
