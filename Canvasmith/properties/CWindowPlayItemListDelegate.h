// Row delegate of the play-item list: draws a 30-pixel row with the
// thumbnail, the name (elided before the buttons) and five buttons (Move Up,
// Move Down, Move Top, Move Bottom, Delete), highlights the button under the
// mouse, shows the tool tips and tells the list which button a click hit.
// The list calls onMouseEvent and onHoverEvent by name. GUI thread.
#pragma once
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHoverEvent;
class QMouseEvent;

namespace Canvasmith {

class CWindowPlayItemListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Item data roles of a row and the areas a click can hit.
    enum ItemDataRole
    {
        RoleNone = 257,
        RolePlayItemId = 258,
        RoleName = 259, // also the name area
        RoleThumbnail = 260,
        RoleMoveUp = 261,
        RoleMoveDown = 262,
        RoleMoveTop = 263,
        RoleMoveBottom = 264,
        RoleDelete = 265,
        RoleMaterialType = 266, // the kind whose picture stands in for a missing thumbnail
    };

    explicit CWindowPlayItemListDelegate(QObject* pParent = nullptr);
    ~CWindowPlayItemListDelegate() override;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The rectangle of an area (thumbnail, name or a button) of the row.
    static QRect areaRect(int iRole, const QStyleOptionViewItem& option);

public slots:
    void onHoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                      QModelIndex miIndex);
    // The button under a press, release or double-click; RoleNone elsewhere.
    CWindowPlayItemListDelegate::ItemDataRole onMouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                                           const QStyleOptionViewItem& option, QModelIndex miIndex);

private:
    static int buttonAt(const QPoint& pos, const QStyleOptionViewItem& option);

    bool m_bPressed = false;
};

// Registers ItemDataRole under "CWindowPlayItemListDelegate::ItemDataRole".
void registerPlayItemListMetaTypes();

} // namespace Canvasmith

Q_DECLARE_METATYPE(Canvasmith::CWindowPlayItemListDelegate::ItemDataRole)
