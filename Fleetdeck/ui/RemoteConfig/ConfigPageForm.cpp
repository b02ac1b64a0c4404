/*
 * Each builder creates one piece of a page's form, gives it a fixed or passed object name, by
 * which style sheets and findChild can reach it, and returns it for the caller to place. Widgets
 * are children of the page and are deleted with it. The grid is installed on the page at once,
 * while the terminal column is a loose layout that the caller still has to add to another.
 */
#include "ConfigPageForm.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Fleetdeck {

QGridLayout* makePageGrid(const char* szObjectName, QWidget* pPage)
{
    // Constructing the layout with the page makes it the page's top-level layout. Qt allows one
    // per widget, so this is called once for a page and before other layouts are nested.
    auto* pGrid = new QGridLayout(pPage);
    pGrid->setObjectName(QString::fromLatin1(szObjectName));
    pGrid->setSpacing(6);
    pGrid->setContentsMargins(11, 11, 11, 11);
    return pGrid;
}

Loomkit::CComboBox* makeZoneBox(QWidget* pPage)
{
    auto* pBox = new Loomkit::CComboBox(pPage);
    pBox->setObjectName(QStringLiteral("m_selectTimeCombox"));
    pBox->setFixedSize(240, 32);
    return pBox;
}

QLabel* makePageTitle(const QString& strText, QWidget* pPage)
{
    auto* pTitle = new QLabel(strText, pPage);
    pTitle->setObjectName(QStringLiteral("m_titleText"));
    // This is a copy of the label's font; the changes take effect only through setFont.
    QFont font = pTitle->font();
    font.setBold(true);
    font.setWeight(75);
    pTitle->setFont(font);
    pTitle->setMaximumHeight(25);
    return pTitle;
}

QFrame* makeTitleLine(QWidget* pPage)
{
    auto* pLine = new QFrame(pPage);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setStyleSheet(QStringLiteral("border-top: 1px solid #404040;\nborder-bottom: 0px; \n"));
    return pLine;
}

QLabel* makeFieldLabel(const char* szObjectName, const QString& strText, QWidget* pPage)
{
    auto* pLabel = new QLabel(strText, pPage);
    pLabel->setObjectName(QString::fromLatin1(szObjectName));
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// Both pointer arguments are outputs: whatever they held is overwritten with the new widgets,
// which the page owns.
QVBoxLayout* makeTerminalListColumn(QWidget* pPage, Loomkit::CFancyLineEdit*& pSearch,
                                    Loomkit::CFilterTreeView*& pTerminals)
{
    // Created without a parent because the page's own layout is a separate one; adding the column
    // to that layout hands over its ownership.
    auto* pColumn = new QVBoxLayout();
    pColumn->setObjectName(QStringLiteral("verticalLayout"));
    pColumn->setSpacing(0);
    pSearch = new Loomkit::CFancyLineEdit(pPage);
    pSearch->setObjectName(QStringLiteral("m_lineEditQueryFliter"));
    pSearch->setFixedSize(420, 32);
    pColumn->addWidget(pSearch);
    pTerminals = new Loomkit::CFilterTreeView(pPage);
    pTerminals->setObjectName(QStringLiteral("m_treeViewSelectDevices"));
    pTerminals->setFixedSize(420, 266);
    pColumn->addWidget(pTerminals);
    // The expanding spacer takes the spare height, so the two fixed-size widgets stay together at
    // the top.
    pColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return pColumn;
}

} // namespace Fleetdeck
