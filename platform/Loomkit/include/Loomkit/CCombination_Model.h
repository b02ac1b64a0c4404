// Flat table model that shows the rows of its sub-models one after the
// other (sub-model order, then row order) in its own columns.
//
// Reading (column c, role r) of a row:
// - a key mapping (column, role) -> (source column, source role) answers from
//   the sub-model's index (row, source column) with the source role;
// - role ItemPassThroughRole (361) answers from the row item (the sub-model's
//   column 0) in every column;
// - any other role answers from the sub-model's index (row, c) when the
//   sub-model has column c (so column 0 is the row item itself), otherwise
//   it has no value.
// Writes take the same way. The key mapping is the model's own, or the
// subclass itself when it also derives from CModelKeyMapping.
//
// Sub-models are not owned unless their QObject parent is this model. Their
// row inserts, removals, data changes and resets are forwarded; layout
// changes and moves are forwarded as resets. Lives on its sub-models' thread.
#pragma once
#include <Loomkit/CModelKeyMapping.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QAbstractItemModel>
#include <memory>

class QStandardItemModel;

namespace Loomkit {

class LOOMKIT_EXPORT CCombination_Model : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CCombination_Model(QObject* pParent = nullptr);
    ~CCombination_Model() override;

    // Appends a sub-model (ignored when null or already added).
    void AddModel(QAbstractItemModel* pModel);
    // Removes a sub-model; it is deleted when this model is its parent.
    void DeleteModel(QAbstractItemModel* pModel);
    // Removes a sub-model without deleting it.
    void RemoveModel(QAbstractItemModel* pModel);
    int GetModelCount() const;
    QAbstractItemModel* GetModel(int nIndex) const;
    // A QStandardItemModel owned by this model and added as a sub-model on first use.
    QStandardItemModel* GetRootModel();

    void SetColumnCount(int nColumns);
    void AddMapping(int nColumn, int nRole, int nSourceColumn, int nSourceRole);
    CModelKeyMapping* GetKeyMapping();

    // The sub-model index of row item (source row, column 0) behind an index.
    QModelIndex MapToSourceRow(const QModelIndex& index) const;
    // This model's index for a sub-model index (column as given).
    QModelIndex MapFromSource(const QModelIndex& sourceIndex) const;

    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;
    bool insertColumns(int nColumn, int nCount, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int nColumn, int nCount, const QModelIndex& parent = QModelIndex()) override;

private:
    struct Private;
    std::unique_ptr<Private> m_pPrivate;
    const CModelKeyMapping* ActiveMapping() const;
    QModelIndex SourceIndex(const QModelIndex& index, int nRole, int* pSourceRole) const;
    int RowOffset(const QAbstractItemModel* pModel) const;
    void Connect(QAbstractItemModel* pModel);
};

} // namespace Loomkit
