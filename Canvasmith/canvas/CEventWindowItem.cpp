/*
 * Builds the icons, texts and numbers of an event window as sub-windows and switches them between
 * a normal and an alarm look. The constructor creates and registers the items, then connects the
 * model's alarm and icon signals. onShowAlarm() records the look in m_bAlarm and applies it, and
 * showsFontColor() reads that flag to decide whether a signalled colour fits the look on screen.
 */
#include "canvas/CEventWindowItem.h"

#include "canvas/CInnerImageItem.h"
#include "canvas/CInnerTextEditableItem.h"
#include "canvas/CInnerTextItem.h"
#include "model/DataLibrary.h"

#include <Datacourt/ColorConvert.h>

namespace Canvasmith {

namespace {

const QString kPeoplePicture = QStringLiteral(":/VLM/Images/ProgramEditor/event_pic.png");
const QString kPeopleAlarmPicture = QStringLiteral(":/VLM/Images/ProgramEditor/event_pic_alarm.png");
const QColor kNormalColor(QStringLiteral("#86FF06"));
const QColor kAlarmColor(QStringLiteral("#FF2626"));

} // namespace

CEventWindowItem::CEventWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : CContainSubWindowBaseItem(model, parent)
{
    const auto pModel = model.lock();
    if (!pModel)
        return;
    // Takes the member pointer by reference, so one call creates the item, stores it in the member
    // and registers it.
    const auto image = [&](CInnerImageItem*& pItem, SubWindowType::Type enumType) {
        pItem = new CInnerImageItem(model, enumType, this);
        addSubWindowItem(pItem);
    };
    image(m_pPeopleIconItem, SubWindowType::PeopleIcon);
    m_pPeopleIconItem->setImagePath(kPeoplePicture);
    image(m_pMaskIconItem, SubWindowType::MaskIcon);
    showIconMaterial(m_pMaskIconItem);
    image(m_pTemperatureIconItem, SubWindowType::TemperatureIcon);
    showIconMaterial(m_pTemperatureIconItem);
    // Holds the addresses of the members, so the loop below can fill each one with an item of its
    // type.
    const std::pair<CInnerTextEditableItem**, SubWindowType::Type> editables[] = {
        {&m_pTitleItem, SubWindowType::EventTitle},
        {&m_pPromptItem, SubWindowType::Prompt},
        {&m_pMaskPromptItem, SubWindowType::MaskPrompt},
        {&m_pTemperaturePromptItem, SubWindowType::TemperaturePrompt},
        {&m_pAvailableTitleItem, SubWindowType::AvailablePeopleTitle},
        {&m_pInsideTitleItem, SubWindowType::InsidePeopleTitle},
    };
    for (const auto& [ppItem, enumType] : editables) {
        *ppItem = new CInnerTextEditableItem(model, enumType, this);
        addSubWindowItem(*ppItem);
    }
    m_pInsideNumberItem = new CInnerTextItem(model, SubWindowType::InsidePeopleNumber, this);
    m_pInsideNumberItem->setText(tr("12"));
    addSubWindowItem(m_pInsideNumberItem);
    m_pAvailableNumberItem = new CInnerTextItem(model, SubWindowType::AvailablePeopleNumber, this);
    m_pAvailableNumberItem->setText(tr("88"));
    addSubWindowItem(m_pAvailableNumberItem);
    connect(pModel.get(), &CWindowDataContainer::signalShowAlarmPic, this, &CEventWindowItem::onShowAlarm);
    connect(pModel.get(), &CWindowDataContainer::signalSubWindowIconChanged, this, &CEventWindowItem::onChangedIcon);
    // Qt needs the type registered under this name to carry it as an argument in a queued
    // connection.
    qRegisterMetaType<SubWindowType::Type>("SubWindowType::Type");
}

// Looks up the model's icon number in the material store. If the store yields no resource, the
// item keeps the picture it had.
void CEventWindowItem::showIconMaterial(CInnerImageItem* pItem)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel || !pItem)
        return;
    std::weak_ptr<Datacourt::CProgramResourceInfo> info;
    materialStore()->getResourceInfoByID(info, pModel->getSubWindowIcon(pItem->getSubWindowType()));
    if (const auto pInfo = info.lock())
        pItem->setImagePath(pInfo->getPorgramResourceFilePathQString());
}

void CEventWindowItem::onChangedIcon(SubWindowType::Type enumType)
{
    if (enumType == SubWindowType::MaskIcon)
        showIconMaterial(m_pMaskIconItem);
    else if (enumType == SubWindowType::TemperatureIcon)
        showIconMaterial(m_pTemperatureIconItem);
}

void CEventWindowItem::onShowAlarm(bool bShowAlram)
{
    // This item is created first, so it is null only if the constructor returned early on an
    // expired model; then the prompt and the number do not exist either.
    if (!m_pPeopleIconItem)
        return;
    m_bAlarm = bShowAlram;
    const int iColor = Datacourt::Color2Int(bShowAlram ? kAlarmColor : kNormalColor);
    m_pPeopleIconItem->setImagePath(bShowAlram ? kPeopleAlarmPicture : kPeoplePicture);
    // The text is loaded before the colour is set: loading an empty text makes the prompt fall
    // back to the model's normal font colour, which the next line then replaces.
    m_pPromptItem->loadText(bShowAlram);
    m_pPromptItem->setFontColor(iColor);
    m_pAvailableNumberItem->setFontColor(iColor);
}

bool CEventWindowItem::showsFontColor(SubWindowType::Type enumType, int iSignalledColor) const
{
    if (enumType != SubWindowType::Prompt && enumType != SubWindowType::AvailablePeopleNumber)
        return true;
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return true;
    // The model signals the normal and the alarm colour alike: a colour is
    // shown only in the look it belongs to.
    const bool bAlarmColor = iSignalledColor == pModel->getSubWindowAlarmFontColor(enumType);
    const bool bNormalColor = iSignalledColor == pModel->getSubWindowFontColor(enumType);
    // A colour that is neither of the two shows in the normal look only. With green as normal and
    // red as alarm, blue shows normally but not during an alarm. If both colours are equal, it
    // shows in both looks.
    return m_bAlarm ? bAlarmColor : (bNormalColor || !bAlarmColor);
}

} // namespace Canvasmith
