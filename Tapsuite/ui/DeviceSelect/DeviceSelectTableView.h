// The device list's check-box table: keeps column widths in proportion to
// its width and ticks devices. A click on a row (its box or elsewhere in
// it) flips the row's tick: the check-state role of its column 0, written
// to the model, which keeps the tick with the device. A Shift-press ticks
// the rows from the nearest ticked row shown (row 0 when there is none) to
// the pressed one. The header box is the model's (header section 0). The
// view's own selection plays no part in the ticks. GUI thread.
#pragma once
#include <Loomkit/CTableView.h>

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

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    bool isTicked(int nRow) const;

    QMap<int, int> m_mapColumnPercent;
    int m_nLastWidth = 0;
};

} // namespace Tapsuite
