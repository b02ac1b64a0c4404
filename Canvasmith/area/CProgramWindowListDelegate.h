// Row delegate of the window list: draws a row with the window's caption
// and seven 24 x 24 icons at its right end (show or hide, lock or unlock,
// delete, move up, move down, move to the top, move to the bottom; the
// four move icons only while the window is not locked), highlights the icon
// under the mouse, shows the icons' tool tips and tells the list which icon
// a click hit. A row of a window from a page template shows its caption
// with "(TemplateFiles)" and nothing else. The list calls onMouseEvent and
// onHoverEvent by name. GUI thread.
#pragma once
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHoverEvent;
class QMouseEvent;

namespace Canvasmith {

class CProgramWindowListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Data roles of a row, and the icons a hit test answers.
    enum ItemDataRole
    {
        RoleNone = 257,
        RoleCaption = 259,
        RoleVisible = 260, // also the show/hide icon
        RoleLocked = 261,  // also the lock/unlock icon
        RoleDelete = 262,
        RoleMoveUp = 263,
        RoleMoveDown = 264,
        RoleMoveTop = 265,
        RoleMoveBottom = 266,
        RoleFromTemplate = 267,
    };

    explicit CProgramWindowListDelegate(QObject* pParent = nullptr);
    ~CProgramWindowListDelegate() override;

    // Rows hold the 24 x 24 icons with a margin; they are as wide as the
    // list's viewport.
    static constexpr int RowHeight = 28;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The icon's rectangle in a row (limited to the view's viewport).
    static QRect iconRect(int iIcon, const QStyleOptionViewItem& option);
    // The first icon that holds the point, RoleNone elsewhere.
    static ItemDataRole hitTest(const QPoint& point, const QStyleOptionViewItem& option);

public slots:
    void onHoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                      QModelIndex miIndex);
    // The icon under a press, release or double click; RoleNone elsewhere.
    CProgramWindowListDelegate::ItemDataRole onMouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                                          const QStyleOptionViewItem& option, QModelIndex miIndex);

private:
    bool m_bPressed = false;
};

} // namespace Canvasmith

Q_DECLARE_METATYPE(Canvasmith::CProgramWindowListDelegate::ItemDataRole)
