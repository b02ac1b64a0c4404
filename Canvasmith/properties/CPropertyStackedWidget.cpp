/*
 * Switches the property area between the page pane and the window pane, following the selection of
 * the bound page. The page's signals drive it: an empty selection shows stack index 0, otherwise
 * the first selected window is bound to the window pane and index 1 is shown. The last reported
 * selection is kept, so that a change to the displayed window can be told from a change to
 * another. A button beside the stack folds it away.
 */
#include "properties/CPropertyStackedWidget.h"

#include "model/CPageDataContainer.h"
#include "properties/CPagePropertyWidget.h"
#include "properties/CWindowPropertyWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

namespace Canvasmith {

CPropertyStackedWidget::CPropertyStackedWidget(QWidget* pParent) : QWidget(pParent)
{
    setupUi();
    m_pCollapseButton->setCheckable(true);
    connect(m_pCollapseButton, SIGNAL(clicked()), this, SLOT(onCollapseButtonClicked()));
}

CPropertyStackedWidget::~CPropertyStackedWidget() = default;

void CPropertyStackedWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CPropertyStackedWidget"));
    resize(319, 625);
    m_pHorizontalLayout = new QHBoxLayout(this);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(0, 0, 0, 0);

    m_pCollapseButton = new QToolButton(this);
    m_pCollapseButton->setObjectName(QStringLiteral("collapseButton"));
    m_pCollapseButton->setMinimumSize(9, 60);
    m_pCollapseButton->setMaximumSize(9, 60);
    m_pCollapseButton->setCheckable(true);
    m_pCollapseButton->setArrowType(Qt::RightArrow);
    m_pCollapseButton->setStyleSheet(
        QStringLiteral("QToolButton#collapseButton { background-color: #3A3D42; border: none; }"
                       "QToolButton#collapseButton:hover { background-color: #4A4E54; }"));
    m_pHorizontalLayout->addWidget(m_pCollapseButton);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pStackedWidget->setMinimumSize(0, 0);
    m_pStackedWidget->setMaximumSize(16777215, 16777215);
    // Created without a parent; addWidget hands both panes to the stack, and the order of the two
    // calls fixes the indexes used elsewhere in the class: 0 for the page, 1 for a window.
    m_pPagePropertyWidget = new CPagePropertyWidget();
    m_pPagePropertyWidget->setObjectName(QStringLiteral("pagePropertyWidget"));
    m_pStackedWidget->addWidget(m_pPagePropertyWidget);
    m_pWindowPropertyWidget = new CWindowPropertyWidget();
    m_pWindowPropertyWidget->setObjectName(QStringLiteral("windowPropertyWidget"));
    m_pStackedWidget->addWidget(m_pWindowPropertyWidget);
    m_pHorizontalLayout->addWidget(m_pStackedWidget);

    retranslateUi();
    m_pStackedWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
}

void CPropertyStackedWidget::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("CPropertyStackedWidget", "CPropertyStackedWidget"));
    m_pCollapseButton->setText(QString());
}

void CPropertyStackedWidget::setCurrentIndex(int iIndex)
{
    m_pStackedWidget->setCurrentIndex(iIndex);
}

void CPropertyStackedWidget::setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage)
{
    // Tested before the old page is disconnected, so an expired page changes nothing and the old
    // one stays bound.
    const auto pNewPage = pPage.lock();
    if (!pNewPage)
        return;
    // Stops the previous page from switching panes, and keeps signals from arriving twice when the
    // same page is set again.
    if (const auto pOldPage = m_pPageDataContainer.lock())
        QObject::disconnect(pOldPage.get(), nullptr, this, nullptr);
    m_pPageDataContainer = pPage;
    m_pPagePropertyWidget->setPageInfoDataContainer(pNewPage->getPageInfoDataContainer());
    connect(pNewPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
            &CPropertyStackedWidget::onSelectedWindowChanged);
    connect(pNewPage.get(), &CPageDataContainer::signalChangeToOtherWindow, this,
            &CPropertyStackedWidget::onChangeToOtherWindow);
    setCurrentIndex(0);
}

void CPropertyStackedWidget::onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex)
{
    m_vsSelectedWindowIndex = vsSelectedWindowIndex;
    if (m_vsSelectedWindowIndex.empty()) {
        setCurrentIndex(0);
        return;
    }
    if (m_pPageDataContainer.expired())
        return;
    // Of several windows only the first is shown: {2, 5} binds window 2. Binding precedes the
    // switch, so the pane is loaded before it appears.
    bindWindow(m_vsSelectedWindowIndex.front());
    setCurrentIndex(1);
}

void CPropertyStackedWidget::onChangeToOtherWindow(int iWindowIndex, Datacourt::ProgramWindowType::Type)
{
    // The pane reads the new type from the model itself.
    if (m_vsSelectedWindowIndex.empty() || m_vsSelectedWindowIndex.front() != iWindowIndex)
        return;
    // Binds again under the same index, so the pane loads the changed window. With {2, 5}
    // selected, a change to window 5 has already returned above.
    bindWindow(iWindowIndex);
}

void CPropertyStackedWidget::bindWindow(int iWindowIndex)
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!pPage)
        return;
    std::weak_ptr<CWindowDataContainer> window;
    pPage->getWindowDataContainerByIndex(window, iWindowIndex);
    // When the index yields no window, the pane stays on the one it had.
    if (!window.expired())
        m_pWindowPropertyWidget->setWindowDataContainer(window);
}

void CPropertyStackedWidget::onCollapseButtonClicked()
{
    // A clicked checkable button has already toggled, so checked means that this click folds the
    // stack. The button sits outside the stack and stays visible to unfold it.
    const bool bCollapsed = m_pCollapseButton->isChecked();
    m_pStackedWidget->setVisible(!bCollapsed);
    m_pCollapseButton->setArrowType(bCollapsed ? Qt::LeftArrow : Qt::RightArrow);
}

} // namespace Canvasmith
