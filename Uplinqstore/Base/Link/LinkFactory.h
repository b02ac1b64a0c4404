// Creation of client links by connect type (the link manager's core).
#pragma once

#include "Base/Link/LinkTypes.h"

namespace Wirekit {

class CLinkBase;

// Creates, starts and returns the link of the condition's connect type, or null
// with the last error (41 unknown type or no memory, else the one Start set).
CLinkBase *CreateLinkByCond(const tagLinkCondEx *pCond, int bPool, const char *szLocalIP);
// Stops and deletes a link.
void DestroyLinkObject(CLinkBase *pLink);
// Engages TLS on a CLinkTCPTLS and runs the client handshake; 0 with error 17 for other links.
int SwitchLinkToTls(CLinkBase *pLink);
// The SOCKS5 and TLS link kinds (types 12, 14, 16, 18); null for any other type.
CLinkBase *NewSpecialLink(const tagLinkCondEx *pCond, int bPool);

} // namespace Wirekit
