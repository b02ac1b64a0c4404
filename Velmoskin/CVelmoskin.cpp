/*
 * Answers the skin interface with one fixed key and an apply without effect.
 */
#include "CVelmoskin.h"

namespace Velmoskin {

CVelmoskin::CVelmoskin(QObject* parent) : QObject(parent)
{
}

QStringList CVelmoskin::keys() const
{
    return {QStringLiteral("Velmoskin")};
}

bool CVelmoskin::apply(void* /*target*/)
{
    return true;
}

} // namespace Velmoskin
