/*
 * Runs the page that changes the content of one hologram device or sends ticked content to
 * several. Add and Edit phases change the single device's tree, Save settles them and Update
 * compares the tree with what the device lists. Reading and updating run through CWaitWatcher on a
 * worker thread, which works from copies taken at the press and reaches the GUI through two
 * blocking signals. The worker plans each device, prepares one shared set of zips, delivers it and
 * leaves its outcome in m_resultLines, m_updatedIds and m_unchangedIds, from which finishUpdate
 * logs and cleans up.
 */
#include "ContentUpdateFrame.h"

#include "model/ContentDelivery.h"
#include "ContentTreeWidget.h"
#include "model/DeviceContentQuery.h"
#include "model/HologramRegistry.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/ClientFileTransManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CPathComboBox.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CTreeView.h>
#include <Loomkit/CTreeViewWithRightPixmapDelegate.h>
#include <Loomkit/CUiSingleton.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitText.h>

#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>

#include <algorithm>

namespace Tapsuite {

namespace {

// Form texts are looked up under the plain context "ContentUpdateFrame". tr() of this class uses
// the class name with its namespace, so a text moved from one to the other needs its translation
// entry moved as well.
QString updateFormText(const char* szText)
{
    return QCoreApplication::translate("ContentUpdateFrame", szText);
}

template<class Button>
Button* makeButton(const char* szName, const char* szText, QWidget* pParent)
{
    auto* pButton = new Button(updateFormText(szText), pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setMinimumSize(96, 32);
    return pButton;
}

QFont labelFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    return font;
}

// A series or product as the device's lines name it.
QString entryName(const std::string& strSeries, const std::string& strProduct)
{
    // An empty product name means the entry is the series itself. Both names go into one arg()
    // call, which fills the places in a single pass; chained calls would also replace a "%2" that
    // happens to stand inside a name.
    return strProduct.empty() ? ContentUpdateFrame::tr("series %1").arg(Loomkit::ConvertToUnicode(strSeries))
                              : ContentUpdateFrame::tr("product %1 of series %2")
                                    .arg(Loomkit::ConvertToUnicode(strProduct), Loomkit::ConvertToUnicode(strSeries));
}

} // namespace

ContentUpdateFrame::ContentUpdateFrame(QWidget* pParent) : QWidget(pParent)
{
    // Comes first: everything below works on widgets it creates.
    buildForm();
    m_fileSelectComboBox->SetFileMode(QFileDialog::Directory);
    m_fileSelectComboBox->SetTitle(tr("select Path"));
    m_fileSelectComboBox->SetDirectory(m_strCurrentPath);
    // Connected after the box is set up, so the calls above cannot reach the slot and start a
    // scan.
    connect(m_fileSelectComboBox, &QComboBox::currentTextChanged, this, &ContentUpdateFrame::onSelectPathChanged);

    m_treeViewForMultiDevice->setHeaderHidden(true);
    m_treeViewForMultiDevice->ShowGridLine(false);
    m_treeViewForMultiDevice->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_treeViewForMultiDevice->setSelectionMode(QAbstractItemView::NoSelection);
    m_treeViewForMultiDevice->setFocusPolicy(Qt::NoFocus);
    m_pDeviceListModel = new QStandardItemModel(this);
    m_treeViewForMultiDevice->setModel(m_pDeviceListModel);
    m_treeViewForMultiDevice->setItemDelegate(new Loomkit::CTreeViewWithRightPixmapDelegate(m_treeViewForMultiDevice));
    m_pixClear = QPixmap(QStringLiteral(":/Images/TouchHologram/ContentTreeWidget/clear.png"));
    m_MultieviceInformationLabel->setText(tr("Selected Devices"));

    for (QWidget* pButton :
         {static_cast<QWidget*>(m_addPBtn), static_cast<QWidget*>(m_editPBtn), static_cast<QWidget*>(m_updatePBtn),
          static_cast<QWidget*>(m_cancelPBtn), static_cast<QWidget*>(m_finishPBtn)})
        pButton->hide();
    // Width 0 is how the folder panel is hidden; isPanelShown and showPhaseButtons work with the
    // same width.
    m_contentUpdateWidget->setFixedWidth(0);

    // Registered before the blocking connections below, which carry a content list from the worker
    // to this widget's thread.
    registerSeriesContentMetaType();
    connect(m_backPBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onBackPBtnClicked);
    connect(m_addPBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onAddPBtnClicked);
    connect(m_editPBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onEditPBtnClicked);
    connect(m_updatePBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onUpdatePBtnClicked);
    connect(m_cancelPBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onCancelPBtnClicked);
    connect(m_finishPBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onFinishPBtnClicked);
    connect(m_addToDevicePBtn, &QPushButton::clicked, this, &ContentUpdateFrame::onAddToDevicePBtnClicked);
    // The worker waits until the slot has returned, so the list it passes by reference stays alive
    // and the tree is filled before the worker ends. The signal must not be emitted from the GUI
    // thread: it would wait for itself and hang.
    connect(this, &ContentUpdateFrame::signalPassContent, this, &ContentUpdateFrame::onShowContent,
            Qt::BlockingQueuedConnection);
    connect(m_treeViewForMultiDevice, &Loomkit::CTreeView::SignalClicked, this,
            &ContentUpdateFrame::onDeleteNodeForMultiDevice);
    // Blocking for the same reason: the update times are stored and the pending additions cleared
    // before the worker goes on, and the slot may read m_updatedIds while the worker stands still.
    connect(this, &ContentUpdateFrame::signalShowProcess, this, &ContentUpdateFrame::onUpdateContent,
            Qt::BlockingQueuedConnection);
}

ContentUpdateFrame::~ContentUpdateFrame() = default;

QString ContentUpdateFrame::defaultStagingFolder()
{
    // A folder in the user's local application data, which prepareAndDeliver uses when
    // m_strStagingFolder is empty.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/releaseContent");
}

void ContentUpdateFrame::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ContentUpdateFrame"));
    resize(1181, 664);
    setWindowTitle(updateFormText("ContentUpdateFrame"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);

    auto* pBar = new QFrame(this);
    pBar->setObjectName(QStringLiteral("btn_frame"));
    pBar->setFixedHeight(48);
    pBar->setFrameShape(QFrame::StyledPanel);
    pBar->setFrameShadow(QFrame::Raised);
    auto* pBarGrid = new QGridLayout(pBar);
    pBarGrid->setObjectName(QStringLiteral("gridLayout_4"));
    pBarGrid->setHorizontalSpacing(8);
    pBarGrid->setVerticalSpacing(0);
    pBarGrid->setContentsMargins(8, 8, 8, 9);
    m_backPBtn = new QPushButton(pBar);
    m_backPBtn->setObjectName(QStringLiteral("m_backPBtn"));
    m_backPBtn->setFixedSize(24, 24);
    m_backPBtn->setIcon(QIcon(QStringLiteral(":/Images/TouchHologram/ContentUpdateFrame/back.png")));
    m_backPBtn->setIconSize(QSize(24, 24));
    pBarGrid->addWidget(m_backPBtn, 0, 0);
    m_titleLabel = new QLabel(updateFormText("Title"), pBar);
    m_titleLabel->setObjectName(QStringLiteral("m_titleLabel"));
    m_titleLabel->setFixedHeight(20);
    pBarGrid->addWidget(m_titleLabel, 0, 1);
    // The expanding spacer takes the spare width and keeps the buttons at the right edge. Hidden
    // buttons take no room, so the page and phase buttons can share this row.
    pBarGrid->addItem(new QSpacerItem(713, 20, QSizePolicy::Expanding), 0, 2);
    m_editPBtn = makeButton<Loomkit::CSecondaryButton>("m_editPBtn", "Edit", pBar);
    pBarGrid->addWidget(m_editPBtn, 0, 3);
    m_addPBtn = makeButton<Loomkit::CSecondaryButton>("m_addPBtn", "Add", pBar);
    pBarGrid->addWidget(m_addPBtn, 0, 4);
    m_updatePBtn = makeButton<Loomkit::CCommandButton>("m_updatePBtn", "Update", pBar);
    pBarGrid->addWidget(m_updatePBtn, 0, 5);
    m_cancelPBtn = makeButton<Loomkit::CSecondaryButton>("m_cancelPBtn", "Cancel", pBar);
    pBarGrid->addWidget(m_cancelPBtn, 0, 6);
    m_finishPBtn = makeButton<Loomkit::CCommandButton>("m_finishPBtn", "Save", pBar);
    pBarGrid->addWidget(m_finishPBtn, 0, 7);
    pGrid->addWidget(pBar, 0, 0, 1, 2);

    m_subStackFrame = new QStackedWidget(this);
    m_subStackFrame->setObjectName(QStringLiteral("m_subStackFrame"));
    // Created without a parent; addWidget below hands the page to the stack, which then owns it.
    // This page is added first and so gets index 0, the number isSinglePage tests for.
    m_stackPageSingleDevice = new QWidget();
    m_stackPageSingleDevice->setObjectName(QStringLiteral("m_stackPageSingleDevice"));
    auto* pSingleGrid = new QGridLayout(m_stackPageSingleDevice);
    pSingleGrid->setObjectName(QStringLiteral("gridLayout_2"));
    pSingleGrid->setSpacing(0);
    pSingleGrid->setContentsMargins(16, 16, 16, 16);
    m_deviceInformationLabel = new QLabel(updateFormText("The Device Contain："), m_stackPageSingleDevice);
    m_deviceInformationLabel->setObjectName(QStringLiteral("m_deviceInformationLabel"));
    m_deviceInformationLabel->setFixedHeight(36);
    m_deviceInformationLabel->setFont(labelFont());
    pSingleGrid->addWidget(m_deviceInformationLabel, 0, 0);
    m_singleDeviceContainWidget = new ContentTreeWidget(m_stackPageSingleDevice);
    m_singleDeviceContainWidget->setObjectName(QStringLiteral("m_singleDeviceContainWidget"));
    pSingleGrid->addWidget(m_singleDeviceContainWidget, 1, 0);
    m_subStackFrame->addWidget(m_stackPageSingleDevice);

    m_stackPageMultiDevice = new QWidget();
    m_stackPageMultiDevice->setObjectName(QStringLiteral("m_stackPageMultiDevice"));
    auto* pMultiGrid = new QGridLayout(m_stackPageMultiDevice);
    pMultiGrid->setObjectName(QStringLiteral("gridLayout_5"));
    pMultiGrid->setSpacing(0);
    pMultiGrid->setContentsMargins(16, 16, 16, 16);
    m_MultieviceInformationLabel = new QLabel(m_stackPageMultiDevice);
    m_MultieviceInformationLabel->setObjectName(QStringLiteral("m_MultieviceInformationLabel"));
    m_MultieviceInformationLabel->setFixedHeight(36);
    m_MultieviceInformationLabel->setFont(labelFont());
    pMultiGrid->addWidget(m_MultieviceInformationLabel, 0, 0);
    m_treeViewForMultiDevice = new Loomkit::CTreeView(m_stackPageMultiDevice);
    m_treeViewForMultiDevice->setObjectName(QStringLiteral("m_treeViewForMultiDevice"));
    pMultiGrid->addWidget(m_treeViewForMultiDevice, 1, 0);
    m_subStackFrame->addWidget(m_stackPageMultiDevice);
    // Index 1 is the page for several devices, shown until devices are chosen.
    m_subStackFrame->setCurrentIndex(1);
    pGrid->addWidget(m_subStackFrame, 1, 0);

    m_contentUpdateWidget = new QWidget(this);
    m_contentUpdateWidget->setObjectName(QStringLiteral("m_contentUpdateWidget"));
    m_contentUpdateWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_contentUpdateWidget->setFixedWidth(kPanelWidth);
    auto* pPanelGrid = new QGridLayout(m_contentUpdateWidget);
    pPanelGrid->setObjectName(QStringLiteral("gridLayout_3"));
    pPanelGrid->setHorizontalSpacing(10);
    pPanelGrid->setVerticalSpacing(16);
    pPanelGrid->setContentsMargins(16, 16, 16, 0);
    m_fileSelectComboBox = new Loomkit::CPathComboBox(m_contentUpdateWidget);
    m_fileSelectComboBox->setObjectName(QStringLiteral("m_fileSelectComboBox"));
    m_fileSelectComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fileSelectComboBox->setMinimumWidth(240);
    m_fileSelectComboBox->setFixedHeight(32);
    pPanelGrid->addWidget(m_fileSelectComboBox, 0, 0);
    m_addToDevicePBtn =
        makeButton<Loomkit::CCommandButton>("m_addToDevicePBtn", "Add To Device", m_contentUpdateWidget);
    // The style sheet has to be applied before sizeHint is asked, or the width would be measured
    // with the unstyled font and padding.
    pPanelGrid->addWidget(m_addToDevicePBtn, 0, 1);
    // The button keeps its whole text; the path box gets what the fixed panel leaves.
    m_addToDevicePBtn->ensurePolished();
    const int nButtonWidth = std::max(96, m_addToDevicePBtn->sizeHint().width());
    m_addToDevicePBtn->setMinimumWidth(nButtonWidth);
    // Takes the left and right margins, the column gap and the button from the panel width. With a
    // button 130 wide that is kPanelWidth - 172, and the box asks for that or 240, whichever is
    // smaller, so the two together do not ask for more than the panel has.
    m_fileSelectComboBox->setMinimumWidth(std::min(240, kPanelWidth - 16 - 16 - 10 - nButtonWidth));
    m_fileContentFileWidget = new ContentTreeWidget(m_contentUpdateWidget);
    m_fileContentFileWidget->setObjectName(QStringLiteral("m_fileContentFileWidget"));
    m_fileContentFileWidget->setStyleSheet(QStringLiteral("background: #36393E;\nborder-color: rgb(54, 57, 62);"));
    pPanelGrid->addWidget(m_fileContentFileWidget, 1, 0, 1, 2);
    pGrid->addWidget(m_contentUpdateWidget, 1, 1);
}

bool ContentUpdateFrame::isSinglePage() const
{
    return m_subStackFrame->currentIndex() == 0;
}

bool ContentUpdateFrame::isPanelShown() const
{
    // setFixedWidth sets the minimum and the maximum together, so the maximum tells at once
    // whether the panel was set to 0, without waiting for a layout pass.
    return m_contentUpdateWidget->maximumWidth() > 0;
}

void ContentUpdateFrame::toast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
}

void ContentUpdateFrame::showNotice(const QStringList& lines)
{
    if (lines.size() > 1) // several lines stay until the operator has read them
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(lines.join(QLatin1Char('\n')), this, true, true,
                                                                     false, false);
    else if (!lines.isEmpty())
        toast(lines.front());
}

QString ContentUpdateFrame::deviceName(ID id) const
{
    // The id stands in for the name of a device that is no longer in the registry, so messages and
    // logs still say which one is meant.
    const auto pDevice = registry()->findDeviceByID(static_cast<int>(id));
    return pDevice ? QString::fromLocal8Bit(pDevice->getName().c_str()) : QString::number(id);
}

// Shows the phase buttons (Cancel, Save) or the page buttons (Add, Edit, Update).
void ContentUpdateFrame::showPhaseButtons(bool bPhase, int nPanelWidth)
{
    m_addPBtn->setVisible(!bPhase);
    m_editPBtn->setVisible(!bPhase);
    m_updatePBtn->setVisible(!bPhase);
    m_cancelPBtn->setVisible(bPhase);
    m_finishPBtn->setVisible(bPhase);
    m_contentUpdateWidget->setFixedWidth(nPanelWidth);
}

void ContentUpdateFrame::onGetDatafromDeviceSelectFrame(QVector<ID>& vecID)
{
    if (vecID.isEmpty())
        return;
    // Additions and folders still pending were meant for the devices chosen before and must not
    // reach the new ones.
    m_vecID = vecID;
    m_pendingAdditions.clear();
    m_addedFolders = ContentFolderList();
    // Ticks of the devices chosen before would be added again unseen.
    m_fileContentFileWidget->clearChecks();
    if (m_vecID.size() > 1) {
        m_subStackFrame->setCurrentIndex(1);
        // Shows the three page buttons and the panel; Add and Edit are hidden right after, in that
        // order, which leaves Update. Several devices have no common tree to edit, and their
        // content is taken from the ticks at Update.
        showPhaseButtons(false, kPanelWidth);
        m_addPBtn->hide();
        m_editPBtn->hide();
        m_addToDevicePBtn->hide();
        m_titleLabel->setText(tr("Multi Device Content Update"));
        m_pDeviceListModel->clear();
        // Row n of the list stands for m_vecID[n]. onDeleteNodeForMultiDevice relies on this order
        // when it removes both by the same row number.
        for (ID id : qAsConst(m_vecID)) {
            auto* pItem = new QStandardItem(deviceName(id));
            pItem->setEditable(false);
            pItem->setData(m_pixClear, Loomkit::ItemEditRole);
            m_pDeviceListModel->appendRow(pItem);
        }
        return;
    }
    m_subStackFrame->setCurrentIndex(0);
    showPhaseButtons(false, 0);
    // Needed because an earlier choice of several devices hid this button, and showPhaseButtons
    // does not touch it.
    m_addToDevicePBtn->show();
    m_titleLabel->setText(tr("Single Device Content Update"));
    readDeviceContent();
}

void ContentUpdateFrame::onBackPBtnClicked()
{
    // Equal contents: nothing is pending, also after a cancelled phase.
    const bool bPending =
        isSinglePage() && !m_vecID.isEmpty() && !sameListings(m_singleDeviceContainWidget->content(), m_deviceContent);
    if (bPending &&
        Loomkit::CWarningDlg::CheckMessageInfo(
            tr("Information"),
            tr("The content shown for %1 is not updated on the device. Go back and drop it?")
                .arg(deviceName(m_vecID.front())),
            this, Loomkit::CWarningDlg::getPixmap(4)) != 1)
        return;
    emit signalBacktoDeviceSelectFrame();
}

void ContentUpdateFrame::readDeviceContent()
{
    // A device without content, or whose read fails, shows no earlier device's tree.
    m_deviceContent.clear();
    m_singleDeviceContainWidget->showContent(SeriesContentList(), ContentTreeWidget::ModeView);
    // Emptied before the worker starts, as loadDeviceContent appends to it and the lines after Run
    // show what it holds.
    m_failedMessages.clear();
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->Run(m_singleDeviceContainWidget, this,
                                                                  &ContentUpdateFrame::loadDeviceContent, QString(),
                                                                  Loomkit::CWaitWatcher::tr("Loading..."));
    m_deviceInformationLabel->setText(tr("Device [%1] contains:").arg(deviceName(m_vecID.front())));
    if (!m_failedMessages.isEmpty())
        toast(m_failedMessages.join(QLatin1Char('\n')));
}

void ContentUpdateFrame::loadDeviceContent()
{
    SeriesContentList content;
    // The namespace is spelled out to reach the free function; inside the class the plain name
    // finds the member readDeviceContent, which takes no arguments. m_vecID must not be empty
    // here. On failure nothing is emitted, and the tree stays as empty as readDeviceContent made
    // it.
    if (Tapsuite::readDeviceContent(static_cast<int>(m_vecID.constFirst()), content)) {
        emit signalPassContent(content);
        return;
    }
    m_failedMessages.append(
        tr("Get Contents of Device failed. %1").arg(Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo()));
}

void ContentUpdateFrame::onShowContent(SeriesContentList& input)
{
    // Becomes the state that Back, Save and Update compare the tree with. An empty list needs no
    // showContent, because readDeviceContent has already emptied the tree.
    m_deviceContent = input;
    if (!input.empty())
        m_singleDeviceContainWidget->showContent(input, ContentTreeWidget::ModeView);
}

void ContentUpdateFrame::onSelectPathChanged(const QString& inputStr)
{
    if (inputStr.isEmpty())
        return;
    // A folder with the wrong layout changes neither the scanned folders nor the ticks: the box
    // goes back to m_strCurrentPath, which is set further down, after a folder has passed this
    // test.
    if (!isContentFolderLayout(inputStr)) {
        toast(tr("The select path is not logical!"));
        // Clearing and refilling the box would emit currentTextChanged and run this slot again
        // from within itself. The earlier blocking state is put back, not simply switched off.
        const bool bBlocked = m_fileSelectComboBox->blockSignals(true);
        m_fileSelectComboBox->clear();
        m_fileSelectComboBox->insertItem(m_fileSelectComboBox->count(), QIcon(), m_strCurrentPath);
        m_fileSelectComboBox->setToolTip(m_strCurrentPath);
        m_fileSelectComboBox->blockSignals(bBlocked);
        // The path box sets the refused path as its tool tip after this slot.
        QMetaObject::invokeMethod(
            this, [this] { m_fileSelectComboBox->setToolTip(m_strCurrentPath); }, Qt::QueuedConnection);
        return;
    }
    QStringList skipped;
    QStringList refused;
    ProductNames leftOut;
    // The scan and buildFolderContent both report into skipped, so one notice covers the two
    // steps.
    scanContentFolders(m_scannedFolders, inputStr, &skipped);
    SeriesContentList content;
    buildFolderContent(content, m_scannedFolders, &skipped, &refused, &leftOut);
    // Builds new rows without ticks, so what was ticked in the folder shown before is gone.
    m_fileContentFileWidget->showContent(content, ContentTreeWidget::ModeCheck);
    m_strCurrentPath = inputStr;
    showNotice(skippedNotice(skipped, refused, leftOut));
}

QStringList ContentUpdateFrame::skippedNotice(const QStringList& skipped, const QStringList& refused,
                                              const ProductNames& leftOut) const
{
    // Skipped entries share one line, while each refused picture and each product left out gets
    // its own. Two skipped entries, one refused picture and one product make 3 lines, which
    // showNotice keeps on screen; a single line is shown as a toast.
    QStringList lines;
    if (!skipped.isEmpty())
        lines << tr("Left out, a link or not a plain file or folder: %1").arg(skipped.join(QStringLiteral(", ")));
    // Each refused picture with its reason ("path: reason").
    for (const QString& strRefused : refused)
        lines << tr("Left out, %1").arg(strRefused);
    for (const auto& product : leftOut)
        lines << tr("Product %1 of series %2 is left out: none of its pictures can be used.")
                     .arg(Loomkit::ConvertToUnicode(product.second), Loomkit::ConvertToUnicode(product.first));
    return lines;
}

void ContentUpdateFrame::onAddPBtnClicked()
{
    if (!isSinglePage())
        return;
    showPhaseButtons(true, kPanelWidth);
    // 0 marks an Add phase and 1 an Edit phase; Save and Cancel read it to know what to settle or
    // take back.
    m_iPhaseMode = 0;
    m_phaseAdditions.clear();
    m_phaseFolders = ContentFolderList();
    // The state Cancel goes back to. The tree's own backup would not do, since every press of Add
    // To Device takes it anew: after two presses it holds the state after the first.
    m_phaseStartContent = m_singleDeviceContainWidget->content();
}

void ContentUpdateFrame::onEditPBtnClicked()
{
    if (!isSinglePage())
        return;
    showPhaseButtons(true, 0);
    // Entering edit mode also stores the tree's content as its backup, which Cancel restores.
    m_singleDeviceContainWidget->setTreeMode(ContentTreeWidget::ModeEdit);
    m_iPhaseMode = 1;
}

void ContentUpdateFrame::onAddToDevicePBtnClicked()
{
    if (!isSinglePage())
        return;
    SeriesContentList selection;
    m_fileContentFileWidget->collectChecked(selection);
    if (selection.empty()) {
        toast(tr("No content is selected."));
        return;
    }
    // Cuts the selection down to what was accepted. The three calls below depend on that: a
    // refused product must not become an addition, must not have its folder recorded and must keep
    // its tick.
    m_singleDeviceContainWidget->addContent(selection);
    // The presses of one phase add up; what was added is not ticked twice,
    // what the operator declined to replace stays ticked.
    mergeSeriesContent(m_phaseAdditions, selection);
    // Recorded at each press, because m_scannedFolders follows the folder chosen in the box and
    // the next press may come from another one.
    recordAddedFolders(m_phaseFolders, m_scannedFolders, selection);
    m_fileContentFileWidget->clearChecks(selection);
}

void ContentUpdateFrame::onFinishPBtnClicked()
{
    if (!isSinglePage())
        return;
    if (m_iPhaseMode == 0) {
        // Only now do the additions of this phase join those of earlier phases. Until Save they
        // stay apart, so Cancel can drop them without touching what was saved before.
        mergeSeriesContent(m_pendingAdditions, m_phaseAdditions);
        recordAddedFolders(m_addedFolders, m_phaseFolders, m_phaseAdditions);
        m_phaseAdditions.clear();
        m_phaseFolders = ContentFolderList();
    }
    // The tree shows what the update leaves on the device: what goes with
    // a removal or a replacement (settleRemovals); a series that was only
    // added and has lost all its products is none, no update brings it.
    SeriesContentList shown = m_singleDeviceContainWidget->content();
    settleRemovals(shown, m_deviceContent);
    // Drops a series that has no products and that the device does not list. An emptied series the
    // device does list stays in the tree. erase returns the next iterator, so the loop steps on in
    // both cases without using an erased one.
    for (auto it = shown.begin(); it != shown.end();)
        it = it->second.products.empty() && !m_deviceContent.count(it->first) ? shown.erase(it) : std::next(it);
    // Back in view mode. Nothing has been sent yet: the difference between this tree and
    // m_deviceContent is what Update works out.
    m_singleDeviceContainWidget->showContent(shown, ContentTreeWidget::ModeView);
    showPhaseButtons(false, 0);
}

void ContentUpdateFrame::onCancelPBtnClicked()
{
    if (!isSinglePage())
        return;
    showPhaseButtons(false, 0);
    if (m_iPhaseMode == 1) {
        // The mode is changed first, so that restoreContent builds its rows without delete marks.
        // Going to view mode does not overwrite the backup it restores from.
        m_singleDeviceContainWidget->setTreeMode(ContentTreeWidget::ModeView);
        m_singleDeviceContainWidget->restoreContent();
    } else {
        // Takes back all presses of the phase at once; additions saved in earlier phases are part
        // of m_phaseStartContent and stay.
        m_singleDeviceContainWidget->showContent(m_phaseStartContent, ContentTreeWidget::ModeView);
        m_phaseAdditions.clear();
        m_phaseFolders = ContentFolderList();
    }
}

void ContentUpdateFrame::onDeleteNodeForMultiDevice(QModelIndex miIndex, Loomkit::CItemDataRole enumTypeRole)
{
    if (!miIndex.isValid() || miIndex.row() < 0 || enumTypeRole != Loomkit::ItemEditRole || miIndex.parent().isValid())
        return;
    // Takes the device out of the selection, not out of the registry. The id and its row go
    // together, so that row n keeps standing for m_vecID[n].
    if (miIndex.row() < m_vecID.size())
        m_vecID.remove(miIndex.row());
    m_pDeviceListModel->removeRow(miIndex.row());
}

void ContentUpdateFrame::onUpdatePBtnClicked()
{
    // The busy overlay runs a nested event loop: a press queued meanwhile
    // would start a second update inside the first.
    if (m_bUpdating) {
        KEEL_LOG_INFO("Hologram update: Update pressed while an update runs; ignored.");
        return;
    }
    // Resets the flag on every way out, including the early return when there is nothing to
    // update.
    const QScopedValueRollback<bool> updating(m_bUpdating, true);
    // Kept for the whole run, so the worker need not ask the stacked widget which page is shown.
    m_bSingleUpdate = isSinglePage();
    bool bNothing = true;
    if (m_bSingleUpdate) {
        // The worker works from these copies instead of reading the tree from its own thread.
        m_shownContent = m_singleDeviceContainWidget->content();
        m_updateFolders = m_addedFolders;
        SeriesContentList uploads;
        ContentRemovalList removals;
        std::vector<UpdateConflict> conflicts;
        // A trial against the content read last, just to see whether there is anything to do. Its
        // uploads and removals are thrown away; the worker decides again from a fresh read of the
        // device.
        buildDeviceChanges(uploads, removals, m_deviceContent, m_shownContent, m_pendingAdditions, &conflicts);
        // A device that cannot be brought to the tree is told why at Update.
        bNothing = uploads.empty() && removals.products.empty() && conflicts.empty();
    } else {
        // What is ticked now, not what an earlier press left.
        m_pendingAdditions.clear();
        m_fileContentFileWidget->collectChecked(m_pendingAdditions);
        m_updateFolders = m_scannedFolders;
        // The device list can be empty here, as the operator may have deleted every row.
        bNothing = m_pendingAdditions.empty() || m_vecID.isEmpty();
    }
    if (bNothing) {
        toast(tr("No Content to Update"));
        return;
    }
    // The worker appends to these lists, and an empty m_strStagingRoot tells finishUpdate that no
    // staging was left to remove or keep. Leftovers of an earlier run would be reported as results
    // of this one.
    m_resultLines.clear();
    m_updatedIds.clear();
    m_unchangedIds.clear();
    m_strStagingRoot.clear();
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->Run(this, this, &ContentUpdateFrame::runContentUpdate,
                                                                  QString(), Loomkit::CWaitWatcher::tr("Loading..."));
    finishUpdate();
    showNotice(m_resultLines);
    // After a delivered update the tree is read back from the device. After a failed one it is
    // left alone, so the operator's changes are still there for another try.
    if (isSinglePage() && !m_updatedIds.isEmpty())
        readDeviceContent();
}

// One log line per update: the devices, the zips and each outcome. A run
// in which each device took the update or had nothing to change is no
// error and leaves no staging; one that failed anywhere keeps it for a look
// and says where.
void ContentUpdateFrame::finishUpdate()
{
    QStringList devices;
    for (ID id : qAsConst(m_vecID))
        devices << deviceName(id);
    QStringList zips;
    for (const auto& series : m_seriesUpdate.series)
        zips << Loomkit::ConvertToUnicode(series.name + ".zip");
    for (const auto& series : m_productUpdate.series)
        for (const auto& product : series.products)
            zips << Loomkit::ConvertToUnicode(series.name + '/' + product.name + ".zip");
    const QStringList& outcome = m_resultLines;
    // Devices that took the update and devices with nothing to change must add up to the whole
    // list. With 3 devices, 1 updated, 1 unchanged and 1 unreadable give 2, so the run is logged
    // as an error and the staging is kept.
    const bool bAllTook = m_updatedIds.size() + m_unchangedIds.size() == m_vecID.size();
    if (bAllTook && !m_strStagingRoot.isEmpty() && !QDir(m_strStagingRoot).removeRecursively())
        KEEL_LOG_WARN("Hologram update: the staging folder %s could not be removed.", qUtf8Printable(m_strStagingRoot));
    const QString strLine = QStringLiteral("Hologram update to %1; zips: %2; outcome: %3")
                                .arg(devices.join(QStringLiteral(", ")), zips.join(QStringLiteral(", ")),
                                     outcome.join(QStringLiteral(" | ")));
    if (bAllTook)
        KEEL_LOG_INFO("%s", qUtf8Printable(strLine));
    else if (m_strStagingRoot.isEmpty())
        KEEL_LOG_ERROR("%s", qUtf8Printable(strLine));
    else
        KEEL_LOG_ERROR("%s; staging kept in %s", qUtf8Printable(strLine), qUtf8Printable(m_strStagingRoot));
}

// What one update sends one chosen device, decided from what it lists at
// Update.
struct ContentUpdateFrame::DevicePlan
{
    ID id = 0;
    int nLine = 0; // its place among the update's device lines
    QString strName;
    // The login handle, taken while planning; deliverContentUpdate sends through it.
    long nLoginId = -1;
    SeriesContentList uploads;
    ContentRemovalList removals;
    SeriesContentList current; // what it listed at Update
    SeriesContentList shown;   // what the page shows for it (decideChanges)
};

// The one decision of what a device is sent (buildDeviceChanges), from what
// it listed at Update and the products added to it.
std::vector<UpdateConflict> ContentUpdateFrame::decideChanges(DevicePlan& plan, const SeriesContentList& added) const
{
    // Called once while planning and again when products were left out, with a smaller added. Both
    // times it starts from plan.current, the fresh read, not from the result of the call before.
    SeriesContentList device;
    if (m_bSingleUpdate) {
        // The single device is compared with the tree the operator saw, so the fresh read, the
        // page's own read and the tree all go in. For several devices there is no such tree, and
        // plan.shown is worked out from each device's own content.
        touchedDeviceContent(device, plan.current, m_deviceContent, m_shownContent, added);
        plan.shown = m_shownContent;
    } else {
        device = plan.current;
        selectionOnDevice(plan.shown, plan.current, added);
    }
    std::vector<UpdateConflict> conflicts;
    buildDeviceChanges(plan.uploads, plan.removals, device, plan.shown, added, &conflicts, &plan.current);
    return conflicts;
}

bool ContentUpdateFrame::sendsNothing(const DevicePlan& plan)
{
    // Static and free of side effects, so it also serves as the predicate of the all_of tests. Its
    // answer can change when a plan is decided again after products were left out.
    return plan.uploads.empty() && plan.removals.products.empty();
}

// Each chosen device is read again (the device may list a name more often
// now than when the page read it: a copy added behind this page) and gets
// its own changes from the one decision (buildDeviceChanges): the single
// device what its tree shows, each of several devices what it holds with
// the ticked content put in. One preparation uploads the zips for all.
// Each chosen device gets one line, in the order of the list.
void ContentUpdateFrame::runContentUpdate()
{
    // What the preparation's copy leaves without a usable picture is taken out of it (prepareAndDeliver).
    SeriesContentList added = m_pendingAdditions;
    QStringList deviceLines;
    std::vector<DevicePlan> plans;
    for (ID id : qAsConst(m_vecID)) {
        const auto pDevice = registry()->findDeviceByID(static_cast<int>(id));
        if (!pDevice) {
            // The others are still served: a device that is gone, cannot be read or has a conflict
            // gets its line and is left out of the plans.
            KEEL_LOG_ERROR("Hologram update not sent to device %u: it has left the registry.", id);
            deviceLines << tr("%1: %2").arg(QString::number(id),
                                            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(
                                                Datacourt::ModuleDatacourt, Datacourt::ErrDeviceNotFound));
            continue;
        }
        DevicePlan plan;
        plan.id = id;
        plan.nLine = deviceLines.size();
        plan.strName = QString::fromLocal8Bit(pDevice->getName().c_str());
        plan.nLoginId = pDevice->getLoginHandle();
        if (!Tapsuite::readDeviceContent(static_cast<int>(id), plan.current)) {
            deviceLines << tr("%1: update failed. %2")
                               .arg(plan.strName,
                                    tr("Get Contents of Device failed. %1")
                                        .arg(Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo()));
            continue;
        }
        const std::vector<UpdateConflict> conflicts = decideChanges(plan, added);
        if (!conflicts.empty()) {
            // Nothing is sent to it: it keeps what it holds (the update's log line names it).
            deviceLines << conflictLine(plan.strName, conflicts);
            continue;
        }
        // Holds the place, so later devices keep their numbers; prepareAndDeliver or the loop at
        // the end fills it in.
        deviceLines << QString(); // its outcome follows the preparation
        plans.push_back(plan);
    }
    // all_of is true for an empty range, so no zips are made when no device could be planned, just
    // as when none has anything to change.
    if (!std::all_of(plans.begin(), plans.end(), &ContentUpdateFrame::sendsNothing))
        prepareAndDeliver(plans, added, deviceLines);
    // A device with nothing to change is sent nothing.
    for (const DevicePlan& plan : plans) {
        if (!sendsNothing(plan))
            continue;
        deviceLines[plan.nLine] = tr("%1: no content to update.").arg(plan.strName);
        m_unchangedIds.append(plan.id);
    }
    // Added last, so the notes about skipped and refused files from the preparation stand above
    // the device lines.
    m_resultLines += deviceLines;
}

QString ContentUpdateFrame::conflictLine(const QString& strDevice, const std::vector<UpdateConflict>& conflicts) const
{
    // Gathers every conflict of the device, so the operator sees all the reasons in one line and
    // not just the first.
    QStringList reasons;
    for (const UpdateConflict& conflict : conflicts) {
        const QString strEntry = entryName(conflict.series, conflict.product);
        switch (conflict.kind) {
        case UpdateConflict::SharedNumber:
            reasons << tr("%1 could not be removed without removing %2, which shares its number.")
                           .arg(strEntry, entryName(conflict.otherSeries, conflict.otherProduct));
            break;
        case UpdateConflict::CopiesShareNumber:
            // %1 stands twice in this text, and arg() puts the entry in both places.
            reasons << tr("a copy of %1 could not be removed without removing another copy of %1, which shares its "
                          "number.")
                           .arg(strEntry);
            break;
        case UpdateConflict::ShownGone:
            reasons << tr("the device no longer holds %1 as the page shows it.").arg(strEntry);
            break;
        }
    }
    return tr("%1: not updated: %2").arg(strDevice, reasons.join(QLatin1Char(' ')));
}

QString ContentUpdateFrame::updatedLine(const QString& strDevice, const std::vector<UpdateConflict>& standing,
                                        const ProductNames& beside) const
{
    // Both kinds of remark go with an update the device did take: it is counted in m_updatedIds,
    // and its text says "content updated, but".
    if (standing.empty() && beside.empty())
        return tr("%1: content updated.").arg(strDevice);
    QStringList reasons;
    for (const UpdateConflict& copy : standing)
        reasons << tr("an emptied copy of %1 stays listed: it could not be removed without removing %2, which shares "
                      "its number.")
                       .arg(entryName(copy.series, copy.product), entryName(copy.otherSeries, copy.otherProduct));
    for (const auto& product : beside)
        reasons << tr("%1 is listed more often than the page shows it: a copy added on the device behind this page "
                      "stays listed beside it.")
                       .arg(entryName(product.first, product.second));
    return tr("%1: content updated, but %2").arg(strDevice, reasons.join(QLatin1Char(' ')));
}

void ContentUpdateFrame::prepareAndDeliver(std::vector<DevicePlan>& plans, SeriesContentList& added,
                                           QStringList& deviceLines)
{
    // Zips only for what is sent: a device with nothing to change asks for no form.
    std::vector<SeriesContentList> uploads;
    uploads.reserve(plans.size());
    for (const DevicePlan& plan : plans)
        if (!sendsNothing(plan))
            uploads.push_back(plan.uploads);
    bool bProductForm = false;
    // Sets bProductForm, which decides for the whole run whether zips are made per series or per
    // product. One set of folders serves all devices, so the uploads of all of them go in
    // together.
    buildSharedFolders(m_uploadFolders, bProductForm, m_updateFolders, uploads);
    // Each preparation starts its record afresh.
    m_seriesUpdate.clear();
    m_productUpdate.clear();
    PreparationSetup setup;
    setup.strStagingBase = m_strStagingFolder.isEmpty() ? defaultStagingFolder() : m_strStagingFolder;
    const int nResult = bProductForm ? prepareProductUpdate(m_productUpdate, m_uploadFolders, &setup)
                                     : prepareSeriesUpdate(m_seriesUpdate, m_uploadFolders, &setup);
    // Added before the result is looked at, so the operator also learns what was skipped or
    // refused when the preparation fails.
    m_resultLines += skippedNotice(setup.skipped, setup.refused, setup.leftOut);
    if (nResult != PrepareOk) {
        // A failed preparation has removed its staging already; no device is told anything.
        const QString strReason = nResult == PrepareZipFailed ? tr("File zip Failed.")
            : nResult == PrepareUploadFailed                  ? tr("Upload Server Failed")
            : nResult == PrepareStagingTooLong
            ? tr("The staging folder %1 is too long: the upload's path in it would be longer than the %2 bytes the "
                 "storage server's library takes (a staging folder of up to %3 bytes fits).")
                  .arg(setup.strStagingBase)
                  .arg(kMaxUploadPathBytes)
                  .arg(kMaxStagingFolderBytes)
            : tr("Unknown Error.");
        // One preparation serves all, so its failure is the failure of every device that had
        // something to send. m_strStagingRoot is still empty, and finishUpdate therefore does not
        // speak of a kept staging folder.
        for (const DevicePlan& plan : plans)
            if (!sendsNothing(plan))
                deviceLines[plan.nLine] = tr("%1: update failed. %2").arg(plan.strName, strReason);
        return;
    }
    if (!setup.leftOut.empty()) {
        // Not added on any road: each device is sent what it would be
        // without those products (a device holding one under that name keeps it).
        leaveOutProducts(added, setup.leftOut);
        // A plan that runs into a conflict now is taken out and its device is sent nothing. The
        // iterator moves on by hand only when the plan stays, since erase already returns the next
        // one. The remaining plans keep their nLine, so their lines do not shift.
        for (auto it = plans.begin(); it != plans.end();) {
            const std::vector<UpdateConflict> conflicts = decideChanges(*it, added);
            if (conflicts.empty()) {
                ++it;
                continue;
            }
            deviceLines[it->nLine] = conflictLine(it->strName, conflicts);
            it = plans.erase(it);
        }
    }
    // With the products gone there may be nothing left to send. The staging is then removed here,
    // because m_strStagingRoot has not been set and finishUpdate would not know of it.
    if (std::all_of(plans.begin(), plans.end(), &ContentUpdateFrame::sendsNothing)) {
        if (!QDir(setup.strRoot).removeRecursively())
            KEEL_LOG_WARN("Hologram update: the staging folder %s could not be removed.",
                          qUtf8Printable(setup.strRoot));
        return;
    }
    // From here on finishUpdate decides whether the folder is removed or kept.
    m_strStagingRoot = setup.strRoot;
    deliverToDevices(plans, deviceLines);
    // Emitted once after the last device. It waits for onUpdateContent, which returns at once if
    // no device took the update.
    emit signalShowProcess();
}

// Worker thread: tells each planned device that has something to change to
// fetch the uploaded zips, with its own numbers and removals.
void ContentUpdateFrame::deliverToDevices(const std::vector<DevicePlan>& plans, QStringList& deviceLines)
{
    const std::string strAddress = Keel::CSingleton<Datacourt::ClientFileTransManager>::Instance()->terminalAddress();
    for (const DevicePlan& plan : plans) {
        if (sendsNothing(plan))
            continue;
        // Fresh copies for each device: recordsForDevice fits them to this device's uploads, and
        // the shared records must reach the next device unchanged.
        Datacourt::SeriesUpdate seriesRecord = m_seriesUpdate;
        Datacourt::ProductUpdate productRecord = m_productUpdate;
        recordsForDevice(seriesRecord, productRecord, plan.uploads);
        const std::string strBody = Datacourt::contentUpdateXml(seriesRecord, productRecord, plan.removals.products,
                                                                plan.removals.wholeSeries, strAddress);
        std::string strReason;
        QString strLine;
        if (deliverContentUpdate(plan.nLoginId, strBody, strReason)) {
            // The update names only the copies its read saw: a read after it
            // shows a copy added since (a failed read is logged, the line stays).
            SeriesContentList after;
            // When this read fails, the list of extra copies is empty and the line simply reports
            // the update, which has already succeeded.
            const ProductNames beside = Tapsuite::readDeviceContent(static_cast<int>(plan.id), after)
                ? copiesBeyondShown(plan.shown, after)
                : ProductNames();
            strLine = updatedLine(plan.strName, plan.removals.standing, beside);
            m_updatedIds.append(plan.id);
        } else {
            // A failure affects this device's line alone; the loop goes on with the next device.
            strLine = tr("%1: update failed. %2").arg(plan.strName, QString::fromStdString(strReason));
        }
        deviceLines[plan.nLine] = strLine;
    }
}

void ContentUpdateFrame::onUpdateContent()
{
    // If no device took the update, the pending additions stay, so the operator can press Update
    // again without choosing them anew.
    if (m_updatedIds.isEmpty())
        return;
    const auto pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    const std::string strOperator = pUser ? pUser->GetName() : std::string();
    // One time for the whole run, so all devices updated together carry the same value.
    const long long llNow = QDateTime::currentSecsSinceEpoch();
    for (ID id : qAsConst(m_updatedIds)) {
        const auto pDevice = registry()->findDeviceByID(static_cast<int>(id));
        // A device may have left the registry since it was served; there is then no record to
        // stamp, and the others go on.
        if (!pDevice)
            continue;
        // Starts from the device's present parameters and changes two of them, so that
        // modifyDevice writes the rest back as they were.
        Datacourt::DeviceParam param = pDevice->getDeviceParam();
        param.llUpdateTime = llNow;
        param.strOperator = strOperator;
        if (!registry()->modifyDevice(static_cast<int>(id), param, true))
            KEEL_LOG_ERROR("Update time of hologram device %u not stored.", id);
    }
    // What was delivered is no longer pending; the device is read again.
    m_pendingAdditions.clear();
    m_addedFolders = ContentFolderList();
}

} // namespace Tapsuite
