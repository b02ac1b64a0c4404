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

CReleaseManageFrameModel::CReleaseManageFrameModel(QObject* pParent) : Loomkit::CCombination_Model(pParent)
{
    insertColumns(0, ColumnCount);
    setUpHeader();
    setUpMappings();
    m_pSourceModel = std::make_shared<ReleaseTaskManageModel>(CReleaseTaskManager::Instance(), this);
    AddModel(m_pSourceModel.get());
    connect(m_pSourceModel.get(), &ReleaseTaskManageModel::signalReleaseManagerOutEvent, this,
            &CReleaseManageFrameModel::signalReleaseManagerOutEvent);
    connect(this, &QAbstractItemModel::dataChanged, this, &CReleaseManageFrameModel::onDataChanged);
}

CReleaseManageFrameModel::~CReleaseManageFrameModel()
{
    RemoveModel(m_pSourceModel.get());
}

void CReleaseManageFrameModel::setUpHeader()
{
    Datacourt::setCheckTableHeader(*this, staticMetaObject.className(), kHeaders);
}

void CReleaseManageFrameModel::setUpMappings()
{
    Datacourt::addCellMappings(*this, kMappings, ColumnCount);
}

void CReleaseManageFrameModel::onDataChanged(QModelIndex topLeft, QModelIndex)
{
    if (!topLeft.isValid() || topLeft.column() != ColumnCheck)
        return;
    const bool bChecked = index(topLeft.row(), ColumnCheck).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    emit signalIndexCheckBoxStateChanged(topLeft, bChecked);
}

void CReleaseManageFrameModel::syncCheckStates(const QItemSelection& selected, const QItemSelection& deselected)
{
    const auto check = [this](const QItemSelection& selection, Qt::CheckState eState) {
        for (const QModelIndex& cell : selection.indexes()) {
            if (cell.column() == ColumnCheck && cell.model() == this)
                setData(cell, eState, Qt::CheckStateRole);
        }
    };
    check(selected, Qt::Checked);
    check(deselected, Qt::Unchecked);
}

} // namespace Dispatchly
