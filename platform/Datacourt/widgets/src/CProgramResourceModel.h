#pragma once
#include "Datacourt/CProgramBasicInfoManagerObserver.h"

#include <QAbstractListModel>
#include <QVector>

namespace Datacourt {

// Rows of CProgramResourceWidget: one per stored program, in the store's
// order, later additions appended. Registers with the program store while it
// lives; a notice from another thread is applied on the model's thread.
// itemData (and so the drag data) holds the three ProgramResourceRole values only.
class CProgramResourceModel : public QAbstractListModel, public CProgramBasicInfoManagerObserver
{
    Q_OBJECT
public:
    explicit CProgramResourceModel(QObject* pParent = nullptr);
    ~CProgramResourceModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;

    void OnProgramInfoChanged(const Param& param) override;

private:
    struct SRow
    {
        unsigned id = 0;
        QString name;
        QString thumbnail;
    };

    void apply(const Param& param);
    void reload();
    bool readRow(unsigned nId, SRow& row) const;
    int findRow(unsigned nId) const;

    QVector<SRow> m_rows;
};

} // namespace Datacourt
