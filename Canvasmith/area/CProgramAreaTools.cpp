// The program area's toolbar and canvas layout: drawing tools, alignment,
// zoom (fit to window or actual size), automatic adsorption, and placing
// the page stack in the centre area.
#include "area/CProgramArea.h"
#include "area/CProgramAreaForm.h"
#include "area/ProgramPageEntry.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CIconToolButton.h>

#include <QEvent>
#include <QStackedWidget>

namespace Canvasmith {

namespace {

constexpr double ViewMargin = 8.0;  // view pixels around the page
constexpr double SnapPixels = 10.0; // view pixels of the snap distance
constexpr int CentreMargin = 20;    // around the page stack in the centre area

} // namespace

// Switching a tool on unchecks the other two, as a button is checked only when its mode equals
// iMode. Switching a tool off puts the scene back into select mode. Without a scene nothing
// happens.
void CProgramArea::setDrawingMode(int iMode, bool bChecked)
{
    CProgramPageScene* pScene = getCurrentScene();
    if (!pScene)
        return;
    if (!bChecked) {
        pScene->setPageMode(PageModeSelect);
        return;
    }
    const CProgramAreaForm& ui = *m_pForm;
    ui.textWindowBtn->setChecked(iMode == PageModeDrawText);
    ui.emptyWindowBtn->setChecked(iMode == PageModeDrawEmpty);
    ui.buttonWindowBtn->setChecked(iMode == PageModeDrawButton);
    pScene->setPageMode(static_cast<ProgramPageMode>(iMode));
}

void CProgramArea::onTextWindowBtnClicked()
{
    setDrawingMode(PageModeDrawText, m_pForm->textWindowBtn->isChecked());
}

void CProgramArea::onEmptyWindowBtnClicked()
{
    setDrawingMode(PageModeDrawEmpty, m_pForm->emptyWindowBtn->isChecked());
}

void CProgramArea::onButtonWindowBtnClicked()
{
    setDrawingMode(PageModeDrawButton, m_pForm->buttonWindowBtn->isChecked());
}

// Only brings the buttons in line with a scene that has left its drawing mode; it does not set the
// scene's mode itself.
void CProgramArea::onCurrentPageModeRestored()
{
    m_pForm->textWindowBtn->setChecked(false);
    m_pForm->emptyWindowBtn->setChecked(false);
    m_pForm->buttonWindowBtn->setChecked(false);
}

void CProgramArea::setAlignButtonsEnabled(bool bEnabled)
{
    const CProgramAreaForm& ui = *m_pForm;
    for (Loomkit::CIconToolButton* pAlign :
         {ui.alignLeftBtn, ui.alignCenterBtn, ui.alignRightBtn, ui.alignTopBtn, ui.alignMiddleBtn, ui.alignBottomBtn})
        pAlign->setEnabled(bEnabled);
}

// Aligning needs at least two windows, so an empty or single selection turns the buttons off.
void CProgramArea::onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex)
{
    setAlignButtonsEnabled(vsSelectedWindowIndex.size() > 1);
}

void CProgramArea::onAlignBtnClicked()
{
    CProgramPageScene* pScene = getCurrentScene();
    if (!pScene)
        return;
    const CProgramAreaForm& ui = *m_pForm;
    const QObject* pSender = sender();
    // The position in this array is the kind number passed to the scene: 0 left, 1 centre, 2
    // right, 3 top, 4 middle, 5 bottom. Reordering the buttons here changes what they do.
    const QObject* kinds[] = {ui.alignLeftBtn, ui.alignCenterBtn, ui.alignRightBtn,
                              ui.alignTopBtn,  ui.alignMiddleBtn, ui.alignBottomBtn};
    int iKind = 0;
    for (int i = 0; i < 6; ++i) {
        if (kinds[i] == pSender)
            iKind = i;
    }
    pScene->alignSelectedWindows(iKind);
}

void CProgramArea::onCickedProgramPage()
{
    if (CProgramPageScene* pScene = getCurrentScene())
        pScene->finishEditingAndClearSelection();
}

void CProgramArea::onAutoAdsorptionStateChanged(int)
{
    m_bAutoAdsorption = m_pForm->autoAdsorptionCheckBox->isChecked();
}

// The button of the mode in use is disabled, so that only the switch to the other mode can be
// clicked.
void CProgramArea::refreshSizeButtons()
{
    m_pForm->displayActualSizeBtn->setEnabled(m_bFitToWindow);
    m_pForm->displayByWindowSizeBtn->setEnabled(!m_bFitToWindow);
}

void CProgramArea::onDisplayActualSizeBtnClicked()
{
    m_bFitToWindow = false;
    refreshSizeButtons();
    updateCanvasLayout();
}

void CProgramArea::onDisplayByWindowSizeBtnClicked()
{
    m_bFitToWindow = true;
    refreshSizeButtons();
    updateCanvasLayout();
}

// Sizes and centres the page stack, then refits its views. The margin and snap distance are kept
// in scene units. Example for fit to window: a 1920 x 1080 program in a 1000 x 600 centre area has
// 960 x 560 available, so the stack becomes 960 x 540 at (20, 30). A view pixel is then 2 scene
// units, which makes the margin 16 and the snap distance 20.
void CProgramArea::updateCanvasLayout()
{
    if (!m_pPageStack)
        return;
    const double w = m_program.Resolution.imageWidth;
    const double h = m_program.Resolution.imageHeight;
    const int iAvailWidth = m_pForm->centerWidget->width() - 2 * CentreMargin;
    const int iAvailHeight = m_pForm->centerWidget->height() - 2 * CentreMargin;
    QSizeF size;
    if (m_bFitToWindow) {
        size = QSizeF(w, h).scaled(iAvailWidth, iAvailHeight, Qt::KeepAspectRatio);
        // Keeps the divisors below above zero when the centre area leaves no room or the program
        // has no size yet.
        size = QSizeF(std::max(size.width(), 0.00001), std::max(size.height(), 0.00001));
        m_itemMargin = QSizeF(w / size.width() * ViewMargin, h / size.height() * ViewMargin);
        m_dSnapDistance = h / size.height() * SnapPixels;
    } else {
        // Both directions must fit. If one does not, the stack takes the whole available area in
        // both: 1920 x 1080 with 960 x 560 available gives a 960 x 560 stack.
        const bool bFits = iAvailWidth > w + ViewMargin && iAvailHeight > h + ViewMargin;
        size = bFits ? QSizeF(w + ViewMargin, h + ViewMargin) : QSizeF(iAvailWidth, iAvailHeight);
        // At actual size a view pixel equals a scene unit, so margin and snap distance need no
        // conversion.
        m_itemMargin = QSizeF(ViewMargin, ViewMargin);
        m_dSnapDistance = SnapPixels;
    }
    m_pPageStack->resize(size.toSize());
    m_pPageStack->move(static_cast<int>((iAvailWidth - size.width()) / 2 + CentreMargin),
                       static_cast<int>((iAvailHeight - size.height()) / 2 + CentreMargin));
    for (int i = 0; i < m_pPageStack->count(); ++i) {
        if (auto* pView = qobject_cast<CProgramPageView*>(m_pPageStack->widget(i)))
            fitView(pView);
    }
}

// While the centre area is hidden the view is left alone; the next Show event lays out every page
// view in the stack.
void CProgramArea::layoutPageView(CProgramPageView* pView)
{
    if (pView && m_pPageStack && !m_bHidden)
        fitView(pView);
}

// Uses the stack size and margin computed by updateCanvasLayout, so those must be up to date
// before the call.
void CProgramArea::fitView(CProgramPageView* pView)
{
    const double w = m_program.Resolution.imageWidth;
    const double h = m_program.Resolution.imageHeight;
    pView->viewport()->resize(m_pPageStack->size());
    // The margin is split evenly around the page: with a margin of 16 the rectangle starts at -8
    // and is 16 wider and higher than the page.
    const QRectF sceneRect(-m_itemMargin.width() / 2, -m_itemMargin.height() / 2, w + m_itemMargin.width(),
                           h + m_itemMargin.height());
    pView->setSceneRect(sceneRect);
    if (m_bFitToWindow)
        pView->fitInView(sceneRect, Qt::IgnoreAspectRatio);
    else
        pView->resetTransform();
}

// Observes the centre area without consuming its events. Resizes that arrive while it is hidden
// are skipped, and the Show that follows makes up for them with one layout.
bool CProgramArea::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pForm->centerWidget)
        return QWidget::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::Show:
        if (m_bHidden) {
            // Must be cleared before anything relies on layoutPageView, which does nothing while
            // the flag is set.
            m_bHidden = false;
            updateCanvasLayout();
        }
        break;
    case QEvent::Resize:
        if (!m_bHidden)
            updateCanvasLayout();
        break;
    case QEvent::Hide: m_bHidden = true; break;
    case QEvent::MouseButtonPress: emit signalSelectWindowBg(); break;
    default: break;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

} // namespace Canvasmith
