#pragma once
#include <cstdint>

namespace ovixhub {

class IAbstractWidget;

// Operations every application UI object offers. The host never calls
// them; the shipped plug-ins keep these defaults.
class IAbstractAppOper
{
public:
    virtual ~IAbstractAppOper() = default;
    virtual bool isOperable() { return true; }
    virtual void setOperMode(std::int32_t) { }
    virtual void setOperState(std::int32_t) { }
    virtual void setOperValue(std::int32_t) { }
    virtual void resetOper() { }
};

// The UI object of an application plug-in. It holds its widget through a
// guarded pointer and never deletes it.
class IAbstractAppUI : public IAbstractAppOper
{
public:
    // The plug-in's widget interface, or null once the widget is gone.
    virtual IAbstractWidget* abstractWidget() = 0;
};

} // namespace ovixhub
