#include "CReleaseDeviceFilter.h"

#include <Loomkit/LoomkitNet.h>

namespace Dispatchly {

CReleaseDeviceFilter::CReleaseDeviceFilter(QObject* pParent) : Loomkit::CMutilColumnFilterProxyModel(pParent)
{
    setFilterRole(Qt::DecorationRole);
    SetCoustomFilter(QRegExp(QStringLiteral("online"), Qt::CaseSensitive));
    setDynamicSortFilter(true);
}

bool CReleaseDeviceFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Addresses in their fixed-width form; other names stay as they are.
    return Loomkit::IPToFullString(left.data(sortRole()).toString()) <
        Loomkit::IPToFullString(right.data(sortRole()).toString());
}

} // namespace Dispatchly
