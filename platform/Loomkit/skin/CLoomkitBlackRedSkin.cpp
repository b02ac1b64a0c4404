/*
 * Lists two keys for one skin, so either finds this plug-in.
 */
#include "CLoomkitBlackRedSkin.h"

namespace Loomkit {

QStringList CLoomkitBlackRedSkin::keys() const
{
    return {QStringLiteral("LoomkitBlackRedSkin"), QStringLiteral("BlackRedSkin")};
}

} // namespace Loomkit
