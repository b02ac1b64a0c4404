/*
 * Paints a text in its own pixel size and colour and works out that size anew while the sub-window
 * is resized. A resize begins with startScale(), which keeps the font size; resizeTo() and
 * applyScale() let the base act first and then call scaleFont(), which derives the font from the
 * change in area and hands it to the parent item. The plain setters change what is shown and ask
 * for a repaint, without writing anything back.
 */
#include "canvas/CInnerTextItem.h"

#include "canvas/CContainSubWindowBaseItem.h"

#include <Datacourt/ColorConvert.h>

#include <QPainter>

#include <cmath>

namespace Canvasmith {

namespace {

bool isCentered(SubWindowType::Type enumType)
{
    switch (enumType) {
    case SubWindowType::EventTitle:
    case SubWindowType::Prompt:
    case SubWindowType::InsidePeopleTitle:
    case SubWindowType::InsidePeopleNumber:
    case SubWindowType::AvailablePeopleTitle:
    case SubWindowType::AvailablePeopleNumber:
    case SubWindowType::MaskPrompt:
    case SubWindowType::TemperaturePrompt: return true;
    default: return false;
    }
}

} // namespace

CInnerTextItem::CInnerTextItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                               CContainSubWindowBaseItem* pParent)
    : CSubWindowBaseItem(model, enumType, pParent), m_bCentered(isCentered(enumType))
{
    const auto pModel = model.lock();
    // Without a model the item keeps its defaults, size 30 and colour 0.
    if (!pModel)
        return;
    m_iFontSize = pModel->getSubWindowFontSize(enumType);
    if (m_iFontSize != 30)
        update();
    // The prompt and the available number start in the normal look's green.
    m_iFontColor = enumType == SubWindowType::Prompt || enumType == SubWindowType::AvailablePeopleNumber
        ? Datacourt::Color2Int(QColor(QStringLiteral("#86FF06")))
        : pModel->getSubWindowFontColor(enumType);
}

void CInnerTextItem::setText(const QString& strText)
{
    m_strText = strText;
    update();
}

void CInnerTextItem::setFontSizeAndTips(int iFontSize, bool)
{
    qCDebug(lcSubWindowItems) << "-----setFontSizeAndTips------";
    m_iFontSize = iFontSize;
    update();
}

void CInnerTextItem::startScale()
{
    CSubWindowBaseItem::startScale();
    // Each later step scales from this size, so dropped fractions do not add up over a drag.
    m_iStartFontSize = m_iFontSize;
}

void CInnerTextItem::resizeTo(QRectF& rect)
{
    CSubWindowBaseItem::resizeTo(rect);
    scaleFont();
}

bool CInnerTextItem::canScale(const QRectF&) const
{
    // One positive side is enough here, but scaleFont() leaves the font alone unless both are
    // positive.
    return m_rectStart.width() > 0 || m_rectStart.height() > 0;
}

void CInnerTextItem::applyScale(const QRectF& rect)
{
    CSubWindowBaseItem::applyScale(rect);
    scaleFont();
}

void CInnerTextItem::scaleFont()
{
    const QRectF& s = m_rectStart;
    if (s.width() <= 0 || s.height() <= 0 || !m_pParentItem)
        return;
    // The square root turns the area ratio into a linear factor: from 200 x 50 to 400 x 100 the
    // area is four times as large, so a font of 30 becomes 60. The result is held between 10 and
    // 400 and its fraction is dropped.
    double dFont = m_iStartFontSize * std::sqrt((m_dWidth * m_dHeight) / (s.width() * s.height()));
    dFont = dFont > 400 ? 400 : qMax(dFont, 10.0);
    if (dFont != m_iFontSize)
        m_iFontSize = static_cast<int>(dFont);
    m_pParentItem->writeSubWindowFontSize(m_enumSubWindowType, m_iFontSize);
}

void CInnerTextItem::setFontSize(int iFontSize)
{
    if (iFontSize == m_iFontSize)
        return;
    m_iFontSize = iFontSize;
    update();
}

void CInnerTextItem::setFontColor(int iFontColor)
{
    m_iFontColor = iFontColor;
    update();
}

void CInnerTextItem::setBackColor(int)
{
    update();
}

void CInnerTextItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    qCDebug(lcSubWindowItems) << "inter paint()";
    qCDebug(lcSubWindowItems) << "paint() font pixelSize :" << m_iFontSize;
    pPainter->save();
    QFont font = pPainter->font();
    // QFont takes only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(qMax(1, m_iFontSize));
    pPainter->setFont(font);
    pPainter->setPen(QPen(Datacourt::Int2Color(m_iFontColor), 1, Qt::SolidLine));
    const int iAlign = Qt::TextWordWrap | Qt::AlignVCenter | (m_bCentered ? Qt::AlignHCenter : Qt::AlignLeft);
    pPainter->setClipRect(boundingRect(), Qt::IntersectClip);
    pPainter->drawText(boundingRect(), iAlign, m_strText);
    pPainter->restore();
    CProgramWindowBaseItem::paint(pPainter, pOption, pWidget);
}

} // namespace Canvasmith
