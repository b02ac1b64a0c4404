/*
 * Builds the widget tree of the program area once and keeps plain pointers to its parts in public
 * members, so that the area can wire them up afterwards. setupUi lays out a two-column grid:
 * toolbar, tab strip, centre area and a bottom slot stacked on the left, one tall slot on the
 * right. Two helpers create the repeated tool buttons and separator lines, and retranslateUi runs
 * last because it dereferences the finished widgets. Qt's object tree under the widget given to
 * setupUi owns the result, so the form deletes nothing itself.
 */
#include "area/CProgramAreaForm.h"

#include "area/CPageTabWidget.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CToolPushButton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

// Appends the button to the layout itself, so the order of the calls in setupUi is the order on
// the toolbar.
Loomkit::CIconToolButton* toolButton(QWidget* pParent, QHBoxLayout* pLayout, const char* pszName)
{
    auto* pButton = new Loomkit::CIconToolButton(pParent);
    pButton->setObjectName(QLatin1String(pszName));
    pButton->setFixedSize(24, 24);
    pLayout->addWidget(pButton);
    return pButton;
}

// Unlike toolButton this does not place the line: the caller adds it, since line_5 goes into
// another layout than the toolbar's separators.
QFrame* verticalLine(QWidget* pParent, const char* pszName)
{
    auto* pLine = new QFrame(pParent);
    pLine->setObjectName(QLatin1String(pszName));
    pLine->setFrameShape(QFrame::VLine);
    pLine->setFrameShadow(QFrame::Sunken);
    return pLine;
}

} // namespace

// Must run before a member is used, as each is null until then, and once per widget: a QWidget
// takes a single layout, so a second grid would not be installed.
void CProgramAreaForm::setupUi(QWidget* pArea)
{
    if (pArea->objectName().isEmpty())
        pArea->setObjectName(QStringLiteral("CProgramArea"));
    pArea->resize(895, 529);
    gridLayout = new QGridLayout(pArea);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    widget = new QWidget(pArea);
    widget->setObjectName(QStringLiteral("widget"));
    horizontalLayout_2 = new QHBoxLayout(widget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(4);
    // With 24-pixel buttons and spacing 4 the first three buttons start at x = 7, 35 and 63; the
    // margins 3 and 4 make the row at least 31 pixels high.
    horizontalLayout_2->setContentsMargins(7, 3, 5, 4);
    textWindowBtn = toolButton(widget, horizontalLayout_2, "textWindowBtn");
    emptyWindowBtn = toolButton(widget, horizontalLayout_2, "emptyWindowBtn");
    buttonWindowBtn = toolButton(widget, horizontalLayout_2, "buttonWindowBtn");
    line = verticalLine(widget, "line");
    line->setFixedHeight(20);
    horizontalLayout_2->addWidget(line);
    alignLeftBtn = toolButton(widget, horizontalLayout_2, "alignLeftBtn");
    alignCenterBtn = toolButton(widget, horizontalLayout_2, "alignCenterBtn");
    alignRightBtn = toolButton(widget, horizontalLayout_2, "alignRightBtn");
    alignTopBtn = toolButton(widget, horizontalLayout_2, "alignTopBtn");
    alignMiddleBtn = toolButton(widget, horizontalLayout_2, "alignMiddleBtn");
    alignBottomBtn = toolButton(widget, horizontalLayout_2, "alignBottomBtn");
    line_2 = verticalLine(widget, "line_2");
    horizontalLayout_2->addWidget(line_2);
    undoBtn = toolButton(widget, horizontalLayout_2, "undoBtn");
    redoBtn = toolButton(widget, horizontalLayout_2, "redoBtn");
    line_3 = verticalLine(widget, "line_3");
    horizontalLayout_2->addWidget(line_3);
    displayActualSizeBtn = toolButton(widget, horizontalLayout_2, "displayActualSizeBtn");
    displayByWindowSizeBtn = toolButton(widget, horizontalLayout_2, "displayByWindowSizeBtn");
    line_4 = verticalLine(widget, "line_4");
    horizontalLayout_2->addWidget(line_4);
    autoAdsorptionCheckBox = new Loomkit::CCheckBox(widget);
    autoAdsorptionCheckBox->setObjectName(QStringLiteral("autoAdsorptionCheckBox"));
    horizontalLayout_2->addWidget(autoAdsorptionCheckBox);
    // Takes the spare width and so pushes the preview and template buttons to the far end.
    horizontalLayout_2->addItem(new QSpacerItem(141, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    previewBtn = new Loomkit::CToolPushButton(widget);
    previewBtn->setObjectName(QStringLiteral("previewBtn"));
    previewBtn->setFixedSize(120, 24);
    horizontalLayout_2->addWidget(previewBtn);
    saveToTemplateBtn = toolButton(widget, horizontalLayout_2, "saveToTemplateBtn");
    gridLayout->addWidget(widget, 0, 0);

    pageTabWidget = new CPageTabWidget(pArea);
    pageTabWidget->setObjectName(QStringLiteral("pageTabWidget"));
    gridLayout->addWidget(pageTabWidget, 1, 0);

    centerWidget = new QWidget(pArea);
    centerWidget->setObjectName(QStringLiteral("centerWidget"));
    gridLayout->addWidget(centerWidget, 2, 0);
    // No other row has a stretch factor, so extra height goes to the centre area.
    gridLayout->setRowStretch(2, 1);

    bottomLayout = new QVBoxLayout();
    bottomLayout->setObjectName(QStringLiteral("bottomLayout"));
    gridLayout->addLayout(bottomLayout, 3, 0);

    rightLayout = new QHBoxLayout();
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setSpacing(0);
    // -1 leaves a margin unset for Qt to choose; the left one is forced to 0 so that line_5
    // touches the left column.
    rightLayout->setContentsMargins(0, -1, -1, -1);
    line_5 = verticalLine(pArea, "line_5");
    line_5->setFixedWidth(1);
    rightLayout->addWidget(line_5);
    // Row 0, column 1, four rows high: the right slot runs beside everything from the toolbar to
    // the bottom layout.
    gridLayout->addLayout(rightLayout, 0, 1, 4, 1);

    retranslateUi(pArea);
}

void CProgramAreaForm::retranslateUi(QWidget* pArea)
{
    // The form is no QObject and has no tr() of its own, so the lambda fixes the translation
    // context.
    const auto tr = [](const char* pszText) { return QCoreApplication::translate("CProgramArea", pszText); };
    pArea->setWindowTitle(tr("Form"));
    textWindowBtn->setToolTip(tr("text window"));
    emptyWindowBtn->setToolTip(tr("empty window"));
    buttonWindowBtn->setToolTip(tr("button window"));
    alignLeftBtn->setToolTip(tr("align left"));
    alignCenterBtn->setToolTip(tr("align center"));
    alignRightBtn->setToolTip(tr("align right"));
    alignTopBtn->setToolTip(tr("align top"));
    alignMiddleBtn->setToolTip(tr("align middle"));
    alignBottomBtn->setToolTip(tr("align bottom"));
    undoBtn->setToolTip(tr("undo"));
    redoBtn->setToolTip(tr("redo"));
    displayActualSizeBtn->setToolTip(tr("ActualSize"));
    displayByWindowSizeBtn->setToolTip(tr("WindowSize"));
    autoAdsorptionCheckBox->setText(tr("Automatic Adsorption"));
    previewBtn->setToolTip(tr("preview"));
    previewBtn->setText(tr("preview"));
}

} // namespace Canvasmith
