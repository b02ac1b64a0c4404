/*
 * Builds the device page and turns ticks and filters into one list of device ids, m_vecSelectedId.
 * Rows run from the device model through the filter model and the page proxy to the table. Each
 * filter change takes the same path: set the filter, refilter, page again, then reportTicks(),
 * which hands the remaining ticked ids to onShowDeviceContent(). When exactly one id is left, its
 * content is read by a worker job that passes the result back through signalPassContent, or leaves
 * an error text in m_listMessages for the GUI thread to show.
 */
#include "DeviceSelectFrame.h"

#include "CMultiPageTableView.h"
#include "CPageTagProxyModel.h"
#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "model/DeviceContentQuery.h"
#include "DeviceSelectTableView.h"
#include "model/ThreeDimDeviceModel.h"
#include "model/ThreeDimDeviceProxyModel.h"
#include "model/HologramRegistry.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/DeviceManageRole.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CUiSingleton.h>
#include <Loomkit/CWaitWatcher.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>

namespace Tapsuite {

namespace {

// The form's texts are translated in the form's own context.
QString selectFormText(const char* szText)
{
    // The context is the bare class name; tr() of this class would look under the name qualified
    // with its namespace.
    return QCoreApplication::translate("DeviceSelectFrame", szText);
}

// A tool-bar widget keeps its form size as the least and never gets
// narrower than its content, so a narrow page does not clip its texts.
void keepContentWidth(QWidget* pWidget, int nFormWidth, int nHeight)
{
    // Polishing applies style and font first, so the size hint is measured as the widget will be
    // drawn. A form width of 96 with a hint of 130 gives a minimum of 130; with a hint of 80 it
    // stays 96.
    pWidget->ensurePolished();
    pWidget->setMinimumSize(std::max(nFormWidth, pWidget->sizeHint().width()), nHeight);
}

} // namespace

DeviceSelectFrame::DeviceSelectFrame(QWidget* pParent) : QWidget(pParent)
{
    // Comes first because the rest of the constructor uses the widgets it creates.
    buildForm();
    DeviceSelectTableView* pTable = m_deviceTableView->tableView();
    m_pDeviceModel = new ThreeDimDeviceModel(pTable);
    m_pFilterModel = new ThreeDimDeviceProxyModel(this);
    m_pFilterModel->setSourceModel(m_pDeviceModel);
    m_pFilterModel->SetCoustomFilter(QRegExp());
    m_pFilterModel->setFilterFixedString(QString());
    m_deviceTableView->SetListModel(m_pFilterModel);
    m_deviceTableView->pageProxy()->setNumberColumn(ThreeDimDeviceModel::ColumnNumber);

    // Ticks, not the view's selection, say which devices the page acts on.
    pTable->setSelectionMode(QAbstractItemView::NoSelection);
    pTable->setFocusPolicy(Qt::NoFocus);
    // Enabling sorting sorts at once by the header's current indicator, so the wanted starting
    // order is set after it.
    pTable->setSortingEnabled(true);
    pTable->sortByColumn(ThreeDimDeviceModel::ColumnNumber, Qt::AscendingOrder);

    m_pNumberer = new Datacourt::CModelNoAutoSet(m_pDeviceModel, Datacourt::DeviceManageRole::RowNumber, this);
    m_pNumberer->UpdateNo(0);
    // Percent shares by column, 100 in total. The loop reads one entry for each column up to
    // ColumnCount, so a column added to the model needs a share here too.
    const int shares[] = {5, 10, 30, 30, 25};
    for (int nColumn = 0; nColumn < ThreeDimDeviceModel::ColumnCount; ++nColumn)
        pTable->SetColumnWidthPercent(nColumn, shares[nColumn]);

    connect(m_pDeviceModel, &ThreeDimDeviceModel::signaleDeviceManagerEvent, this,
            &DeviceSelectFrame::onDeviceManageEvent);

    m_filterEdit->setValidator(new Loomkit::CRegExpValidator(32, m_filterEdit));
    m_filterEdit->setPlaceholderText(selectFormText("Search Device Name"));
    m_filterEdit->SetRightButtonIcon(QIcon(QStringLiteral(":/Images/TouchHologram/DeviceSelectFrame/Search.png")));
    m_filterEdit->SetRightButtonVisible(true);
    connect(m_filterEdit, &Loomkit::CFancyLineEdit::SignalRightButtonClicked, this,
            &DeviceSelectFrame::onFilterLineEdit);
    // Filters on each change of the text; Enter and the search button run the same slot again.
    connect(m_filterEdit, &QLineEdit::textChanged, this, &DeviceSelectFrame::onFilterLineEdit);
    connect(m_filterEdit, &QLineEdit::returnPressed, this, &DeviceSelectFrame::onFilterLineEdit);
    connect(m_pBtnUpdate, &QPushButton::clicked, this, &DeviceSelectFrame::onUpdateContentBtnClicked);

    // The default range ends at the current time, whenever the filter looks;
    // the editor shows the present as its end each time the page is shown.
    const QDateTime now = QDateTime::currentDateTime();
    m_DateTimeWidget->SetRangeCheckEnabled(false);
    m_DateTimeWidget->SetDateTimeRange(now.addMonths(-3), now);
    // Read back from the editor instead of reusing now, because onTimeFilter() compares this with
    // the end the editor reports.
    m_shownEnd = m_DateTimeWidget->GetEndDateTime();
    // Connected after the first range is set, so filling the editor does not run the filter; the
    // box below is likewise set before its signal is connected.
    connect(m_DateTimeWidget, &Loomkit::CRangeDateTimeEdit::SignalDataTimeChanged, this,
            &DeviceSelectFrame::onTimeFilter);
    m_pNeverUpdatedBox->setChecked(m_pFilterModel->neverUpdatedIncluded());
    connect(m_pNeverUpdatedBox, &QCheckBox::toggled, this, &DeviceSelectFrame::onNeverUpdatedIncluded);
    m_pFilterModel->setTimeRange(now.addMonths(-3), QDateTime());
    m_pFilterModel->setTimeFilter(true, ThreeDimDeviceModel::ColumnUpdateTime);
    m_pFilterModel->refilter();

    connect(m_pDeviceModel, &ThreeDimDeviceModel::signalTicksChanged, this, &DeviceSelectFrame::reportTicks);
    registerSeriesContentMetaType();
    // The worker waits until the slot has returned, which keeps its local list alive while the GUI
    // thread uses it by reference. Emitting this signal from the GUI thread would deadlock.
    connect(this, &DeviceSelectFrame::signalPassContent, this, &DeviceSelectFrame::onShowContent,
            Qt::BlockingQueuedConnection);
    showPanel(false);
    m_deviceTableView->DoPaging();
}

// The form's widgets have Qt parents under this frame, so the QWidget destructor deletes them.
DeviceSelectFrame::~DeviceSelectFrame() = default;

void DeviceSelectFrame::buildForm()
{
    setObjectName(QStringLiteral("DeviceSelectFrame"));
    resize(1030, 665);
    setWindowTitle(selectFormText("DeviceSelectFrame"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setHorizontalSpacing(10);
    pGrid->setVerticalSpacing(8);
    pGrid->setContentsMargins(16, 10, 16, 16);

    auto* pBar = new QWidget(this);
    pBar->setObjectName(QStringLiteral("btn_widget"));
    pBar->setFixedHeight(45);
    auto* pBarGrid = new QGridLayout(pBar);
    pBarGrid->setObjectName(QStringLiteral("gridLayout_3"));
    pBarGrid->setSpacing(0);
    pBarGrid->setContentsMargins(0, 0, 0, 0);
    m_pBtnUpdate = new Loomkit::CCommandButton(selectFormText("ContentManagement"), pBar);
    m_pBtnUpdate->setObjectName(QStringLiteral("m_pBtnUpdate"));
    keepContentWidth(m_pBtnUpdate, 96, 32);
    pBarGrid->addWidget(m_pBtnUpdate, 0, 0);
    // The only expanding item in the bar: it takes the spare width, keeping the button at the left
    // and the filter controls at the right.
    pBarGrid->addItem(new QSpacerItem(380, 20, QSizePolicy::Expanding), 0, 1);
    auto* pTimeLabel = new QLabel(selectFormText("Update Time"), pBar);
    pTimeLabel->setObjectName(QStringLiteral("m_labelTime"));
    pTimeLabel->setFixedHeight(20);
    pBarGrid->addWidget(pTimeLabel, 0, 2);
    pBarGrid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed), 0, 3);
    m_DateTimeWidget = new Loomkit::CRangeDateTimeEdit(pBar);
    m_DateTimeWidget->setObjectName(QStringLiteral("m_DateTimeWidget"));
    keepContentWidth(m_DateTimeWidget, 240, 32);
    pBarGrid->addWidget(m_DateTimeWidget, 0, 4);
    pBarGrid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed), 0, 5);
    m_pNeverUpdatedBox = new QCheckBox(selectFormText("Include never updated"), pBar);
    m_pNeverUpdatedBox->setObjectName(QStringLiteral("m_neverUpdatedBox"));
    pBarGrid->addWidget(m_pNeverUpdatedBox, 0, 6);
    pBarGrid->addItem(new QSpacerItem(36, 20, QSizePolicy::Fixed), 0, 7);
    m_filterEdit = new Loomkit::CFancyLineEdit(pBar);
    m_filterEdit->setObjectName(QStringLiteral("m_filterEdit"));
    m_filterEdit->setFixedSize(240, 32);
    pBarGrid->addWidget(m_filterEdit, 0, 8);
    // The bar spans both columns, so opening the side panel narrows the table but not the bar.
    pGrid->addWidget(pBar, 0, 0, 1, 2);

    auto* pTableHolder = new QWidget(this);
    pTableHolder->setObjectName(QStringLiteral("m_tableWidget"));
    auto* pTableGrid = new QGridLayout(pTableHolder);
    pTableGrid->setObjectName(QStringLiteral("gridLayout_6"));
    pTableGrid->setContentsMargins(0, 0, 0, 0);
    m_deviceTableView = new CMultiPageTableView(pTableHolder);
    m_deviceTableView->setObjectName(QStringLiteral("m_deviceTableView"));
    pTableGrid->addWidget(m_deviceTableView, 0, 0);
    pGrid->addWidget(pTableHolder, 1, 0);

    m_contentShowWidget = new QWidget(this);
    m_contentShowWidget->setObjectName(QStringLiteral("m_contentShowWidget"));
    auto* pPanelGrid = new QGridLayout(m_contentShowWidget);
    pPanelGrid->setObjectName(QStringLiteral("gridLayout_2"));
    pPanelGrid->setSpacing(0);
    pPanelGrid->setContentsMargins(0, 0, 0, 0);
    m_deviceInformation = new QLabel(selectFormText("The Device Contain:"), m_contentShowWidget);
    m_deviceInformation->setObjectName(QStringLiteral("m_deviceInformation"));
    // As wide as the open panel; showSelectedContent() fits the device name into this label's
    // width.
    m_deviceInformation->setFixedSize(kPanelWidth, 36);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    m_deviceInformation->setFont(font);
    pPanelGrid->addWidget(m_deviceInformation, 0, 0);
    m_contentTreeWidget = new ContentTreeWidget(m_contentShowWidget);
    m_contentTreeWidget->setObjectName(QStringLiteral("m_contentTreeWidget"));
    pPanelGrid->addWidget(m_contentTreeWidget, 1, 0);
    pGrid->addWidget(m_contentShowWidget, 1, 1);
}

bool DeviceSelectFrame::isPanelShown() const
{
    // The panel is closed by width, not hidden, so isVisible() would not tell. setFixedWidth() in
    // showPanel() sets the maximum too, and 0 means closed.
    return m_contentShowWidget->maximumWidth() > 0;
}

void DeviceSelectFrame::showPanel(bool bShow)
{
    m_contentShowWidget->setFixedWidth(bShow ? kPanelWidth : 0);
}

void DeviceSelectFrame::onFilterLineEdit()
{
    // The typed text goes in as the custom filter while the ordinary pattern is left empty. Paging
    // follows refilter() because the number of rows left sets the pages, and the ticks come last
    // because a ticked device may have just been hidden or shown again.
    m_pFilterModel->setFilterKeyColumn(ThreeDimDeviceModel::ColumnName);
    m_pFilterModel->SetCoustomFilterText(m_filterEdit->text());
    m_pFilterModel->setFilterFixedString(QString());
    m_pFilterModel->refilter();
    m_deviceTableView->DoPaging();
    reportTicks();
}

void DeviceSelectFrame::showEvent(QShowEvent* pEvent)
{
    // Qt also sends a show event when a minimized window is restored, so the end moves up to the
    // present then as well.
    QWidget::showEvent(pEvent);
    if (m_bEndFollowsNow)
        showEndAtPresent();
}

void DeviceSelectFrame::showEndAtPresent()
{
    {
        // Without the blocker the editor's signal would reach onTimeFilter() while m_shownEnd
        // still holds the old end. The new end would look like the operator's choice and
        // m_bEndFollowsNow would be switched off.
        const QSignalBlocker blocker(m_DateTimeWidget);
        m_DateTimeWidget->SetDateTimeRange(m_DateTimeWidget->GetBeginDateTime(), QDateTime::currentDateTime());
    }
    m_shownEnd = m_DateTimeWidget->GetEndDateTime();
}

// With 12:00 shown as the end, a new begin arrives with 12:00 again and the filter gets a null
// end, meaning the present. An end of 10:00 differs, clears the flag and is passed on as it is;
// nothing sets the flag again, so later calls pass the editor's end too.
void DeviceSelectFrame::onTimeFilter(const QDateTime& dtBegin, const QDateTime& dtEnd)
{
    // An end the operator set stays as chosen; a new begin alone leaves the
    // end at the present.
    if (dtEnd != m_shownEnd)
        m_bEndFollowsNow = false;
    m_pFilterModel->setTimeRange(dtBegin, m_bEndFollowsNow ? QDateTime() : dtEnd);
    applyTimeFilter();
}

void DeviceSelectFrame::onNeverUpdatedIncluded(bool bIncluded)
{
    m_pFilterModel->setNeverUpdatedIncluded(bIncluded);
    applyTimeFilter();
}

void DeviceSelectFrame::applyTimeFilter()
{
    m_pFilterModel->setTimeFilter(true, ThreeDimDeviceModel::ColumnUpdateTime);
    m_pFilterModel->refilter();
    m_deviceTableView->DoPaging();
    reportTicks();
}

void DeviceSelectFrame::reportTicks()
{
    // A named local, because onShowDeviceContent() takes a non-const reference.
    QVector<ID> vecID = m_pFilterModel->tickedIds();
    onShowDeviceContent(vecID);
}

// Reports again before acting because sorting changes the order of the ids without any signal this
// frame listens to.
void DeviceSelectFrame::onUpdateContentBtnClicked()
{
    // The devices in the list's present order.
    reportTicks();
    if (!m_vecSelectedId.isEmpty()) {
        emit signalGoToContentUpdateFrame(m_vecSelectedId);
        return;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("No Device Selected."), this, false, false, false,
                                                                 false);
}

QString DeviceSelectFrame::deviceName(ID id) const
{
    // A device the registry does not find is shown by its id, so 17 gives the text 17.
    const auto pDevice = registry()->findDeviceByID(static_cast<int>(id));
    return pDevice ? QString::fromUtf8(pDevice->getName().c_str()) : QString::number(id);
}

void DeviceSelectFrame::onShowDeviceContent(QVector<ID>& vecID)
{
    // Typing in the search box reports ticks at each key; this check keeps an unchanged selection
    // from reading the device again. The comparison includes order, so 3, 5 and 5, 3 count as
    // different lists.
    if (vecID == m_vecSelectedId)
        return;
    // Stored before the read starts, since both the title and the worker job take the id from this
    // member.
    m_vecSelectedId = vecID;
    if (m_vecSelectedId.size() != 1) {
        showPanel(false);
        return;
    }
    showPanel(true);
    showSelectedContent();
}

void DeviceSelectFrame::refreshContent()
{
    // Goes past the equality check in onShowDeviceContent(), which would skip the same device.
    if (m_vecSelectedId.size() == 1)
        showSelectedContent();
}

void DeviceSelectFrame::showSelectedContent()
{
    // An empty list after the job is the sign of success, so texts of an earlier read must go
    // first.
    m_listMessages.clear();
    // A device without content, or whose query fails, shows no earlier device's tree.
    m_contentTreeWidget->showContent(SeriesContentList(), ContentTreeWidget::ModeView);
    // The panel is narrow: a long name is elided in its middle so the title
    // stays whole; the tool tip holds it in full.
    const QString strName = deviceName(m_vecSelectedId.front());
    const QString strTitle = tr("Device [%1] contains:").arg(strName);
    const QFontMetrics metrics = m_deviceInformation->fontMetrics();
    // Room for the name is the label's width less the fixed words. With 260 available, a full
    // title of 300 and a name of 200, the words take 100 and the name gets 160; a name that fits
    // is left unchanged.
    const int nNameRoom = m_deviceInformation->contentsRect().width() - metrics.horizontalAdvance(strTitle) +
        metrics.horizontalAdvance(strName);
    m_deviceInformation->setText(
        tr("Device [%1] contains:").arg(metrics.elidedText(strName, Qt::ElideMiddle, nNameRoom)));
    m_deviceInformation->setToolTip(strTitle);
    // The lines below read m_listMessages straight away, so they depend on the job having ended
    // when Run() returns.
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->Run(
        m_contentShowWidget, this, &DeviceSelectFrame::readContent, QString(), Loomkit::CWaitWatcher::tr("Loading..."));
    if (m_listMessages.isEmpty())
        return;
    // The panel holds no content of the device: its title would claim some.
    m_deviceInformation->clear();
    m_deviceInformation->setToolTip(QString());
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessages.join(QLatin1Char('\n')), this, false,
                                                                 false, false, false);
}

// Worker thread: reads the ticked device's content and hands it to the GUI thread.
void DeviceSelectFrame::readContent()
{
    SeriesContentList content;
    // constFirst() reads the shared vector without detaching it, so the worker does not modify a
    // member of the GUI thread.
    if (Tapsuite::readDeviceContent(static_cast<int>(m_vecSelectedId.constFirst()), content)) {
        emit signalPassContent(content);
        return;
    }
    // Only stored here; widgets must not be touched from this thread, so showSelectedContent()
    // displays the text.
    m_listMessages.append(
        tr("Get Contents of Device failed. %1").arg(Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo()));
}

void DeviceSelectFrame::onShowContent(SeriesContentList& input)
{
    // Empty content needs no work: the tree was already emptied before the job started.
    if (!input.empty())
        m_contentTreeWidget->showContent(input, ContentTreeWidget::ModeView);
}

void DeviceSelectFrame::onDeviceManageEvent(const Datacourt::DeviceManagerEvent& eventMgr)
{
    // A changed device may have left the filter's rows (or come back).
    if (eventMgr.getEventKind() != Datacourt::DeviceManagerEvent::DeviceAdded &&
        eventMgr.getEventKind() != Datacourt::DeviceManagerEvent::DeviceRemoved) {
        reportTicks();
        return;
    }
    // The stored numbers keep the registry's order for sorting by "Number";
    // the page proxy shows each row's place in the whole sorted list.
    m_pNumberer->UpdateNo(0);
    m_pNumberer->EnableAutoSet(true);
    // An added or removed device can change the number of pages, so paging is redone before the
    // ticks are reported.
    m_deviceTableView->DoPaging();
    // A device that left the list leaves the ticks with it.
    reportTicks();
}

} // namespace Tapsuite
