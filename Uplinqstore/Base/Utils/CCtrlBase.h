// Module control: counts Init and Fini, runs the module's resource set-up on the
// first Init and its tear-down on the last Fini, and lets exports check cheaply
// that the module is initialised. Exports count themselves in and out
// (CCtrlBase::CCallScope), so the last Fini waits for the calls still running.
#pragma once

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CCtrlBasePrivate;

class UPLINQSTORE_API CCtrlBase
{
public:
    CCtrlBase();
    virtual ~CCtrlBase();
    CCtrlBase(const CCtrlBase &) = delete;
    CCtrlBase &operator=(const CCtrlBase &) = delete;

    int Init();
    int Fini();
    int CheckInit();
    int Lock();
    int UnLock();
    int *GetUseCount();

    // Counts one exported call in (when the module is initialised) and out again.
    // A thread already inside the module is not counted twice.
    class UPLINQSTORE_API CCallScope
    {
    public:
        explicit CCallScope(CCtrlBase &ctrl);
        ~CCallScope();
        CCallScope(const CCallScope &) = delete;
        CCallScope &operator=(const CCallScope &) = delete;
        bool IsIn() const { return m_bIn; }

    private:
        CCtrlBase &m_ctrl;
        bool m_bIn;
        bool m_bCounted;
    };

protected:
    virtual int InitAllResource() = 0;
    virtual void ReleaseAllResource() = 0;
    virtual int GetVersion() = 0;

    int CheckConstructResource() const;
    void WaitUseCountEqual0(void *pUnused);

private:
    CCtrlBasePrivate *m_pPrivate;
};

} // namespace Wirekit
