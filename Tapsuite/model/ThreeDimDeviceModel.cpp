/*
 * Shows the registry's hologram devices as a table by mapping roles of a sub-model onto columns,
 * and adds ticks of its own. The ticks are a set of device ids, not row states, so they stay with
 * a device when its row number changes. setData ticks one row and setHeaderData the whole list
 * through setTicked; cells and header read their state back from the set. Removed rows and model
 * resets prune it, so ids of devices no longer listed do not linger.
 */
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

// QT_TRANSLATE_NOOP only marks a text for the translation tools; the constructor translates it
// with tr. A null header leaves the column without a text.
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
    // idOf reads the device id through this mapping, and the ticks depend on it.
    CModelKeyMapping::AddMapping(ColumnNumber, Qt::UserRole, 0, Role::DeviceId);
    CModelKeyMapping::AddMapping(ColumnName, Qt::DecorationRole, 0, Role::NetStateIcon);
    CModelKeyMapping::AddMapping(ColumnName, Qt::ToolTipRole, 0, Role::NetStateText);
    setHeaderData(ColumnCheck, Qt::Horizontal, true, Loomkit::HeaderCheckableRole);

    m_pDeviceModel =
        new Datacourt::HologramDeviceManageModel(Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance(), this);
    AddModel(m_pDeviceModel);
    connect(m_pDeviceModel, &Datacourt::HologramDeviceManageModel::signaleDeviceManagerEvent, this,
            &ThreeDimDeviceModel::signaleDeviceManagerEvent);
    // The rows say nothing about ticks until they are gone: their ids are
    // read while they are still there.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int nFirst, int nLast) { dropTicksOfRows(nFirst, nLast); });
    // A reset does not announce removed rows, so the ticks are compared with the new rows
    // afterwards.
    connect(this, &QAbstractItemModel::modelReset, this, &ThreeDimDeviceModel::keepTicksOfListedDevices);
}

ThreeDimDeviceModel::~ThreeDimDeviceModel() = default;

// A checkable row would let the item delegate flip the box on a click as
// well as the table, which ticks on a click anywhere in the row.
Qt::ItemFlags ThreeDimDeviceModel::flags(const QModelIndex& index) const
{
    return Loomkit::CCombination_Model::flags(index) & ~Qt::ItemIsUserCheckable;
}

// A date in 2001 would read as an update: a device never updated says so.
QVariant ThreeDimDeviceModel::data(const QModelIndex& index, int nRole) const
{
    if (nRole == Qt::CheckStateRole && index.column() == ColumnCheck && index.isValid())
        return int(m_ticked.contains(idOf(index)) ? Qt::Checked : Qt::Unchecked);
    if (index.column() != ColumnUpdateTime || (nRole != Qt::DisplayRole && nRole != UpdateTimeRole))
        return Loomkit::CCombination_Model::data(index, nRole);
    // The base is asked for the display text under both roles, as UpdateTimeRole is answered here.
    // For the never-updated time the display says "never" and UpdateTimeRole gives an empty
    // string, so its readers need not know the translated word.
    const QString strTime = Loomkit::CCombination_Model::data(index, Qt::DisplayRole).toString();
    if (strTime != kNeverUpdated)
        return strTime;
    return nRole == Qt::DisplayRole ? tr("never") : QString();
}

ID ThreeDimDeviceModel::idOf(const QModelIndex& index)
{
    // Goes through the sibling in the number column, so an index of any column in the row will do.
    // The index's own model answers.
    return index.sibling(index.row(), ColumnNumber).data(Qt::UserRole).toUInt();
}

Qt::CheckState ThreeDimDeviceModel::headerState(const QAbstractItemModel& rows)
{
    int nTicked = 0;
    const int nRows = rows.rowCount();
    for (int nRow = 0; nRow < nRows; ++nRow) {
        if (rows.index(nRow, ColumnCheck).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ++nTicked;
    }
    // The test for zero comes first so that an empty table reads unchecked, although 0 ticked of 0
    // rows would also match the second test. With three rows, one tick gives partially checked and
    // three give checked.
    return nTicked == 0 ? Qt::Unchecked : nTicked == nRows ? Qt::Checked : Qt::PartiallyChecked;
}

// Collects the changes and announces them once, however many ids are given; nothing is emitted
// when no tick changes. Ids are not checked against the rows.
void ThreeDimDeviceModel::setTicked(const QVector<ID>& vecID, bool bTicked)
{
    bool bChanged = false;
    for (ID id : vecID) {
        if (m_ticked.contains(id) == bTicked)
            continue;
        bChanged = true;
        if (bTicked)
            m_ticked.insert(id);
        else
            m_ticked.remove(id);
    }
    if (bChanged)
        showTicksChanged();
}

void ThreeDimDeviceModel::showTicksChanged()
{
    // An empty table has no last row to name in dataChanged. The header is announced in either
    // case, because its state is computed from the rows.
    if (rowCount() > 0)
        emit dataChanged(index(0, ColumnCheck), index(rowCount() - 1, ColumnCheck), {Qt::CheckStateRole});
    emit headerDataChanged(Qt::Horizontal, ColumnCheck, ColumnCheck);
    emit signalTicksChanged();
}

void ThreeDimDeviceModel::dropTicksOfRows(int nFirst, int nLast)
{
    // Qt gives the range with nLast included.
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
        m_ticked.remove(idOf(index(nRow, ColumnNumber)));
}

void ThreeDimDeviceModel::keepTicksOfListedDevices()
{
    QSet<ID> listed;
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        listed.insert(idOf(index(nRow, ColumnNumber)));
    // Devices that are listed again after the reset keep their tick, whatever row they now have.
    m_ticked.intersect(listed);
}

bool ThreeDimDeviceModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    if (nRole != Qt::CheckStateRole || index.column() != ColumnCheck)
        return Loomkit::CCombination_Model::setData(index, value, nRole);
    // Refuses an index of another model, one out of range and one below a top-level row, since
    // idOf would find no device for it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const ID id = idOf(index);
    const bool bTicked = value.toInt() == Qt::Checked;
    // Setting the state a row already has succeeds without signals, so listeners hear real changes
    // only.
    if (m_ticked.contains(id) == bTicked)
        return true;
    if (bTicked)
        m_ticked.insert(id);
    else
        m_ticked.remove(id);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // One tick can change the header too: going from two to three of three rows turns it from
    // partially checked to checked.
    emit headerDataChanged(Qt::Horizontal, ColumnCheck, ColumnCheck);
    emit signalTicksChanged();
    return true;
}

QVariant ThreeDimDeviceModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    // Counted afresh on each request instead of being stored, so it cannot drift from the ticks.
    if (nSection == ColumnCheck && eOrientation == Qt::Horizontal && nRole == Qt::CheckStateRole)
        return int(headerState(*this));
    return Loomkit::CCombination_Model::headerData(nSection, eOrientation, nRole);
}

bool ThreeDimDeviceModel::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value, int nRole)
{
    if (nSection != ColumnCheck || eOrientation != Qt::Horizontal || nRole != Qt::CheckStateRole)
        return Loomkit::CCombination_Model::setHeaderData(nSection, eOrientation, value, nRole);
    QVector<ID> vecID;
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        vecID.append(idOf(index(nRow, ColumnNumber)));
    // Only Qt::Checked ticks the rows; unchecked and partially checked both untick them. setTicked
    // emits the signals, so none are sent here.
    setTicked(vecID, value.toInt() == Qt::Checked);
    return true;
}

} // namespace Tapsuite
