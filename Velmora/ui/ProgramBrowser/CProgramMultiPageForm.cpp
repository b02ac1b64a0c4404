/*
 * Builds the widget tree of a paged program browser and sets its texts. setupUi stacks a toolbar
 * (delete button, filters, display mode button) above a lower frame that holds the program table
 * and a bar of page controls. It stores the widgets in members as it creates them, then calls
 * retranslateUi, which writes through those members and so must not run before them. Widgets are
 * handed to Qt parents, so they are destroyed with the widget passed in. What the buttons and
 * filters do is left to that widget, which can reach them through the members or by object name.
 */
#include "ui/ProgramBrowser/CProgramMultiPageForm.h"

#include <Datacourt/CTableViewWithStatus.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CToolPushButton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>

#include <algorithm>

namespace Velmora {

namespace {

// Qt's own default for a widget's maximum size, so using it as a maximum sets no limit.
const int kUnbounded = QWIDGETSIZE_MAX;

// The style sheet of a page button: no border, its picture, another when disabled.
QString pageButtonStyle(const QString& strName, const QString& strImage)
{
    // For the name "homePageBtn" and the image "Page_home", the normal state shows Page_home.png
    // and the disabled state Page_home_dis.png. Both pictures must therefore exist in the
    // resources under these names.
    return QStringLiteral("QToolButton#%1\n{\n    border:none;\n    image: url(:/VLM/Images/Common/%2.png);\n}\n\n"
                          "QToolButton#%1:disabled\n{\n    image: url(:/VLM/Images/Common/%2_dis.png);\n}\n")
        .arg(strName, strImage);
}

// Makes one button of the page bar. The caller still has to add it to a layout.
Loomkit::CIconToolButton* pageButton(QWidget* pParent, const char* szName, const char* szImage)
{
    auto* pButton = new Loomkit::CIconToolButton(pParent);
    // The style sheet selects by this object name, so both must come from the same szName; with a
    // different name the button would show no picture.
    pButton->setObjectName(QString::fromLatin1(szName));
    pButton->setFixedSize(24, 24);
    pButton->setStyleSheet(pageButtonStyle(QString::fromLatin1(szName), QString::fromLatin1(szImage)));
    return pButton;
}

} // namespace

// Meant to run once on a widget that has no layout yet. Parts are created from the outside in and
// from left to right, because the order of the addWidget and addItem calls is the order on screen.
void CProgramMultiPageForm::setupUi(QWidget* pWidget)
{
    // A name the caller has chosen is kept.
    if (pWidget->objectName().isEmpty())
        pWidget->setObjectName(QStringLiteral("CProgramMultiPageWidget"));
    // Just a starting size; the layouts fit the contents to whatever size the widget gets later.
    pWidget->resize(1254, 400);
    verticalLayout_2 = new QVBoxLayout(pWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    topFrame = new QFrame(pWidget);
    topFrame->setObjectName(QStringLiteral("topFrame"));
    // Equal minimum and maximum heights pin the toolbar at 48 pixels while its width stays free.
    topFrame->setMinimumSize(0, 48);
    topFrame->setMaximumSize(kUnbounded, 48);
    topFrame->setFrameShape(QFrame::StyledPanel);
    topFrame->setFrameShadow(QFrame::Raised);
    horizontalLayout_2 = new QHBoxLayout(topFrame);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->setContentsMargins(0, 0, 16, 0);
    deleteButton = new Loomkit::CToolPushButton(topFrame);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setFixedSize(96, 32);
    deleteButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    horizontalLayout_2->addWidget(deleteButton);
    // Takes up spare width, which keeps the delete button at the left edge and the filters towards
    // the right.
    horizontalLayout_2->addItem(new QSpacerItem(435, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label = new QLabel(topFrame);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedHeight(32);
    horizontalLayout_2->addWidget(label);
    resolutionComboBox = new Loomkit::CComboBox(topFrame);
    resolutionComboBox->setObjectName(QStringLiteral("resolutionComboBox"));
    // Narrower than the other boxes (its longest word is "VerticalScreen"), so
    // that the whole dates of the time range fit the toolbar at 1366 x 768.
    resolutionComboBox->setMinimumSize(170, 32);
    // The box may grow wider than 170, but its height stays at 32 like the controls beside it.
    resolutionComboBox->setMaximumSize(kUnbounded, 32);
    horizontalLayout_2->addWidget(resolutionComboBox);
    horizontalLayout_2->addItem(new QSpacerItem(22, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    label_2 = new QLabel(topFrame);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setFixedHeight(32);
    horizontalLayout_2->addWidget(label_2);
    modTimeEdit = new Loomkit::CRangeDateTimeEdit(topFrame);
    modTimeEdit->setObjectName(QStringLiteral("modTimeEdit"));
    // The filter picks whole days.
    modTimeEdit->SetDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // 240 wide, or wider where the font needs it for both dates whole.
    modTimeEdit->setFixedSize(std::max(240, modTimeEdit->sizeHint().width()), 32);
    horizontalLayout_2->addWidget(modTimeEdit);
    // The Minimum policy lets this gap grow beyond 22 pixels, unlike the Fixed gap before the time
    // label.
    horizontalLayout_2->addItem(new QSpacerItem(22, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    searchBox = new Loomkit::CSearchLineEdit(topFrame);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setMinimumSize(240, 32);
    searchBox->setMaximumSize(kUnbounded, 32);
    horizontalLayout_2->addWidget(searchBox);
    pushButtonReset = new Loomkit::CSecondaryButton(topFrame);
    pushButtonReset->setObjectName(QStringLiteral("pushButtonReset"));
    pushButtonReset->setFixedSize(96, 32);
    horizontalLayout_2->addWidget(pushButtonReset);
    displayModeBtn = new Loomkit::CIconToolButton(topFrame);
    displayModeBtn->setObjectName(QStringLiteral("displayModeBtn"));
    displayModeBtn->setFixedSize(24, 24);
    horizontalLayout_2->addWidget(displayModeBtn);
    verticalLayout_2->addWidget(topFrame);

    bottomFrame = new QFrame(pWidget);
    bottomFrame->setObjectName(QStringLiteral("bottomFrame"));
    bottomFrame->setFrameShape(QFrame::StyledPanel);
    bottomFrame->setFrameShadow(QFrame::Raised);
    verticalLayout = new QVBoxLayout(bottomFrame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(bottomFrame);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Created without a parent; the stacked widget takes ownership when the page is added below.
    programTableWidget = new QWidget();
    programTableWidget->setObjectName(QStringLiteral("programTableWidget"));
    gridLayout = new QGridLayout(programTableWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    programTableView = new Datacourt::CTableViewWithStatus(programTableWidget);
    programTableView->setObjectName(QStringLiteral("programTableView"));
    gridLayout->addWidget(programTableView, 0, 0);
    // The first page added gets index 0, the one selected at the end of setupUi. Further pages can
    // be added behind it without changing that.
    stackedWidget->addWidget(programTableWidget);
    verticalLayout->addWidget(stackedWidget);

    pageControlFrame = new QFrame(bottomFrame);
    pageControlFrame->setObjectName(QStringLiteral("pageControlFrame"));
    // Pinned at 46 pixels high, so extra height in the lower frame goes to the table above.
    pageControlFrame->setMinimumSize(0, 46);
    pageControlFrame->setMaximumSize(kUnbounded, 46);
    horizontalLayout_5 = new QHBoxLayout(pageControlFrame);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(6);
    horizontalLayout_5->setContentsMargins(16, 0, 16, 0);

    // This inner layout gets its parent from addLayout further down. Its widgets are created on
    // pageControlFrame directly, which is where that layout ends up.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    sumLabel = new QLabel(pageControlFrame);
    sumLabel->setObjectName(QStringLiteral("sumLabel"));
    horizontalLayout->addWidget(sumLabel);
    itemPerPageComboBox = new Loomkit::CComboBox(pageControlFrame);
    itemPerPageComboBox->setObjectName(QStringLiteral("itemPerPageComboBox"));
    itemPerPageComboBox->setFixedWidth(80);
    itemPerPageComboBox->setMinimumHeight(32);
    horizontalLayout->addWidget(itemPerPageComboBox);
    horizontalLayout_5->addLayout(horizontalLayout);
    // Separates the item count and page size on the left from the page buttons and page number on
    // the right.
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(16);
    // The names given here equal the member names, so a button can be found by either.
    homePageBtn = pageButton(pageControlFrame, "homePageBtn", "Page_home");
    previousPageBtn = pageButton(pageControlFrame, "previousPageBtn", "Page_prev");
    nextPageBtn = pageButton(pageControlFrame, "nextPageBtn", "Page_next");
    lastPageBtn = pageButton(pageControlFrame, "lastPageBtn", "Page_end");
    for (QWidget* pButton : {static_cast<QWidget*>(homePageBtn), static_cast<QWidget*>(previousPageBtn),
                             static_cast<QWidget*>(nextPageBtn), static_cast<QWidget*>(lastPageBtn)})
        horizontalLayout_3->addWidget(pButton);
    horizontalLayout_5->addLayout(horizontalLayout_3);

    // Forms the group "Go", input field, "/" in reading order, with totalPageLabel closing it.
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(8);
    goLabel = new QLabel(pageControlFrame);
    goLabel->setObjectName(QStringLiteral("goLabel"));
    horizontalLayout_4->addWidget(goLabel);
    pageNumberEdit = new Loomkit::CLineEdit(pageControlFrame);
    pageNumberEdit->setObjectName(QStringLiteral("pageNumberEdit"));
    pageNumberEdit->setFixedSize(72, 32);
    pageNumberEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_4->addWidget(pageNumberEdit);
    totalPageLabel = new QLabel(pageControlFrame);
    totalPageLabel->setObjectName(QStringLiteral("totalPageLabel"));
    horizontalLayout_4->addWidget(totalPageLabel);
    horizontalLayout_5->addLayout(horizontalLayout_4);
    verticalLayout->addWidget(pageControlFrame);
    verticalLayout_2->addWidget(bottomFrame);

    // Comes after the last widget is created, because the texts are written through the member
    // pointers without a null check.
    retranslateUi(pWidget);
    stackedWidget->setCurrentIndex(0);
    // Connects slots of pWidget named on_<object name>_<signal>, so a slot on_deleteButton_clicked
    // would be tied to deleteButton. It searches the children that exist now, so it has to follow
    // their creation and naming.
    QMetaObject::connectSlotsByName(pWidget);
}

// Can be called again after a language change, provided setupUi has run. It also puts sumLabel
// back to "0" and totalPageLabel back to "/", so a caller showing real counts must write them
// again afterwards.
void CProgramMultiPageForm::retranslateUi(QWidget* pWidget)
{
    // The context string is part of the lookup key: translation files must list these texts under
    // "CProgramMultiPageWidget", not under the name of this class.
    const auto tr = [](const char* szText) { return QCoreApplication::translate("CProgramMultiPageWidget", szText); };
    pWidget->setWindowTitle(tr("CProgramMultiPageWidget"));
    deleteButton->setText(tr("Delete"));
    label->setText(tr("Program Resolution"));
    label_2->setText(tr("Mod Time"));
    pushButtonReset->setText(tr("Reset"));
    // No text, as the button is only 24 by 24 pixels.
    displayModeBtn->setText(QString());
    sumLabel->setText(tr("0"));
    homePageBtn->setToolTip(tr("Home Page"));
    previousPageBtn->setToolTip(tr("Previous"));
    nextPageBtn->setToolTip(tr("Next"));
    lastPageBtn->setToolTip(tr("Last Page"));
    // The cast back to CIconToolButton holds because pageButton created these four. Their text
    // stays empty so that nothing is drawn over the picture; the tool tips carry the wording
    // instead.
    for (QWidget* pButton : {static_cast<QWidget*>(homePageBtn), static_cast<QWidget*>(previousPageBtn),
                             static_cast<QWidget*>(nextPageBtn), static_cast<QWidget*>(lastPageBtn)})
        static_cast<Loomkit::CIconToolButton*>(pButton)->setText(QString());
    goLabel->setText(tr("Go"));
    totalPageLabel->setText(tr("/"));
}

} // namespace Velmora
