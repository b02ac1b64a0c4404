// The window pane: settings of the selected play items (durations, page
// time, switch effect, text effect) and the window's sound switch.
#include "properties/CWindowPropertyWidget.h"

#include "model/CWindowDataContainer.h"
#include "model/DurationType.h"
#include "model/ScrollDirection.h"
#include "model/SwitchEffect.h"
#include "properties/CWindowPropertyForm.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/ColorConvert.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CSpinBox.h>

#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace Canvasmith {

using Pane = CWindowDataContainer::PaneMaskBit;
using PlayDuration = Datacourt::ProgramModuleNameSpace::PlayDuration;

namespace {

// Clamps a stored number to the range of the box that will show it. The loaders hand the result to
// the matching change handler as well as to the box, so the model and the display hold the same
// number. With a range of 10 to 100, a stored 5 gives 10, 250 gives 100 and 40 stays 40.
int boxed(const Loomkit::CSpinBox* pBox, int iValue)
{
    return qBound(pBox->minimum(), iValue, pBox->maximum());
}

// The label reports only red, green and blue, so the colour is built with full alpha. Background
// opacity travels separately, through onBackgroundTransparencyChanged.
QColor labelColor(const Datacourt::CColorLabel* pLabel)
{
    int r = 0, g = 0, b = 0;
    pLabel->GetColor(r, g, b);
    return QColor(r, g, b, 255);
}

// Shows a stored colour with the label's signals blocked, so that loading an item does not look
// like a colour picked by the user. The alpha part of the stored colour is dropped here.
void showColor(Datacourt::CColorLabel* pLabel, int iColor)
{
    const QColor color = Datacourt::Int2Color(iColor);
    const QSignalBlocker blocker(pLabel);
    pLabel->SetColor(color.red(), color.green(), color.blue());
}

} // namespace

// Turns the transparency percentage of the box into the opacity that is stored: 0 gives 255, 100
// gives 0, and 50 gives 127.5, rounded to 128. Dividing by 100.0 keeps the fraction for the
// rounding; at 99 percent the result is 2.55, so 3, where whole-number division would give 2.
int CWindowPropertyWidget::opacityOfPercent(int iTransparencyPercent)
{
    return static_cast<int>(std::lround((100 - iTransparencyPercent) * 255 / 100.0));
}

// The way back for display. Each whole percentage survives the round trip, for example 50 to 128
// and back to 50. The reverse does not hold, because several opacities share one percentage: 2 and
// 3 both show as 99.
int CWindowPropertyWidget::percentOfOpacity(int iOpacity)
{
    return 100 - static_cast<int>(std::lround(iOpacity * 100 / 255.0));
}

// Gives the model only when at least one play item is selected. A non-null result therefore lets
// the callers use front() on the selection without a check of their own, and the shared pointer
// keeps the model alive while they work.
std::shared_ptr<CWindowDataContainer> CWindowPropertyWidget::windowWithSelection() const
{
    if (m_vecSelectedPlayItemIndex.empty())
        return nullptr;
    return m_pWindowDataContainer.lock();
}

void CWindowPropertyWidget::onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    // The selection has to be stored before the loaders below run, since they read it through
    // windowWithSelection and take their values from its first index.
    m_vecSelectedPlayItemIndex = vsSelectedPlayItemIndex;
    const bool bAny = !m_vecSelectedPlayItemIndex.empty();
    const int iMask = pModel->getPaneMask();
    CWindowPropertyForm& ui = *m_pForm;
    for (QWidget* pWidget :
         {static_cast<QWidget*>(ui.durationTypeTitle), static_cast<QWidget*>(ui.durationTypeComboBox)})
        pWidget->setVisible(bAny && (iMask & Pane::PanePlayDuration));
    // Passing MaterialTime is the way to hide the duration row. When the window does have a play
    // duration, loadPlayDuration decides about the row from the stored type instead.
    if (!(bAny && (iMask & Pane::PanePlayDuration)))
        setPlayDurationRowVisible(DurationType::MaterialTime);
    ui.pageTimeTitle->setVisible(bAny && (iMask & Pane::PanePageTime));
    ui.pageTimeSpinBox->setVisible(bAny && (iMask & Pane::PanePageTime));
    setSwitchEffectVisible(bAny && (iMask & Pane::PaneSwitchEffect));
    setTextPropertyVisible(bAny && (iMask & Pane::PaneCharactersEffect));
    // The heading stands above the duration and text effect rows, so either of them brings it up.
    // Page time or a switch effect alone does not.
    ui.playPropertyTitle->setVisible(bAny && (iMask & (Pane::PanePlayDuration | Pane::PaneCharactersEffect)));
    if (!bAny)
        return;
    if (iMask & Pane::PanePlayDuration)
        loadPlayDuration();
    if (iMask & Pane::PanePageTime)
        loadPageTime();
    if (iMask & Pane::PaneSwitchEffect)
        loadSwitchEffect();
    if (iMask & Pane::PaneCharactersEffect)
        loadCharactersEffect();
}

bool CWindowPropertyWidget::isMediaWindow(const CWindowDataContainer& window)
{
    const auto type = Datacourt::ProgramWindowType::winMaterialInfo2WindowType(window.getWinMaterialInfo());
    return type == Datacourt::ProgramWindowType::Video || type == Datacourt::ProgramWindowType::Audio;
}

// Only a self-defined duration has a number to enter. A type other than the two tested here leaves
// the row as it was.
void CWindowPropertyWidget::setPlayDurationRowVisible(int iDurationType)
{
    if (iDurationType != DurationType::MaterialTime && iDurationType != DurationType::SelfDefine)
        return;
    m_pForm->playDurationTitle->setVisible(iDurationType == DurationType::SelfDefine);
    m_pForm->playDurationSpinBox->setVisible(iDurationType == DurationType::SelfDefine);
}

void CWindowPropertyWidget::loadPlayDuration()
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    // Clearing and refilling the combo box moves its current index. Without the blockers that
    // would be reported like a user's choice and could overwrite the stored type before it is
    // read.
    const QSignalBlocker blockType(ui.durationTypeComboBox), blockDuration(ui.playDurationSpinBox);
    ui.durationTypeComboBox->clear();
    if (!m_bDurationTypesOffered)
        return;
    const bool bMedia = isMediaWindow(*pModel);
    for (const std::string& strWord : m_vecDurationTypeWords) {
        const int iType = DurationType::string2Type(strWord);
        // Playing for the material's own length is offered only when the window's material makes
        // it a video or audio window.
        if (iType == DurationType::MaterialTime && !bMedia)
            continue;
        ui.durationTypeComboBox->addItem(DurationType::type2QString(iType), iType);
    }
    // This is a copy taken before anything is written. The fallback below stores the number that
    // happens to stand in the spin box, and the copy still holds the item's own duration to put
    // back afterwards.
    const PlayDuration stored = pModel->getPlayDuration(m_vecSelectedPlayItemIndex.front());
    const int iType = DurationType::string2Type(stored.durationType);
    const int iIndex = ui.durationTypeComboBox->findData(iType);
    if (iIndex >= 0) {
        ui.durationTypeComboBox->setCurrentIndex(iIndex);
        setPlayDurationRowVisible(iType);
    } else {
        // A word the box does not list: the first offered type is written.
        onDurationTypeChanged(ui.durationTypeComboBox->currentIndex());
    }
    const int iDuration = boxed(ui.playDurationSpinBox, stored.duration);
    // Written explicitly because the spin box is blocked and its setValue reports nothing. The
    // handler reads the item again, so a type just written by the fallback is kept and only the
    // number changes.
    onPlayDurationChanged(iDuration);
    ui.playDurationSpinBox->setValue(iDuration);
}

// Stores the type together with the number now in the spin box, even when the row that shows the
// number is hidden.
void CWindowPropertyWidget::onDurationTypeChanged(int iIndex)
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    const int iType = static_cast<int>(m_pForm->durationTypeComboBox->itemData(iIndex).toUInt());
    setPlayDurationRowVisible(iType);
    PlayDuration duration;
    duration.durationType = DurationType::type2String(iType);
    duration.duration = m_pForm->playDurationSpinBox->value();
    pModel->setPlayDuration(m_vecSelectedPlayItemIndex, duration);
}

void CWindowPropertyWidget::onPlayDurationChanged(int iValue)
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    // Type and number are stored as one value, so the current one is read first to carry the type
    // along.
    PlayDuration duration = pModel->getPlayDuration(m_vecSelectedPlayItemIndex.front());
    duration.duration = iValue;
    pModel->setPlayDuration(m_vecSelectedPlayItemIndex, duration);
}

void CWindowPropertyWidget::loadPageTime()
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    const QSignalBlocker blocker(m_pForm->pageTimeSpinBox);
    // A page time outside the box's range is brought to the nearest limit and written back by the
    // next call, as the blocked box would not report it.
    const int iPageTime = boxed(m_pForm->pageTimeSpinBox, pModel->getPageTime(m_vecSelectedPlayItemIndex.front()));
    onPageTimeChanged(iPageTime);
    m_pForm->pageTimeSpinBox->setValue(iPageTime);
}

void CWindowPropertyWidget::onPageTimeChanged(int iValue)
{
    if (const auto pModel = windowWithSelection())
        pModel->setPageTime(m_vecSelectedPlayItemIndex, iValue);
}

void CWindowPropertyWidget::loadSwitchEffect()
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    const QSignalBlocker blocker(m_pForm->switchEffectComboBox);
    const int iIndex = m_pForm->switchEffectComboBox->findData(
        SwitchEffect::string2Type(pModel->getSwitchEffect(m_vecSelectedPlayItemIndex.front())));
    // An effect the box does not list gives -1; the box then keeps its entry and nothing is
    // written to the model.
    if (iIndex >= 0)
        m_pForm->switchEffectComboBox->setCurrentIndex(iIndex);
}

void CWindowPropertyWidget::onSwitchEffectChanged(int iIndex)
{
    if (const auto pModel = windowWithSelection())
        pModel->setSwitchEffect(m_vecSelectedPlayItemIndex,
                                SwitchEffect::type2String(m_pForm->switchEffectComboBox->itemData(iIndex).toInt()));
}

void CWindowPropertyWidget::loadCharactersEffect()
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const QSignalBlocker blockSize(ui.fontSizeSpinBox), blockFont(ui.fontColorLabel), blockBack(ui.bgColorLabel),
        blockTransparency(ui.backgroundTransparencySpinBox), blockDirection(ui.scrollingDirectionComboBox),
        blockSpeed(ui.scrollingSpeedSpinBox);
    // The effect is copied once, so the size and speed written back below cannot change the values
    // still to be shown.
    const CWindowDataContainer::CharactersEffect effect =
        pModel->getCharactersEffect(m_vecSelectedPlayItemIndex.front());
    const int iFontSize = boxed(ui.fontSizeSpinBox, effect.fontSize);
    onFontSizeChanged(iFontSize);
    ui.fontSizeSpinBox->setValue(iFontSize);
    showColor(ui.fontColorLabel, effect.FontColor);
    showColor(ui.bgColorLabel, effect.BackColor);
    // Transparency is only shown, not written back. Rounding would alter it: a stored opacity of 2
    // shows as 99 percent, which converts to 3.
    ui.backgroundTransparencySpinBox->setValue(percentOfOpacity(effect.backTransparent));
    const int iDirection =
        ui.scrollingDirectionComboBox->findData(ScrollDirection::string2Type(effect.scrollDirection));
    if (iDirection >= 0)
        ui.scrollingDirectionComboBox->setCurrentIndex(iDirection);
    const int iSpeed = boxed(ui.scrollingSpeedSpinBox, effect.scrollSpeed);
    onScrollingSpeedChanged(iSpeed);
    ui.scrollingSpeedSpinBox->setValue(iSpeed);
}

void CWindowPropertyWidget::onScrollingDirectionChanged(int iIndex)
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    // Direction and speed have no setter of their own here, so the whole effect is read, one field
    // is replaced and the effect is stored again. Font size and the colours go through separate
    // setters.
    auto effect = pModel->getCharactersEffect(m_vecSelectedPlayItemIndex.front());
    effect.scrollDirection =
        ScrollDirection::type2String(m_pForm->scrollingDirectionComboBox->itemData(iIndex).toInt());
    pModel->setCharactersEffect(m_vecSelectedPlayItemIndex, effect);
}

void CWindowPropertyWidget::onScrollingSpeedChanged(int iValue)
{
    const auto pModel = windowWithSelection();
    if (!pModel)
        return;
    auto effect = pModel->getCharactersEffect(m_vecSelectedPlayItemIndex.front());
    effect.scrollSpeed = iValue;
    pModel->setCharactersEffect(m_vecSelectedPlayItemIndex, effect);
}

void CWindowPropertyWidget::onFontSizeChanged(int iValue)
{
    if (const auto pModel = windowWithSelection())
        pModel->setCharactersEffectFontSize(m_vecSelectedPlayItemIndex, iValue);
}

void CWindowPropertyWidget::onFontColorChanged()
{
    if (const auto pModel = windowWithSelection())
        pModel->setCharactersEffectFontColor(m_vecSelectedPlayItemIndex,
                                             Datacourt::Color2Int(labelColor(m_pForm->fontColorLabel)));
}

void CWindowPropertyWidget::onBackgroundColorChanged()
{
    if (const auto pModel = windowWithSelection())
        pModel->setCharactersEffectBgColor(m_vecSelectedPlayItemIndex,
                                           Datacourt::Color2Int(labelColor(m_pForm->bgColorLabel)));
}

// The box counts transparency and the model stores opacity, so the scale is turned round here: 100
// percent is stored as 0.
void CWindowPropertyWidget::onBackgroundTransparencyChanged(int iValue)
{
    if (const auto pModel = windowWithSelection())
        pModel->setCharactersEffectBgTransparent(m_vecSelectedPlayItemIndex, opacityOfPercent(iValue));
}

void CWindowPropertyWidget::loadMute()
{
    if (const auto pModel = m_pWindowDataContainer.lock())
        onDeAudioChanged(pModel->isAudioEnabled());
}

// The sound switch belongs to the window, not to its play items, so it works without a selection.
// The stored flag is the opposite of the check mark.
void CWindowPropertyWidget::onEnableAudioChanged(int iState)
{
    if (const auto pModel = m_pWindowDataContainer.lock())
        pModel->setDeAudio(iState != Qt::Checked);
}

// Follows the model's flag with the check box blocked, so the change is not sent back to the model
// it came from.
void CWindowPropertyWidget::onDeAudioChanged(bool bEnable)
{
    const QSignalBlocker blocker(m_pForm->enableAudioCheckBox);
    m_pForm->enableAudioCheckBox->setChecked(!bEnable);
}

} // namespace Canvasmith
