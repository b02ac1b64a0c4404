#pragma once

namespace Velmora {

// Base of the main program's managers: Init and UnInit run at most once per
// cycle through InitOnce and UnInitOnce. Not thread-safe.
class CBaseManager
{
public:
    virtual ~CBaseManager();
    virtual void Init() = 0;
    virtual void UnInit() = 0;

    // Runs Init unless it already ran.
    void InitOnce();
    // Runs UnInit when Init ran before.
    void UnInitOnce();

private:
    bool m_bInited = false;
};

} // namespace Velmora
