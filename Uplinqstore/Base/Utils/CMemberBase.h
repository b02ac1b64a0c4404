// A member of a handle table: knows its handle and can be started and stopped.
#pragma once

#include "Base/Utils/CObjectBase.h"

namespace Wirekit {

class CMemberBasePrivate;

class UPLINQSTORE_API CMemberBase : public CObjectBase
{
public:
    CMemberBase();
    ~CMemberBase() override;
    CMemberBase(const CMemberBase &) = delete;
    CMemberBase &operator=(const CMemberBase &) = delete;

    virtual int CheckResource();
    virtual int Start(void *pParam);
    virtual int Stop();

    int GetMemberIndex();
    int SetMemberIndex(int iIndex);

private:
    CMemberBasePrivate *m_pMemberPrivate;
};

} // namespace Wirekit
