// Styled tree view. SignalClicked(index, role) on a left click with the
// right-hand pixmap role hit (CTreeViewWithRightPixmapDelegate: 436) or
// ItemNoneRole; a header check box in section 0 when the model answers a
// header check state (SignalHeaderCheckStateChanged on clicks);
// ShowGridLine draws a line under each row. GUI thread.
#pragma once
#include <Loomkit/CAbstractItemView.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QPersistentModelIndex>
#include <QTreeView>

namespace Loomkit {

class LOOMKIT_EXPORT CTreeView : public QTreeView, public CAbstractItemView
{
    Q_OBJECT
public:
    explicit CTreeView(QWidget* pParent = nullptr);

    QAbstractItemView* GetItemView() override;
    void ShowGridLine(bool bShow);

signals:
    void SignalClicked(const QModelIndex& index, Loomkit::CItemDataRole eRole);
    void SignalHeaderCheckStateChanged(Qt::CheckState eState);

protected:
    void drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    bool m_bGridLine = true;
    QPersistentModelIndex m_pressIndex;
};

} // namespace Loomkit
