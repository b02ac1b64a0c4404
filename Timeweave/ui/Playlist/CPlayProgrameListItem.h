#pragma once
#include <QGraphicsItem>
#include <QPixmap>
#include <QVariantAnimation>

namespace Timeweave {

class CPlayProgrameListScene;

// One program of a broadcast playlist: a row of the playlist's scene with
// the program's name and its move-up, move-down and delete icons. Rows are
// 36 pixels high; the entry in row n stands at (0, 36 n). Selectable, not
// movable by Qt; the scene moves it. Owns its move animation. GUI thread.
class CPlayProgrameListItem : public QGraphicsItem
{
public:
    // Icon codes answered by iconAt.
    enum Icon
    {
        IconNone = 0,
        IconMoveUp = 1,
        IconMoveDown = 2,
        IconDelete = 3
    };

    // Slides its entry by the entry's offset (InOutQuad); when it stops, by
    // itself or cut short, the entry stands at its final place.
    class ItemAnimation : public QVariantAnimation
    {
    public:
        explicit ItemAnimation(CPlayProgrameListItem* pEntry);
        // Forgets the entry (it is going away); the animation then stops at its next step.
        void detach() { m_pEntry = nullptr; }

    protected:
        void updateCurrentValue(const QVariant& value) override;
        void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

    private:
        CPlayProgrameListItem* m_pEntry;
    };

    CPlayProgrameListItem(int iProgramId, const QString& strName, double dHeight, CPlayProgrameListScene* pScene,
                          QGraphicsItem* pParent = nullptr);
    ~CPlayProgrameListItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

    int programId() const { return m_iProgramId; }
    QString name() const { return m_strName; }
    void setWidth(double dWidth);
    // y / height, cut to an integer; 0 when the height is not positive.
    int row() const;
    // The row of the place the entry is sliding to (its row when it stands still).
    int finalRow() const;
    // Icon under a scene position.
    int iconAt(const QPointF& ptScene) const;
    int state() const { return m_iState; }
    int offset() const { return m_iOffset; }
    void addOffset(int iDelta) { m_iOffset += iDelta; }
    void startMoveAnimation(int iMilliseconds);
    void finishMoveAnimation();
    // Null before the first move animation.
    QVariantAnimation* moveAnimation() const { return m_pAnimation; }

    // The name as painted: elided at the right to 100 pixels when it
    // measures 100 or more in the entries' font family over pFont.
    static QString shownName(const QString& strName, const QFont& font);
    // The icon pictures, read once per process and shared by all entries.
    static const QPixmap& iconPixmap(int iIcon);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;

private:
    void computeIconRects();
    int iconAtLocal(const QPointF& ptLocal) const;
    // Cursor of every view of the scene under the mouse: pointing hand over an icon.
    void updateCursor(bool bOverIcon, bool bUnset);

    ItemAnimation* m_pAnimation = nullptr;
    double m_dHeight;
    double m_dWidth = 0;
    QRect m_rectText;
    QRect m_rectDelete;
    QRect m_rectMoveUp;
    QRect m_rectMoveDown;
    int m_iState = 0;
    int m_iProgramId;
    QString m_strName;
    int m_iOffset = 0;
    QPointF m_ptStart;
    CPlayProgrameListScene* m_pScene;
};

} // namespace Timeweave
