/*
 * Lets the user write a few caption messages with play times, choose their place, font, colours
 * and scrolling, preview them and release them to the terminals of a task. Changes to the style
 * and position controls go to the preview scene through small handlers, while a release reads the
 * controls afresh into m_config. The release job then saves m_config in the task and has the GUI
 * thread send it to one terminal after another, with failures gathered in m_listFailed. The task
 * id has to be set before a release, and setTerminals supplies the screen size that limits the
 * custom rectangle and scales the preview's font.
 */
#include "InsertTextReleaseWidget.h"

#include "CMarqueeScene.h"
#include "CPlainTextEdit.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "CTextEditWidget.h"
#include "CTextInfoScene.h"
#include "InsertTextReleaseForm.h"
#include "logical/ReleaseTask/ReleaseTime.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/ColorConvert.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CTableWidget.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>
#include "ScrollDirection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Dispatchly {

namespace {

using Datacourt::XMLModuleNameSpace::InsertMessage;

// onAddInsertText refuses once the table has this many rows, so the fifth message is the last one
// accepted.
constexpr int kMaxMessages = 5;
constexpr int kMaxTextBytes = 512;
// Checked only on release. The spin boxes still accept smaller values, since their ranges start at
// 0.
constexpr int kMinCustomSize = 100;
// Looked up by item data and not by index: the sizes start at 30, so 100 is at index 70.
constexpr int kStartFontSize = 100;
constexpr int kStartSpeed = 5;
constexpr int kStepMs = 100;
// The alpha the page starts with: 128 of 255 opaque, shown as 49 %.
constexpr int kStartAlpha = 128;

// The order has to match the header labels and the column count of 4 set in the constructor.
enum Column
{
    ColumnCheck = 0,
    ColumnNumber = 1,
    ColumnContent = 2,
    ColumnPlayTime = 3,
};

// Indexed by CaptionPlace, so the order has to follow that enum: PlaceCustom is 3 and gives
// "selfDefine".
const char* const kPositionWords[] = {"top", "middle", "bottom", "selfDefine"};
// The dynamic property that holds each radio button's CaptionPlace; the constructor writes it and
// checkedPosition reads it.
const char* const kPositionProperty = "PositionType";

// The background alpha of a transparency in %, truncated toward zero.
int alphaOf(int nTransparency, int nMaxAlpha)
{
    // Dividing by 100.0 keeps the fraction until the final cast. With a maximum of 255, a
    // transparency of 50 gives 255 - 127.5 = 127.5 and so 127; 0 gives 255 and 100 gives 0.
    return static_cast<int>(nMaxAlpha - nTransparency * nMaxAlpha / 100.0);
}

void toast(const QString& strText, QWidget* pParent)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, pParent);
}

QSize primaryScreenSize()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a screen, a common full HD size stands in, so callers need no check for null.
    return pScreen ? pScreen->size() : QSize(1920, 1080);
}

// Sets a spin box's range and its tool tip without reporting a change.
void setSpinRange(QSpinBox* pSpin, int nMaximum, const QString& strToolTip)
{
    // The former blocking state is restored at the end, so a caller that had already blocked the
    // box finds it still blocked. A value cut by the new range is not reported either, so a caller
    // that needs the preview to follow has to update it itself.
    const bool bBlocked = pSpin->blockSignals(true);
    pSpin->setRange(0, qMax(0, nMaximum));
    pSpin->setToolTip(strToolTip);
    pSpin->blockSignals(bBlocked);
}

} // namespace

// Builds the form first, then fills and connects it, and calls reset last, because reset selects
// list items and pushes values into a preview scene that have to exist by then.
InsertTextReleaseWidget::InsertTextReleaseWidget(QWidget* pParent)
    : QWidget(pParent), m_pForm(std::make_unique<SForm>())
{
    // The id travels through a queued connection, for which Qt has to know the type by name in
    // order to copy the argument.
    qRegisterMetaType<ovixhub::ID>("ovixhub::ID");
    buildForm();
    SForm& f = *m_pForm;
    // These controls stay silent while their ranges and items are set. Otherwise the first item
    // added to an empty combo box, for example, would move its index from -1 to 0 and run the
    // handler too early.
    const QList<QWidget*> listQuiet = {f.m_pSpinBoxPosW,
                                       f.m_pSpinBoxPosH,
                                       f.m_pSpinBoxPosX,
                                       f.m_pSpinBoxPosY,
                                       f.m_pComboBoxFontSize,
                                       f.backgroundTransparencySpinBox,
                                       f.m_pComboBoxScrollDirection,
                                       f.m_pComboBoxRollingSpeed};
    for (QWidget* pWidget : listQuiet)
        pWidget->blockSignals(true);

    f.toolButtonAddText->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/Add.png")));
    f.toolButtonAddText->setIconSize(QSize(24, 24));
    f.toolButtonDeleteText->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/Delete.png")));
    f.toolButtonDeleteText->setIconSize(QSize(24, 24));
    f.toolButtonDeleteText->setEnabled(false);

    Loomkit::CTableWidget* pTable = f.m_pTableWidgetTextList;
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->SetHeaderCheckable(true);
    pTable->SetColumnCount(4);
    pTable->SetHeaderLabel({QString(), tr("No."), tr("Content"), tr("Play Time")});
    pTable->setColumnWidth(ColumnCheck, 48);
    pTable->setColumnWidth(ColumnNumber, 48);
    pTable->setColumnWidth(ColumnContent, 380);
    // The play time shows two whole date-times side by side: the column is
    // as wide as its editor wants (in the page's font and style), 250 at least.
    {
        Loomkit::CRangeDateTimeEdit probe(pTable);
        probe.hide();
        pTable->setColumnWidth(ColumnPlayTime, std::max(250, probe.sizeHint().width()));
    }
    // The viewport is watched rather than the table, because its width is what remains for the
    // columns after the frame and scroll bars.
    pTable->viewport()->installEventFilter(this);

    connectForm();

    m_pPreviewDialog = new QDialog(this);
    m_pPreviewDialog->setObjectName(QStringLiteral("insertTextPreviewDialog"));
    m_pPreviewDialog->setStyleSheet(QStringLiteral("QDialog#insertTextPreviewDialog { background: black; }"));
    m_pPreviewScene = new CTextInfoScene(m_pPreviewDialog);
    m_pPreviewScene->hide();
    // A double click on the scene accepts the dialog, which ends the exec call in onTextPreview
    // and lets its clean-up run.
    connect(m_pPreviewScene, &CTextInfoScene::SignalTextInfoSceneDoubleClicked, m_pPreviewDialog, &QDialog::accept);

    m_mapPositionButtons = {{PlaceTop, f.m_pRadioBtnTop},
                            {PlaceMiddle, f.m_pRadioBtnMiddle},
                            {PlaceBottom, f.m_pRadioBtnBottom},
                            {PlaceCustom, f.m_pRadioBtnCustom}};
    for (auto it = m_mapPositionButtons.cbegin(); it != m_mapPositionButtons.cend(); ++it) {
        it.value()->setProperty(kPositionProperty, it.key());
        it.value()->setEnabled(true);
    }
    setCoordinateRanges();

    // Handlers read the item data, so the number is stored beside its text and the index can
    // differ from the value.
    for (int nSize = 30; nSize <= 400; ++nSize)
        f.m_pComboBoxFontSize->addItem(QString::number(nSize), nSize);
    f.backgroundTransparencySpinBox->setRange(0, 100);
    f.backgroundTransparencySpinBox->setSuffix(QStringLiteral(" %"));
    f.backgroundTransparencySpinBox->setToolTip(tr("Background Transparency Range [%1~%2]").arg(0).arg(100));
    for (int nDirection : {ScrollDirection::Up, ScrollDirection::Left, ScrollDirection::Right})
        f.m_pComboBoxScrollDirection->addItem(ScrollDirection::type2QString(nDirection), nDirection);
    for (int nSpeed = 1; nSpeed <= 9; ++nSpeed)
        f.m_pComboBoxRollingSpeed->addItem(QString::number(nSpeed), nSpeed);
    f.labelPreviewTip->setText(tr("Tip: Only single in-stream message previews are supported."));

    // Unblocked before reset, whose changes to the custom width and height go through the normal
    // handler.
    for (QWidget* pWidget : listQuiet)
        pWidget->blockSignals(false);
    reset();
}

// Defined here, where SForm is a complete type that m_pForm can delete. The widgets themselves go
// later, with the QWidget base.
InsertTextReleaseWidget::~InsertTextReleaseWidget() = default;

CTextInfoScene* InsertTextReleaseWidget::previewScene() const
{
    return m_pPreviewScene;
}

// Called once, after buildForm; a second call would connect each signal twice and run every
// handler twice.
void InsertTextReleaseWidget::connectForm()
{
    SForm& f = *m_pForm;
    connect(f.m_pTableWidgetTextList, &Loomkit::CTableWidget::SignalHeaderCheckStateChanged, this,
            &InsertTextReleaseWidget::onHeaderStateChanged);
    connect(f.pushButtonRelease, &QPushButton::clicked, this, &InsertTextReleaseWidget::onBtnInsertTextReleaseClicked);
    connect(f.pushButtonExit, &QPushButton::clicked, this, &InsertTextReleaseWidget::onReturnClicked);
    // All four fields share one handler because moving x or y also changes how much width or
    // height is left.
    for (QSpinBox* pSpin : {f.m_pSpinBoxPosX, f.m_pSpinBoxPosY, f.m_pSpinBoxPosW, f.m_pSpinBoxPosH})
        connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &InsertTextReleaseWidget::onWindowPositionValueChanged);
    connect(f.m_pComboBoxFontSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InsertTextReleaseWidget::onFontSizeChanged);
    connect(f.m_pLabelFontColor, &Datacourt::CColorLabel::SignalColorChanged, this,
            &InsertTextReleaseWidget::onFontColorChanged);
    connect(f.m_pLabelBackgroundColor, &Datacourt::CColorLabel::SignalColorChanged, this,
            &InsertTextReleaseWidget::onBackgroundColorChanged);
    connect(f.backgroundTransparencySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &InsertTextReleaseWidget::onBackgroundTransparencyChanged);
    connect(f.m_pComboBoxScrollDirection, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InsertTextReleaseWidget::onScrollDirectionChanged);
    connect(f.m_pComboBoxRollingSpeed, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InsertTextReleaseWidget::onRollingSpeedChanged);
    connect(f.m_pBtnGroupPosition, &QButtonGroup::idToggled, this, &InsertTextReleaseWidget::onBtnGroupPositionToggled);
    connect(f.toolButtonDeleteText, &QToolButton::clicked, this, &InsertTextReleaseWidget::onDeleteInsertText);
    connect(f.toolButtonAddText, &QToolButton::clicked, this, &InsertTextReleaseWidget::onAddInsertText);
    connect(f.pushButtonPreview, &QPushButton::clicked, this, &InsertTextReleaseWidget::onTextPreview);
    // The release job waits until the GUI thread has sent each terminal its
    // caption, so the failed list is complete when the job has ended.
    connect(this, &InsertTextReleaseWidget::signalDoDeviceInsertText, this,
            &InsertTextReleaseWidget::onDoDeviceInsertText, Qt::BlockingQueuedConnection);
}

bool InsertTextReleaseWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The content column takes what the viewport leaves beside the other
    // columns, so the play time's end stays in view without scrolling.
    Loomkit::CTableWidget* pTable = m_pForm->m_pTableWidgetTextList;
    if (pWatched == pTable->viewport() && pEvent->type() == QEvent::Resize) {
        // With columns of 48, 48 and 250, a viewport of 800 leaves 800 - 346 = 454 for the text.
        // If the others need more than there is, the content column shrinks to 0 instead of going
        // negative.
        const int nOthers =
            pTable->columnWidth(ColumnCheck) + pTable->columnWidth(ColumnNumber) + pTable->columnWidth(ColumnPlayTime);
        pTable->setColumnWidth(ColumnContent, qMax(0, pTable->viewport()->width() - nOthers));
    }
    // The resize is only observed; passing it on lets the table still handle it.
    return QWidget::eventFilter(pWatched, pEvent);
}

// Sets the limits from the terminal's size and puts the rectangle back to 100 by 100 at the
// origin. All of it happens with signals blocked, so no handler runs.
void InsertTextReleaseWidget::setCoordinateRanges()
{
    SForm& f = *m_pForm;
    const int w = m_nTerminalWidth;
    const int h = m_nTerminalHeight;
    setSpinRange(f.m_pSpinBoxPosX, w, tr("X Coordinate Range: %1 to %2.").arg(0).arg(w));
    setSpinRange(f.m_pSpinBoxPosY, h, tr("Y Coordinate Range: %1 to %2.").arg(0).arg(h));
    setSpinRange(f.m_pSpinBoxPosW, w, tr("Valid Width Range: %1 to %2.").arg(kMinCustomSize).arg(w));
    setSpinRange(f.m_pSpinBoxPosH, h, tr("Valid Height Range: %1 to %2.").arg(kMinCustomSize).arg(h));
    // The values follow the ranges because a spin box cuts a value to its current range: under
    // Qt's default maximum of 99, a width of 100 would become 99.
    for (auto pair : {std::make_pair(f.m_pSpinBoxPosX, 0), std::make_pair(f.m_pSpinBoxPosY, 0),
                      std::make_pair(f.m_pSpinBoxPosW, 100), std::make_pair(f.m_pSpinBoxPosH, 100)}) {
        const bool bBlocked = pair.first->blockSignals(true);
        pair.first->setValue(pair.second);
        pair.first->blockSignals(bBlocked);
    }
}

// Puts the controls back to their starting values, passes these to the preview and leaves one
// empty message row.
void InsertTextReleaseWidget::reset()
{
    SForm& f = *m_pForm;
    f.m_pSpinBoxPosW->setValue(100);
    f.m_pSpinBoxPosH->setValue(100);
    f.m_pRadioBtnTop->setChecked(true);
    // Hidden explicitly, because checking a button that is already checked sends no signal and the
    // toggle handler would not run.
    f.customParamFrame->setVisible(false);
    f.measureLabelFrame->setVisible(false);

    // Selects by stored value without a signal. The caller then runs the handler itself, so the
    // preview is updated even when the index did not change. A value that is not in the list gives
    // index -1, which the handlers ignore.
    const auto select = [](QComboBox* pCombo, int nData) {
        pCombo->blockSignals(true);
        pCombo->setCurrentIndex(pCombo->findData(nData));
        pCombo->blockSignals(false);
    };
    select(f.m_pComboBoxFontSize, kStartFontSize);
    onFontSizeChanged(f.m_pComboBoxFontSize->currentIndex());
    f.m_pLabelFontColor->SetColor(255, 255, 255);
    onFontColorChanged();
    f.m_pLabelBackgroundColor->SetColor(0, 0, 0);
    f.backgroundTransparencySpinBox->blockSignals(true);
    // The inverse of alphaOf in whole numbers: with a maximum of 255, (255 - 128) * 100 / 255
    // gives 49. Converting 49 back gives an alpha of 130, since the percentage was rounded down.
    f.backgroundTransparencySpinBox->setValue((m_nMaxAlpha - kStartAlpha) * 100 / m_nMaxAlpha);
    f.backgroundTransparencySpinBox->blockSignals(false);
    applyBackground();
    // The speed first: the direction's start position divides by it.
    select(f.m_pComboBoxRollingSpeed, kStartSpeed);
    onRollingSpeedChanged(f.m_pComboBoxRollingSpeed->currentIndex());
    select(f.m_pComboBoxScrollDirection, ScrollDirection::Left);
    onScrollDirectionChanged(f.m_pComboBoxScrollDirection->currentIndex());

    f.m_pTableWidgetTextList->setRowCount(0);
    // The first row starts checked, so it is the one a preview shows.
    addRow(true);
    updateDeleteButton();
}

void InsertTextReleaseWidget::setTaskId(int nTaskId)
{
    m_nTaskId = nTaskId;
}

// Takes the screen size from the first terminal alone. If that one is not found, is offline or
// reports no size, 1920 by 1080 is used. An empty list is stored but leaves the former size in
// place. A release asks the task for its devices and does not use this list.
void InsertTextReleaseWidget::setTerminals(const std::vector<ovixhub::ID>& vecTerminals)
{
    m_vecTerminals = vecTerminals;
    if (m_vecTerminals.empty())
        return;
    int nWidth = 1920;
    int nHeight = 1080;
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(
        static_cast<int>(m_vecTerminals.front()));
    if (pDevice && pDevice->isOnline()) {
        const Datacourt::DeviceInfo info = pDevice->getDeviceInfo();
        // A terminal that reports no size keeps the default one.
        if (info.nScreenWidth > 0 && info.nScreenHeight > 0) {
            nWidth = info.nScreenWidth;
            nHeight = info.nScreenHeight;
        }
    }
    m_nTerminalWidth = nWidth;
    m_nTerminalHeight = nHeight;
    if (m_pPreviewScene) {
        // Only a screen narrower than it is high counts as vertical; a square one is horizontal.
        m_pPreviewScene->setOrientation(nWidth < nHeight ? "vertical" : "horizontal");
        m_pPreviewScene->setTerminalResolution(nWidth, nHeight);
        m_pPreviewScene->fitToScreen(primaryScreenSize());
        // The preview's font size depends on the scene's content height, so it is computed again
        // after the scene has been fitted.
        onFontSizeChanged(m_pForm->m_pComboBoxFontSize->currentIndex());
    }
    // This also discards a custom rectangle entered for the former terminal.
    setCoordinateRanges();
}

// Appends a row with two items and two cell widgets. Both items have to be present, because other
// methods use item() for the check and number columns without testing for null.
void InsertTextReleaseWidget::addRow(bool bChecked)
{
    Loomkit::CTableWidget* pTable = m_pForm->m_pTableWidgetTextList;
    const int nRow = pTable->rowCount();
    pTable->insertRow(nRow);
    auto* pCheck = new QTableWidgetItem();
    // Qt::ItemIsEditable is left out, so the user can tick the cell but not type into it.
    pCheck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    pCheck->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    pTable->setItem(nRow, ColumnCheck, pCheck);
    auto* pNumber = new QTableWidgetItem(QString::number(nRow + 1));
    pNumber->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    pTable->setItem(nRow, ColumnNumber, pNumber);

    auto* pText = new CTextEditWidget(QString(), pTable);
    pText->editor()->setMaxLength(kMaxTextBytes);
    pText->setFixedHeight(38);
    pText->setToolTip(tr("The maximum length of text message is %1").arg(kMaxTextBytes));
    // The table takes ownership of a cell widget, so removing the row also disposes of its editor
    // and its time field.
    pTable->setCellWidget(nRow, ColumnContent, pText);

    auto* pPlayTime = new Loomkit::CRangeDateTimeEdit(pTable);
    const QDate today = QDate::currentDate();
    // The default play time is the whole of the current day, down to its last second.
    pPlayTime->SetDateTimeRange(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
    pTable->setCellWidget(nRow, ColumnPlayTime, pPlayTime);
}

void InsertTextReleaseWidget::onAddInsertText()
{
    if (m_pForm->m_pTableWidgetTextList->rowCount() >= kMaxMessages) {
        toast(tr("maximum number of inserted text is %1").arg(kMaxMessages), this);
        return;
    }
    // A new row starts unchecked, so adding a message does not mark it for deletion.
    addRow(false);
}

// Numbers follow the row order from 1: after the second of three rows is deleted, the former
// number 3 becomes 2. A release uses the number as the message's id.
void InsertTextReleaseWidget::renumberRows()
{
    Loomkit::CTableWidget* pTable = m_pForm->m_pTableWidgetTextList;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
        pTable->item(nRow, ColumnNumber)->setText(QString::number(nRow + 1));
}

void InsertTextReleaseWidget::onDeleteInsertText()
{
    if (!Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), tr("Are you sure you want to delete selected Text?"),
                                                this))
        return;
    Loomkit::CTableWidget* pTable = m_pForm->m_pTableWidgetTextList;
    // Goes from the bottom up because removeRow shifts the rows below it. Going down with rows 0
    // and 1 checked, removing row 0 would move the other to 0 and the loop would step past it.
    for (int nRow = pTable->rowCount() - 1; nRow >= 0; --nRow) {
        if (pTable->item(nRow, ColumnCheck)->checkState() == Qt::Checked)
            pTable->removeRow(nRow);
    }
    renumberRows();
    updateDeleteButton();
}

// A partly checked header enables the button too, since one checked row is enough to delete
// something.
void InsertTextReleaseWidget::updateDeleteButton()
{
    m_pForm->toolButtonDeleteText->setEnabled(m_pForm->m_pTableWidgetTextList->GetHeaderCheckState() != Qt::Unchecked);
}

void InsertTextReleaseWidget::onHeaderStateChanged(Qt::CheckState)
{
    updateDeleteButton();
}

// Gives null when the cell holds no CTextEditWidget; callers then treat the row's text as empty.
CPlainTextEdit* InsertTextReleaseWidget::rowEditor(int nRow) const
{
    auto* pCell = qobject_cast<CTextEditWidget*>(m_pForm->m_pTableWidgetTextList->cellWidget(nRow, ColumnContent));
    return pCell ? pCell->editor() : nullptr;
}

// Reads the place from the checked button's property and falls back to the top when no button is
// checked.
int InsertTextReleaseWidget::checkedPosition() const
{
    const QAbstractButton* pChecked = m_pForm->m_pBtnGroupPosition->checkedButton();
    return pChecked ? pChecked->property(kPositionProperty).toInt() : static_cast<int>(PlaceTop);
}

// Reads the four fields whichever place is selected, so callers check for PlaceCustom first.
CaptionPosition InsertTextReleaseWidget::customArea() const
{
    const SForm& f = *m_pForm;
    CaptionPosition area;
    area.x = f.m_pSpinBoxPosX->value();
    area.y = f.m_pSpinBoxPosY->value();
    area.width = f.m_pSpinBoxPosW->value();
    area.height = f.m_pSpinBoxPosH->value();
    return area;
}

void InsertTextReleaseWidget::onBtnGroupPositionToggled(int nID, bool bChecked)
{
    // Switching places toggles two buttons, the one released and the one pressed; only the pressed
    // one matters.
    if (!bChecked)
        return;
    const bool bCustom = nID == PlaceCustom;
    m_pForm->customParamFrame->setVisible(bCustom);
    m_pForm->measureLabelFrame->setVisible(bCustom);
    // The custom place goes through the value handler, which adjusts the size limits and passes
    // the rectangle on. For the other places the scene gets an all-zero rectangle.
    if (bCustom)
        onWindowPositionValueChanged(0);
    else if (m_pPreviewScene)
        m_pPreviewScene->setPosition(static_cast<unsigned>(nID), CaptionPosition());
}

void InsertTextReleaseWidget::onWindowPositionValueChanged(int)
{
    SForm& f = *m_pForm;
    const int x = f.m_pSpinBoxPosX->value();
    const int y = f.m_pSpinBoxPosY->value();
    // On a terminal 1920 wide, x = 1800 leaves 120, so a width of 300 is cut to 120. With x = 1900
    // only 20 are left, below the minimum that collectCaption accepts.
    const int nWidthLeft = qMax(0, m_nTerminalWidth - x);
    const int nHeightLeft = qMax(0, m_nTerminalHeight - y);
    // A narrower range cuts a width or height that passed the edge.
    setSpinRange(f.m_pSpinBoxPosW, nWidthLeft, tr("Valid Width Range: %1 to %2.").arg(kMinCustomSize).arg(nWidthLeft));
    setSpinRange(f.m_pSpinBoxPosH, nHeightLeft,
                 tr("Valid Height Range: %1 to %2.").arg(kMinCustomSize).arg(nHeightLeft));
    // Only the custom area is shown as a rectangle.
    if (m_pPreviewScene && checkedPosition() == PlaceCustom)
        m_pPreviewScene->setPosition(PlaceCustom, customArea());
}

void InsertTextReleaseWidget::onFontSizeChanged(int iIndex)
{
    // The height is a divisor below, and an index of -1 means that no item is selected.
    if (!m_pPreviewScene || m_nTerminalHeight <= 0 || iIndex < 0)
        return;
    const int nSize = m_pForm->m_pComboBoxFontSize->itemData(iIndex).toInt();
    // Scales the size from terminal pixels to the preview: 100 on a terminal 1080 high, shown with
    // a content height of 540, becomes 50. Multiplying as double keeps the fraction until the cast
    // cuts it off.
    m_pPreviewScene->setFontSize(
        static_cast<int>(static_cast<double>(nSize) * m_pPreviewScene->contentHeight() / m_nTerminalHeight));
}

void InsertTextReleaseWidget::onFontColorChanged()
{
    if (!m_pPreviewScene)
        return;
    int r = 0, g = 0, b = 0;
    m_pForm->m_pLabelFontColor->GetColor(r, g, b);
    m_pPreviewScene->setFontColor(QColor(r, g, b, 255));
}

// Colour and transparency reach the scene in one call, so a change to either control sends both.
void InsertTextReleaseWidget::applyBackground()
{
    if (!m_pPreviewScene)
        return;
    int r = 0, g = 0, b = 0;
    m_pForm->m_pLabelBackgroundColor->GetColor(r, g, b);
    m_pPreviewScene->setBackgroundColor(r, g, b, alphaOf(m_pForm->backgroundTransparencySpinBox->value(), m_nMaxAlpha));
}

void InsertTextReleaseWidget::onBackgroundColorChanged()
{
    applyBackground();
}

void InsertTextReleaseWidget::onBackgroundTransparencyChanged(int)
{
    applyBackground();
}

void InsertTextReleaseWidget::onScrollDirectionChanged(int iIndex)
{
    if (m_pPreviewScene && iIndex >= 0)
        m_pPreviewScene->setScrollDirection(m_pForm->m_pComboBoxScrollDirection->itemData(iIndex).toUInt());
}

void InsertTextReleaseWidget::onRollingSpeedChanged(int iIndex)
{
    if (m_pPreviewScene && iIndex >= 0)
        m_pPreviewScene->setScrollSpeed(m_pForm->m_pComboBoxRollingSpeed->itemData(iIndex).toInt());
}

// Shows the first checked message in a full-screen dialog and returns once that dialog is closed.
void InsertTextReleaseWidget::onTextPreview()
{
    if (!m_pPreviewDialog || !m_pPreviewScene)
        return;
    Loomkit::CTableWidget* pTable = m_pForm->m_pTableWidgetTextList;
    int nRow = -1;
    for (int i = 0; i < pTable->rowCount() && nRow < 0; ++i) {
        if (pTable->item(i, ColumnCheck)->checkState() == Qt::Checked)
            nRow = i;
    }
    // With nothing checked, the first row is ticked as well as used, so the table shows which
    // message is being previewed. An empty table leaves nRow at -1 and previews an empty text.
    if (nRow < 0 && pTable->rowCount() > 0) {
        pTable->item(0, ColumnCheck)->setCheckState(Qt::Checked);
        nRow = 0;
    }
    CMarqueeScene* pLine = m_pPreviewScene->captionLine();
    pLine->setVisible(true);
    m_pPreviewScene->setText(nRow >= 0 && rowEditor(nRow) ? rowEditor(nRow)->toPlainText() : QString());
    // Full screen also where no window manager applies the state.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        m_pPreviewDialog->setGeometry(pScreen->geometry());
    m_pPreviewDialog->showFullScreen();
    m_pPreviewScene->show();
    m_pPreviewScene->fitToScreen(primaryScreenSize());
    // Comes after the text and the fit to the screen, so that the line starts out from its final
    // layout.
    pLine->moveToStart();
    pLine->timer()->start(kStepMs);
    // exec runs its own event loop, so the timer keeps moving the line every 100 ms until the
    // dialog closes. Only then is the timer stopped and the scene hidden.
    m_pPreviewDialog->exec();
    pLine->timer()->stop();
    m_pPreviewScene->hide();
}

// Reads the form into m_config and returns false, after telling the user why, when a value is
// refused. Check marks play no part: each row with text is taken, whether ticked or not.
bool InsertTextReleaseWidget::collectCaption()
{
    SForm& f = *m_pForm;
    // Cleared first, so that messages from an earlier or refused attempt are not sent again.
    m_config.InsertMessageList.clear();
    Datacourt::XMLModuleNameSpace::InsertCharacter caption;
    Loomkit::CTableWidget* pTable = f.m_pTableWidgetTextList;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow) {
        const QString strText = rowEditor(nRow) ? rowEditor(nRow)->toPlainText() : QString();
        if (strText.isEmpty())
            continue;
        // The id is the number shown in the row, so skipped empty rows leave gaps: with text in
        // rows 1 and 3 only, the ids are 1 and 3.
        const int nNumber = pTable->item(nRow, ColumnNumber)->text().toInt();
        const auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(pTable->cellWidget(nRow, ColumnPlayTime));
        const QDateTime dtBegin = pPlayTime->GetBeginDateTime();
        const QDateTime dtEnd = pPlayTime->GetEndDateTime();
        if (dtBegin == dtEnd) {
            toast(tr("The %1 text message end time is equal to the start time.").arg(nNumber), parentWidget());
            return false;
        }
        InsertMessage message;
        message.id = nNumber;
        message.text = strText.toUtf8().toStdString();
        message.startTime = Loomkit::ConvertFromUnicode(QString::fromStdString(utcPlus8Text(dtBegin))).toStdString();
        message.endTime = Loomkit::ConvertFromUnicode(QString::fromStdString(utcPlus8Text(dtEnd))).toStdString();
        m_config.InsertMessageList.push_back(message);
    }

    const int nPosition = checkedPosition();
    // The bound keeps the index inside the four words, whatever number the property holds.
    caption.positionType = kPositionWords[qBound(0, nPosition, 3)];
    if (nPosition == PlaceCustom) {
        const CaptionPosition area = customArea();
        // Needed here because the fields accept values from 0 and the edge of the terminal can cut
        // a size below the minimum.
        if (area.width < kMinCustomSize || area.height < kMinCustomSize) {
            toast(tr("The width and height of the coordinate must not be less than %1").arg(kMinCustomSize), this);
            return false;
        }
        caption.positionX = area.x;
        caption.positionY = area.y;
        caption.height = area.height;
        caption.width = area.width;
    }
    int r = 0, g = 0, b = 0;
    caption.fontSize = f.m_pComboBoxFontSize->currentData().toInt();
    f.m_pLabelFontColor->GetColor(r, g, b);
    caption.fontColor = Datacourt::Color2Int(QColor(r, g, b, 255));
    f.m_pLabelBackgroundColor->GetColor(r, g, b);
    // The colour is stored fully opaque; its transparency travels separately in backTransparent.
    caption.backColor = Datacourt::Color2Int(QColor(r, g, b, 255));
    // Holds an alpha and not the percentage shown: 0 % gives the maximum alpha and 100 % gives 0.
    caption.backTransparent = alphaOf(f.backgroundTransparencySpinBox->value(), m_nMaxAlpha);
    caption.scrollDirection = ScrollDirection::type2String(f.m_pComboBoxScrollDirection->currentData().toInt());
    caption.scrollSpeed = f.m_pComboBoxRollingSpeed->currentData().toInt();
    // Stored only after the checks have passed, so a refused release leaves the former caption
    // settings in m_config.
    m_config.InsertCharacter = caption;
    m_config.mode = "byTerminal";
    return true;
}

void InsertTextReleaseWidget::onBtnInsertTextReleaseClicked()
{
    if (!collectCaption())
        return;
    // Emptied before the job starts, so that the list holds the failures of this release alone.
    m_listFailed.clear();
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->Run(this, this, &InsertTextReleaseWidget::releaseJob,
                                                                  QString(), tr("Processing"));
    ReleaseStatus eState = Success;
    // A single failed terminal marks the whole task as failed, even if the others accepted the
    // caption.
    if (!m_listFailed.isEmpty()) {
        QString strText = tr("Failed to set insert character.") + QLatin1Char(' ') + tr("The failed device(s) are:");
        for (const QString& strEntry : qAsConst(m_listFailed))
            strText += QLatin1Char('\n') + strEntry;
        toast(strText, this);
        eState = Failed;
    }
    CReleaseTaskManager::Instance()->updateTaskStatus(m_nTaskId, eState, currentReleaseTime());
    // Sends -1 where Exit sends the task id, so a receiver can tell a finished release from a
    // return without one.
    emit signalReturnClicked(-1);
}

// Runs outside the GUI thread and therefore touches no widgets; it works from the m_config that
// collectCaption filled beforehand. The caption is saved in the task before the first terminal is
// served.
void InsertTextReleaseWidget::releaseJob()
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(m_nTaskId);
    if (!pTask)
        return;
    pTask->saveReleaseTextInsert(m_config);
    std::vector<int> vecIds;
    pTask->getDeviceIds(vecIds);
    // Each emit waits until onDoDeviceInsertText has returned, so the terminals are served one
    // after another. Calling this job on the GUI thread would deadlock, since that thread would be
    // waiting for itself.
    for (int nId : vecIds)
        emit signalDoDeviceInsertText(static_cast<ovixhub::ID>(nId));
}

// Runs on the GUI thread while the job waits, so the two never touch m_listFailed at the same
// moment and it needs no lock. The task is looked up again because the signal carries only the
// terminal's id.
void InsertTextReleaseWidget::onDoDeviceInsertText(ovixhub::ID idDevice)
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(m_nTaskId);
    if (!pTask)
        return;
    std::string strName;
    // strName is filled by the call and names the terminal in the failure entry, followed by the
    // error text.
    if (!pTask->sendInsertCharacter(idDevice, m_config, strName))
        m_listFailed.append(Loomkit::ConvertToUnicode(strName) + QStringLiteral(": ") +
                            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo());
}

void InsertTextReleaseWidget::onReturnClicked()
{
    emit signalReturnClicked(m_nTaskId);
}

} // namespace Dispatchly
