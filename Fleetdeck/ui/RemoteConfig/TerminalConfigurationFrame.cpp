/*
 * Lays out a tree of pages, a stack that shows one page at a time and the Apply and Cancel
 * buttons, and steers them for one terminal. setDeviceId stores the terminal and rebuilds the
 * tree, which opens the first page; later a tree click leads to showPage. That method gets its
 * page from lookupPage, which creates it once and keeps it in m_mapPages, then puts it on the
 * stack and starts its load. m_pCurrentItem, the tree item handled last, ties the paths together:
 * clicks compare against it to skip repeats, and onApply derives from it which page writes.
 */
#include "TerminalConfigurationFrame.h"

#include "CBaseConfigWidget.h"
#include "ConfigPages.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CSecondaryButton.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>

namespace Fleetdeck {

namespace {

constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
// Must match the context in the QT_TRANSLATE_NOOP entries below: translate() looks texts up by
// context and source text, and a mismatch would leave the English text in the tree.
constexpr const char* kContext = "Fleetdeck::TerminalConfigurationFrame";

// The fixed tree: a group item (group -1, its group number as index) and
// the page items below it, in order.
struct STreeEntry
{
    // Source text only; makeItem translates it each time the tree is built.
    const char* szText;
    int iGroup;
    // Keep it below 100: index 100 in group 0 would get the same page key as index 0 in group 1.
    int iIndex;
    const char* szIcon;
};

// Order matters. rebuildTree hangs each page item below the last group item before it, so the
// table has to begin with a group. It also opens the first child of the first group as page (0,
// 0), so that entry must stay first.
const STreeEntry kTree[] = {
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Device Operation"), -1, 0, "DeviceOperation.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Password config"), 0, 0, "PasswordConfig.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Timezone config"), 0, 1, "TimezoneConfig.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Security config"), 0, 2, "SecurityConfig.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Logo config"), 0, 3, "LogoConfig.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Time Adjust config"), 0, 4, "adjustTime.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Terminal debug"), 0, 5, "TermimalDebugging.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Device Reference"), -1, 1, "DeviceRef.png"},
    {QT_TRANSLATE_NOOP("Fleetdeck::TerminalConfigurationFrame", "Ipc channel config"), 1, 0, "ChannelRef.png"},
};

// Takes the font by value, so the weight set for one item does not carry over to the next.
QTreeWidgetItem* makeItem(const STreeEntry& entry, QFont font)
{
    const QString strText = QCoreApplication::translate(kContext, entry.szText);
    auto* pItem = new QTreeWidgetItem(QStringList{strText});
    pItem->setToolTip(0, strText);
    // On QFont's 0 to 99 scale 75 is bold and 50 is normal, so group items stand out from their
    // pages.
    font.setWeight(entry.iGroup < 0 ? 75 : 50);
    pItem->setFont(0, font);
    pItem->setIcon(
        0, QIcon(QStringLiteral(":/VLM/Images/DeviceManage/DeviceConfiguration/") + QLatin1String(entry.szIcon)));
    pItem->setData(0, kGroupRole, entry.iGroup);
    pItem->setData(0, kIndexRole, entry.iIndex);
    return pItem;
}

} // namespace

// buildForm comes first because the lines after it use the widgets it creates. The tree stays
// empty and no page exists until setDeviceId is called.
TerminalConfigurationFrame::TerminalConfigurationFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CAnimationBaseFrame(pShade, pParent)
{
    setObjectName(QStringLiteral("TerminalConfigurationFrame"));
    buildForm();
    m_pLabelTitle->setText(tr("Terminal Remote Configuration"));
    m_pToolButtonClose->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/close.png")));
    m_pToolButtonClose->setIconSize(QSize(24, 24));
    m_pTreeWidgetMainFunction->setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Fleetdeck/Fleetdeck.qss")));
    connect(m_pPushButtonApply, &QAbstractButton::clicked, this, &TerminalConfigurationFrame::onApply);
    connect(m_pPushButtonCancel, &QAbstractButton::clicked, this, &TerminalConfigurationFrame::onCancel);
    connect(m_pToolButtonClose, &QAbstractButton::clicked, this, &CAnimationBaseFrame::onHideFrame);
    connect(m_pTreeWidgetMainFunction, &QTreeWidget::itemClicked, this,
            &TerminalConfigurationFrame::onTreeWidgetItemClicked);
}

// The pages are still alive here: QWidget deletes its children only after this body has run and
// the members are gone.
TerminalConfigurationFrame::~TerminalConfigurationFrame()
{
    // A page's load must not run on into a page being deleted.
    for (const auto& page : m_mapPages)
        page.second->stopLoading();
}

// The grid has three columns: the title row spans all of them, the tree and the dividing line fill
// rows 1 and 2 of columns 0 and 1, and column 2 holds the stack above the button row.
void TerminalConfigurationFrame::buildForm()
{
    setWindowTitle(tr("TerminalConfigurationFrame"));
    resize(1053, 677);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(6);
    pGrid->setContentsMargins(11, 0, 11, 11);
    // Replaces the 6 from setSpacing between rows only; columns stay 6 apart.
    pGrid->setVerticalSpacing(16);

    auto* pTitleRow = new QHBoxLayout;
    pTitleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pTitleRow->setSpacing(6);
    pTitleRow->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(tr("Title"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pLabelTitle->setFixedHeight(32);
    m_pToolButtonClose = new Loomkit::CIconToolButton(this);
    m_pToolButtonClose->setObjectName(QStringLiteral("toolButtonClose"));
    m_pToolButtonClose->setFixedSize(24, 24);
    m_pToolButtonClose->setText(QStringLiteral("..."));
    pTitleRow->addWidget(m_pLabelTitle);
    pTitleRow->addWidget(m_pToolButtonClose);
    pGrid->addLayout(pTitleRow, 0, 0, 1, 3);

    m_pTreeWidgetMainFunction = new QTreeWidget(this);
    m_pTreeWidgetMainFunction->setObjectName(QStringLiteral("treeWidgetMainFunction"));
    m_pTreeWidgetMainFunction->setFixedWidth(260);
    m_pTreeWidgetMainFunction->setHeaderLabels({tr("1")});
    m_pTreeWidgetMainFunction->setHeaderHidden(true);
    pGrid->addWidget(m_pTreeWidgetMainFunction, 1, 0, 2, 1);

    auto* pLine = new QFrame(this);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::VLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setStyleSheet(QStringLiteral("border-left: 1px solid #404040;\nborder-top: 0px; \n"));
    pGrid->addWidget(pLine, 1, 1, 2, 1);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The stack shows the first of these blank pages until showPage adds a real one. They stay in
    // the stack, so config pages start at stack index 2 and are addressed by pointer, not by page
    // key.
    for (const char* szPage : {"page", "page_2"}) {
        auto* pEmpty = new QWidget(m_pStackedWidget);
        pEmpty->setObjectName(QLatin1String(szPage));
        m_pStackedWidget->addWidget(pEmpty);
    }
    pGrid->addWidget(m_pStackedWidget, 1, 2);

    auto* pButtonRow = new QHBoxLayout;
    pButtonRow->setObjectName(QStringLiteral("horizontalLayout"));
    pButtonRow->setSpacing(8);
    pButtonRow->setContentsMargins(0, 0, 16, 0);
    pButtonRow->addSpacerItem(new QSpacerItem(458, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pPushButtonApply = new Loomkit::CCommandButton(tr("Apply"), this);
    m_pPushButtonApply->setObjectName(QStringLiteral("pushButtonApply"));
    m_pPushButtonApply->setFixedSize(96, 32);
    m_pPushButtonCancel = new Loomkit::CSecondaryButton(tr("Cancel"), this);
    m_pPushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pPushButtonCancel->setFixedSize(96, 32);
    pButtonRow->addWidget(m_pPushButtonApply);
    pButtonRow->addWidget(m_pPushButtonCancel);
    pGrid->addLayout(pButtonRow, 2, 2);
}

// The id is stored first because rebuildTree reaches lookupPage, which passes m_iDeviceId on.
// Pages made earlier keep the former id until they are next shown.
void TerminalConfigurationFrame::setDeviceId(const int& id)
{
    m_iDeviceId = id;
    rebuildTree();
}

// Uses find, since operator[] would add a null entry, and the destructor calls every stored page
// without a null check.
CBaseConfigWidget* TerminalConfigurationFrame::page(int iKey) const
{
    const auto it = m_mapPages.find(iKey);
    return it == m_mapPages.end() ? nullptr : it->second;
}

void TerminalConfigurationFrame::rebuildTree()
{
    m_pTreeWidgetMainFunction->clear();
    // clear() has deleted the items, so the old pointer would dangle. Null also makes onApply do
    // nothing until an item is chosen.
    m_pCurrentItem = nullptr;
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    QTreeWidgetItem* pGroup = nullptr;
    for (const STreeEntry& entry : kTree) {
        QTreeWidgetItem* pItem = makeItem(entry, font);
        if (entry.iGroup < 0) {
            m_pTreeWidgetMainFunction->addTopLevelItem(pItem);
            pGroup = pItem;
        } else {
            pGroup->addChild(pItem);
        }
    }
    m_pTreeWidgetMainFunction->expandAll();
    QTreeWidgetItem* pOperation = m_pTreeWidgetMainFunction->topLevelItem(0);
    if (pOperation->childCount() == 0)
        return;
    m_pCurrentItem = pOperation->child(0);
    m_pTreeWidgetMainFunction->setCurrentItem(m_pCurrentItem);
    // setCurrentItem does not emit itemClicked, so the page has to be shown by a direct call.
    showPage(0, 0);
}

// A page made earlier is told the current terminal, while a new one gets it on creation. If
// createConfigPage returns null, nothing is stored and the next call tries again.
CBaseConfigWidget* TerminalConfigurationFrame::lookupPage(int iGroup, int iIndex)
{
    // For example, group 0 index 4 gives key 4, and group 1 index 0 gives key 100.
    const int iKey = iGroup * 100 + iIndex;
    if (CBaseConfigWidget* pPage = page(iKey)) {
        pPage->setCurrentDeviceId(m_iDeviceId);
        return pPage;
    }
    CBaseConfigWidget* pPage = createConfigPage(iKey, m_iDeviceId, this);
    if (pPage)
        m_mapPages[iKey] = pPage;
    return pPage;
}

void TerminalConfigurationFrame::showPage(int iGroup, int iIndex)
{
    // Has to be asked before lookupPage, which stores a new page in the map and would make it look
    // old.
    const bool bNew = !page(iGroup * 100 + iIndex);
    CBaseConfigWidget* pPage = lookupPage(iGroup, iIndex);
    if (!pPage)
        return;
    // setCurrentWidget needs a widget that is already in the stack, so a page is added on its
    // first showing and only switched to afterwards.
    if (m_pStackedWidget->currentWidget() != pPage) {
        if (m_pStackedWidget->indexOf(pPage) < 0)
            m_pStackedWidget->addWidget(pPage);
        m_pStackedWidget->setCurrentWidget(pPage);
    }
    // A page made just now for this terminal may be loading already (most
    // start in their constructor): a second load would read the terminal twice.
    if (!bNew || !pPage->isLoading())
        pPage->startLoading();
}

// A click on a group folds or unfolds it and moves the selection to its first page; a click on a
// page item selects just that page.
void TerminalConfigurationFrame::onTreeWidgetItemClicked(QTreeWidgetItem* pItem, int)
{
    if (pItem && pItem->childCount() > 0) {
        // Made current first: making a hidden child current would expand its group again.
        const bool bCollapse = pItem->isExpanded();
        m_pTreeWidgetMainFunction->setCurrentItem(pItem->child(0));
        if (bCollapse) {
            pItem->setSelected(false);
            pItem->setExpanded(false);
        } else {
            pItem->setExpanded(true);
        }
    }
    // Works from the tree's current item, not pItem, as a group click has just moved it to a
    // child. With "Password config" shown, a click on the open "Device Operation" group lands on
    // the same item again, so the group folds and no reload starts.
    QTreeWidgetItem* pCurrent = m_pTreeWidgetMainFunction->currentItem();
    if (!pCurrent || pCurrent == m_pCurrentItem)
        return;
    m_pCurrentItem = pCurrent;
    const int iGroup = pCurrent->data(0, kGroupRole).toInt();
    if (iGroup == -1)
        return;
    const int iIndex = pCurrent->data(0, kIndexRole).toInt();
    // A further group in kTree must be admitted here too, or its pages would never open by a
    // click.
    if (iGroup != 0 && iGroup != 1)
        return;
    showPage(iGroup, iIndex);
}

// Works on the item handled last, not on the widget the stack shows. Before the first setDeviceId
// there is no such item and nothing happens.
void TerminalConfigurationFrame::onApply()
{
    if (!m_pCurrentItem)
        return;
    const int iGroup = m_pCurrentItem->data(0, kGroupRole).toInt();
    if (iGroup == -1)
        return;
    // Looks the page up with page() instead of lookupPage, so Apply never creates one.
    if (CBaseConfigWidget* pPage = page(iGroup * 100 + m_pCurrentItem->data(0, kIndexRole).toInt()))
        pPage->applyToDevices(); // the page reports its own results
}

void TerminalConfigurationFrame::onCancel()
{
    onHideFrame();
}

} // namespace Fleetdeck
