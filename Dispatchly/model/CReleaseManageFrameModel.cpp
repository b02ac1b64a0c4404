/*
 * Shows the release tasks as a table with a check box column and keeps the ticks itself, as a set
 * of task ids rather than row numbers, so a tick follows its task when rows move. Rows come from
 * the source model, whose task roles are mapped to cells. data() answers the check state from the
 * set; setData() and setTicked() change it through applyTicks(), which announces the change. When
 * rows are removed or the model is reset, the ticks of tasks no longer listed are dropped, so the
 * set holds listed tasks only.
 */
#include "CReleaseManageFrameModel.h"

#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ReleaseTaskManageModel.h"
#include "ReleaseTaskRoles.h"

#include <Datacourt/CheckTableSetup.h>
#include <Loomkit/CItemDataRole.h>

namespace Dispatchly {

namespace {

// The headers of columns 1 to 6 (column 0 shows a check box).
const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "No"),
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "Task Name"),
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "Task Type"),
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "Release Status"),
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "Release Time"),
    QT_TRANSLATE_NOOP("Dispatchly::CReleaseManageFrameModel", "Operation"),
};

// Cell roles of this model -> roles of the task row (the sub-model's column 0).
const Datacourt::SCellMapping kMappings[] = {
    {CReleaseManageFrameModel::ColumnCheck, Qt::DisplayRole, CheckTextRole},
    {CReleaseManageFrameModel::ColumnNo, Qt::DisplayRole, RowNumberRole},
    {CReleaseManageFrameModel::ColumnName, Qt::DisplayRole, TaskNameRole},
    {CReleaseManageFrameModel::ColumnType, Qt::DisplayRole, TypeTextRole},
    {CReleaseManageFrameModel::ColumnStatus, Qt::DisplayRole, StatusTextRole},
    {CReleaseManageFrameModel::ColumnTime, Qt::DisplayRole, ReleaseTimeRole},
    {CReleaseManageFrameModel::ColumnOperation, Loomkit::ItemEditRole, DetailPixmapRole},
    {CReleaseManageFrameModel::ColumnOperation, Loomkit::ItemPreviewRole, CancelPixmapRole},
    {CReleaseManageFrameModel::ColumnOperation, DetailTextRole, DetailTextRole},
    {CReleaseManageFrameModel::ColumnOperation, CancelTextRole, CancelTextRole},
};

} // namespace

// The columns are inserted before the header and the mappings that refer to them. The source model
// has both a Qt parent and a shared_ptr; the member is destroyed before the QObject base, and a
// deleted child leaves its parent, so the parent does not delete it again.
CReleaseManageFrameModel::CReleaseManageFrameModel(QObject* pParent) : Loomkit::CCombination_Model(pParent)
{
    insertColumns(0, ColumnCount);
    setUpHeader();
    setUpMappings();
    m_pSourceModel = std::make_shared<ReleaseTaskManageModel>(CReleaseTaskManager::Instance(), this);
    AddModel(m_pSourceModel.get());
    connect(m_pSourceModel.get(), &ReleaseTaskManageModel::signalReleaseManagerOutEvent, this,
            &CReleaseManageFrameModel::signalReleaseManagerOutEvent);
    // Connected before any view or proxy: a leaving task has lost its tick when they hear of it.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int nFirst, int nLast) {
                // Only top-level rows are tasks; the row numbers of a nested removal would hit the
                // wrong ones.
                if (!parent.isValid())
                    dropTicksOfRows(nFirst, nLast);
            });
    connect(this, &QAbstractItemModel::modelReset, this, &CReleaseManageFrameModel::dropTicksOfUnlistedTasks);
}

// Takes the source model out while both models still exist; the shared_ptr lets go of it only
// after this body.
CReleaseManageFrameModel::~CReleaseManageFrameModel()
{
    RemoveModel(m_pSourceModel.get());
}

void CReleaseManageFrameModel::setUpHeader()
{
    // className() includes the namespace and so equals the context string that kHeaders is marked
    // with; the two must stay the same for the translations to be found.
    Datacourt::setCheckTableHeader(*this, staticMetaObject.className(), kHeaders);
}

void CReleaseManageFrameModel::setUpMappings()
{
    Datacourt::addCellMappings(*this, kMappings, ColumnCount);
}

// An index of another model, such as a proxy's, is refused because its row number may mean a
// different task here. The id is read through the base class, so data() can call this without
// calling itself.
int CReleaseManageFrameModel::taskIdOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return Loomkit::CCombination_Model::data(this->index(index.row(), ColumnCheck), TaskIdRole).toInt();
}

QVariant CReleaseManageFrameModel::data(const QModelIndex& index, int nRole) const
{
    if (nRole == Qt::CheckStateRole && index.isValid() && index.column() == ColumnCheck)
        return int(isTicked(taskIdOf(index)) ? Qt::Checked : Qt::Unchecked);
    return Loomkit::CCombination_Model::data(index, nRole);
}

// Only the check state in column 0 is handled here. Any value but Qt::Checked unticks, a partial
// check included. The result is true even if the tick was already as asked; then no signal goes
// out.
bool CReleaseManageFrameModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    if (nRole != Qt::CheckStateRole || !index.isValid() || index.column() != ColumnCheck)
        return Loomkit::CCombination_Model::setData(index, value, nRole);
    const int idTask = taskIdOf(index);
    if (idTask < 0)
        return false;
    applyTicks({idTask}, value.toInt() == Qt::Checked);
    return true;
}

void CReleaseManageFrameModel::setTicked(const QVector<int>& vecTaskIds, bool bTicked)
{
    applyTicks(QSet<int>(vecTaskIds.begin(), vecTaskIds.end()), bTicked);
}

// Makes all changes in one pass and signals afterwards, so a slot sees the finished set. One
// dataChanged spans the first to the last changed row: with changes in rows 1 and 3, nTop is 1 and
// nBottom is 3, and row 2 is reported too. If no row changed, nothing is emitted.
void CReleaseManageFrameModel::applyTicks(const QSet<int>& setTaskIds, bool bTicked)
{
    int nTop = -1;
    int nBottom = -1;
    for (int nRow = 0; nRow < rowCount(); ++nRow) {
        const int idTask = taskIdOf(index(nRow, ColumnCheck));
        if (!setTaskIds.contains(idTask) || isTicked(idTask) == bTicked)
            continue;
        if (bTicked)
            m_setTicked.insert(idTask);
        else
            m_setTicked.remove(idTask);
        nTop = nTop < 0 ? nRow : nTop;
        nBottom = nRow;
    }
    if (nTop < 0)
        return;
    emit dataChanged(index(nTop, ColumnCheck), index(nBottom, ColumnCheck), {Qt::CheckStateRole});
    emit signalTicksChanged();
}

// Has to run before the rows go, while their ids can still be read. Both ends are included, and
// signalTicksChanged is not emitted.
void CReleaseManageFrameModel::dropTicksOfRows(int nFirst, int nLast)
{
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
        m_setTicked.remove(taskIdOf(index(nRow, ColumnCheck)));
}

// After a reset the old rows can no longer be asked for their ids, so the set is cut down to the
// tasks now listed; an empty table clears it.
void CReleaseManageFrameModel::dropTicksOfUnlistedTasks()
{
    QSet<int> setListed;
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        setListed.insert(taskIdOf(index(nRow, ColumnCheck)));
    m_setTicked.intersect(setListed);
}

} // namespace Dispatchly
