/*
 * Presents a list of arming states as a Qt table: updateList replaces the whole list, and attached
 * views then read it back through the count, cell and header methods.
 */
#include "Datacourt/AlarmInfoManageModel.h"

namespace Datacourt {

AlarmInfoManageModel::AlarmInfoManageModel(QObject* pParent) : QAbstractTableModel(pParent)
{
}

AlarmInfoManageModel::~AlarmInfoManageModel() = default;

void AlarmInfoManageModel::updateList(const std::vector<ArmingState>& list)
{
    // The assignment must stay between the two reset calls: views then drop their indexes into the
    // old list, which may have had more rows.
    beginResetModel();
    m_list = list;
    endResetModel();
}

int AlarmInfoManageModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and table cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int AlarmInfoManageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant AlarmInfoManageModel::data(const QModelIndex& index, int nRole) const
{
    // Also refuses a row past the end, which keeps the unchecked m_list access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const ArmingState& state = m_list[static_cast<size_t>(index.row())];
    switch (nRole) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return QString::fromStdString(index.column() == ColumnName ? state.strName : state.strState);
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return QVariant();
    }
}

QVariant AlarmInfoManageModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    // Vertical headers get an empty value, so rows show no numbers.
    if (eOrientation != Qt::Horizontal || nSection < 0 || nSection >= ColumnCount)
        return QVariant();
    if (nRole == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (nRole != Qt::DisplayRole)
        return QVariant();
    return nSection == ColumnState ? tr("Alarm State") : tr("Alarm Name");
}

} // namespace Datacourt
