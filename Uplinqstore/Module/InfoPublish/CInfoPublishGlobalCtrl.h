// Module control of the information-publish server: the first NET_UIPS_Init
// starts the core library and names the log files, the last NET_UIPS_Fini
// stops every listener of the table and the core library. One process-wide
// object; Init and Fini are serialised by the module control.
#pragma once

#include "Base/Utils/CCtrlBase.h"

namespace NETUplinq {

class CInfoPublishGlobalCtrl : public Wirekit::CCtrlBase
{
public:
    static CInfoPublishGlobalCtrl &Instance();

protected:
    int InitAllResource() override;
    void ReleaseAllResource() override;
    int GetVersion() override { return 0x05010619; }

private:
    CInfoPublishGlobalCtrl() = default;
};

} // namespace NETUplinq
