#pragma once
#include <QModelIndex>
#include <QWidget>

#include <memory>

class QListView;

namespace Velmora {

class CProgramThumnailListWidgetForm;

// The wall of program cards: a "Select All" check box above a list view in
// icon mode, five cards per row and two rows per view height, with the
// toolkit's vertical scroll bar beside it in place of the view's own.
// The browser gives the view its model and a CProgramThumbnailListDelegate;
// every resize then sizes the cards. "Select All" checks (role 10) and
// selects every row of the view's model; onDataChanged keeps the box in
// step with the rows' check states. Owns its form. GUI thread only.
class CProgramThumnailListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CProgramThumnailListWidget(QWidget* parent = nullptr);
    ~CProgramThumnailListWidget() override;

    QListView* getListView() const;

public slots:
    // A row's check state may have changed: the box follows all rows.
    void onDataChanged(QModelIndex miIndex);
    // Range of the view's own (hidden) scroll bar: the toolkit bar shows
    // only when there is something to scroll.
    void onScrollBarRangeChange(int iMin, int iMax);
    void onSelectAllStateChanged(int iState);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits five cards and six gaps of 8 across, two and three down.
    void updateCardSize();

    std::unique_ptr<CProgramThumnailListWidgetForm> m_pForm;
};

} // namespace Velmora
