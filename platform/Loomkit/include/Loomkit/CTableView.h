// Styled table view.
// - SignalClicked(index, role) on a left click, with the operation-icon role
//   hit (CMoreRightPixmapDelegate) or ItemNoneRole; SignalPressed(index) on press.
// - SignalModelIndexMouseOn / MouseMoveOn / MouseLeave while the mouse moves
//   over cells (mouse tracking is on).
// - A header check box in section 0 when the model answers a header check
//   state; SignalHeaderCheckStateChanged reports clicks on it.
// - SetColumnWidthPercent keeps column shares of the view's width.
// GUI thread.
#pragma once
#include <Loomkit/CAbstractItemView.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QMap>
#include <QPersistentModelIndex>
#include <QTableView>

namespace Loomkit {

class LOOMKIT_EXPORT CTableView : public QTableView, public CAbstractItemView
{
    Q_OBJECT
public:
    explicit CTableView(QWidget* pParent = nullptr);

    QAbstractItemView* GetItemView() override;
    // A later call for the same column replaces its share; percent is clamped to 0..100.
    void SetColumnWidthPercent(int nColumn, int nPercent);
    void ShowGridLine(bool bShow);

signals:
    void SignalClicked(const QModelIndex& index, Loomkit::CItemDataRole eRole);
    void SignalPressed(const QModelIndex& index);
    void SignalHeaderCheckStateChanged(Qt::CheckState eState);
    void SignalModelIndexMouseOn(const QModelIndex& index);
    void SignalModelIndexMouseMoveOn(const QModelIndex& index);
    void SignalModelIndexMouseLeave(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void ApplyColumnPercents();

    QMap<int, int> m_mapColumnPercent;
    QPersistentModelIndex m_hoverIndex;
    QPersistentModelIndex m_pressIndex;
};

} // namespace Loomkit
