/*
 * Loads a picture when its path is set and draws it stretched to the item's rectangle, with the
 * base frame painted over it.
 */
#include "canvas/CInnerImageItem.h"

#include <QPainter>

namespace Canvasmith {

CInnerImageItem::CInnerImageItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                                 CContainSubWindowBaseItem* pParent)
    : CSubWindowBaseItem(model, enumType, pParent)
{
}

void CInnerImageItem::setImagePath(const QString& strPath)
{
    // A null pixmap is loaded again even for the same path, so a picture that failed once gets
    // another try. An empty path clears the picture.
    if (strPath != m_strImagePath || m_pixmap.isNull())
        m_pixmap = strPath.isEmpty() ? QPixmap() : QPixmap(strPath);
    m_strImagePath = strPath;
    update();
}

void CInnerImageItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    if (!m_pixmap.isNull()) {
        pPainter->save();
        pPainter->setRenderHint(QPainter::SmoothPixmapTransform);
        pPainter->drawPixmap(boundingRect().toRect(), m_pixmap);
        pPainter->restore();
    }
    CProgramWindowBaseItem::paint(pPainter, pOption, pWidget);
}

} // namespace Canvasmith
