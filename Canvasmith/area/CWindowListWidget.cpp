/*
 * Builds the panel's widgets in code and passes the real work on to its two lists. The constructor
 * lets setupUi create the children, then connects the collapse button and hands the play-item list
 * to the window list. From then on the window list fills its neighbour directly and the panel is
 * not involved. Binding a page therefore goes through the window list alone, while clearing has to
 * reach both lists.
 */
#include "area/CWindowListWidget.h"

#include "area/CProgramWindowListDelegate.h"
#include "area/CProgramWindowListWidget.h"
#include "properties/CPlayItemListWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

constexpr int kVisibleRows = 8;

} // namespace

CWindowListWidget::CWindowListWidget(QWidget* pParent) : QWidget(pParent)
{
    // Must come first: the lines below use the button and both lists, which are null until setupUi
    // has created them.
    setupUi();
    m_pCollapseButton->setCheckable(true);
    // Qt emits clicked after the button has changed its checked state, so the slot reads the new
    // state. A setChecked call from code does not emit it and would leave the content as it was.
    connect(m_pCollapseButton, &QToolButton::clicked, this, &CWindowListWidget::onCollapseButtonClicked);
    m_pProgramWindowListWidget->setPlayItemListWidget(m_pPlayItemListWidget);
}

// Nothing to delete by hand: the widgets have Qt parents, and layouts and spacers belong to the
// layout or widget they were added to.
CWindowListWidget::~CWindowListWidget() = default;

void CWindowListWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CWindowListWidget"));
    resize(494, 125);
    m_pVerticalLayout4 = new QVBoxLayout(this);
    m_pVerticalLayout4->setObjectName(QStringLiteral("verticalLayout_4"));
    m_pVerticalLayout4->setSpacing(0);
    m_pVerticalLayout4->setContentsMargins(0, 0, 0, 0);

    m_pHorizontalLayout2 = new QHBoxLayout();
    m_pHorizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pHorizontalLayout2->setSpacing(0);
    // This spacer and its equal on the other side of the button share the spare width, which keeps
    // the fixed 60-pixel button centred.
    m_pHorizontalLayout2->addItem(new QSpacerItem(40, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCollapseButton = new QToolButton(this);
    m_pCollapseButton->setObjectName(QStringLiteral("collapseButton"));
    m_pCollapseButton->setFixedSize(60, 9);
    m_pCollapseButton->setCheckable(true);
    m_pHorizontalLayout2->addWidget(m_pCollapseButton);
    m_pHorizontalLayout2->addItem(new QSpacerItem(40, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pVerticalLayout4->addLayout(m_pHorizontalLayout2);

    m_pWidget = new QWidget(this);
    m_pWidget->setObjectName(QStringLiteral("widget"));
    m_pVerticalLayout3 = new QVBoxLayout(m_pWidget);
    m_pVerticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    m_pVerticalLayout3->setSpacing(0);
    m_pVerticalLayout3->setContentsMargins(0, 0, 0, 0);
    m_pWindowListTitle = new QLabel(m_pWidget);
    m_pWindowListTitle->setObjectName(QStringLiteral("windowListTitle"));
    m_pWindowListTitle->setFixedHeight(20);
    m_pVerticalLayout3->addWidget(m_pWindowListTitle);
    m_pHorizontalLine = new QFrame(m_pWidget);
    m_pHorizontalLine->setObjectName(QStringLiteral("horizontalLine"));
    m_pHorizontalLine->setFrameShape(QFrame::HLine);
    m_pHorizontalLine->setFrameShadow(QFrame::Sunken);
    m_pHorizontalLine->setFixedHeight(1);
    m_pVerticalLayout3->addWidget(m_pHorizontalLine);
    m_pViewContainerWidget = new QWidget(m_pWidget);
    m_pViewContainerWidget->setObjectName(QStringLiteral("viewContainerWidget"));
    m_pHorizontalLayout = new QHBoxLayout(m_pViewContainerWidget);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pProgramWindowListWidget = new CProgramWindowListWidget(m_pViewContainerWidget);
    m_pProgramWindowListWidget->setObjectName(QStringLiteral("programWindowListWidget"));
    m_pHorizontalLayout->addWidget(m_pProgramWindowListWidget);
    m_pVerticalLine = new QFrame(m_pViewContainerWidget);
    m_pVerticalLine->setObjectName(QStringLiteral("verticalLine"));
    m_pVerticalLine->setFrameShape(QFrame::VLine);
    m_pVerticalLine->setFrameShadow(QFrame::Sunken);
    m_pVerticalLine->setFixedWidth(1);
    m_pHorizontalLayout->addWidget(m_pVerticalLine);
    m_pPlayItemListWidget = new CPlayItemListWidget(m_pViewContainerWidget);
    m_pPlayItemListWidget->setObjectName(QStringLiteral("playItemListWidget"));
    m_pHorizontalLayout->addWidget(m_pPlayItemListWidget);
    m_pVerticalLayout3->addWidget(m_pViewContainerWidget);
    m_pVerticalLayout3->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pVerticalLayout4->addWidget(m_pWidget);
    // Room for eight windows without scrolling.
    const int iListHeight =
        kVisibleRows * CProgramWindowListDelegate::RowHeight + 2 * m_pProgramWindowListWidget->frameWidth();
    m_pViewContainerWidget->setFixedHeight(iListHeight);
    m_pWidget->setFixedHeight(m_pWindowListTitle->height() + m_pHorizontalLine->height() + iListHeight + 2);

    setWindowTitle(QCoreApplication::translate("CWindowListWidget", "CWindowListWidget"));
    m_pWindowListTitle->setText(QCoreApplication::translate("CWindowListWidget", "Window List"));
}

void CWindowListWidget::clear()
{
    // The window list declares no clear of its own, so this is QListWidget's: it removes the rows
    // but does not unbind the page model. Going by that list's header, binding the same page again
    // afterwards needs bForce.
    m_pProgramWindowListWidget->clear();
    m_pPlayItemListWidget->clear();
}

void CWindowListWidget::setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage, bool bForce)
{
    m_pProgramWindowListWidget->setPageDataContainer(pPage, bForce);
}

void CWindowListWidget::onCollapseButtonClicked()
{
    // The button sits in the outer layout, not in m_pWidget, so it stays reachable while title and
    // lists are hidden.
    m_pWidget->setVisible(!m_pCollapseButton->isChecked());
}

} // namespace Canvasmith
