// Multicast link: bound to the group's port, member of the group on the local
// address the caller named (else the chosen local address), sending to the group.
#pragma once

#include "Base/Link/CLinkBase.h"

namespace Wirekit {

class UPLINQSTORE_API CLinkMcast : public CLinkBase
{
public:
    CLinkMcast();
    int Stop() override;
    int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) override;
    int OpenLink() override;
};

} // namespace Wirekit
