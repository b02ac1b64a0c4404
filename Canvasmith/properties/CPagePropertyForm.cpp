/*
 * Builds the widgets of the page property pane in code. An outer grid holds a scroll area; its
 * contents stack a heading, a two-column grid of captions and controls, and a spacer. setupUi
 * creates and names everything first and calls retranslateUi last, which fills in the visible
 * texts. retranslateUi uses the widgets without checking them, so it must not run before setupUi,
 * but it can be repeated to renew the texts.
 */
#include "properties/CPagePropertyForm.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSpinBox.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

namespace Canvasmith {

namespace {

// Leaves the caption empty; its text comes from retranslateUi.
QLabel* makeTitle(QWidget* pParent, const char* pszName)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QString::fromLatin1(pszName));
    // A caption wider than its column ("Background Picture" beside a
    // field) takes a second line rather than losing its first letters.
    pLabel->setMinimumSize(60, 20);
    pLabel->setWordWrap(true);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// T needs a constructor that takes the parent widget. The fixed size gives the controls a common
// width of 136 unless the caller passes another, as the colour label does with 56.
template<class T>
T* makeControl(QWidget* pParent, const char* pszName, int nWidth = 136)
{
    auto* pControl = new T(pParent);
    pControl->setObjectName(QString::fromLatin1(pszName));
    pControl->setFixedSize(nWidth, 32);
    return pControl;
}

} // namespace

void CPagePropertyForm::setupUi(QWidget* pPane)
{
    // A name that the caller has already given the pane is kept.
    if (pPane->objectName().isEmpty())
        pPane->setObjectName(QStringLiteral("CPagePropertyWidget"));
    pPane->resize(310, 334);

    gridLayout = new QGridLayout(pPane);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    scrollArea = new QScrollArea(pPane);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumSize(310, 0);
    // 16777215 is Qt's largest widget size, so the height is unlimited, while equal minimum and
    // maximum widths pin the width at 310.
    scrollArea->setMaximumSize(310, 16777215);
    // The contents follow the viewport's width; with the horizontal bar off, the pane scrolls only
    // vertically.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent, because setWidget below hands it to the scroll area.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 308, 332);

    gridLayout_3 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(6);
    // setSpacing sets both directions, so these two calls must come after it to have effect. The
    // same holds for the inner grid below.
    gridLayout_3->setHorizontalSpacing(0);
    gridLayout_3->setVerticalSpacing(24);
    // Keeps the left and right margins that the layout already has and changes only top and
    // bottom.
    const QMargins margins = gridLayout_3->contentsMargins();
    gridLayout_3->setContentsMargins(margins.left(), 8, margins.right(), 0);

    pagePropertyTitle = new QLabel(scrollAreaWidgetContents);
    pagePropertyTitle->setObjectName(QStringLiteral("pagePropertyTitle"));
    pagePropertyTitle->setFixedHeight(20);
    gridLayout_3->addWidget(pagePropertyTitle, 0, 0);

    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(6);
    gridLayout_2->setHorizontalSpacing(10);
    gridLayout_2->setVerticalSpacing(8);
    gridLayout_3->addLayout(gridLayout_2, 1, 0);

    QWidget* pContents = scrollAreaWidgetContents;
    pageNameTitle = makeTitle(pContents, "pageNameTitle");
    pageNameLineEdit = makeControl<Loomkit::CLineEdit>(pContents, "pageNameLineEdit");
    bgColorTitle = makeTitle(pContents, "bgColorTitle");
    bgColorLabel = makeControl<Datacourt::CColorLabel>(pContents, "bgColorLabel", 56);
    bgPictureTitle = makeTitle(pContents, "bgPictureTitle");
    bgPictureLineEdit = makeControl<Datacourt::CSelectPictureLineEdit>(pContents, "bgPictureLineEdit");
    durationTypeTitle = makeTitle(pContents, "durationTypeTitle");
    durationTypeComboBox = makeControl<Loomkit::CComboBox>(pContents, "durationTypeComboBox");
    playDurationTitle = makeTitle(pContents, "playDurationTitle");
    playDurationSpinBox = makeControl<Loomkit::CSpinBox>(pContents, "playDurationSpinBox");
    playTimesTitle = makeTitle(pContents, "playTimesTitle");
    playTimesSpinBox = makeControl<Loomkit::CSpinBox>(pContents, "playTimesSpinBox");

    // The order here is the order on screen: the page name becomes row 0 and the play times row 5.
    // A new property needs its pair in this table to be placed in the grid.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {pageNameTitle, pageNameLineEdit},        {bgColorTitle, bgColorLabel},
        {bgPictureTitle, bgPictureLineEdit},      {durationTypeTitle, durationTypeComboBox},
        {playDurationTitle, playDurationSpinBox}, {playTimesTitle, playTimesSpinBox},
    };
    int nRow = 0;
    for (const auto& row : rows) {
        gridLayout_2->addWidget(row.first, nRow, 0);
        // Without the alignment Qt would centre a fixed-width control in its cell, and the 56-wide
        // colour label would not line up with the 136-wide fields.
        gridLayout_2->addWidget(row.second, nRow, 1, Qt::AlignLeft);
        ++nRow;
    }

    // Takes up the spare height below the rows, so they stay together at the top when the pane is
    // taller than its contents.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_3->addItem(verticalSpacer, 2, 0);

    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 0, 0);

    retranslateUi(pPane);
}

void CPagePropertyForm::retranslateUi(QWidget* pPane)
{
    // The first argument is the translation context. It must match the context in the translation
    // files, or the English source texts are shown.
    const auto tr = [](const char* pszText) { return QCoreApplication::translate("CPagePropertyWidget", pszText); };
    pPane->setWindowTitle(tr("CPagePropertyWidget"));
    pagePropertyTitle->setText(tr("Page Property"));
    pageNameTitle->setText(tr("Page Name"));
    bgColorTitle->setText(tr("Background Color"));
    bgColorLabel->setText(QString());
    bgPictureTitle->setText(tr("Background Picture"));
    durationTypeTitle->setText(tr("Duration Type"));
    playDurationTitle->setText(tr("Play Duration"));
    // The spin box appends this to its number, so 5 reads "5s" when untranslated.
    playDurationSpinBox->setSuffix(tr("s"));
    playTimesTitle->setText(tr("Play Times"));
}

} // namespace Canvasmith
