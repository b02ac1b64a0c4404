// The host of an in-place editor on the canvas: a proxy widget, child of its
// owning item, that shows one editor widget and, while the pointer is over
// it, a clear icon of 24 view pixels at its top right (not while its
// owner's editing mark is set, nor when the owner turns the icon off). The
// icon is only drawn; presses reach the editor unless the owner's scene
// event filter takes them first. GUI thread.
#pragma once
#include <QGraphicsProxyWidget>

namespace Canvasmith {

class CTextWindowProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT
public:
    enum
    {
        Type = 6
    };

    explicit CTextWindowProxyWidget(QGraphicsItem* pParent = nullptr);
    ~CTextWindowProxyWidget() override;

    int type() const override { return Type; }
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

    // The icon's rectangle at view scale s (scene units per view pixel).
    QRectF iconRect(double s) const;
    bool isHovered() const { return m_bHovered; }
    // Hosts of sub-window editors draw no icon: nothing is deleted there.
    void setIconShown(bool bShown) { m_bIconShown = bShown; }

    bool m_bEditingMark = false; // set by the owning item while its editing runs

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent) override;

private:
    QString m_qstrIconPath;
    bool m_bHovered = false;
    bool m_bIconShown = true;
};

} // namespace Canvasmith
