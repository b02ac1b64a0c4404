/*
 * Registers one type under both spellings, because Qt looks up queued signal arguments by name.
 */
#include "HostMetaTypes.h"

#include <ovixhub/ID.h>

#include <QMetaType>

namespace Velmora {

void RegisterHostMetaTypes()
{
    qRegisterMetaType<ovixhub::ID>("ID");
    qRegisterMetaType<ovixhub::ID>("ovixhub::ID");
}

} // namespace Velmora
