// UDP client link: a datagram socket fixed to its peer.
#pragma once

#include "Base/Link/CLinkBase.h"

namespace Wirekit {

class UPLINQSTORE_API CLinkUDP : public CLinkBase
{
public:
    CLinkUDP();
    int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) override;
};

} // namespace Wirekit
