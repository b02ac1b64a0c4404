/*
 * Keeps one page's windows as a list of shared models in which the position is the layer, and
 * follows edits of that list with signals that carry indexes or ids. Windows enter through
 * appendWindow, which also connects their type-change signal, and leave through takeWindowAt or
 * loadPageTemplate, which undo that connection. The list changes before the signal goes out, so a
 * receiver that reads the container back finds the new state. The selection is stored as plain
 * indexes, so removing windows has to repair it. Material references are counted from page or
 * window records built out of the current models, so releasing must come before the models are
 * dropped.
 */
#include "model/CPageDataContainer.h"

#include "model/DataLibrary.h"
#include "model/ModelMetaTypes.h"

#include <algorithm>

namespace Canvasmith {

using Datacourt::ProgramWindowType;
using Datacourt::ProgramModuleNameSpace::Windows;

namespace {

// The event window's eight text sub-windows, whose font sizes a page
// template scales.
void scaleEventFontSizes(Datacourt::ProgramModuleNameSpace::EventParam& event, double dScaleRatio)
{
    auto& people = event.PeopleCounting;
    // The cast cuts off the fraction: a size of 25 at ratio 0.5 becomes 12.
    for (auto* pText :
         {&event.Title, &people.Prompt, &people.InsidePeopleTitle, &people.InsidePeopleNumber,
          &people.AvailablePeopleTitle, &people.AvailablePeopleNumber, &event.Mask, &event.TemperaturePrompt})
        pText->fontSize = static_cast<int>(pText->fontSize * dScaleRatio);
}

} // namespace

CPageDataContainer::CPageDataContainer(const Page& page)
    : m_iPageId(page.id), m_spPageInfoDataContainer(std::make_shared<CPageInfoDataContainer>(page.PageBasicInfo))
{
    registerModelMetaTypes();
    std::vector<Windows> windows = page.WindowsList;
    // A stable sort keeps windows with equal layer numbers in their stored order. Stored layers 5,
    // 2, 2 give the two 2s first, as layers 1 and 2, then the 5 as layer 3.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const Windows& a, const Windows& b) { return a.layerNo < b.layerNo; });
    int iLayerNo = 0;
    for (Windows& window : windows) {
        window.layerNo = ++iLayerNo;
        // Tracks the highest stored id so that addWindow continues above it; stored ids 3 and 7
        // make the next new window 8.
        m_iMaxWindowId = std::max(m_iMaxWindowId, window.id);
        appendWindow(std::make_shared<CWindowDataContainer>(window));
    }
}

CPageDataContainer::CPageDataContainer(int iPageId, const QString& strPageName)
    : m_iPageId(iPageId), m_spPageInfoDataContainer(std::make_shared<CPageInfoDataContainer>(strPageName))
{
    registerModelMetaTypes();
}

CPageDataContainer::~CPageDataContainer() = default;

void CPageDataContainer::appendWindow(const WindowPtr& pWindow)
{
    m_listWindowDataContainer.append(pWindow);
    connect(pWindow.get(), &CWindowDataContainer::signalChangeToOtherWindow, this,
            &CPageDataContainer::onChangeToOtherWindow);
}

void CPageDataContainer::getWindowDataContainers(std::vector<WindowPtr>& vecWindows) const
{
    vecWindows.insert(vecWindows.end(), m_listWindowDataContainer.cbegin(), m_listWindowDataContainer.cend());
}

CPageDataContainer::WindowPtr CPageDataContainer::getWindowDataContainerById(int iWindowId) const
{
    for (const WindowPtr& pWindow : m_listWindowDataContainer)
        if (pWindow->getWindowId() == iWindowId)
            return pWindow;
    return nullptr;
}

CPageDataContainer::WindowPtr CPageDataContainer::getWindowDataContainerByIndex(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_listWindowDataContainer.size() ? m_listWindowDataContainer.at(iIndex) : nullptr;
}

void CPageDataContainer::getWindowDataContainerByIndex(std::weak_ptr<CWindowDataContainer>& out, int iIndex) const
{
    if (const WindowPtr pWindow = getWindowDataContainerByIndex(iIndex))
        out = pWindow;
}

CPageDataContainer::Page CPageDataContainer::toPage() const
{
    Page page;
    page.id = m_iPageId;
    page.PageBasicInfo = m_spPageInfoDataContainer->getPageBasicInfo();
    for (const WindowPtr& pWindow : m_listWindowDataContainer) {
        // Windows of these two types stay in the editor's list but are not written to the page, so
        // the result can hold fewer windows than getWindowCount reports.
        const auto enumType = pWindow->getWindowType();
        if (enumType != ProgramWindowType::Unknown && enumType != ProgramWindowType::WindowTemplate)
            page.WindowsList.push_back(pWindow->toWindows());
    }
    return page;
}

// Used for material accounting: unlike toPage it filters no window type, so references held by
// windows that would not be stored are counted too. The page id is left unset.
CPageDataContainer::Page CPageDataContainer::heldPage() const
{
    Page page;
    page.PageBasicInfo = m_spPageInfoDataContainer->getPageBasicInfo();
    for (const WindowPtr& pWindow : m_listWindowDataContainer)
        page.WindowsList.push_back(pWindow->toWindows());
    return page;
}

CPageDataContainer::WindowPtr CPageDataContainer::addWindow(ProgramWindowType::Type enumType, int iEventTemplateId)
{
    auto pWindow = std::make_shared<CWindowDataContainer>(++m_iMaxWindowId, enumType, iEventTemplateId);
    appendWindow(pWindow);
    // Runs after the append, so the size already includes the new window and equals its 1-based
    // position. It is set before the signal, so receivers read the final number.
    pWindow->setLayerNo(m_listWindowDataContainer.size());
    emit signalWindowAddedByIndex(m_listWindowDataContainer.size() - 1);
    return pWindow;
}

// The index must be valid, as takeAt does not tolerate one outside the list; both callers ensure
// this. The returned pointer keeps the model alive while the caller signals the deletion.
CPageDataContainer::WindowPtr CPageDataContainer::takeWindowAt(int iIndex)
{
    WindowPtr pWindow = m_listWindowDataContainer.takeAt(iIndex);
    // Everything the window refers to, not only its play items: a loaded
    // program counted all of it.
    releaseWindowMaterials(pWindow->toWindows());
    // Other holders of the shared pointer may keep the model alive, and its type changes must no
    // longer reach this page.
    disconnect(pWindow.get(), nullptr, this, nullptr);
    return pWindow;
}

void CPageDataContainer::dropFromSelection(int iIndex)
{
    std::vector<int> vsSelection;
    // Drops the removed index and shifts those above it: with 0, 2 and 3 selected, removing index
    // 2 leaves 0 and 2, the latter being the window formerly at 3.
    for (int iSelected : m_vsSelectedWindowIndex)
        if (iSelected != iIndex)
            vsSelection.push_back(iSelected > iIndex ? iSelected - 1 : iSelected);
    // Equal only when every selected index lies below the removed one, or none is selected; then
    // no signal is needed.
    if (vsSelection == m_vsSelectedWindowIndex)
        return;
    m_vsSelectedWindowIndex = vsSelection;
    emit signalSelectedWindowChanged(m_vsSelectedWindowIndex);
}

void CPageDataContainer::deleteWindowById(int iWindowId)
{
    for (int i = 0; i < m_listWindowDataContainer.size(); ++i) {
        if (m_listWindowDataContainer.at(i)->getWindowId() != iWindowId)
            continue;
        const WindowPtr pWindow = takeWindowAt(i);
        emit signalWindowDeleted(iWindowId);
        // Follows the deletion signal, so its receivers still read the old selection indexes,
        // while the window is already gone from the list.
        dropFromSelection(i);
        return;
    }
}

void CPageDataContainer::deleteWindowByIndex(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_listWindowDataContainer.size())
        return;
    const WindowPtr pWindow = takeWindowAt(iIndex);
    emit signalWindowDeletedByIndex(iIndex);
    dropFromSelection(iIndex);
}

void CPageDataContainer::moveWindowLayer(int iSourceIndex, int iDestinationIndex)
{
    const int iCount = m_listWindowDataContainer.size();
    if (iSourceIndex == iDestinationIndex || iSourceIndex < 0 || iSourceIndex >= iCount || iDestinationIndex < 0 ||
        iDestinationIndex >= iCount)
        return;
    m_listWindowDataContainer.move(iSourceIndex, iDestinationIndex);
    // Moving one window shifts all those between source and destination, so the whole list is
    // renumbered.
    for (int i = 0; i < iCount; ++i)
        m_listWindowDataContainer.at(i)->setLayerNo(i + 1);
    emit signalWindowLayerChanged(iSourceIndex, iDestinationIndex);
}

void CPageDataContainer::setSelectedWindows(const std::vector<int>& vsSelectedWindowIndex)
{
    if (vsSelectedWindowIndex == m_vsSelectedWindowIndex)
        return;
    // Must run before the new selection is stored, since the old indexes are needed to find the
    // windows. The lookup returns null for an index that no longer fits the list, which is then
    // skipped.
    for (int iIndex : m_vsSelectedWindowIndex)
        if (const WindowPtr pWindow = getWindowDataContainerByIndex(iIndex))
            pWindow->clearSelectedPlayItems();
    m_vsSelectedWindowIndex = vsSelectedWindowIndex;
    emit signalSelectedWindowChanged(m_vsSelectedWindowIndex);
}

void CPageDataContainer::clearSelectedWindows()
{
    m_vsSelectedWindowIndex.clear();
    emit signalSelectedWindowChanged(m_vsSelectedWindowIndex);
}

void CPageDataContainer::loadPageTemplate(const Page& templatePage)
{
    // Has to come first: the record is built from the background and windows that the next steps
    // replace.
    releasePageMaterials(heldPage());
    m_spPageInfoDataContainer->replacePageBasicInfo(templatePage.PageBasicInfo);
    for (const WindowPtr& pWindow : m_listWindowDataContainer)
        disconnect(pWindow.get(), nullptr, this, nullptr);
    m_listWindowDataContainer.clear();
    for (const Windows& templateWindow : templatePage.WindowsList) {
        // The maximum is only raised, so windows added later get ids above both the template's and
        // those used before on this page.
        m_iMaxWindowId = std::max(m_iMaxWindowId, templateWindow.id);
        Windows window = templateWindow;
        // Scaling works on the copy, so the template keeps its own sizes and loading it again does
        // not scale twice.
        if (window.WinMaterialInfo.otherType == "event")
            scaleEventFontSizes(window.EventParam, templatePage.scaleRatio);
        const auto pWindow = std::make_shared<CWindowDataContainer>(window);
        pWindow->setFromTemplate(true);
        pWindow->setTemplatePlaceholder(true);
        appendWindow(pWindow);
    }
    // Built from the new models, so it counts what the page now holds. No signal is sent per
    // window; only a selection that was not empty is announced.
    addPageMaterials(heldPage());
    // The old indexes name other windows now.
    if (!m_vsSelectedWindowIndex.empty()) {
        m_vsSelectedWindowIndex.clear();
        emit signalSelectedWindowChanged(m_vsSelectedWindowIndex);
    }
}

void CPageDataContainer::releaseMaterialRecords()
{
    // The windows stay in the list, so a second call, or deleting a window afterwards, would
    // release the same references again.
    releasePageMaterials(heldPage());
}

void CPageDataContainer::onChangeToOtherWindow(ProgramWindowType::Type enumProgramWindowType)
{
    // The signal carries only the type, so the window is identified by its sender and its current
    // index looked up, as indexes shift with moves and deletions. Called directly rather than
    // through a signal, sender() is null, no window matches and nothing is emitted.
    const auto* pSender = qobject_cast<CWindowDataContainer*>(sender());
    for (int i = 0; i < m_listWindowDataContainer.size(); ++i) {
        if (m_listWindowDataContainer.at(i).get() == pSender) {
            emit signalChangeToOtherWindow(i, enumProgramWindowType);
            return;
        }
    }
}

} // namespace Canvasmith
