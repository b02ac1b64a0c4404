#pragma once
#include <Loomkit/CCombination_Model.h>

#include <QItemSelection>

namespace Velmora {

class CProgramListModel;

// The seven columns of the program table (check box, "No", "Program Name",
// "Program Type", "Resolution", "Mod Time", "Operation") over the one-column
// rows of CProgramListModel, by mapping list-model roles per column. Any
// other role at column 0 reads and writes the list model's role unchanged.
//
// signalIndexCheckBoxStateChanged(topLeft, checked) follows every change of
// a column-0 value (check state, row number, page tag...) and carries that
// row's check state. Does not own the list model. GUI thread.
class CProgramTableModel : public Loomkit::CCombination_Model
{
    Q_OBJECT
public:
    enum Column
    {
        CheckColumn,
        NumberColumn,
        NameColumn,
        TypeColumn,
        ResolutionColumn,
        ModTimeColumn,
        OperationColumn,
        ColumnCount
    };

    explicit CProgramTableModel(CProgramListModel* pListModel, QObject* pParent = nullptr);
    ~CProgramTableModel() override;

    // The program name is shown with its control characters made visible.
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;

    // Checks the column-0 rows of selected, then unchecks those of deselected.
    void updateCheckStates(const QItemSelection& selected, const QItemSelection& deselected);

signals:
    void signalIndexCheckBoxStateChanged(const QModelIndex& topLeft, bool bChecked);

public slots:
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
};

} // namespace Velmora
