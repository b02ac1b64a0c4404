// The device list's check-box table: keeps column widths in proportion to
// its width, extends the selection with Shift-press, and couples the header
// check box to the selection. Every selection change made by the operator
// leaves as signalMultItemSelectionToModel (the whole selection), a header
// tick as signalCheckBoxStateToModel. GUI thread.
#pragma once
#include <Loomkit/CTableView.h>

#include <QItemSelection>
#include <QMap>

namespace Tapsuite {

class DeviceSelectTableView : public Loomkit::CTableView
{
    Q_OBJECT
public:
    explicit DeviceSelectTableView(QWidget* pParent = nullptr);

    // A later call for the same column replaces its share.
    void SetColumnWidthPercent(int nColumn, int nPercent);

public slots:
    void onSignalClicked(QModelIndex miIndex);
    void onPressAndShift(QModelIndex miIndex);
    void onAllCheckBoxState(Qt::CheckState input);

signals:
    void signalMultItemSelectionToModel(QItemSelection outSelection);
    void signalCheckBoxStateToModel(Qt::CheckState output);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void connectHeaderCheck(bool bConnect);

    QMap<int, int> m_mapColumnPercent;
    int m_nLastWidth = 0;
};

} // namespace Tapsuite
