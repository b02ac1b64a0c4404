// The canvas item of a window without material: the placeholder text
// "Please add content" in grey, centred (elided at the right when the
// window is narrower), and the clear icon while hovered, whose press deletes
// the window as the delete icon of every window item does (the inherited
// signalDeleteItem). Moved, resized, adsorbed and double-clicked like any
// window item; the page scene replaces it by the item of the new type once
// a material is added. GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CEmptyWindow : public CNormalWindowItem
{
    Q_OBJECT
public:
    enum
    {
        Type = 5
    };

    CEmptyWindow(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);

    int type() const override { return Type; }
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

    // The placeholder's pixel size: 90 when the program's larger side (read
    // once, at construction) is 2160 or more, else 50.
    int placeholderPixelSize() const;

private:
    int m_iProgramWidth = 0;
    int m_iProgramHeight = 0;
};

} // namespace Canvasmith
