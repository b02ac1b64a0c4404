/*
 * Builds the face picture and the three text children of a clock window from its model, and swaps
 * the picture when the model's icon style changes. The constructor settles the style word, writes
 * it to the model and registers each child with the base class, which from then on routes the
 * sub-window signals to them.
 */
#include "canvas/CClockWindowItem.h"

#include "canvas/CInnerImageItem.h"
#include "canvas/CInnerTextItem.h"
#include "model/ClockIconStyle.h"
#include "model/ModuleTexts.h"

#include <QDateTime>
#include <QLocale>

namespace Canvasmith {

// With an expired model the item stays without children and its pointers stay null.
CClockWindowItem::CClockWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : CContainSubWindowBaseItem(model, parent)
{
    const auto pModel = model.lock();
    if (!pModel)
        return;
    m_pClockIconItem = new CInnerImageItem(model, SubWindowType::ClockIcon, this);
    std::string strWord = "clock1";
    const ClockIconStyle::Type enumStyle = ClockIconStyle::string2Type(pModel->toWindows().ClockParam.ClockIcon.type);
    if (enumStyle != ClockIconStyle::NoIcon)
        strWord = ClockIconStyle::type2String(enumStyle);
    pModel->setClockIconStyle(strWord);
    // Called directly because the style signal is connected only at the end of the constructor.
    onClockIconStyleChanged(strWord);
    addSubWindowItem(m_pClockIconItem);
    m_pClockIconItem->setVisible(pModel->isSubWindowVisible(SubWindowType::ClockIcon));

    // Read once, so the three texts agree even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        CInnerTextItem** ppItem;
        SubWindowType::Type enumType;
        QString strText;
    } texts[] = {
        {&m_pDateItem, SubWindowType::Date, now.toString(QStringLiteral("yyyy/MM/dd"))},
        {&m_pWeekItem, SubWindowType::Weekday, QLocale().toString(now, QStringLiteral("dddd"))},
        {&m_pTimeItem, SubWindowType::Time, now.toString(QStringLiteral("hh:mm:ss"))},
    };
    for (const auto& text : texts) {
        *text.ppItem = new CInnerTextItem(model, text.enumType, this);
        (*text.ppItem)->setText(text.strText);
        (*text.ppItem)->setVisible(pModel->isSubWindowVisible(text.enumType));
        addSubWindowItem(*text.ppItem);
    }
    connect(pModel.get(), &CWindowDataContainer::signalClockIconStyleChanged, this,
            &CClockWindowItem::onClockIconStyleChanged);
}

void CClockWindowItem::onClockIconStyleChanged(const std::string& strClockIcon)
{
    // The style word, such as "clock1", fills the placeholder in the path pattern.
    if (m_pClockIconItem)
        m_pClockIconItem->setImagePath(ClockFaceImagePath.arg(QString::fromStdString(strClockIcon)));
}

} // namespace Canvasmith
