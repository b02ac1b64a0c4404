/*
 * Keeps a tab bar, the checkable actions of a page menu and the bar's width in step. Tabs and
 * actions are matched by position alone, so renaming, removing and moving a tab also touch the
 * menu. A click on a menu action goes through the bar, whose currentChanged then sets the check
 * marks and is passed on as a signal. The available width is measured at the first show and again
 * at later resizes; inserting or removing a tab only fits the bar into it anew.
 */
#include "area/CPageTabWidget.h"

#include "area/CCustomTabStyle.h"
#include "area/CPageTabBar.h"

#include <Loomkit/CIconToolButton.h>

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QSpacerItem>

namespace Canvasmith {

CPageTabWidget::CPageTabWidget(QWidget* pParent) : QWidget(pParent), m_pTabStyle(std::make_unique<CCustomTabStyle>())
{
    // First, because it creates the layout the bar is inserted into and the two buttons wired
    // below.
    setupUi();
    m_pTabBar = new CPageTabBar(this);
    m_pTabBar->setMovable(true);
    m_pTabBar->setTabsClosable(true);
    m_pTabBar->setElideMode(Qt::ElideRight);
    m_pTabBar->setStyle(m_pTabStyle.get());
    m_pHorizontalLayout->insertWidget(0, m_pTabBar);

    connect(m_pTabBar, &QTabBar::currentChanged, this, &CPageTabWidget::onCurrentTabChanged);
    // Only passed on: the tab stays until the owner answers by calling removeTab.
    connect(m_pTabBar, &QTabBar::tabCloseRequested, this, &CPageTabWidget::signalTabCloseRequested);
    connect(m_pTabBar, &QTabBar::tabMoved, this, &CPageTabWidget::onTabMoved);
    connect(m_pAddPageBtn, &QToolButton::clicked, this, &CPageTabWidget::signalAddTabClicked);

    m_pPageMenu = new QMenu(this);
    m_pPageMenu->setObjectName(QStringLiteral("DetailMenu"));
    m_pDetailBtn->setMenu(m_pPageMenu);
    m_pDetailBtn->setPopupMode(QToolButton::InstantPopup);
}

// The tab bar goes before the style it uses.
CPageTabWidget::~CPageTabWidget()
{
    // Members are destroyed before the QWidget base deletes its children, so without this delete
    // the bar would outlive m_pTabStyle, which setStyle does not take over.
    delete m_pTabBar;
}

void CPageTabWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CPageTabWidget"));
    resize(893, 34);
    m_pGridLayout = new QGridLayout(this);
    m_pGridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pGridLayout->setSpacing(0);
    m_pGridLayout->setContentsMargins(0, 0, 0, 0);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_pScrollArea->setMaximumHeight(34);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    // Has no parent yet; setWidget below hands it to the scroll area.
    m_pScrollAreaWidgetContents = new QWidget();
    m_pScrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_pScrollAreaWidgetContents->setGeometry(QRect(0, 0, 893, 34));
    m_pHorizontalLayout2 = new QHBoxLayout(m_pScrollAreaWidgetContents);
    m_pHorizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pHorizontalLayout2->setSpacing(0);
    m_pHorizontalLayout2->setContentsMargins(0, 0, 0, 0);

    m_pTabFrame = new QFrame(m_pScrollAreaWidgetContents);
    m_pTabFrame->setObjectName(QStringLiteral("tabFrame"));
    m_pTabFrame->setFrameShape(QFrame::StyledPanel);
    m_pTabFrame->setFrameShadow(QFrame::Raised);
    m_pHorizontalLayout = new QHBoxLayout(m_pTabFrame);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pAddPageBtn = new Loomkit::CIconToolButton(m_pTabFrame);
    m_pAddPageBtn->setObjectName(QStringLiteral("addPageBtn"));
    m_pAddPageBtn->setFixedSize(32, 32);
    m_pHorizontalLayout->addWidget(m_pAddPageBtn);
    m_pHorizontalLayout2->addWidget(m_pTabFrame);

    // Takes up the spare width, which keeps the page menu button at the right end.
    m_pHorizontalLayout2->addItem(new QSpacerItem(394, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pDetailBtn = new Loomkit::CIconToolButton(m_pScrollAreaWidgetContents);
    m_pDetailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_pDetailBtn->setFixedSize(32, 32);
    m_pHorizontalLayout2->addWidget(m_pDetailBtn);

    m_pScrollArea->setWidget(m_pScrollAreaWidgetContents);
    m_pGridLayout->addWidget(m_pScrollArea, 0, 0);

    setWindowTitle(QCoreApplication::translate("CPageTabWidget", "CPageTabWidget"));
    m_pAddPageBtn->setText(QString());
    m_pDetailBtn->setText(QString());
    // The pictures come from the editor's style sheet.
    m_pAddPageBtn->setToolTip(tr("Add page"));
    m_pDetailBtn->setToolTip(tr("All pages"));
}

int CPageTabWidget::insertTab(int iIndex, const QString& strText)
{
    if (!m_pTabBar)
        return -1;
    const int iInserted = m_pTabBar->insertTab(iIndex, strText);
    m_pTabBar->setTabToolTip(iInserted, strText);
    // The close button is a widget of its own: it draws its cross with the tabs' style.
    if (QWidget* pClose = m_pTabBar->tabButton(iInserted, QTabBar::RightSide)) {
        pClose->setStyle(m_pTabStyle.get());
        pClose->setToolTip(tr("Close page"));
    }
    // addAction appends, so action i matches tab i only while tabs are inserted at the end.
    QAction* pAction = m_pPageMenu->addAction(strText);
    pAction->setCheckable(true);
    connect(pAction, &QAction::triggered, this, &CPageTabWidget::onMenuClicked);
    updateTabBarWidth();
    return iIndex;
}

void CPageTabWidget::removeTab(int iIndex)
{
    if (!m_pTabBar)
        return;
    m_pTabBar->removeTab(iIndex);
    updateTabBarWidth();
    const QList<QAction*> actions = m_pPageMenu->actions();
    if (iIndex >= 0 && iIndex < actions.size()) {
        // removeAction merely detaches the action, which the menu still owns, hence the delete.
        // The list is a copy, so the index still names the same action afterwards.
        m_pPageMenu->removeAction(actions.at(iIndex));
        delete actions.at(iIndex);
    }
}

void CPageTabWidget::setTabText(int iIndex, const QString& strText)
{
    if (!m_pTabBar)
        return;
    m_pTabBar->setTabText(iIndex, strText);
    // The tool tip keeps the full name readable where the fixed tab width elides it.
    m_pTabBar->setTabToolTip(iIndex, strText);
    const QList<QAction*> actions = m_pPageMenu->actions();
    if (iIndex >= 0 && iIndex < actions.size())
        actions.at(iIndex)->setText(strText);
}

int CPageTabWidget::currentIndex() const
{
    return m_pTabBar ? m_pTabBar->currentIndex() : -1;
}

void CPageTabWidget::setCurrentIndex(int iIndex)
{
    if (m_pTabBar)
        m_pTabBar->setCurrentIndex(iIndex);
}

void CPageTabWidget::updateTabBarWidth()
{
    if (!m_pTabBar)
        return;
    // With 500 available, three tabs ask for 3 * 144 = 432 and get it. Four ask for 576, so the
    // bar gets 500 / 144 = 3 whole tabs, again 432, and the page menu button appears. Until the
    // first show the available width is 0 and the bar gets width 0.
    const int iHintWidth = m_pTabBar->sizeHint().width();
    if (iHintWidth < m_iAvailableWidth) {
        m_pTabBar->setFixedWidth(iHintWidth);
        m_pDetailBtn->hide();
    } else {
        m_pTabBar->setFixedWidth(m_iAvailableWidth / CPageTabBar::TabWidth * CPageTabBar::TabWidth);
        m_pDetailBtn->show();
    }
}

// A scroll area 564 wide leaves 564 - 32 - 32 = 500. Counting the hidden button too means that
// showing or hiding it cannot change the result and flip the decision back.
void CPageTabWidget::updateAvailableWidth()
{
    // The page menu button counts also while hidden.
    m_iAvailableWidth = m_pScrollArea->width() - m_pAddPageBtn->width() - m_pDetailBtn->width();
    updateTabBarWidth();
}

void CPageTabWidget::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    // Resizes that arrive before the first show are skipped; this first measurement makes up for
    // them.
    if (!m_bFirstShowPending)
        return;
    m_bFirstShowPending = false;
    updateAvailableWidth();
}

void CPageTabWidget::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    if (!m_bFirstShowPending)
        updateAvailableWidth();
}

void CPageTabWidget::onCurrentTabChanged(int iIndex)
{
    // An index of -1, sent when the last tab goes, clears the marks.
    const QList<QAction*> actions = m_pPageMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions.at(i)->setChecked(i == iIndex);
    emit signalCurrentTabChanged(iIndex);
}

void CPageTabWidget::onTabMoved(int iFrom, int iTo)
{
    // A list move, so a move over several places (a programmatic moveTab)
    // keeps action i with tab i as well as a drag's neighbour steps do.
    const QList<QAction*> actions = m_pPageMenu->actions();
    if (iFrom >= 0 && iTo >= 0 && iFrom < actions.size() && iTo < actions.size() && iFrom != iTo) {
        QAction* pMoved = actions.at(iFrom);
        QList<QAction*> reordered = actions;
        // Moving A from 0 to 2 in A B C D gives B C A D, so A is inserted before D. For a move to
        // the last place there is no next action, and the null pointer appends.
        reordered.move(iFrom, iTo);
        m_pPageMenu->removeAction(pMoved);
        const int iNext = reordered.indexOf(pMoved) + 1;
        m_pPageMenu->insertAction(iNext < reordered.size() ? reordered.at(iNext) : nullptr, pMoved);
    }
    emit signalTabMoved(iFrom, iTo);
}

void CPageTabWidget::onMenuClicked()
{
    auto* pAction = qobject_cast<QAction*>(sender());
    if (!pAction)
        return;
    // Looked up at click time, so moved or removed pages need no new connection.
    const int iIndex = m_pPageMenu->actions().indexOf(pAction);
    if (iIndex >= 0 && iIndex != currentIndex())
        setCurrentIndex(iIndex);
    else if (iIndex >= 0)
        pAction->setChecked(true); // triggering unchecked the current page's mark
}

} // namespace Canvasmith
