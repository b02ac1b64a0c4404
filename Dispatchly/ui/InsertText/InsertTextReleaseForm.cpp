// The caption page's form, built in code with the object names the style
// sheet and the tests select.
#include "InsertTextReleaseForm.h"

#include "ui/CreateRelease/ReleaseFormWidgets.h"

#include <Datacourt/CColorLabel.h>
#include <Loomkit/CTableWidget.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dispatchly {

namespace {

// Makes one number field of the settings panel. No range is set here, so Qt's default of 0 to 99
// holds until the page sets its own; a larger value set before that would be cut to 99.
QSpinBox* insertSpinBox(QWidget* pParent, const char* szName)
{
    auto* pSpin = named<QSpinBox>(pParent, szName);
    pSpin->setFixedHeight(32);
    pSpin->setMinimumWidth(90);
    return pSpin;
}

} // namespace

// Creates the widgets, stores their pointers in m_pForm and lays them out as a header above two
// columns. It sets no ranges, list items or connections; the constructor adds those afterwards, so
// this has to run before anything reads m_pForm. The widgets are made with a parent inside this
// page, and Qt's parent tree owns them.
void InsertTextReleaseWidget::buildForm()
{
    SForm& f = *m_pForm;
    setObjectName(QStringLiteral("InsertTextReleaseWidget"));
    resize(1101, 597);
    auto* pTop = new QVBoxLayout(this);
    pTop->setContentsMargins(16, 0, 16, 16);
    pTop->setSpacing(8);

    f.frameHeader_2 = named<QFrame>(this, "frameHeader_2");
    f.frameHeader_2->setFixedHeight(48);
    auto* pHeader = new QHBoxLayout(f.frameHeader_2);
    pHeader->setContentsMargins(0, 0, 0, 0);
    f.labelTitle = label(f.frameHeader_2, "labelTitle", tr("Create Content"));
    f.pushButtonExit = named<QPushButton>(f.frameHeader_2, "pushButtonExit");
    f.pushButtonExit->setText(tr("Exit"));
    f.pushButtonRelease = named<QPushButton>(f.frameHeader_2, "pushButtonRelease");
    f.pushButtonRelease->setText(tr("Release"));
    for (QPushButton* pButton : {f.pushButtonExit, f.pushButtonRelease})
        pButton->setMinimumSize(96, 32);
    pHeader->addWidget(f.labelTitle);
    // The stretch takes the spare width, which keeps the title at the left edge and both buttons
    // at the right.
    pHeader->addStretch(1);
    pHeader->addWidget(f.pushButtonExit);
    pHeader->addWidget(f.pushButtonRelease);
    pTop->addWidget(f.frameHeader_2);

    // Made without a parent because addLayout hands it to the top layout. Its stretch of 1 there
    // gives the two columns the height left under the fixed header of 48 pixels.
    auto* pBody = new QHBoxLayout();
    pBody->setSpacing(16);
    pTop->addLayout(pBody, 1);

    // Messages.
    f.contentFrame = named<QFrame>(this, "contentFrame");
    auto* pContent = new QVBoxLayout(f.contentFrame);
    pContent->setContentsMargins(0, 0, 0, 0);
    auto* pTools = new QHBoxLayout();
    f.toolButtonAddText = named<QToolButton>(f.contentFrame, "toolButtonAddText");
    f.toolButtonAddText->setText(tr("Add"));
    f.toolButtonDeleteText = named<QToolButton>(f.contentFrame, "toolButtonDeleteText");
    f.toolButtonDeleteText->setText(tr("Delete"));
    for (QToolButton* pButton : {f.toolButtonAddText, f.toolButtonDeleteText}) {
        pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        pButton->setMinimumHeight(32);
        pTools->addWidget(pButton);
    }
    pTools->addStretch(1);
    pContent->addLayout(pTools);
    f.m_pTableWidgetTextList = named<Loomkit::CTableWidget>(f.contentFrame, "m_pTableWidgetTextList");
    // Rows of 48 pixels leave room for the text editors, which addRow fixes at a height of 38.
    f.m_pTableWidgetTextList->verticalHeader()->setDefaultSectionSize(48);
    pContent->addWidget(f.m_pTableWidgetTextList, 1);
    // Only this column has a stretch factor, so a wider window widens the message table while the
    // settings panel stays at its 500 pixels.
    pBody->addWidget(f.contentFrame, 1);

    // Settings.
    f.frameProperty = named<QFrame>(this, "frameProperty");
    f.frameProperty->setFixedWidth(500);
    auto* pProperty = new QVBoxLayout(f.frameProperty);
    pProperty->setContentsMargins(0, 0, 0, 0);
    f.labelWindowProperty = label(f.frameProperty, "labelWindowProperty", tr("Window Property"));
    pProperty->addWidget(f.labelWindowProperty);
    auto* pGrid = new QGridLayout();
    pGrid->setHorizontalSpacing(12);
    pGrid->setVerticalSpacing(10);
    pGrid->setColumnStretch(1, 1);
    pProperty->addLayout(pGrid);
    // Takes the spare height below the grid, so that the settings stay packed at the top when the
    // window grows.
    pProperty->addStretch(1);
    // The next free grid row. Where a row has two cells, the first uses nRow and the second
    // nRow++, so the increment has to stay on the last cell added; otherwise a label and its field
    // land on different rows.
    int nRow = 0;

    f.m_pLabelTextPos = label(f.frameProperty, "m_pLabelTextPos", tr("Site"));
    f.m_pBtnGroupPosition = new QButtonGroup(this);
    f.m_pBtnGroupPosition->setObjectName(QStringLiteral("m_pBtnGroupPosition"));
    auto* pPositions = new QHBoxLayout();
    pPositions->setSpacing(16);
    f.m_pRadioBtnTop = named<QRadioButton>(f.frameProperty, "m_pRadioBtnTop");
    f.m_pRadioBtnTop->setText(tr("Top"));
    f.m_pRadioBtnMiddle = named<QRadioButton>(f.frameProperty, "m_pRadioBtnMiddle");
    f.m_pRadioBtnMiddle->setText(tr("Middle"));
    f.m_pRadioBtnBottom = named<QRadioButton>(f.frameProperty, "m_pRadioBtnBottom");
    f.m_pRadioBtnBottom->setText(tr("Bottom"));
    f.m_pRadioBtnCustom = named<QRadioButton>(f.frameProperty, "m_pRadioBtnCustom");
    f.m_pRadioBtnCustom->setText(tr("Custom"));
    QRadioButton* const aButtons[] = {f.m_pRadioBtnTop, f.m_pRadioBtnMiddle, f.m_pRadioBtnBottom, f.m_pRadioBtnCustom};
    // The index becomes the button's group id and has to equal its CaptionPlace value, because
    // onBtnGroupPositionToggled compares the id with PlaceCustom and passes it on to the preview.
    // Custom is last in the array, so it gets id 3, which is PlaceCustom. Reordering the array
    // would break that match.
    for (int nKey = 0; nKey < 4; ++nKey) {
        QRadioButton* pButton = aButtons[nKey];
        f.m_pBtnGroupPosition->addButton(pButton, nKey);
        pPositions->addWidget(pButton);
    }
    pPositions->addStretch(1);
    pGrid->addWidget(f.m_pLabelTextPos, nRow, 0);
    pGrid->addLayout(pPositions, nRow++, 1);

    // The captions and the fields of the custom rectangle sit in two frames on one grid row. The
    // page shows or hides both together, and with both hidden the row takes up no height for its
    // contents.
    f.measureLabelFrame = named<QFrame>(f.frameProperty, "measureLabelFrame");
    auto* pMeasureLabels = new QVBoxLayout(f.measureLabelFrame);
    pMeasureLabels->setContentsMargins(0, 0, 0, 0);
    pMeasureLabels->addWidget(label(f.measureLabelFrame, "labelMeasure", tr("Measure")));
    pMeasureLabels->addWidget(label(f.measureLabelFrame, "labelPosition", tr("Position")));
    f.customParamFrame = named<QFrame>(f.frameProperty, "customParamFrame");
    auto* pCustom = new QGridLayout(f.customParamFrame);
    pCustom->setContentsMargins(0, 0, 0, 0);
    f.m_pSpinBoxPosW = insertSpinBox(f.customParamFrame, "m_pSpinBoxPosW");
    f.m_pSpinBoxPosH = insertSpinBox(f.customParamFrame, "m_pSpinBoxPosH");
    f.m_pSpinBoxPosX = insertSpinBox(f.customParamFrame, "m_pSpinBoxPosX");
    f.m_pSpinBoxPosY = insertSpinBox(f.customParamFrame, "m_pSpinBoxPosY");
    // The first row holds the size and the second the origin, in the same order as the Measure and
    // Position captions in the frame to the left.
    pCustom->addWidget(label(f.customParamFrame, "labelPosW", tr("Width")), 0, 0);
    pCustom->addWidget(f.m_pSpinBoxPosW, 0, 1);
    pCustom->addWidget(label(f.customParamFrame, "labelPosH", tr("Height")), 0, 2);
    pCustom->addWidget(f.m_pSpinBoxPosH, 0, 3);
    pCustom->addWidget(label(f.customParamFrame, "labelPosX", tr("X")), 1, 0);
    pCustom->addWidget(f.m_pSpinBoxPosX, 1, 1);
    pCustom->addWidget(label(f.customParamFrame, "labelPosY", tr("Y")), 1, 2);
    pCustom->addWidget(f.m_pSpinBoxPosY, 1, 3);
    // The two spin box columns share the spare width equally, while the label columns keep the
    // width of their text.
    pCustom->setColumnStretch(1, 1);
    pCustom->setColumnStretch(3, 1);
    pGrid->addWidget(f.measureLabelFrame, nRow, 0);
    pGrid->addWidget(f.customParamFrame, nRow++, 1);

    // Adds a label and its field as the next grid row. nRow is captured by reference, so each call
    // moves the shared counter on and the order of the calls is the order on screen. The position
    // buttons take row 0 and the custom rectangle row 1, so the font size lands on row 2 and the
    // scroll speed, the sixth call, on row 7. Qt::AlignLeft keeps a field from being stretched
    // across the column.
    const auto addSetting = [&](const char* szLabelName, const QString& strLabel, QWidget* pField) {
        pGrid->addWidget(label(f.frameProperty, szLabelName, strLabel), nRow, 0);
        pGrid->addWidget(pField, nRow++, 1, Qt::AlignLeft);
    };
    f.m_pComboBoxFontSize = named<QComboBox>(f.frameProperty, "m_pComboBoxFontSize");
    f.m_pComboBoxFontSize->setMinimumSize(160, 32);
    addSetting("m_pLabelFontSize", tr("Font Size"), f.m_pComboBoxFontSize);
    f.m_pLabelFontColor = named<Datacourt::CColorLabel>(f.frameProperty, "m_pLabelFontColor");
    f.m_pLabelFontColor->setToolTip(tr("Font Color"));
    addSetting("m_pLabelFontColorTitle", tr("Font Color"), f.m_pLabelFontColor);
    f.m_pLabelBackgroundColor = named<Datacourt::CColorLabel>(f.frameProperty, "m_pLabelBackgroundColor");
    f.m_pLabelBackgroundColor->setToolTip(tr("Background Color"));
    addSetting("m_pLabelBackgroundColorTitle", tr("Background Color"), f.m_pLabelBackgroundColor);
    // The hand cursor marks the two colour fields as something to click, as they carry no text of
    // their own to say so.
    for (Datacourt::CColorLabel* pColor : {f.m_pLabelFontColor, f.m_pLabelBackgroundColor}) {
        pColor->setFixedSize(56, 32);
        pColor->setCursor(Qt::PointingHandCursor);
    }
    f.backgroundTransparencySpinBox = insertSpinBox(f.frameProperty, "backgroundTransparencySpinBox");
    // Replaces the 90 pixels from insertSpinBox, so that this field is at least as wide as the
    // combo boxes around it.
    f.backgroundTransparencySpinBox->setMinimumWidth(160);
    addSetting("m_pLabelBackgroundTransparent", tr("Background Transparency"), f.backgroundTransparencySpinBox);
    f.m_pComboBoxScrollDirection = named<QComboBox>(f.frameProperty, "m_pComboBoxScrollDirection");
    f.m_pComboBoxScrollDirection->setMinimumSize(160, 32);
    addSetting("m_pLabelTextScrollDirection", tr("Scroll Direction"), f.m_pComboBoxScrollDirection);
    f.m_pComboBoxRollingSpeed = named<QComboBox>(f.frameProperty, "m_pComboBoxRollingSpeed");
    f.m_pComboBoxRollingSpeed->setMinimumSize(160, 32);
    addSetting("m_pLabelTextScrollSpeed", tr("Scroll Speed"), f.m_pComboBoxRollingSpeed);

    f.pushButtonPreview = named<QPushButton>(f.frameProperty, "pushButtonPreview");
    f.pushButtonPreview->setText(tr("Preview"));
    f.pushButtonPreview->setMinimumSize(96, 32);
    f.labelPreviewTip = named<QLabel>(f.frameProperty, "labelPreviewTip");
    // The panel's width is fixed, so a long tip has to wrap; on a single line it would not fit
    // beside the button.
    f.labelPreviewTip->setWordWrap(true);
    pGrid->addWidget(f.pushButtonPreview, nRow, 0);
    pGrid->addWidget(f.labelPreviewTip, nRow++, 1);
    pBody->addWidget(f.frameProperty);
}

} // namespace Dispatchly
