// The window pane: window and content-area geometry, lock, pop-up kind and
// touch jump.
#include "properties/CWindowPropertyWidget.h"

#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "model/CWindowDataContainer.h"
#include "model/ICurrentProgramContext.h"
#include "model/JumpType.h"
#include "model/PopupType.h"
#include "properties/CSpinBoxRangeNotice.h"
#include "properties/CWindowPropertyForm.h"

#include <Datacourt/CCoordinateTransformation.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSpinBox.h>

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace Canvasmith {

using Position = Datacourt::TinyXMLNameSpace::Position;
using TouchProperty = Datacourt::ProgramModuleNameSpace::TouchProperty;
using Pane = CWindowDataContainer::PaneMaskBit;

namespace {

// The program's resolution; false without a coordinate transformation.
bool programResolution(int& iWidth, int& iHeight)
{
    ICurrentProgramContext* pContext = currentProgramContext();
    if (!pContext || pContext->getCoordinateTransformation().expired())
        return false;
    iWidth = 0;
    iHeight = 0;
    getProgramResolution(iWidth, iHeight);
    return true;
}

// Position is built with the height before the width, so this helper takes the usual x, y, w, h
// and swaps the last two: makePosition(10, 20, 300, 200) becomes Position(10, 20, 200, 300).
Position makePosition(int x, int y, int w, int h)
{
    return Position(x, y, h, w);
}

// Sets limits and tooltip together so that the hint matches what the box accepts. strToolTip needs
// %1 and %2 for the lower and upper end. A new range can move the box's value, so a caller that
// wants no signal from that must block the box first.
void setRange(Loomkit::CSpinBox* pBox, int iMin, int iMax, const QString& strToolTip)
{
    pBox->setRange(iMin, iMax);
    pBox->setToolTip(strToolTip.arg(iMin).arg(iMax));
    CSpinBoxRangeNotice::attach(pBox);
}

} // namespace

QString CWindowPropertyWidget::horizontalToolTip()
{
    return tr("window horizon postion range [%1~%2]");
}

QString CWindowPropertyWidget::verticalToolTip()
{
    return tr("window vertical postion range [%1~%2]");
}

bool CWindowPropertyWidget::isGeometryEditable(const CWindowDataContainer& window)
{
    return !window.isWindowLocked() && !window.isFromTemplate() &&
        window.getWindowType() != Datacourt::ProgramWindowType::App;
}

// Switches the content boxes along with the window boxes, so locking a window also freezes its
// sub-windows' geometry in this pane.
void CWindowPropertyWidget::setGeometryEnabled(bool bEnabled)
{
    CWindowPropertyForm& ui = *m_pForm;
    for (Loomkit::CSpinBox* pBox :
         {ui.windowPositionXSpinBox, ui.windowPositionYSpinBox, ui.windowWidthSpinBox, ui.windowHeightSpinBox,
          ui.contentPositionXSpinBox, ui.contentPositionYSpinBox, ui.contentWidthSpinBox, ui.contentHeightSpinBox})
        pBox->setEnabled(bEnabled);
}

// Fills the pane in three steps: wide ranges, then values, then width and height limits cut to the
// space right of and below the window. The wide ranges come first because limits left over from
// the window shown before could clamp the new values.
void CWindowPropertyWidget::loadWindowGeometry()
{
    const auto pModel = m_pWindowDataContainer.lock();
    int W = 0, H = 0;
    if (!pModel || !programResolution(W, H))
        return;
    CWindowPropertyForm& ui = *m_pForm;
    ui.windowNameLineEdit->setText(pModel->getDisplayName());
    const QSize minSize = pModel->getWindowMinSize();
    const QSize maxSize = pModel->getWindowMaxSize();
    // Loading must not count as an edit. Unblocked, a setValue could run
    // onWindowPositionValueChanged while other boxes still hold the previous window's numbers, and
    // the mix would be stored.
    const QSignalBlocker blockX(ui.windowPositionXSpinBox), blockY(ui.windowPositionYSpinBox),
        blockW(ui.windowWidthSpinBox), blockH(ui.windowHeightSpinBox);
    setRange(ui.windowPositionXSpinBox, 0, W - minSize.width(), horizontalToolTip());
    setRange(ui.windowPositionYSpinBox, 0, H - minSize.height(), verticalToolTip());
    ui.windowWidthSpinBox->setRange(minSize.width(), maxSize.width());
    ui.windowHeightSpinBox->setRange(minSize.height(), maxSize.height());

    const Position rect = pModel->getResolutionPosition();
    ui.windowPositionXSpinBox->setValue(rect.positionX);
    ui.windowPositionYSpinBox->setValue(rect.positionY);
    ui.windowWidthSpinBox->setValue(rect.width);
    ui.windowHeightSpinBox->setValue(rect.height);
    // Read back from the boxes instead of from rect, so the final limits fit the position after
    // any clamping. With W = 1920 and x = 500 the width may reach 1420.
    const int x = ui.windowPositionXSpinBox->value();
    const int y = ui.windowPositionYSpinBox->value();
    setRange(ui.windowWidthSpinBox, minSize.width(), W - x, tr("WindowWidthRange[%1~%2]"));
    setRange(ui.windowHeightSpinBox, minSize.height(), H - y, tr("WindowHeightRange[%1~%2]"));
    setGeometryEnabled(isGeometryEditable(*pModel));
}

// Handles an edit in one of the four window boxes: it pulls an overflowing edit back inside the
// program, keeps the window large enough for its sub-windows, and only then stores. A correction
// calls setValue on the edited box, whose signal enters this slot again, so the correcting pass
// itself returns without storing.
void CWindowPropertyWidget::onWindowPositionValueChanged(int)
{
    const auto pModel = m_pWindowDataContainer.lock();
    int W = 0, H = 0;
    if (!pModel || !programResolution(W, H))
        return;
    CWindowPropertyForm& ui = *m_pForm;
    QObject* pSender = sender();
    Loomkit::CSpinBox* pX = ui.windowPositionXSpinBox;
    Loomkit::CSpinBox* pY = ui.windowPositionYSpinBox;
    Loomkit::CSpinBox* pW = ui.windowWidthSpinBox;
    Loomkit::CSpinBox* pH = ui.windowHeightSpinBox;
    // The sender tells which box was edited and therefore which value has to give way. With any
    // other sender, or none, nothing happens.
    if (pSender != pX && pSender != pY && pSender != pW && pSender != pH)
        return;
    const int x = pX->value(), y = pY->value(), w = pW->value(), h = pH->value();
    const QSize minSize = pModel->getWindowMinSize();

    // A correction makes its box signal again; a later pass stores.
    if (W < x + w) {
        // The edited box gives way, not its partner. With W = 1920, x = 1700 and w = 400 the sum
        // is 2100: an edited X goes back to 1520, an edited width shrinks to 220.
        if (pSender == pX) {
            const int iNewX = W - w;
            // W - iNewX equals w, so the width's upper limit lands exactly on its current value.
            setRange(pW, minSize.width(), W - iNewX, tr("window width range [%1~%2]"));
            pX->setValue(iNewX);
        } else if (pSender == pW) {
            const int iNewWidth = W - x;
            setRange(pX, 0, W - iNewWidth, horizontalToolTip());
            pW->setValue(iNewWidth);
        }
        return;
    }
    if (H < y + h) {
        // The vertical axis follows the same rule once the horizontal one fits. With H = 1080, y =
        // 900 and h = 300, an edited Y returns to 780 and an edited height to 180.
        if (pSender == pY) {
            const int iNewY = H - h;
            setRange(pH, minSize.height(), H - iNewY, tr("window height range [%1~%2]"));
            pY->setValue(iNewY);
        } else if (pSender == pH) {
            const int iNewHeight = H - y;
            setRange(pY, 0, H - iNewHeight, verticalToolTip());
            pH->setValue(iNewHeight);
        }
        return;
    }
    // Two zeros mean there is nothing to protect, and the check is skipped. Otherwise w and h must
    // reach the extent: with iRight = 640, a width edited to 500 is set back to 640, which starts
    // another pass.
    int iRight = 0, iBottom = 0;
    pModel->getSubWindowsExtent(iRight, iBottom);
    if (iRight != 0 || iBottom != 0) {
        // The window may not shrink under its sub-windows.
        if (w < iRight) {
            if (pSender == pW) {
                pW->setValue(iRight);
                setRange(pX, 0, W - iRight, horizontalToolTip());
            }
            return;
        }
        if (h < iBottom) {
            if (pSender == pH) {
                pH->setValue(iBottom);
                setRange(pY, 0, H - iBottom, verticalToolTip());
            }
            return;
        }
    }
    // Position and size share one total, so an accepted edit moves the partner's upper limit: with
    // W = 1920, x = 500 allows a width up to 1420. The overflow checks above ensure that the
    // partner's current value stays within it.
    if (pSender == pX)
        setRange(pW, minSize.width(), W - x, tr("window width range [%1~%2]"));
    else if (pSender == pW)
        setRange(pX, 0, W - w, horizontalToolTip());
    else if (pSender == pY)
        setRange(pH, minSize.height(), H - y, tr("window height range [%1~%2]"));
    else
        setRange(pY, 0, H - h, verticalToolTip());
    const Position rect = makePosition(x, y, w, h);
    // Skipping equal rectangles keeps a pass that ends on the stored values, such as an overflow
    // corrected back to the old position, from writing to the model.
    if (!(rect == pModel->getResolutionPosition()))
        pModel->setResolutionPosition(rect);
}

// Carries a rectangle into the boxes, the opposite direction to onWindowPositionValueChanged. The
// boxes stay blocked meanwhile, or showing the rectangle would be handled as an edit.
void CWindowPropertyWidget::onCurrentWindowPositionChanged(const Position& rect)
{
    const auto pModel = m_pWindowDataContainer.lock();
    int W = 0, H = 0;
    if (!pModel || !programResolution(W, H))
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const QSize minSize = pModel->getWindowMinSize();
    {
        const QSignalBlocker blockX(ui.windowPositionXSpinBox), blockY(ui.windowPositionYSpinBox),
            blockW(ui.windowWidthSpinBox), blockH(ui.windowHeightSpinBox);
        // The limits come from rect and precede the values, since the boxes still carry limits
        // made for the old rectangle. Going from x = 0, w = 1000 to x = 1200, w = 300 with W =
        // 1920 needs X's limit raised from 920 to 1620 first.
        setRange(ui.windowWidthSpinBox, minSize.width(), W - rect.positionX, tr("window width range [%1~%2]"));
        setRange(ui.windowPositionXSpinBox, 0, W - rect.width, horizontalToolTip());
        setRange(ui.windowHeightSpinBox, minSize.height(), H - rect.positionY, tr("window height range [%1~%2]"));
        setRange(ui.windowPositionYSpinBox, 0, H - rect.height, verticalToolTip());
        ui.windowPositionXSpinBox->setValue(rect.positionX);
        ui.windowPositionYSpinBox->setValue(rect.positionY);
        ui.windowWidthSpinBox->setValue(rect.width);
        ui.windowHeightSpinBox->setValue(rect.height);
    }
    // Content limits depend on the window's size and have to follow it. Passing the selected
    // sub-window satisfies the check in updateContentRanges, which ignores others.
    updateContentRanges(m_enumSelectedSubWindow);
}

// The pane mask decides which groups are loaded again. Sub-window geometry needs exactly one
// selected row, because the content boxes can show only one; the countdown group needs no
// selection, as it uses RemainingTime.
void CWindowPropertyWidget::onTransformationChanged()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    const int iMask = pModel->getPaneMask();
    if (iMask & Pane::PanePositionSize)
        loadWindowGeometry();
    if (iMask & Pane::PaneSubWindows) {
        const QList<QListWidgetItem*> selected = m_pForm->contentListWidget->selectedItems();
        if (selected.size() == 1)
            loadContentGeometry(static_cast<SubWindowType::Type>(selected.front()->data(Qt::UserRole).toInt()));
    }
    if (iMask & Pane::PaneCountdown)
        loadContentGeometry(SubWindowType::RemainingTime);
}

// The signal's flag is unused because the lock alone does not decide: an unlocked app window must
// keep its boxes disabled.
void CWindowPropertyWidget::onWindowLockStateChanged(bool)
{
    // One rule everywhere: the boxes are editable exactly when the window is
    // neither locked, nor made from a page template, nor an app window.
    if (const auto pModel = m_pWindowDataContainer.lock())
        setGeometryEnabled(isGeometryEditable(*pModel));
}

void CWindowPropertyWidget::clearEditFocus()
{
    CWindowPropertyForm& ui = *m_pForm;
    for (Loomkit::CSpinBox* pBox :
         {ui.windowPositionXSpinBox, ui.windowPositionYSpinBox, ui.windowWidthSpinBox, ui.windowHeightSpinBox})
        pBox->clearFocus();
}

// Takes the limits from the model's rectangles, not from the boxes, so the model must hold the new
// values before this is called. It acts only for the selected sub-window, since the pane has a
// single set of content boxes.
void CWindowPropertyWidget::updateContentRanges(SubWindowType::Type enumType)
{
    CWindowPropertyForm& ui = *m_pForm;
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel || enumType != m_enumSelectedSubWindow || enumType == SubWindowType::NoSubWindow)
        return;
    // isVisibleTo tells whether a box would show if this pane did, so the check also works while
    // the pane itself is hidden. One box that counts as visible is enough to update all four.
    if (!ui.contentPositionXSpinBox->isVisibleTo(this) && !ui.contentPositionYSpinBox->isVisibleTo(this) &&
        !ui.contentWidthSpinBox->isVisibleTo(this) && !ui.contentHeightSpinBox->isVisibleTo(this))
        return;
    const Position sub = pModel->getSubWindowResolutionPosition(enumType);
    const Position window = pModel->getResolutionPosition();
    // Each limit leaves room for the partner value. In a window 800 wide, content at x = 100 with
    // width 300 may move up to x = 500 or widen up to 700.
    setRange(ui.contentPositionXSpinBox, 0, window.width - sub.width, tr("ContentHorizontalCoordinateRange[%1~%2]"));
    setRange(ui.contentWidthSpinBox, 50, window.width - sub.positionX, tr("ContentWidthRange[%1~%2]"));
    setRange(ui.contentPositionYSpinBox, 0, window.height - sub.height, tr("ContentVerticalCoordinateRange[%1~%2]"));
    setRange(ui.contentHeightSpinBox, 50, window.height - sub.positionY, tr("ContentHeightRange[%1~%2]"));
}

void CWindowPropertyWidget::loadContentGeometry(SubWindowType::Type enumType)
{
    const auto pModel = m_pWindowDataContainer.lock();
    int W = 0, H = 0;
    // W and H are not used further; the call only makes sure that a coordinate transformation
    // exists before the rectangles are read.
    if (!pModel || !programResolution(W, H))
        return;
    CWindowPropertyForm& ui = *m_pForm;
    // Blocked before updateContentRanges, because a new range can already move a value, and its
    // signal would be handled as an edit.
    const QSignalBlocker blockX(ui.contentPositionXSpinBox), blockY(ui.contentPositionYSpinBox),
        blockW(ui.contentWidthSpinBox), blockH(ui.contentHeightSpinBox);
    updateContentRanges(enumType);
    const Position sub = pModel->getSubWindowResolutionPosition(enumType);
    ui.contentPositionXSpinBox->setValue(sub.positionX);
    ui.contentPositionYSpinBox->setValue(sub.positionY);
    ui.contentWidthSpinBox->setValue(sub.width);
    ui.contentHeightSpinBox->setValue(sub.height);
}

// Stores an edit of the content boxes by the same scheme as for the window: an overflowing edit is
// corrected with setValue, and a later pass stores. The bounds here are the window's size, not the
// program's. In a window 800 wide with content 300 wide, X edited to 600 goes back to 500.
void CWindowPropertyWidget::onSubWindowPositionValueChanged(int)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    QObject* pSender = sender();
    Loomkit::CSpinBox* pX = ui.contentPositionXSpinBox;
    Loomkit::CSpinBox* pY = ui.contentPositionYSpinBox;
    Loomkit::CSpinBox* pW = ui.contentWidthSpinBox;
    Loomkit::CSpinBox* pH = ui.contentHeightSpinBox;
    if (pSender != pX && pSender != pY && pSender != pW && pSender != pH)
        return;
    // The target stays NoSubWindow when the list selection is not a single row, and the edit is
    // then dropped.
    SubWindowType::Type enumType = SubWindowType::NoSubWindow;
    const int iMask = pModel->getPaneMask();
    if (iMask & Pane::PaneSubWindows) {
        const QList<QListWidgetItem*> selected = ui.contentListWidget->selectedItems();
        if (selected.size() == 1)
            enumType = static_cast<SubWindowType::Type>(selected.front()->data(Qt::UserRole).toInt());
    } else if (iMask & Pane::PaneCountdown) {
        enumType = SubWindowType::RemainingTime;
    }
    if (enumType == SubWindowType::NoSubWindow)
        return;

    const int x = pX->value(), y = pY->value(), w = pW->value(), h = pH->value();
    const Position window = pModel->getResolutionPosition();
    if (window.width < x + w) {
        if (pSender == pX)
            pX->setValue(window.width - w);
        else if (pSender == pW)
            pW->setValue(window.width - x);
        return;
    }
    if (window.height < y + h) {
        if (pSender == pY)
            pY->setValue(window.height - h);
        else if (pSender == pH)
            pH->setValue(window.height - y);
        return;
    }
    const Position rect = makePosition(x, y, w, h);
    if (!(rect == pModel->getSubWindowResolutionPosition(enumType))) {
        // The store comes first because updateContentRanges reads the rectangle back from the
        // model.
        pModel->setSubWindowResolutionPosition(enumType, rect);
        updateContentRanges(enumType);
    }
}

void CWindowPropertyWidget::onSubWindowPositionChanged(SubWindowType::Type enumType, const Position& rect)
{
    if (m_pWindowDataContainer.expired() || enumType != m_enumSelectedSubWindow ||
        enumType == SubWindowType::NoSubWindow)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    {
        const QSignalBlocker blockX(ui.contentPositionXSpinBox), blockY(ui.contentPositionYSpinBox),
            blockW(ui.contentWidthSpinBox), blockH(ui.contentHeightSpinBox);
        ui.contentPositionXSpinBox->setValue(rect.positionX);
        ui.contentPositionYSpinBox->setValue(rect.positionY);
        ui.contentWidthSpinBox->setValue(rect.width);
        ui.contentHeightSpinBox->setValue(rect.height);
    }
    updateContentRanges(enumType);
}

// Shows the kind, then the jump method, then the target. The order matters: the method applies
// only to the Page kind, and the target list is built for the method.
void CWindowPropertyWidget::loadTouchProperty()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const TouchProperty touch = pModel->getTouchProperty();
    const QSignalBlocker blockType(ui.windowTypeComboBox), blockJump(ui.switchingMethodComboBox);
    int iPopup = PopupType::string2Type(touch.windType);
    const int iPopupIndex = ui.windowTypeComboBox->findData(iPopup);
    if (iPopupIndex >= 0) {
        ui.windowTypeComboBox->setCurrentIndex(iPopupIndex);
    } else {
        // A kind the capability does not offer becomes "Normal Type", written back.
        iPopup = PopupType::Page;
        const int iPageIndex = ui.windowTypeComboBox->findData(iPopup);
        ui.windowTypeComboBox->setCurrentIndex(iPageIndex);
        // Called directly because blockType keeps setCurrentIndex from signalling.
        onWindowTypeChanged(iPageIndex);
    }
    setJumpRowsVisible(iPopup);
    if (iPopup == PopupType::Page) {
        // Read again because the fallback above may have replaced the touch property and left the
        // first copy stale.
        const TouchProperty current = pModel->getTouchProperty();
        int iJump = JumpType::string2Type(current.hyperlinkType);
        int iJumpIndex = ui.switchingMethodComboBox->findData(iJump);
        if (iJumpIndex < 0) {
            iJump = JumpType::Window;
            iJumpIndex = ui.switchingMethodComboBox->findData(iJump);
        }
        ui.switchingMethodComboBox->setCurrentIndex(iJumpIndex);
        fillSwitchToTargets(iJump);
        const int iTarget = iJump == JumpType::Window ? current.windowId : current.pageId;
        const int iTargetIndex = ui.switchToComboBox->findData(iTarget);
        // The stored target can be missing from the list, for example a window that is no longer a
        // pop-up. The box then stays on "Nothing", which fillSwitchToTargets adds first.
        if (iTargetIndex >= 0) {
            const QSignalBlocker blockTarget(ui.switchToComboBox);
            ui.switchToComboBox->setCurrentIndex(iTargetIndex);
        }
    }
    setPlayControlsEnabled(iPopup == PopupType::Page);
}

void CWindowPropertyWidget::setPlayControlsEnabled(bool bEnabled)
{
    CWindowPropertyForm& ui = *m_pForm;
    for (QWidget* pControl : std::initializer_list<QWidget*>{ui.switchEffectComboBox, ui.durationTypeComboBox,
                                                             ui.playDurationSpinBox, ui.pageTimeSpinBox})
        pControl->setEnabled(bEnabled);
}

void CWindowPropertyWidget::setJumpRowsVisible(int iPopupType)
{
    // A pop-up window has no jump.
    CWindowPropertyForm& ui = *m_pForm;
    // Only Popup hides the rows, while the play controls require exactly Page, so the two tests
    // are not simply opposites.
    const bool bVisible = iPopupType != PopupType::Popup;
    for (QWidget* pWidget :
         std::initializer_list<QWidget*>{ui.eventTypeTitle, ui.switchingMethodTitle, ui.switchingMethodComboBox,
                                         ui.switchToTitle, ui.switchToComboBox})
        pWidget->setVisible(bVisible);
}

// Stores the chosen kind in a fresh touch property, so an earlier jump is dropped: a pop-up gets
// none, and a Page takes the method shown, without a target yet.
void CWindowPropertyWidget::onWindowTypeChanged(int iIndex)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const int iPopup = ui.windowTypeComboBox->itemData(iIndex).toInt();
    setJumpRowsVisible(iPopup);
    TouchProperty touch;
    touch.windType = PopupType::type2String(iPopup);
    if (iPopup == PopupType::Page) {
        const int iJump = ui.switchingMethodComboBox->currentData().toInt();
        touch.hyperlinkType = JumpType::type2String(iJump);
        // The refill must precede the read of currentData(). It leaves the box on "Nothing", whose
        // data is 0, so no id from the former list is stored.
        fillSwitchToTargets(iJump);
        if (iJump == JumpType::Window)
            touch.windowId = ui.switchToComboBox->currentData().toInt();
        else if (iJump == JumpType::Page)
            touch.pageId = ui.switchToComboBox->currentData().toInt();
    }
    setPlayControlsEnabled(iPopup == PopupType::Page);
    pModel->setTouchProperty(touch);
    emit pModel->signalRefreshItem();
}

// Window ids and page ids share one box, so a new method needs a new list before anything is
// stored; otherwise an old page id could be taken for a window id.
void CWindowPropertyWidget::onSwitchingMethodChanged(int)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const int iJump = ui.switchingMethodComboBox->currentData().toInt();
    fillSwitchToTargets(iJump);
    {
        // Blocked so that resetting the box does not store a second time; the one write follows
        // below.
        const QSignalBlocker blocker(ui.switchToComboBox);
        ui.switchToComboBox->setCurrentIndex(0);
    }
    storeJumpTarget(*pModel, iJump);
}

void CWindowPropertyWidget::onSwitchToChanged(int)
{
    if (const auto pModel = m_pWindowDataContainer.lock())
        storeJumpTarget(*pModel, m_pForm->switchingMethodComboBox->currentData().toInt());
}

// Starts from the model's current property so that the pop-up kind survives. Only the id for the
// chosen method is kept: going from page 7 to window 3 stores windowId = 3 and pageId = 0.
void CWindowPropertyWidget::storeJumpTarget(CWindowDataContainer& window, int iJump)
{
    TouchProperty touch = window.getTouchProperty();
    touch.hyperlinkType = JumpType::type2String(iJump);
    const int iTarget = m_pForm->switchToComboBox->currentData().toInt();
    if (iJump == JumpType::Window) {
        touch.windowId = iTarget;
        touch.pageId = 0;
    } else if (iJump == JumpType::Page) {
        touch.windowId = 0;
        touch.pageId = iTarget;
    }
    window.setTouchProperty(touch);
}

void CWindowPropertyWidget::fillSwitchToTargets(int iJump)
{
    Loomkit::CComboBox* pTargets = m_pForm->switchToComboBox;
    const QSignalBlocker blocker(pTargets);
    pTargets->clear();
    // Added before the early returns, so the box has an entry even without a window or program
    // context.
    pTargets->addItem(tr("Nothing"), 0);
    const auto pModel = m_pWindowDataContainer.lock();
    ICurrentProgramContext* pContext = currentProgramContext();
    if (!pModel || !pContext)
        return;
    if (iJump == JumpType::Window) {
        const auto pPage = pContext->getCurrentPageDataContainer();
        if (!pPage)
            return;
        std::vector<std::shared_ptr<CWindowDataContainer>> windows;
        pPage->getWindowDataContainers(windows);
        // A target must be another window of this page, be a pop-up and hold touch material.
        // Comparing with pModel keeps a window from being its own target.
        for (const auto& pWindow : windows)
            if (pWindow != pModel && PopupType::string2Type(pWindow->getTouchProperty().windType) == PopupType::Popup &&
                isTouchMaterial(pWindow->getWinMaterialInfo()))
                pTargets->addItem(pWindow->getDisplayName(), pWindow->getWindowId());
    } else if (iJump == JumpType::Page) {
        std::vector<std::shared_ptr<CPageDataContainer>> pages;
        pContext->getOtherPageDataContainers(pages);
        // Sorting by id makes the list independent of the order in which the context returns the
        // pages.
        std::sort(pages.begin(), pages.end(),
                  [](const auto& pLeft, const auto& pRight) { return pLeft->getPageId() < pRight->getPageId(); });
        for (const auto& pPage : pages)
            if (const auto pInfo = pPage->getPageInfoDataContainer().lock())
                pTargets->addItem(pInfo->getPageName(), pPage->getPageId());
    }
}

} // namespace Canvasmith
