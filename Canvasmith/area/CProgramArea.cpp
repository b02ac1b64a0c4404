// The program area: construction, loading programs, pages and their tabs.
#include "area/CProgramArea.h"

#include "area/CPageTabWidget.h"
#include "area/CProgramAreaForm.h"
#include "area/CWindowListWidget.h"
#include "area/DefaultPageName.h"
#include "area/ProgramPageEntry.h"
#include "model/CPageDataContainer.h"
#include "model/CapabilityManager.h"
#include "model/DataLibrary.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"
#include "properties/CPagePropertyWidget.h"
#include "properties/CPropertyStackedWidget.h"
#include "properties/CWindowPropertyWidget.h"
#include "area/AreaText.h"

#include <Datacourt/ProgramType.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/TipDialog.h>

#include <QCoreApplication>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

// The name with its last "_" part counted up, or "_1" appended.
QString nextPageName(const QString& strName)
{
    // "Intro" becomes "Intro_1", "Intro_" becomes "Intro_1", "Intro_9" becomes "Intro_10" and
    // "Intro_x" becomes "Intro_x_1".
    QStringList parts = strName.split(QLatin1Char('_'));
    if (parts.size() == 1)
        return strName + QStringLiteral("_1");
    if (parts.last().isEmpty())
        return strName + QStringLiteral("1");
    bool bNumber = false;
    const qulonglong nLast = parts.last().toULongLong(&bNumber);
    // Only plain decimal digits count as a number ("+3" and " 3" do not).
    const bool bDigits = std::all_of(parts.last().begin(), parts.last().end(), [](QChar c) { return c.isDigit(); });
    // A row of digits too long for 64 bits fails the conversion and gets "_1" appended like a
    // word.
    if (!bNumber || !bDigits)
        return strName + QStringLiteral("_1");
    // The part is written anew as a plain number, so leading zeros go: "Intro_009" turns into
    // "Intro_10".
    parts.last() = QString::number(nLast + 1);
    return parts.join(QLatin1Char('_'));
}

} // namespace

CProgramArea::CProgramArea(QWidget* pParent) : QWidget(pParent), m_pForm(std::make_unique<CProgramAreaForm>())
{
    // Registered before the child widgets are created and unregistered last in the destructor, so
    // pages find the context throughout their life.
    registerCurrentProgramContext(this);
    m_pForm->setupUi(this);
    CProgramAreaForm& ui = *m_pForm;

    for (Loomkit::CIconToolButton* pTool : {ui.textWindowBtn, ui.emptyWindowBtn, ui.buttonWindowBtn})
        pTool->setCheckable(true);
    connect(ui.textWindowBtn, &QToolButton::clicked, this, &CProgramArea::onTextWindowBtnClicked);
    connect(ui.emptyWindowBtn, &QToolButton::clicked, this, &CProgramArea::onEmptyWindowBtnClicked);
    connect(ui.buttonWindowBtn, &QToolButton::clicked, this, &CProgramArea::onButtonWindowBtnClicked);
    for (Loomkit::CIconToolButton* pAlign :
         {ui.alignLeftBtn, ui.alignCenterBtn, ui.alignRightBtn, ui.alignTopBtn, ui.alignMiddleBtn, ui.alignBottomBtn})
        connect(pAlign, &QToolButton::clicked, this, &CProgramArea::onAlignBtnClicked);
    connect(ui.displayActualSizeBtn, &QToolButton::clicked, this, &CProgramArea::onDisplayActualSizeBtnClicked);
    connect(ui.displayByWindowSizeBtn, &QToolButton::clicked, this, &CProgramArea::onDisplayByWindowSizeBtnClicked);
    connect(ui.autoAdsorptionCheckBox, &QCheckBox::stateChanged, this, &CProgramArea::onAutoAdsorptionStateChanged);
    connect(ui.previewBtn, &QAbstractButton::clicked, this, &CProgramArea::onPreviewProgram);
    connect(ui.saveToTemplateBtn, &QToolButton::clicked, this, &CProgramArea::onSavePageToTemplate);
    ui.saveToTemplateBtn->hide();
    connect(ui.pageTabWidget, &CPageTabWidget::signalCurrentTabChanged, this, &CProgramArea::onCurrentTabChanged);
    connect(ui.pageTabWidget, &CPageTabWidget::signalTabCloseRequested, this, &CProgramArea::onRemoveTab);
    connect(ui.pageTabWidget, &CPageTabWidget::signalTabMoved, this, &CProgramArea::onTabMoved);
    connect(ui.pageTabWidget, &CPageTabWidget::signalAddTabClicked, this, [this]() { addPage(); });
    connect(this, &CProgramArea::signalSelectWindowBg, this, &CProgramArea::onCickedProgramPage);

    // Widget i of this stack is the view of tab i. Code that adds, moves or removes a page must
    // change stack and tab strip at the same index.
    m_pPageStack = new QStackedWidget(ui.centerWidget);
    m_pPageStack->setObjectName(QStringLiteral("pageStack"));
    m_pPageStack->installEventFilter(this);

    m_pPropertyArea = new CPropertyStackedWidget(this);
    m_pPropertyArea->setMaximumWidth(400);
    ui.rightLayout->addWidget(m_pPropertyArea);
    // These strings are matched at run time: changing either signature still compiles, and the
    // connection is lost with no more than a warning.
    connect(m_pPropertyArea->pagePropertyWidget(), SIGNAL(signalPageNameChanged(const QString&)), this,
            SLOT(onCurrentPageNameChanged(const QString&)));

    m_pWindowList = new CWindowListWidget(this);
    ui.bottomLayout->addWidget(m_pWindowList);

    ui.redoBtn->hide();
    ui.undoBtn->hide();
    ui.line_3->hide();
    ui.centerWidget->installEventFilter(this);
    // A click on a tool button must not take the keyboard focus from the widget that has it.
    for (QWidget* pButton : ui.widget->findChildren<Loomkit::CIconToolButton*>())
        pButton->setFocusPolicy(Qt::NoFocus);
    ui.autoAdsorptionCheckBox->setFocusPolicy(Qt::NoFocus);
    refreshSizeButtons();
}

// Pages go while the area is still whole: their scenes and views reach the
// current program context while they are destroyed.
CProgramArea::~CProgramArea()
{
    {
        const QSignalBlocker blocker(m_pForm->pageTabWidget);
        // removeWidget takes a view out of the stack without deleting it; the entries are released
        // by the clear that follows.
        while (m_pPageStack->count() > 0)
            m_pPageStack->removeWidget(m_pPageStack->widget(0));
        m_mapPages.clear();
    }
    unregisterCurrentProgramContext(this);
}

// --- Program ---------------------------------------------------------------

void CProgramArea::setProgram(const Program& program)
{
    // Ids start over with each program, so the first page of a new one gets id 1.
    m_iHighestPageId = 0;
    closeAllPages();
    m_pWindowList->clear();
    m_program = program;
    Datacourt::CoordinateTransformationParam param;
    param.uniformWidth = 1920;
    param.uniformHeight = 1920;
    param.programWidth = program.Resolution.imageWidth;
    param.programHeight = program.Resolution.imageHeight;
    // A new object instead of an update: weak pointers handed out for the previous program do not
    // follow to this one.
    m_pCoordinateTransformation = std::make_shared<Datacourt::CCoordinateTransformation>(param);
    applyProgramType();
    // Needed before pages are added, because addPage compares the page count with the limit loaded
    // here.
    loadCapabilities();
    // Id 0 marks a program that has not been stored: it gets one default page and default sharing
    // values instead of pages from the record.
    if (m_program.id == 0) {
        addPage();
        m_program.shareProperty = "public";
        m_program.approveState = "approved";
        m_program.orgNo = 1;
        onCurrentTabChanged(0);
    } else {
        {
            // Every page gets its model and tab now; only the shown one its
            // canvas items.
            const QSignalBlocker blocker(m_pForm->pageTabWidget);
            for (const Page& page : program.PageList)
                insertStoredPage(m_pPageStack->count(), page, false);
            // The blocker keeps tab changes from reaching onCurrentTabChanged, so tab strip and
            // stack are both set to page 0 by hand. The call after the block then builds that page
            // alone.
            m_pForm->pageTabWidget->setCurrentIndex(0);
            m_pPageStack->setCurrentIndex(0);
        }
        onCurrentTabChanged(0);
    }
    refreshSizeButtons();
    setAlignButtonsEnabled(false);
    updateCanvasLayout();
    // The models, not the record, are what the operator sees: stored layer
    // gaps or settings the models correct do not count as changes.
    takeBaseline();
}

void CProgramArea::modifyProgram(const Program& program)
{
    m_program = program;
    // No transformation means that setProgram has not run yet, so there is nothing on the canvas
    // to adapt.
    if (!m_pCoordinateTransformation)
        return;
    Datacourt::CoordinateTransformationParam param;
    param.programWidth = program.Resolution.imageWidth;
    param.programHeight = program.Resolution.imageHeight;
    // Updated in place, unlike in setProgram, so the weak pointers held elsewhere stay valid.
    // Pages and baseline are left as they are.
    m_pCoordinateTransformation->setTransformationParam(param);
    // An unbuilt page takes the resolution when it is built.
    for (const auto& entry : m_mapPages) {
        if (entry.second->built)
            entry.second->scene->setResolution(program.Resolution);
    }
    loadCapabilities();
    // After loadCapabilities, since the limits depend on the program's type and resolution.
    // Unbuilt pages are included here.
    for (const auto& entry : m_mapPages)
        entry.second->scene->updateWindowSizeLimits();
    // Sent only after the scenes have the new resolution and limits, so that listeners do not work
    // with a mix of old and new values.
    emit m_pCoordinateTransformation->signalTransformationChanged();
    updateCanvasLayout();
}

void CProgramArea::applyProgramType()
{
    const int iCode = Datacourt::ProgramType::string2Type(m_program.programType);
    // Button windows can be added in touch programs only.
    m_pForm->buttonWindowBtn->setEnabled(iCode == Datacourt::ProgramType::Touch);
    if (CWindowPropertyWidget* pPane = windowPropertyWidget())
        pPane->setProgramType(iCode);
}

void CProgramArea::loadCapabilities()
{
    const auto& dynamicCap = CapabilityManager::Instance()->getProgramDynamicCap();
    // On this and the other early return below, the limits loaded before stay in force.
    if (!dynamicCap.isLoaded())
        return;
    const auto& caps = dynamicCap.ProgramCapList;
    auto found = std::find_if(caps.begin(), caps.end(),
                              [this](const auto& cap) { return cap.programType == m_program.programType; });
    // A type the file does not know gets the limits of a normal program.
    if (found == caps.end())
        found = std::find_if(caps.begin(), caps.end(), [](const auto& cap) { return cap.programType == "normal"; });
    if (found == caps.end())
        return;
    m_programCap = *found;
    const bool bSelfDefine = m_program.Resolution.resolutionName == "selfDefine";
    // A self-defined resolution has no base size of its own to look up, so it uses the sizes
    // listed for 1920 x 1080, whatever its real width and height.
    const int iBaseWidth = bSelfDefine ? 1920 : m_program.Resolution.imageWidth;
    const int iBaseHeight = bSelfDefine ? 1080 : m_program.Resolution.imageHeight;
    // One matching side is enough and the first match in list order wins. Without a match
    // m_winSizeList keeps what it held.
    for (const auto& winCap : found->WinCapList) {
        if (winCap.BaseRes.resWidth == iBaseWidth || winCap.BaseRes.resHeight == iBaseHeight) {
            m_winSizeList = winCap.WinSizeList;
            return;
        }
    }
}

std::weak_ptr<Datacourt::CCoordinateTransformation> CProgramArea::getCoordinateTransformation() const
{
    // The area remains the owner: callers must lock the pointer and handle null, which they get
    // before the first setProgram.
    return m_pCoordinateTransformation;
}

// --- Pages -----------------------------------------------------------------

ProgramPageEntry* CProgramArea::entryOf(const QWidget* pWidget) const
{
    if (!pWidget)
        return nullptr;
    // The id travels with the widget, so the lookup does not depend on the tab order. A null
    // widget, one without the property and one whose page has left the map all give null.
    const QVariant id = pWidget->property(ProgramPageEntry::PageIdProperty);
    if (!id.isValid())
        return nullptr;
    const auto found = m_mapPages.find(id.toInt());
    return found == m_mapPages.end() ? nullptr : found->second.get();
}

ProgramPageEntry* CProgramArea::currentEntry() const
{
    return entryOf(m_pPageStack->currentWidget());
}

CProgramPageScene* CProgramArea::getCurrentScene() const
{
    const ProgramPageEntry* pEntry = currentEntry();
    return pEntry ? pEntry->scene : nullptr;
}

void CProgramArea::buildPage(ProgramPageEntry* pEntry)
{
    if (pEntry->built)
        return;
    // Set before the items load, so a call that comes back here meanwhile returns at once. The
    // resolution is read from m_program only now, which is why modifyProgram may pass over unbuilt
    // pages.
    pEntry->built = true;
    pEntry->scene->setResolution(m_program.Resolution);
    pEntry->scene->loadWindowItems();
}

void CProgramArea::keepUnchanged(const ProgramPageEntry* pEntry, const std::function<void()>& step)
{
    // The iterator is used again after the step, so the step must not change m_baseline.PageList.
    const auto found = std::find_if(m_baseline.PageList.begin(), m_baseline.PageList.end(),
                                    [pEntry](const Page& page) { return page.id == pEntry->pageId; });
    // Compared before the step runs. If page 3 equals its baseline and the step completes a
    // setting, the baseline takes the completed page and page 3 still counts as unchanged. A page
    // edited earlier, or one the baseline lacks, keeps its difference.
    const bool bUnchanged = found != m_baseline.PageList.end() && *found == pEntry->pageModel->toPage();
    step();
    if (bUnchanged)
        *found = pEntry->pageModel->toPage();
}

std::shared_ptr<CPageDataContainer> CProgramArea::getCurrentPageDataContainer() const
{
    const ProgramPageEntry* pEntry = currentEntry();
    return pEntry ? pEntry->pageModel : nullptr;
}

void CProgramArea::getOtherPageDataContainers(std::vector<std::shared_ptr<CPageDataContainer>>& vecPages) const
{
    // Without a current page nothing is added. The vector is not cleared, so the pages go behind
    // whatever the caller has in it.
    const ProgramPageEntry* pCurrent = currentEntry();
    if (!pCurrent)
        return;
    for (const auto& entry : m_mapPages) {
        if (entry.first != pCurrent->pageId)
            vecPages.push_back(entry.second->pageModel);
    }
}

CPagePropertyWidget* CProgramArea::pagePropertyWidget() const
{
    return m_pPropertyArea ? m_pPropertyArea->pagePropertyWidget() : nullptr;
}

CWindowPropertyWidget* CProgramArea::windowPropertyWidget() const
{
    return m_pPropertyArea ? m_pPropertyArea->windowPropertyWidget() : nullptr;
}

void CProgramArea::setWindowBackgroundPicture(int iMaterialId)
{
    if (CWindowPropertyWidget* pPane = windowPropertyWidget())
        pPane->setBackgroundPicture(iMaterialId);
}

void CProgramArea::addPage()
{
    // With a limit of 16, the sixteenth page is still added and the next request only shows the
    // message.
    if (pageCount() < m_programCap.maxPageNum) {
        // Index -1 makes the stack append the view; addEntryToStack takes the real position from
        // the stack's answer.
        insertNewPage(-1, DefaultPageName);
        return;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        areaText("The number of page in a program reaches the limit."), this);
}

ProgramPageEntry* CProgramArea::createEntry(int iPageId, const QString& strName,
                                            std::shared_ptr<CPageDataContainer> pModel)
{
    auto pEntry = std::make_unique<ProgramPageEntry>();
    pEntry->pageId = iPageId;
    pEntry->pageName = strName;
    pEntry->pageModel = std::move(pModel);
    pEntry->scene = new CProgramPageScene(pEntry->pageModel);
    pEntry->view = new CProgramPageView();
    pEntry->view->setScene(pEntry->scene);
    // entryOf finds the page through this property on the view; without it the page could be shown
    // but not looked up.
    pEntry->view->setProperty(ProgramPageEntry::PageIdProperty, iPageId);
    pEntry->scene->setProperty(ProgramPageEntry::PageIdProperty, iPageId);
    connect(pEntry->scene, &CProgramPageScene::signalPageModeRestored, this, &CProgramArea::onCurrentPageModeRestored);
    // The models of all pages report to this one slot, not just the model of the page on show.
    connect(pEntry->pageModel.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
            &CProgramArea::onSelectedWindowChanged);
    // Taken before the move empties the unique_ptr. The entry stays at the same address while
    // other pages come and go, until it leaves the map.
    ProgramPageEntry* pRaw = pEntry.get();
    // Page ids must be unique within a program: a second entry with the same id would replace and
    // destroy the first.
    m_mapPages[iPageId] = std::move(pEntry);
    return pRaw;
}

void CProgramArea::addEntryToStack(int iStackIndex, ProgramPageEntry* pEntry, bool bShow)
{
    // The stack comes before the tab: inserting the first tab makes it current at once, and
    // onCurrentTabChanged then looks for the view at that index.
    const int iTabIndex = m_pPageStack->insertWidget(iStackIndex, pEntry->view);
    m_pForm->pageTabWidget->insertTab(iTabIndex, pEntry->pageName);
    layoutPageView(pEntry->view);
    // Selecting the tab shows the page, as the strip's signal leads to onCurrentTabChanged.
    if (bShow)
        m_pForm->pageTabWidget->setCurrentIndex(iTabIndex);
}

void CProgramArea::insertNewPage(int iStackIndex, QString strName)
{
    // The highest id only grows while a program is loaded, so the id of a removed page is not
    // given out again. After stored pages 1, 2 and 5 a new page gets 6, and the next one 7 even if
    // 6 has been closed.
    const int iPageId = m_iHighestPageId + 1;
    m_iHighestPageId = iPageId;
    // The page is not in the map yet, so there is no own entry to skip.
    makeUniquePageName(iPageId, strName, false);
    addEntryToStack(iStackIndex, createEntry(iPageId, strName, std::make_shared<CPageDataContainer>(iPageId, strName)));
}

void CProgramArea::insertStoredPage(int iStackIndex, const Page& page, bool bShow)
{
    // Stored pages may come in any id order, hence the maximum. Their names are taken as stored; a
    // duplicate is noticed by checkPageName when the operator leaves the page.
    m_iHighestPageId = std::max(m_iHighestPageId, page.id);
    const QString strName = QString::fromStdString(page.PageBasicInfo.pageName);
    addEntryToStack(iStackIndex, createEntry(page.id, strName, std::make_shared<CPageDataContainer>(page)), bShow);
}

void CProgramArea::removePage(int iTabIndex)
{
    QWidget* pView = m_pPageStack->widget(iTabIndex);
    const ProgramPageEntry* pFound = entryOf(pView);
    // Out of the map first, so the page that is shown next does not meet
    // the closed page's name.
    std::unique_ptr<ProgramPageEntry> pEntry;
    if (pFound) {
        auto found = m_mapPages.find(pFound->pageId);
        pEntry = std::move(found->second);
        m_mapPages.erase(found);
    }
    // The stack comes before the tab here too: removing the shown tab reports the new current
    // index at once, counted without the closed page, and onCurrentTabChanged applies it to the
    // stack.
    if (pView)
        m_pPageStack->removeWidget(pView);
    m_pForm->pageTabWidget->removeTab(iTabIndex);
    // The local pointer has kept model, scene and view alive through the change of page. Closing a
    // single page gives its materials back, which closeAllPages does not do.
    if (pEntry)
        pEntry->pageModel->releaseMaterialRecords();
}

void CProgramArea::closeAllPages()
{
    // The frame has reset the editing-resource record for the program it
    // loads: the pages release nothing.
    const QSignalBlocker blocker(m_pForm->pageTabWidget);
    // Each round takes the first view, its tab and its entry. A view without an entry is just
    // dropped, and the last branch ends the loop if the stack runs empty before the map.
    while (!m_mapPages.empty()) {
        QWidget* pView = m_pPageStack->widget(0);
        const ProgramPageEntry* pEntry = entryOf(pView);
        if (pView)
            m_pPageStack->removeWidget(pView);
        m_pForm->pageTabWidget->removeTab(0);
        if (pEntry)
            m_mapPages.erase(pEntry->pageId);
        else if (!pView)
            m_mapPages.clear(); // entries without a view cannot be reached
    }
    // Runs after the pages are gone, so no page of the old program is left when the temporary
    // images are reset.
    imageCache()->resetTempMemory();
}

void CProgramArea::makeUniquePageName(int iPageId, QString& strName, bool bSkipOwnId) const
{
    // Each new name is checked against the pages from the start, because it may clash with one
    // already passed. With "A" and "A_1" present, "A" becomes "A_1", clashes again and ends as
    // "A_2".
    for (bool bClash = true; bClash;) {
        bClash = false;
        for (const auto& entry : m_mapPages) {
            if (bSkipOwnId && entry.first == iPageId)
                continue;
            if (entry.second->pageName == strName) {
                strName = nextPageName(strName);
                bClash = true;
                break;
            }
        }
    }
}

bool CProgramArea::checkPageName(int iPageId) const
{
    const auto found = m_mapPages.find(iPageId);
    // An unknown page has no name that could be wrong, so it does not hold up the change of page.
    if (found == m_mapPages.end())
        return true;
    const QString& strName = found->second->pageName;
    if (strName.isEmpty()) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(areaText("Page name can not be empty."));
        return false;
    }
    for (const auto& entry : m_mapPages) {
        if (entry.first != iPageId && entry.second->pageName == strName) {
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(areaText("Duplicate page name"));
            return false;
        }
    }
    return true;
}

// --- Tabs ------------------------------------------------------------------

void CProgramArea::onCurrentTabChanged(int iIndex)
{
    if (!m_pPageStack)
        return;
    // The tab bar has already switched when this runs, but the stack has not. If the name of the
    // page being left is empty or taken, the tab goes back to the stack's index. The blocker
    // silences the strip's own signal only, so the bar still reaches the strip and its menu marks
    // follow.
    if (const ProgramPageEntry* pShown = currentEntry()) {
        if (!checkPageName(pShown->pageId)) {
            const QSignalBlocker blocker(m_pForm->pageTabWidget);
            m_pForm->pageTabWidget->setCurrentIndex(m_pPageStack->currentIndex());
            return;
        }
    }
    // Also reached with -1 when no tab is left; there is no page for the property area to edit
    // then.
    if (iIndex < 0 || iIndex >= m_pPageStack->count()) {
        m_pPropertyArea->setEnabled(false);
        return;
    }
    // Read before the stack switches, as the old page is needed at the end.
    QWidget* pOld = m_pPageStack->currentWidget();
    QWidget* pNew = m_pPageStack->widget(iIndex);
    ProgramPageEntry* pEntry = entryOf(pNew);
    if (!pEntry)
        return;
    m_pPropertyArea->setEnabled(true);
    m_pPageStack->setCurrentIndex(iIndex);
    if (!pEntry->built) {
        // First showing: the items and the window pane, which the window
        // list's walk through every window binds to each in turn, complete
        // some window settings (a clock's icon style, a button's picture);
        // that is no change of a page unchanged so far.
        keepUnchanged(pEntry, [this, pEntry]() {
            buildPage(pEntry);
            m_pPropertyArea->setPageDataContainer(pEntry->pageModel);
            m_pWindowList->setPageDataContainer(pEntry->pageModel, false);
        });
    } else {
        // Every window has met the pane before: the property area is bound
        // once, where the walk ends, not to each window on the way.
        m_pWindowList->setPageDataContainer(pEntry->pageModel, false);
        m_pPropertyArea->setPageDataContainer(pEntry->pageModel);
        // Called by hand to bind the property area to the selection the page already has.
        m_pPropertyArea->onSelectedWindowChanged(pEntry->pageModel->getSelectedWindows());
    }
    // Both are the same when setProgram shows the first page, which then keeps its selection.
    if (pOld && pOld != pNew) {
        if (const ProgramPageEntry* pOldEntry = entryOf(pOld))
            pOldEntry->pageModel->clearSelectedWindows();
    }
}

void CProgramArea::onTabMoved(int iFrom, int iTo)
{
    // Taking out and putting back a view changes the stack's current widget for a moment;
    // listeners must not see that.
    const QSignalBlocker blocker(m_pPageStack);
    QWidget* pShown = m_pPageStack->currentWidget();
    QWidget* pMoved = m_pPageStack->widget(iFrom);
    if (!pMoved)
        return;
    m_pPageStack->removeWidget(pMoved);
    // The index counts after the removal, as in the tab bar: moving A from 0 to 2 in A B C leaves
    // B C, and inserting at 2 gives B C A.
    m_pPageStack->insertWidget(iTo, pMoved);
    // Removing the shown view makes the stack show a neighbour, so the page seen before is put
    // back.
    m_pPageStack->setCurrentWidget(pShown);
}

void CProgramArea::onRemoveTab(int iIndex)
{
    // Checked before the question is asked, so the last page cannot be closed through its tab.
    if (m_pPageStack->count() <= 1) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(areaText("The program must have one page."), this);
        return;
    }
    Loomkit::TipDialog dialog(this);
    dialog.setTitle(QObject::tr("Notice"));
    dialog.setText(areaText("Confirm close this page ? This operation cannot be revoked."));
    dialog.setIcon(Loomkit::TipDialog::getPicturePath(3));
    // A result other than 1 leaves the page as it is.
    if (dialog.exec() == 1)
        removePage(iIndex);
}

void CProgramArea::onCurrentPageNameChanged(const QString& strName)
{
    ProgramPageEntry* pEntry = currentEntry();
    // Stored before it is passed on, the name ends a repeated report of the same text here. Empty
    // and duplicate names are accepted while the operator types; onCurrentTabChanged checks them
    // when the page is left.
    if (!pEntry || !m_pPropertyArea || pEntry->pageName == strName)
        return;
    pEntry->pageName = strName;
    pagePropertyWidget()->setPageName(strName);
    m_pForm->pageTabWidget->setTabText(m_pPageStack->currentIndex(), strName);
}

} // namespace Canvasmith
