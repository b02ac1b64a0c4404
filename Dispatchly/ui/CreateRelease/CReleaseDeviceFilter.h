#pragma once
#include <Loomkit/CMutilColumnFilterProxyModel.h>

namespace Dispatchly {

// The release page's terminal list: the online terminals of the device
// model, sorted by name, where names that are IPv4 addresses (a terminal
// registered from the discovery panel is named by its address) sort by
// their numbers: 127.0.0.9 before 127.0.0.10. GUI thread.
class CReleaseDeviceFilter : public Loomkit::CMutilColumnFilterProxyModel
{
    Q_OBJECT
public:
    explicit CReleaseDeviceFilter(QObject* pParent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace Dispatchly
