/*
 * Keeps a running number in column 0 of a model's top-level rows, under one role. Structural
 * signals from the model trigger renumbering while automatic setting is on; UpdateNo renumbers at
 * once either way. A null model makes no connections and turns numbering into a no-op.
 */
#include "Datacourt/CModelNoAutoSet.h"

#include <QAbstractItemModel>

namespace Datacourt {

CModelNoAutoSet::CModelNoAutoSet(QAbstractItemModel* pModel, int nRole, QObject* pParent)
    : QObject(pParent), m_pModel(pModel), m_nRole(nRole)
{
    if (!pModel)
        return;
    // Rows above the change keep their numbers, so work starts at nFirst. Child rows are ignored.
    auto fromFirst = [this](const QModelIndex& parent, int nFirst) {
        if (m_bAutoSet && !parent.isValid())
            numberFrom(nFirst);
    };
    connect(pModel, &QAbstractItemModel::rowsInserted, this,
            [fromFirst](const QModelIndex& parent, int nFirst, int) { fromFirst(parent, nFirst); });
    connect(pModel, &QAbstractItemModel::rowsRemoved, this,
            [fromFirst](const QModelIndex& parent, int nFirst, int) { fromFirst(parent, nFirst); });
    connect(pModel, &QAbstractItemModel::rowsMoved, this, [this] { fromAll(); });
    connect(pModel, &QAbstractItemModel::modelReset, this, [this] { fromAll(); });
    connect(pModel, &QAbstractItemModel::layoutChanged, this, [this] { fromAll(); });
}

CModelNoAutoSet::~CModelNoAutoSet() = default;

void CModelNoAutoSet::UpdateNo(int nStart)
{
    m_nStart = nStart;
    numberFrom(0);
}

void CModelNoAutoSet::EnableAutoSet(bool bEnable)
{
    m_bAutoSet = bEnable;
}

void CModelNoAutoSet::fromAll()
{
    if (m_bAutoSet)
        numberFrom(0);
}

void CModelNoAutoSet::numberFrom(int nFirstRow)
{
    if (!m_pModel)
        return;
    const int nRows = m_pModel->rowCount();
    // With m_nStart 20, row 0 gets 21 and row 4 gets 25.
    for (int nRow = qMax(0, nFirstRow); nRow < nRows; ++nRow)
        m_pModel->setData(m_pModel->index(nRow, 0), m_nStart + nRow + 1, m_nRole);
}

} // namespace Datacourt
