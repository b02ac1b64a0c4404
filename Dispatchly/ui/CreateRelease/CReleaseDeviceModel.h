#pragma once
#include <Datacourt/DeviceManagerEvent.h>
#include <Loomkit/CCombination_Model.h>
#include <ovixhub/ID.h>

#include <QPointer>

#include <vector>

namespace Datacourt {
class ScreenDeviceManageModel;
}

namespace Dispatchly {

// The screen terminals a release can go to, one column: the terminal's name
// as text, its network-state word ("online" / "offline") as decoration for
// the page's online filter, the online flag handed through in role + 105,
// and a check box per row; the header of section 0 is a check box "All".
// Owns its sub-model, the data library's ScreenDeviceManageModel over the
// terminal registry, which follows additions, changes and removals; the
// registry's events are repeated as signalDeviceManagerOutEvent. A row's
// check stays while the terminal is filtered out of a view. GUI thread.
class CReleaseDeviceModel : public Loomkit::CCombination_Model
{
    Q_OBJECT
public:
    explicit CReleaseDeviceModel(QObject* pParent = nullptr);
    ~CReleaseDeviceModel() override;

    void clearChecks();
    // The ids of the checked rows in row order.
    std::vector<ovixhub::ID> checkedDeviceIds() const;

signals:
    void signalDeviceManagerOutEvent(const Datacourt::DeviceManagerEvent& eventDeviceManager);

private:
    QPointer<Datacourt::ScreenDeviceManageModel> m_pDeviceModel;
};

} // namespace Dispatchly
