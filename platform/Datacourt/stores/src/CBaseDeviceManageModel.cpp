/*
 * Presents one registry's devices as a flat Qt list and turns its observer calls into row changes
 * and batched events. Rows are copied from the manager once and then follow its insert, remove and
 * update calls, which carry registry row numbers. Values shown for a device are read from it on
 * each data() call, while the check mark and row number live in the model. Events for outside
 * listeners are collected and sent together from a queued call.
 */
#include "Datacourt/CBaseDeviceManageModel.h"

#include "Datacourt/CBaseDeviceManager.h"
#include "Datacourt/DeviceCategory.h"

#include "DevicePixmaps.h"

#include <QColor>
#include <QDateTime>
#include <QFont>

#include <set>
#include <vector>

namespace Datacourt {

namespace {

// "Never updated" as the hologram page's time filter expects it.
const char kNeverUpdated[] = "2001-01-01 12:00:00";

QString local(const std::string& str)
{
    return QString::fromLocal8Bit(str.c_str(), static_cast<int>(str.size()));
}

} // namespace

// The rows mirror the registry's order, so a row number from an observer call can be used
// directly. The remaining fields gather what sendNotices() will announce.
struct CBaseDeviceManageModel::SPrivate
{
    struct Row
    {
        std::shared_ptr<CBaseDevice> pDevice;
        int nNumber = 0;
        Qt::CheckState eCheck = Qt::Unchecked;
    };
    CBaseDeviceManager* pManager = nullptr;
    std::vector<Row> rows;
    // Notices of this event-loop turn.
    int nListKind = DeviceManagerEvent::None;
    // The vector keeps the order of first change and the set keeps out repeats: updates of 7, 3, 7
    // are announced as 7, 3.
    std::vector<int> changedIds;
    std::set<int> changedSet;
    bool bScheduled = false;
};

CBaseDeviceManageModel::CBaseDeviceManageModel(CBaseDeviceManager* pManager, QObject* pParent)
    : QAbstractListModel(pParent), m_pPrivate(new SPrivate)
{
    qRegisterMetaType<DeviceManagerEvent>("Datacourt::DeviceManagerEvent");
    m_pPrivate->pManager = pManager;
    if (!pManager)
        return;
    std::vector<std::shared_ptr<CBaseDevice>> devices;
    // The rows are filled before registering, so that later calls find the positions they refer
    // to. Without a manager the model stays empty and has nothing to unregister.
    pManager->getAllDevices(devices, pManager->getCategory());
    for (const auto& pDevice : devices)
        m_pPrivate->rows.push_back({pDevice, 0, Qt::Unchecked});
    pManager->RegisterObserver(this);
}

CBaseDeviceManageModel::~CBaseDeviceManageModel()
{
    if (m_pPrivate->pManager)
        m_pPrivate->pManager->SyncUnregisterObserver(this);
}

int CBaseDeviceManageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_pPrivate->rows.size());
}

QVariant CBaseDeviceManageModel::data(const QModelIndex& index, int nRole) const
{
    // An index of another model, with a parent or out of range ends here, so the row access below
    // needs no check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const SPrivate::Row& row = m_pPrivate->rows[static_cast<size_t>(index.row())];
    const CBaseDevice& device = *row.pDevice;
    const bool bOnline = device.isOnline();
    // Work state 0 is the abnormal one; updateDeviceAlarm() in the registry stores 0 for an alarm
    // and 1 without.
    const bool bNormal = device.getWorkState() != 0;
    switch (nRole) {
    case Qt::DisplayRole:
    case DeviceManageRole::Name: return local(device.getName());
    case Qt::CheckStateRole: return row.eCheck;
    case DeviceManageRole::RowNumber: return row.nNumber;
    case DeviceManageRole::DeviceId: return static_cast<unsigned>(device.getID());
    case DeviceManageRole::Ip: return local(device.getDevIp());
    case DeviceManageRole::NetStateIcon: return netStatePixmap(bOnline);
    case DeviceManageRole::SerialNo: return local(device.getDeviceParam().strSerialNo);
    case DeviceManageRole::NetStateWord: return bOnline ? QStringLiteral("online") : QStringLiteral("offline");
    case DeviceManageRole::NetStateText: return bOnline ? tr("Online") : tr("Offline");
    case DeviceManageRole::NetStateColor: return bOnline ? QColor(0x3c, 0xc8, 0x78) : QColor(0x99, 0x99, 0x99);
    case DeviceManageRole::TypeText:
        return device.getCategory() == DeviceCategory::HologramDevice ? tr("Hologram Device") : tr("Screen Terminal");
    case DeviceManageRole::Category: return device.getCategory();
    case DeviceManageRole::CheckText: return QString(QLatin1String(""));
    case DeviceManageRole::ModifyPixmap: return operationPixmap(OperationIcon::Modify);
    case DeviceManageRole::DetailPixmap: return operationPixmap(OperationIcon::Detail);
    case DeviceManageRole::Operator: return local(device.getDeviceParam().strOperator);
    case DeviceManageRole::UpdateTime: {
        // Zero stands for no update and gives the fixed text; other values are seconds since the
        // epoch, shown in local time.
        const long long llTime = device.getDeviceParam().llUpdateTime;
        return llTime == 0 ? QString::fromLatin1(kNeverUpdated)
                           : QDateTime::fromSecsSinceEpoch(llTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case DeviceManageRole::WorkStateText: return bNormal ? tr("Normal") : tr("Abnormal");
    case DeviceManageRole::WorkStateColor: return bNormal ? QColor(0xcc, 0xcc, 0xcc) : QColor(0xf0, 0x50, 0x50);
    case DeviceManageRole::WorkStateFont: {
        QFont font;
        font.setUnderline(!bNormal);
        return font;
    }
    case DeviceManageRole::PassThrough: return bOnline;
    case DeviceManageRole::ModifyTip: return tr("Modify");
    case DeviceManageRole::DetailTip: return tr("Details");
    default: return QVariant();
    }
}

// Only the check mark and the row number can be set, and both stay in the model without reaching
// the device. Setting the present value again succeeds without a signal, which keeps a view that
// writes back what it reads from looping.
bool CBaseDeviceManageModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    SPrivate::Row& row = m_pPrivate->rows[static_cast<size_t>(index.row())];
    if (nRole == Qt::CheckStateRole) {
        const auto eCheck = static_cast<Qt::CheckState>(value.toInt());
        if (eCheck == row.eCheck)
            return true;
        row.eCheck = eCheck;
    } else if (nRole == DeviceManageRole::RowNumber) {
        if (value.toInt() == row.nNumber)
            return true;
        row.nNumber = value.toInt();
    } else {
        return false;
    }
    emit dataChanged(index, index, {nRole});
    return true;
}

Qt::ItemFlags CBaseDeviceManageModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void CBaseDeviceManageModel::onDeviceInserted(int nRow, const std::shared_ptr<CBaseDevice>& pDevice)
{
    if (nRow < 0 || nRow > rowCount())
        return;
    beginInsertRows(QModelIndex(), nRow, nRow);
    // A new row starts unchecked and with number 0, also when the same device was listed before.
    m_pPrivate->rows.insert(m_pPrivate->rows.begin() + nRow, {pDevice, 0, Qt::Unchecked});
    endInsertRows();
    // An addition overwrites a removal noted in the same turn, while onDeviceRemoved() sets its
    // kind only when none is noted. A turn with both is announced as DeviceAdded.
    m_pPrivate->nListKind = DeviceManagerEvent::DeviceAdded;
    scheduleNotices();
}

void CBaseDeviceManageModel::onDeviceRemoved(int nRow, int nDeviceId)
{
    // The id must match as well as the range, so a call that does not fit the present rows cannot
    // drop another device's row.
    if (nRow < 0 || nRow >= rowCount() || m_pPrivate->rows[static_cast<size_t>(nRow)].pDevice->getID() != nDeviceId)
        return;
    beginRemoveRows(QModelIndex(), nRow, nRow);
    m_pPrivate->rows.erase(m_pPrivate->rows.begin() + nRow);
    endRemoveRows();
    if (m_pPrivate->nListKind == DeviceManagerEvent::None)
        m_pPrivate->nListKind = DeviceManagerEvent::DeviceRemoved;
    scheduleNotices();
}

void CBaseDeviceManageModel::onDeviceUpdated(int nRow, int nDeviceId)
{
    if (nRow < 0 || nRow >= rowCount() || m_pPrivate->rows[static_cast<size_t>(nRow)].pDevice->getID() != nDeviceId)
        return;
    const QModelIndex cell = index(nRow, 0);
    // No roles are named, which tells views that every role of the row may have changed.
    emit dataChanged(cell, cell);
    if (m_pPrivate->changedSet.insert(nDeviceId).second)
        m_pPrivate->changedIds.push_back(nDeviceId);
    scheduleNotices();
}

// The first change of a batch queues one call and later ones join it: loading 200 devices in one
// go gives 200 row insertions but a single list event.
void CBaseDeviceManageModel::scheduleNotices()
{
    if (m_pPrivate->bScheduled)
        return;
    m_pPrivate->bScheduled = true;
    QMetaObject::invokeMethod(this, &CBaseDeviceManageModel::sendNotices, Qt::QueuedConnection);
}

void CBaseDeviceManageModel::sendNotices()
{
    m_pPrivate->bScheduled = false;
    const int nCategory = m_pPrivate->pManager ? m_pPrivate->pManager->getCategory() : 0;
    const int nListKind = m_pPrivate->nListKind;
    // The batch is taken over and the fields reset before anything is emitted. A slot that changes
    // the registry then starts a new batch instead of altering the list being walked.
    std::vector<int> changed;
    changed.swap(m_pPrivate->changedIds);
    m_pPrivate->changedSet.clear();
    m_pPrivate->nListKind = DeviceManagerEvent::None;
    // The list event goes first and carries -1 for the device, since it may stand for several; the
    // changed devices follow one by one.
    if (nListKind != DeviceManagerEvent::None)
        emit signalDeviceManagerOutEvent(DeviceManagerEvent(nListKind, -1, nCategory));
    for (int nId : changed)
        emit signalDeviceManagerOutEvent(DeviceManagerEvent(DeviceManagerEvent::DeviceChanged, nId, nCategory));
}

} // namespace Datacourt
