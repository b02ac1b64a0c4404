#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CDeviceManagerObserver.h"
#include "Datacourt/DeviceManageRole.h"
#include "Datacourt/DeviceManagerEvent.h"

#include <QAbstractListModel>

#include <memory>

namespace Datacourt {

class CBaseDeviceManager;

// One row per device of a registry, in registry order, answering the roles
// of DeviceManageRole. Follows the registry: rows are inserted, removed and
// changed in place (never reset). signalDeviceManagerOutEvent reports, at
// the end of each event-loop turn, one list change (kind 1 when devices
// were added, else 2) and one kind 3 per changed device of that turn.
//
// GUI thread; registers with the registry when built and unregisters when
// destroyed. The registry must outlive the model.
class DATACOURT_EXPORT CBaseDeviceManageModel : public QAbstractListModel, public CDeviceManagerObserver
{
    Q_OBJECT
public:
    ~CBaseDeviceManageModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    // Stores the check state and the running number (RowNumber).
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void onDeviceInserted(int nRow, const std::shared_ptr<CBaseDevice>& pDevice) override;
    void onDeviceRemoved(int nRow, int nDeviceId) override;
    void onDeviceUpdated(int nRow, int nDeviceId) override;

signals:
    void signalDeviceManagerOutEvent(const Datacourt::DeviceManagerEvent& eventDeviceManager);

protected:
    CBaseDeviceManageModel(CBaseDeviceManager* pManager, QObject* pParent);

private:
    void scheduleNotices();
    void sendNotices();

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
