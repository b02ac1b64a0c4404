/*
 * Lays the one-column rows of the list model out as a table: the constructor sets headers and role
 * mappings, and the base class answers reads through them. data() changes only the shown name and
 * time on their way out. A selection change enters through updateCheckStates(), which writes check
 * states to column 0; the dataChanged that follows passes through onDataChanged() and leaves as
 * signalIndexCheckBoxStateChanged.
 */
#include "ui/ProgramBrowser/CProgramTableModel.h"

#include "logical/Common/ShownTime.h"
#include "logical/Common/VisibleText.h"
#include "ui/ProgramBrowser/CProgramListModel.h"

#include <Loomkit/CItemDataRole.h>

namespace Velmora {

namespace {

const int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter; // 129
const int kAlignCentre = Qt::AlignCenter;                // 132

} // namespace

CProgramTableModel::CProgramTableModel(CProgramListModel* pListModel, QObject* pParent)
    : Loomkit::CCombination_Model(pParent)
{
    insertColumns(0, ColumnCount);
    struct ColumnSpec
    {
        int nColumn;
        QString strHeader;
        int nAlignment;
        int nDisplayRole; // list-model role shown, 0 for none
    };
    const ColumnSpec columns[] = {
        {CheckColumn, QString(), kAlignCentre, ProgramListRole::CheckText},
        {NumberColumn, tr("No"), kAlignLeft, ProgramListRole::RowNumber},
        {NameColumn, tr("Program Name"), kAlignLeft, ProgramListRole::Name},
        {TypeColumn, tr("Program Type"), kAlignLeft, ProgramListRole::Type},
        {ResolutionColumn, tr("Resolution"), kAlignLeft, ProgramListRole::Resolution},
        {ModTimeColumn, tr("Mod Time"), kAlignLeft, ProgramListRole::ModTime},
        {OperationColumn, tr("Operation"), kAlignLeft, 0},
    };
    for (const ColumnSpec& column : columns) {
        // The check column has an empty header and so gets no header text here.
        if (!column.strHeader.isEmpty())
            setHeaderData(column.nColumn, Qt::Horizontal, column.strHeader, Qt::DisplayRole);
        setHeaderData(column.nColumn, Qt::Horizontal, column.nAlignment, Qt::TextAlignmentRole);
        // The operation column carries 0 and gets no display mapping; its pixmaps and texts are
        // mapped under their own roles below.
        if (column.nDisplayRole != 0)
            AddMapping(column.nColumn, Qt::DisplayRole, 0, column.nDisplayRole);
        AddMapping(column.nColumn, Loomkit::ItemPassThroughRole, 0, Loomkit::ItemPassThroughRole);
    }
    setHeaderData(CheckColumn, Qt::Horizontal, static_cast<int>(Qt::Unchecked), Qt::CheckStateRole);
    setHeaderData(CheckColumn, Qt::Horizontal, true, Loomkit::HeaderCheckableRole);

    const int operationRoles[][2] = {
        {Loomkit::ItemEditRole, ProgramListRole::EditPixmap},
        {Loomkit::ItemPreviewRole, ProgramListRole::PreviewPixmap},
        {Loomkit::ItemCutInRole, ProgramListRole::CutInPixmap},
        {Loomkit::ItemReleaseRole, ProgramListRole::ReleasePixmap},
        {Loomkit::ItemSetDefaultRole, ProgramListRole::SetDefaultPixmap},
    };
    for (const auto& roles : operationRoles)
        AddMapping(OperationColumn, roles[0], 0, roles[1]);
    // Relies on the roles from EditText to SetDefaultText being consecutive; a role added between
    // them would be mapped too.
    for (int nRole = ProgramListRole::EditText; nRole <= ProgramListRole::SetDefaultText; ++nRole)
        AddMapping(OperationColumn, nRole, 0, nRole);

    if (pListModel)
        AddModel(pListModel);
    // The slot takes the first two arguments of the signal and drops the role list. This form of
    // connect matches names at run time, so renaming the slot means changing the string as well.
    connect(this, SIGNAL(dataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>&)), this,
            SLOT(onDataChanged(const QModelIndex&, const QModelIndex&)));
}

CProgramTableModel::~CProgramTableModel() = default;

QVariant CProgramTableModel::data(const QModelIndex& index, int nRole) const
{
    QVariant value = CCombination_Model::data(index, nRole);
    if (nRole != Qt::DisplayRole || !value.isValid())
        return value;
    if (index.column() == NameColumn)
        return VisibleText(value.toString());
    if (index.column() == ModTimeColumn)
        return ShownTime(value.toString()); // as the cards show it
    return value;
}

void CProgramTableModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& /*bottomRight*/)
{
    // Changes that start in another column are not reported. The state is read back from the model
    // because the signal carries only the range.
    if (topLeft.column() != CheckColumn)
        return;
    const bool bChecked = index(topLeft.row(), topLeft.column()).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    emit signalIndexCheckBoxStateChanged(topLeft, bChecked);
}

void CProgramTableModel::updateCheckStates(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A fully selected row yields one index per column, and only its column-0 index leads to a
    // write. A row present in both selections ends unchecked, since deselected is handled last.
    const auto mark = [this](const QItemSelection& selection, Qt::CheckState eState) {
        for (const QModelIndex& index : selection.indexes()) {
            if (index.column() == CheckColumn)
                setData(this->index(index.row(), CheckColumn), static_cast<int>(eState), Qt::CheckStateRole);
        }
    };
    mark(selected, Qt::Checked);
    mark(deselected, Qt::Unchecked);
}

} // namespace Velmora
