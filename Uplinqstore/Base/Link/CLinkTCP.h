// TCP client link: connects with a time-out, sends in pieces of at most 1460
// bytes (or through the asynchronous part while it receives asynchronously) and,
// in link mode 2, waits on close for the peer to close or send.
#pragma once

#include "Base/Link/CLinkBase.h"

namespace Wirekit {

class UPLINQSTORE_API CLinkTCP : public CLinkBase
{
public:
    CLinkTCP();
    int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) override;
    int WaitForClose() override;
};

} // namespace Wirekit
