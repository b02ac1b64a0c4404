/*
 * Stacks the top-level rows of several models into one flat table. Columns and horizontal headers
 * belong to this model, while cell reads and writes go through SourceIndex() to the sub-model that
 * holds the row, optionally redirected by a key mapping. Row counts are summed live from the
 * sub-models, so their row signals must be passed on, shifted by RowOffset(), for views to stay in
 * step. Sub-model resets, layout changes and row moves are passed on as a full reset.
 */
#include <Loomkit/CCombination_Model.h>

#include "LoomkitLog.h"

#include <Loomkit/CItemDataRole.h>

#include <QPointer>
#include <QStandardItemModel>

namespace Loomkit {

struct CCombination_Model::Private
{
    // In display order. A pointer turns null when its sub-model is destroyed, so loops over the
    // list skip null entries.
    QList<QPointer<QAbstractItemModel>> listModels;
    // Made on first use by GetRootModel() as a child of this model; it is also an entry in
    // listModels.
    QStandardItemModel* pRootModel = nullptr;
    CModelKeyMapping mapping;
    // Set by the user of this model; the sub-models' widths do not change it.
    int nColumns = 0;
    QHash<QPair<int, int>, QVariant> mapHeader; // (section, role) of the horizontal header
};

CCombination_Model::CCombination_Model(QObject* pParent)
    : QAbstractItemModel(pParent), m_pPrivate(std::make_unique<Private>())
{
}

CCombination_Model::~CCombination_Model()
{
    // The connected handlers use m_pPrivate, so the sub-models are cut off before it is destroyed.
    for (const QPointer<QAbstractItemModel>& pModel : m_pPrivate->listModels) {
        if (pModel)
            pModel->disconnect(this);
    }
}

// A subclass that also derives from CModelKeyMapping supplies its own mapping; otherwise the
// built-in one applies. Lookups and AddMapping() both come through here, so they agree on which
// one is in use.
const CModelKeyMapping* CCombination_Model::ActiveMapping() const
{
    if (const auto* pOwn = dynamic_cast<const CModelKeyMapping*>(this))
        return pOwn;
    return &m_pPrivate->mapping;
}

CModelKeyMapping* CCombination_Model::GetKeyMapping()
{
    return const_cast<CModelKeyMapping*>(ActiveMapping());
}

void CCombination_Model::AddMapping(int nColumn, int nRole, int nSourceColumn, int nSourceRole)
{
    GetKeyMapping()->AddMapping(nColumn, nRole, nSourceColumn, nSourceRole);
}

// Gives the combined row at which a sub-model starts, or -1 if it is not in the list. With
// sub-models of 3, 2 and 4 rows the offsets are 0, 3 and 5.
int CCombination_Model::RowOffset(const QAbstractItemModel* pModel) const
{
    int nOffset = 0;
    for (const QPointer<QAbstractItemModel>& pSub : m_pPrivate->listModels) {
        if (pSub == pModel)
            return nOffset;
        if (pSub)
            nOffset += pSub->rowCount();
    }
    return -1;
}

// Appends the sub-model's rows after the existing ones without taking ownership. A null pointer or
// the model itself is refused with a warning, and a model already in the list is left where it is.
void CCombination_Model::AddModel(QAbstractItemModel* pModel)
{
    if (!pModel || pModel == this) {
        qCWarning(lcLoomkit) << "CCombination_Model::AddModel: invalid sub-model";
        return;
    }
    if (RowOffset(pModel) >= 0)
        return;
    const int nRows = pModel->rowCount();
    // Counted before the append, since rowCount() would otherwise include the new rows. With 5
    // rows present and 3 added, the range is 5 to 7.
    const int nFirst = rowCount();
    // An empty sub-model has no valid row range to announce, but it is still added so that later
    // insertions are followed.
    if (nRows > 0)
        beginInsertRows(QModelIndex(), nFirst, nFirst + nRows - 1);
    m_pPrivate->listModels.append(pModel);
    Connect(pModel);
    if (nRows > 0)
        endInsertRows();
}

void CCombination_Model::RemoveModel(QAbstractItemModel* pModel)
{
    const int nOffset = RowOffset(pModel);
    if (!pModel || nOffset < 0)
        return;
    const int nRows = pModel->rowCount();
    if (nRows > 0)
        beginRemoveRows(QModelIndex(), nOffset, nOffset + nRows - 1);
    // Ends the forwarding of this model's signals; without this its later changes would reach
    // handlers that no longer find an offset for it.
    pModel->disconnect(this);
    m_pPrivate->listModels.removeAll(pModel);
    // The next GetRootModel() call then creates a fresh one.
    if (m_pPrivate->pRootModel == pModel)
        m_pPrivate->pRootModel = nullptr;
    if (nRows > 0)
        endRemoveRows();
}

// Removes the rows, then destroys the sub-model only if it is a child of this one; other models
// stay with their owners. A model not in the list is left untouched.
void CCombination_Model::DeleteModel(QAbstractItemModel* pModel)
{
    if (!pModel || RowOffset(pModel) < 0)
        return;
    RemoveModel(pModel);
    if (pModel->parent() == this)
        pModel->deleteLater();
}

int CCombination_Model::GetModelCount() const
{
    return m_pPrivate->listModels.size();
}

// Returns null for an index out of range as well as for a sub-model that no longer exists.
QAbstractItemModel* CCombination_Model::GetModel(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_pPrivate->listModels.size()) ? m_pPrivate->listModels.at(nIndex).data() : nullptr;
}

// The first call appends an empty item model, so its rows come after those of the models added
// before that call.
QStandardItemModel* CCombination_Model::GetRootModel()
{
    if (!m_pPrivate->pRootModel) {
        auto* pRoot = new QStandardItemModel(this);
        AddModel(pRoot);
        m_pPrivate->pRootModel = pRoot;
    }
    return m_pPrivate->pRootModel;
}

// Grows or shrinks at the right end through insertColumns() and removeColumns(), which tell the
// views. A negative count is taken as 0.
void CCombination_Model::SetColumnCount(int nColumns)
{
    nColumns = qMax(0, nColumns);
    if (nColumns == m_pPrivate->nColumns)
        return;
    if (nColumns > m_pPrivate->nColumns)
        insertColumns(m_pPrivate->nColumns, nColumns - m_pPrivate->nColumns);
    else
        removeColumns(nColumns, m_pPrivate->nColumns - nColumns);
}

// Rows below a sub-model's top level are not shown, so the insert, remove and data handlers ignore
// signals with a valid parent.
void CCombination_Model::Connect(QAbstractItemModel* pModel)
{
    connect(pModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, pModel](const QModelIndex& parent, int nFirst, int nLast) {
                if (!parent.isValid()) {
                    // Looked up at signal time, because sub-models further up may have changed
                    // size. At offset 3, new rows 0 to 1 are announced as 3 to 4.
                    const int nOffset = RowOffset(pModel);
                    beginInsertRows(QModelIndex(), nOffset + nFirst, nOffset + nLast);
                }
            });
    connect(pModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            endInsertRows();
    });
    connect(pModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, pModel](const QModelIndex& parent, int nFirst, int nLast) {
                if (!parent.isValid()) {
                    const int nOffset = RowOffset(pModel);
                    beginRemoveRows(QModelIndex(), nOffset + nFirst, nOffset + nLast);
                }
            });
    connect(pModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            endRemoveRows();
    });
    connect(pModel, &QAbstractItemModel::dataChanged, this,
            [this, pModel](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.parent().isValid() || columnCount() == 0)
                    return;
                const int nOffset = RowOffset(pModel);
                // Covers the full width, because a mapping can show a source column in a different
                // column here. No roles are passed, which tells views that any role may have
                // changed.
                emit dataChanged(index(nOffset + topLeft.row(), 0),
                                 index(nOffset + bottomRight.row(), columnCount() - 1));
            });
    // A reset makes views read everything again, so no old row positions need translating for the
    // reorderings below.
    connect(pModel, &QAbstractItemModel::modelAboutToBeReset, this, &CCombination_Model::beginResetModel);
    connect(pModel, &QAbstractItemModel::modelReset, this, &CCombination_Model::endResetModel);
    connect(pModel, &QAbstractItemModel::layoutAboutToBeChanged, this, &CCombination_Model::beginResetModel);
    connect(pModel, &QAbstractItemModel::layoutChanged, this, &CCombination_Model::endResetModel);
    connect(pModel, &QAbstractItemModel::rowsAboutToBeMoved, this, &CCombination_Model::beginResetModel);
    connect(pModel, &QAbstractItemModel::rowsMoved, this, &CCombination_Model::endResetModel);
    connect(pModel, &QObject::destroyed, this, [this]() {
        // A sub-model deleted behind our back: its rows are gone at once.
        beginResetModel();
        // QPointer is already null when destroyed is emitted, so the null entries are the dead
        // models.
        m_pPrivate->listModels.removeAll(nullptr);
        endResetModel();
    });
}

QModelIndex CCombination_Model::index(int nRow, int nColumn, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(nRow, nColumn, parent))
        return QModelIndex();
    return createIndex(nRow, nColumn);
}

QModelIndex CCombination_Model::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CCombination_Model::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    int nRows = 0;
    for (const QPointer<QAbstractItemModel>& pModel : m_pPrivate->listModels) {
        if (pModel)
            nRows += pModel->rowCount();
    }
    return nRows;
}

int CCombination_Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pPrivate->nColumns;
}

// Finds the sub-model holding a combined row and returns its column 0 item. With sub-models of 3
// and 2 rows, row 4 passes the first, leaving 1, and so lands on row 1 of the second.
QModelIndex CCombination_Model::MapToSourceRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QModelIndex();
    int nRow = index.row();
    for (const QPointer<QAbstractItemModel>& pModel : m_pPrivate->listModels) {
        if (!pModel)
            continue;
        const int nRows = pModel->rowCount();
        if (nRow < nRows)
            return pModel->index(nRow, 0);
        nRow -= nRows;
    }
    return QModelIndex();
}

// Shifts only the row and keeps the column number, without consulting the key mapping. Child
// items, foreign models and columns beyond this model's width give an invalid index.
QModelIndex CCombination_Model::MapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.parent().isValid())
        return QModelIndex();
    const int nOffset = RowOffset(sourceIndex.model());
    return nOffset < 0 ? QModelIndex() : index(nOffset + sourceIndex.row(), sourceIndex.column());
}

// Picks the source cell and role behind a combined cell, trying an explicit mapping first and then
// the same column number. data() and setData() both use it, so an edit lands where the value was
// read. An invalid result means there is no source.
QModelIndex CCombination_Model::SourceIndex(const QModelIndex& index, int nRole, int* pSourceRole) const
{
    const QModelIndex rowItem = MapToSourceRow(index);
    if (!rowItem.isValid())
        return QModelIndex();
    const QAbstractItemModel* pModel = rowItem.model();
    int nSourceColumn = 0;
    int nSourceRole = nRole;
    const CModelKeyMapping* pMapping = ActiveMapping();
    // Edits arrive as EditRole; a mapping of the shown text covers them too.
    if (pMapping->FindMapping(index.column(), nRole, &nSourceColumn, &nSourceRole) ||
        (nRole == Qt::EditRole &&
         pMapping->FindMapping(index.column(), Qt::DisplayRole, &nSourceColumn, &nSourceRole))) {
        *pSourceRole = nSourceRole;
        return pModel->index(rowItem.row(), nSourceColumn);
    }
    *pSourceRole = nRole;
    // The pass-through role answers from the column 0 item in whichever column it is asked, unless
    // a mapping redirects it.
    if (nRole == ItemPassThroughRole || index.column() == 0)
        return rowItem;
    // A sub-model narrower than this table leaves its extra columns empty: they read as an empty
    // QVariant and refuse edits.
    if (index.column() < pModel->columnCount())
        return pModel->index(rowItem.row(), index.column());
    return QModelIndex();
}

QVariant CCombination_Model::data(const QModelIndex& index, int nRole) const
{
    int nSourceRole = nRole;
    const QModelIndex source = SourceIndex(index, nRole, &nSourceRole);
    return source.isValid() ? source.data(nSourceRole) : QVariant();
}

bool CCombination_Model::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    int nSourceRole = nRole;
    const QModelIndex source = SourceIndex(index, nRole, &nSourceRole);
    // The index hands out its model as const, hence the cast. No dataChanged is emitted here; it
    // arrives through Connect() when the sub-model announces the change.
    return source.isValid() && const_cast<QAbstractItemModel*>(source.model())->setData(source, value, nSourceRole);
}

Qt::ItemFlags CCombination_Model::flags(const QModelIndex& index) const
{
    const QModelIndex rowItem = MapToSourceRow(index);
    if (!rowItem.isValid())
        return Qt::NoItemFlags;
    const QAbstractItemModel* pModel = rowItem.model();
    const QModelIndex source =
        index.column() < pModel->columnCount() ? pModel->index(rowItem.row(), index.column()) : rowItem;
    Qt::ItemFlags eFlags = source.flags();
    // A column the sub-model lacks borrows the flags of column 0. It can be enabled and selected
    // like the rest of the row, but must not pick up that item's check box or editing.
    if (index.column() != source.column())
        eFlags &= ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    return eFlags;
}

QVariant CCombination_Model::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    if (eOrientation == Qt::Horizontal) {
        if (nSection < 0 || nSection >= m_pPrivate->nColumns)
            return QVariant();
        // Edit and display role share one entry, here and in setHeaderData(), so a text set under
        // either is found under both.
        if (nRole == Qt::EditRole)
            nRole = Qt::DisplayRole;
        return m_pPrivate->mapHeader.value(qMakePair(nSection, nRole));
    }
    return QAbstractItemModel::headerData(nSection, eOrientation, nRole);
}

bool CCombination_Model::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value, int nRole)
{
    if (eOrientation != Qt::Horizontal || nSection < 0 || nSection >= m_pPrivate->nColumns)
        return false;
    if (nRole == Qt::EditRole)
        nRole = Qt::DisplayRole;
    m_pPrivate->mapHeader.insert(qMakePair(nSection, nRole), value);
    emit headerDataChanged(eOrientation, nSection, nSection);
    return true;
}

bool CCombination_Model::insertColumns(int nColumn, int nCount, const QModelIndex& parent)
{
    // A column equal to the current count is allowed and appends.
    if (parent.isValid() || nCount <= 0 || nColumn < 0 || nColumn > m_pPrivate->nColumns)
        return false;
    // Qt takes an inclusive last column: 2 columns inserted at 3 are announced as 3 to 4.
    beginInsertColumns(QModelIndex(), nColumn, nColumn + nCount - 1);
    m_pPrivate->nColumns += nCount;
    endInsertColumns();
    return true;
}

bool CCombination_Model::removeColumns(int nColumn, int nCount, const QModelIndex& parent)
{
    // The range must lie fully inside: of 5 columns, 2 can be removed from column 3, but 3 cannot.
    if (parent.isValid() || nCount <= 0 || nColumn < 0 || nColumn + nCount > m_pPrivate->nColumns)
        return false;
    beginRemoveColumns(QModelIndex(), nColumn, nColumn + nCount - 1);
    m_pPrivate->nColumns -= nCount;
    endRemoveColumns();
    return true;
}

} // namespace Loomkit
