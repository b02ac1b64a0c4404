// Item delegate that draws a row's operation icons at the right of a cell:
// for each pixmap role (by default ItemEditRole .. ItemSetDefaultRole, in
// that order) whose data is a pixmap or icon, the picture is drawn, right
// aligned with GetSpacing() pixels between icons. The view reports a click
// on one of them with its role (CTableView/CTreeView SignalClicked). With
// tool-tip roles set (one per pixmap role, same order), pointing at a
// picture shows that role's text as its tool tip. The rest of the cell is
// painted as usual. GUI thread.
#pragma once
#include <Loomkit/CAbstractItemView.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QStyledItemDelegate>

namespace Loomkit {

class LOOMKIT_EXPORT CMoreRightPixmapDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CMoreRightPixmapDelegate(CAbstractItemView* pView, int nSpacing = 8);

    void SetSpacing(int nSpacing);
    int GetSpacing() const;
    void SetPixmapRoles(const QList<int>& listRoles);
    QList<int> GetPixmapRoles() const;
    // The roles holding each picture's tool tip, in the order of the pixmap roles.
    void SetToolTipRoles(const QList<int>& listRoles);

    // Where the picture of a role is drawn in a cell; empty when the index has none.
    QRect GetPixmapRect(const QRect& rectCell, const QModelIndex& index, int nRole) const;
    // The role of the picture under a point of the cell, ItemNoneRole when none.
    CItemDataRole HitRole(const QRect& rectCell, const QModelIndex& index, const QPoint& pt) const;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    int m_nSpacing = 8;

protected:
    virtual QList<QPair<int, QRect>> LayoutPixmaps(const QRect& rectCell, const QModelIndex& index) const;
    static QPixmap PixmapOf(const QVariant& value, int nExtent);

private:
    QList<int> m_listRoles;
    QList<int> m_listToolTipRoles;
};

} // namespace Loomkit
