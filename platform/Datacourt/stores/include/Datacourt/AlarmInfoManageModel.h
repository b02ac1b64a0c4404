#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/TerminalRecords.h"

#include <QAbstractTableModel>

#include <vector>

namespace Datacourt {

// A terminal's alarm (arming) states as a table: column 0 the state, short,
// column 1 what is watched (texts as the terminal words them, UTF-8; the
// whole text is the tool tip too). Read-only.
// GUI thread: a list read elsewhere is handed over with updateList there.
class DATACOURT_EXPORT AlarmInfoManageModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnState = 0,
        ColumnName = 1,
        ColumnCount = 2,
    };

    explicit AlarmInfoManageModel(QObject* pParent = nullptr);
    ~AlarmInfoManageModel() override;

    // Replaces the rows with the list.
    void updateList(const std::vector<ArmingState>& list);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;

private:
    std::vector<ArmingState> m_list;
};

} // namespace Datacourt
