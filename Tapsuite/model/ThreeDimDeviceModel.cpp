#include "ThreeDimDeviceModel.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/DeviceManageRole.h>
#include <Datacourt/HologramDeviceManageModel.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CItemDataRole.h>

namespace Tapsuite {

namespace {

namespace Role = Datacourt::DeviceManageRole;

struct ColumnSource
{
    int nColumn;
    int nDisplayRole; // sub-model role shown as the column's text
    const char* szHeader;
};

const ColumnSource kColumns[] = {
    {ThreeDimDeviceModel::ColumnCheck, Role::CheckText, nullptr},
    {ThreeDimDeviceModel::ColumnNumber, Role::RowNumber, QT_TRANSLATE_NOOP("ThreeDimDeviceModel", "Number")},
    {ThreeDimDeviceModel::ColumnName, Role::Name, QT_TRANSLATE_NOOP("ThreeDimDeviceModel", "Device Name")},
    {ThreeDimDeviceModel::ColumnUpdateTime, Role::UpdateTime, QT_TRANSLATE_NOOP("ThreeDimDeviceModel", "Update Time")},
    {ThreeDimDeviceModel::ColumnOperator, Role::Operator, QT_TRANSLATE_NOOP("ThreeDimDeviceModel", "Operator")},
};

// The registry's update time of a device never updated.
const QString kNeverUpdated = QStringLiteral("2001-01-01 12:00:00");

} // namespace

ThreeDimDeviceModel::ThreeDimDeviceModel(QObject* pParent) : Loomkit::CCombination_Model(pParent)
{
    SetColumnCount(ColumnCount);
    for (const ColumnSource& column : kColumns) {
        CModelKeyMapping::AddMapping(column.nColumn, Qt::DisplayRole, 0, column.nDisplayRole);
        CModelKeyMapping::AddMapping(column.nColumn, Role::PassThrough, 0, Role::PassThrough);
        setHeaderData(column.nColumn, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
        if (column.szHeader)
            setHeaderData(column.nColumn, Qt::Horizontal, tr(column.szHeader), Qt::DisplayRole);
    }
    CModelKeyMapping::AddMapping(ColumnNumber, Qt::UserRole, 0, Role::DeviceId);
    CModelKeyMapping::AddMapping(ColumnName, Qt::DecorationRole, 0, Role::NetStateIcon);
    CModelKeyMapping::AddMapping(ColumnName, Qt::ToolTipRole, 0, Role::NetStateText);
    setHeaderData(ColumnCheck, Qt::Horizontal, int(Qt::Unchecked), Qt::CheckStateRole);
    setHeaderData(ColumnCheck, Qt::Horizontal, true, Loomkit::HeaderCheckableRole);

    m_pDeviceModel =
        new Datacourt::HologramDeviceManageModel(Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance(), this);
    AddModel(m_pDeviceModel);
    connect(m_pDeviceModel, &Datacourt::HologramDeviceManageModel::signaleDeviceManagerEvent, this,
            &ThreeDimDeviceModel::signaleDeviceManagerEvent);
    onMultiItemSelectionClicked(QItemSelection());
}

ThreeDimDeviceModel::~ThreeDimDeviceModel() = default;

// A checkable row would let the item delegate take the click on the box and
// flip the check alone, which the next selection report sets back.
Qt::ItemFlags ThreeDimDeviceModel::flags(const QModelIndex& index) const
{
    return Loomkit::CCombination_Model::flags(index) & ~Qt::ItemIsUserCheckable;
}

// A date in 2001 would read as an update: a device never updated says so.
QVariant ThreeDimDeviceModel::data(const QModelIndex& index, int nRole) const
{
    if (index.column() != ColumnUpdateTime || (nRole != Qt::DisplayRole && nRole != UpdateTimeRole))
        return Loomkit::CCombination_Model::data(index, nRole);
    const QString strTime = Loomkit::CCombination_Model::data(index, Qt::DisplayRole).toString();
    if (strTime != kNeverUpdated)
        return strTime;
    return nRole == Qt::DisplayRole ? tr("never") : QString();
}

void ThreeDimDeviceModel::onMultiItemSelectionClicked(const QItemSelection& inputSelection)
{
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        setData(index(nRow, ColumnCheck), int(Qt::Unchecked), Qt::CheckStateRole);
    QVector<ID> vecID;
    for (const QModelIndex& selected : inputSelection.indexes()) {
        if (selected.column() != ColumnCheck)
            continue;
        setData(index(selected.row(), ColumnCheck), int(Qt::Checked), Qt::CheckStateRole);
        vecID.append(index(selected.row(), ColumnNumber).data(Qt::UserRole).toUInt());
    }
    emit signalPutIDToFrame(vecID);
}

} // namespace Tapsuite
