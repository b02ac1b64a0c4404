#include "LanprobeFrame.h"

#include "ActivationQuestion.h"
#include "CLanprobeEvent.h"
#include "ILanprobeApi.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/LoomkitNet.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace Fleetdeck {

namespace {

QString sortKey(const QString& strAddress)
{
    return Loomkit::ParseIp4(strAddress) ? Loomkit::IPToFullString(strAddress) : strAddress;
}

QString orderKey(const LanprobeDeviceRecord& record)
{
    return sortKey(commandAddressOf(record)) + QLatin1Char('\n') + recordText(record.serialNo);
}

} // namespace

LanprobeFrame::LanprobeFrame(QWidget* pParent) : QFrame(pParent)
{
    buildForm();

    m_pDeviceModel = new QStandardItemModel(0, ColumnCount);
    const char* const szHeaders[ColumnCount] = {
        QT_TR_NOOP("IP"),           QT_TR_NOOP("Device Type"),  QT_TR_NOOP("MAC Address"), QT_TR_NOOP("Serial Number"),
        QT_TR_NOOP("Soft Version"), QT_TR_NOOP("Active State"), QT_TR_NOOP("Regist State")};
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn) {
        m_pDeviceModel->setHeaderData(nColumn, Qt::Horizontal, tr(szHeaders[nColumn]), Qt::DisplayRole);
        m_pDeviceModel->setHeaderData(nColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                                      Qt::TextAlignmentRole);
    }
    m_pProxyModel = new QSortFilterProxyModel(this);
    m_pProxyModel->setSourceModel(m_pDeviceModel);
    // A stable order: the answers of a refresh come in any order.
    m_pProxyModel->setSortRole(RoleOrderKey);
    m_pProxyModel->sort(ColumnIp, Qt::AscendingOrder);
    m_DeviceTableView->setModel(m_pProxyModel);
    m_DeviceTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_DeviceTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The address column is widened where 100 px do not hold the widest address.
    const int nIpWidth =
        std::max(100, m_DeviceTableView->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 16);
    const int nWidths[ColumnCount] = {nIpWidth, 180, 150, 280, 150, 130, 100};
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        m_DeviceTableView->setColumnWidth(nColumn, nWidths[nColumn]);
    showCounter();

    connect(m_pDeviceModel, &QAbstractItemModel::dataChanged, this, &LanprobeFrame::onSlotDataChangedOnline);
    connect(m_pDeviceModel, &QAbstractItemModel::rowsInserted, this, &LanprobeFrame::onRowInsertedLanprobe);
    connect(m_pDeviceModel, &QAbstractItemModel::rowsRemoved, this, &LanprobeFrame::onRowRemovedLanprobe);
    connect(m_DeviceTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LanprobeFrame::onSelectionChanged);
    connect(m_activeBtn, &QPushButton::clicked, this, &LanprobeFrame::onActiveLanprobeBtnClicked);
    connect(m_resetKeyBtn, &QPushButton::clicked, this, &LanprobeFrame::onResetKeyBtnClicked);
    connect(m_modifyParaBtn, &QPushButton::clicked, this, &LanprobeFrame::onModifyNetInfoBtnClicked);
    connect(m_cmsRegBtn, &QPushButton::clicked, this, &LanprobeFrame::onCMSRegisterBtnClicked);
    connect(m_getRegistState, &QPushButton::clicked, this, &LanprobeFrame::OnGetCMSRegisterStatus);
    connect(this, &LanprobeFrame::signalRegisterStateUpdate, this, &LanprobeFrame::onRegisterStateUpdate);
    m_DeviceTableView->setCurrentIndex(QModelIndex());

    connect(m_hideBtn, &QPushButton::clicked, this, &LanprobeFrame::onExpendLANPROBETableClicked);
    connect(this, &LanprobeFrame::signalActiveDeviceFinish, this,
            qOverload<const QString&, const bool, const int, const int>(&LanprobeFrame::onSignalActiveDeviceFinish));

    for (QPushButton* pButton : {m_activeBtn, m_cmsRegBtn, m_modifyParaBtn, m_resetKeyBtn, m_getRegistState})
        pButton->setEnabled(false);
    m_freshBtn->setToolTip(tr("Refresh"));

    applyExpanded(false);
    m_bExpandNext = true;
    m_DeviceTableView->setCurrentIndex(QModelIndex());
    m_DeviceTableView->setFocusPolicy(Qt::NoFocus);

    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setInterval(kRefreshMs);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &LanprobeFrame::onManualUpdate);
    connect(m_freshBtn, &QPushButton::clicked, this, &LanprobeFrame::onManualUpdate);
    m_pApplyTimer = new QTimer(this);
    m_pApplyTimer->setSingleShot(true);
    m_pApplyTimer->setInterval(0);
    connect(m_pApplyTimer, &QTimer::timeout, this, &LanprobeFrame::applyWaitingRecords);

    m_mapRegisterStates.clear();
    for (QAbstractButton* pButton : findChildren<QAbstractButton*>())
        pButton->setFocusPolicy(Qt::NoFocus);
}

LanprobeFrame::~LanprobeFrame()
{
    if (m_bStarted)
        ILanprobeApi::current()->stop();
    // Records the library delivered before the stop are dropped with the panel.
    dropWaitingRecords();
    qDeleteAll(m_listDevices);
    delete m_pDeviceModel;
}

void LanprobeFrame::buildForm()
{
    setObjectName(QStringLiteral("LanprobeFrame"));
    setWindowTitle(tr("LanprobeFrame"));
    resize(986, 240);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);

    auto* pBar = new QFrame(this);
    pBar->setObjectName(QStringLiteral("frameLanprobe"));
    pBar->setMinimumHeight(32);
    pBar->setFrameShape(QFrame::StyledPanel);
    pBar->setFrameShadow(QFrame::Raised);
    auto* pRow = new QHBoxLayout(pBar);
    pRow->setObjectName(QStringLiteral("horizontalLayout"));
    pRow->setSpacing(6);
    pRow->setContentsMargins(11, 11, 11, 11);

    // The count below is of the terminals found on the LAN, not of the device
    // list above the panel: the header says whose count it is.
    auto* pTitle = new QLabel(tr("LAN Discovery:"), pBar);
    pTitle->setObjectName(QStringLiteral("m_pLanDiscoveryTitle"));
    pTitle->setToolTip(tr("Terminals found on the local network; the device list above shows the registered ones."));
    pRow->addWidget(pTitle);
    m_OnlineDeviceLabel = new QLabel(tr("Online Devices(x)"), pBar);
    m_OnlineDeviceLabel->setObjectName(QStringLiteral("m_OnlineDeviceLabel"));
    pRow->addWidget(m_OnlineDeviceLabel);
    const auto action = [pRow](QPushButton* pButton, const char* szName, int nMinWidth) {
        pButton->setObjectName(QLatin1String(szName));
        pButton->setMinimumSize(nMinWidth, 32);
        pButton->setFixedHeight(32);
        pRow->addWidget(pButton);
        return pButton;
    };
    m_activeBtn = action(new Loomkit::CSecondaryButton(tr("Active"), pBar), "m_activeBtn", 96);
    m_cmsRegBtn = action(new Loomkit::CCommandButton(tr("CMS Register"), pBar), "m_cmsRegBtn", 120);
    m_modifyParaBtn = action(new Loomkit::CSecondaryButton(tr("Modify Parameter"), pBar), "m_modifyParaBtn", 180);
    m_resetKeyBtn = action(new Loomkit::CSecondaryButton(tr("Reset Key"), pBar), "m_resetKeyBtn", 120);
    m_getRegistState = action(new Loomkit::CSecondaryButton(tr("Get Register State"), pBar), "m_getRegistState", 150);
    pRow->addStretch(1);
    for (QPushButton** ppButton : {&m_freshBtn, &m_hideBtn}) {
        *ppButton = new QPushButton(pBar);
        (*ppButton)->setFixedSize(24, 24);
        pRow->addWidget(*ppButton);
    }
    m_freshBtn->setObjectName(QStringLiteral("m_freshBtn"));
    m_hideBtn->setObjectName(QStringLiteral("m_pShowBtn"));

    m_DeviceTableView = new Loomkit::CTableView(this);
    m_DeviceTableView->setObjectName(QStringLiteral("m_DeviceTableView"));
    m_DeviceTableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pGrid->addWidget(pBar, 0, 0);
    pGrid->addWidget(m_DeviceTableView, 1, 0);

    setTabOrder(m_activeBtn, m_cmsRegBtn);
    setTabOrder(m_cmsRegBtn, m_modifyParaBtn);
    setTabOrder(m_modifyParaBtn, m_resetKeyBtn);
    setTabOrder(m_resetKeyBtn, m_DeviceTableView);
    setTabOrder(m_DeviceTableView, m_hideBtn);
}

bool LanprobeFrame::isListedType(uint32_t nType)
{
    if (nType >= 0xA00000 && nType <= 0xA0FFFF)
        return nType != 0xA00001;
    return nType == 0x9820 || nType == 0x2702A || nType == 0x60090;
}

bool LanprobeFrame::isActionType(uint32_t nType)
{
    return nType == 0x9820 || (nType >= 0xA00002 && nType <= 0xA0FFFF);
}

bool LanprobeFrame::isApplyingRecords() const
{
    return !m_vecApplying.empty() || m_pApplyTimer->isActive();
}

bool LanprobeFrame::isRefreshing() const
{
    return m_pRefreshTimer->isActive();
}

void LanprobeFrame::deviceFoundCallback(const LANPROBE_DEVICE_INFO* pInfo, void* pUser)
{
    if (!pInfo || !pUser)
        return;
    auto* pPanel = static_cast<LanprobeFrame*>(pUser);
    std::lock_guard<std::mutex> lock(pPanel->m_mutexWaiting);
    pPanel->m_waiting.push(*pInfo);
    if (!pPanel->m_bWakePosted) {
        pPanel->m_bWakePosted = true;
        QCoreApplication::postEvent(pPanel, new CLanprobeEvent());
    }
}

void LanprobeFrame::dropWaitingRecords()
{
    std::lock_guard<std::mutex> lock(m_mutexWaiting);
    QCoreApplication::removePostedEvents(this, QEvent::User);
    m_waiting.clear();
    m_bWakePosted = false;
    m_vecApplying.clear();
    m_pApplyTimer->stop();
}

void LanprobeFrame::applyWaitingRecords()
{
    // A turn stays short however many records a flood left waiting; the
    // event loop paints and takes input between turns.
    constexpr size_t kRecordsPerTurn = 256;
    if (m_vecApplying.empty()) {
        std::lock_guard<std::mutex> lock(m_mutexWaiting);
        m_vecApplying = m_waiting.take();
        m_bWakePosted = false;
    }
    const size_t nTaken = std::min(kRecordsPerTurn, m_vecApplying.size());
    for (size_t n = 0; n < nTaken; ++n) {
        LanprobeDeviceRecord record;
        int nKind = 0;
        if (recordFromLibrary(m_vecApplying[n], record, nKind))
            applyRecord(record, nKind);
    }
    m_vecApplying.erase(m_vecApplying.begin(), m_vecApplying.begin() + static_cast<std::ptrdiff_t>(nTaken));
    bool bMore = !m_vecApplying.empty();
    if (!bMore) {
        // Records that came during these turns posted their wake-up while
        // the turns ran, and none comes again while they wait: take them up.
        std::lock_guard<std::mutex> lock(m_mutexWaiting);
        bMore = m_waiting.size() > 0;
    }
    if (bMore)
        m_pApplyTimer->start();
}

void LanprobeFrame::dropWaitingRecordsFrom(const QString& strSerial, const QString& strLeft,
                                           const LANPROBE_ENDPOINT& movedTo)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexWaiting);
        for (const LANPROBE_DEVICE_INFO& info : m_waiting.take())
            m_vecApplying.push_back(info);
    }
    const auto ofSerial = [&](const LANPROBE_DEVICE_INFO& info) { return recordText(info.szSerialNo) == strSerial; };
    // Only a waiting mark needs the library's word: once applied, a row's mark stays.
    LANPROBE_DEVICE_INFO now{};
    const bool bMarkWaits = std::any_of(m_vecApplying.begin(), m_vecApplying.end(),
                                        [&](const auto& info) { return ofSerial(info) && info.byMoved != 0; });
    const bool bUnmarked = bMarkWaits &&
        ILanprobeApi::current()->getDeviceRecordAt(Loomkit::ConvertFromUnicode(strSerial).constData(), &movedTo,
                                                   &now) == 1 &&
        now.byMoved == 0;
    const auto superseded = [&](const LANPROBE_DEVICE_INFO& info) {
        // A gone record names no address: heard before the change, it is of
        // the address the terminal left (its farewell or its silence there).
        return ofSerial(info) &&
            (bUnmarked || info.dwEventKind == LANPROBE_EVENT_GONE ||
             (info.byMoved == 0 && recordText(info.szCommandIPv4) == strLeft));
    };
    m_vecApplying.erase(std::remove_if(m_vecApplying.begin(), m_vecApplying.end(), superseded), m_vecApplying.end());
    if (bUnmarked)
        m_vecApplying.push_back(now);
    if (!m_vecApplying.empty())
        m_pApplyTimer->start();
}

void LanprobeFrame::showEvent(QShowEvent* pEvent)
{
    QFrame::showEvent(pEvent);
    if (m_bStarted)
        return;
    if (ILanprobeApi::current()->start(&LanprobeFrame::deviceFoundCallback, this) == 1) {
        m_pRefreshTimer->start(kRefreshMs);
        m_bStarted = true;
    }
}

void LanprobeFrame::hideEvent(QHideEvent* pEvent)
{
    QFrame::hideEvent(pEvent);
    if (!m_bStarted)
        return;
    m_pRefreshTimer->stop();
    ILanprobeApi::current()->stop();
    dropWaitingRecords();
    clearDevices();
    m_bStarted = false;
}

void LanprobeFrame::clearDevices()
{
    m_pDeviceModel->removeRows(0, m_pDeviceModel->rowCount());
    qDeleteAll(m_listDevices);
    m_listDevices.clear();
    m_hashRows.clear();
    m_setMoved.clear();
    m_setSeveral.clear();
    m_setClaimedInactive.clear();
}

void LanprobeFrame::onManualUpdate()
{
    // A new round of the library's inquiry. The rows stay: the library
    // reports what changed, and a terminal as gone once it said farewell or
    // stayed silent for its gone-time. Emptying the list here took every
    // row away until the answers came, and moved the rows under the pointer.
    ILanprobeApi::current()->sendInquiry();
}

void LanprobeFrame::customEvent(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::User) {
        QFrame::customEvent(pEvent);
        return;
    }
    auto* pLanprobe = dynamic_cast<CLanprobeEvent*>(pEvent);
    if (!pLanprobe)
        return;
    if (pLanprobe->kind() == 0) {
        // The library's callback: records are waiting.
        applyWaitingRecords();
        return;
    }
    applyRecord(pLanprobe->record(), pLanprobe->kind());
}

void LanprobeFrame::applyRecord(const LanprobeDeviceRecord& record, int nKind)
{
    const QString strSerial = recordText(record.serialNo);
    const int nShown = rowOfSerial(strSerial);
    // A row that shows "not activated" keeps it against an "activated" from
    // another address: a claimed factory reset is never shown as "Active".
    const bool bHidesReset =
        nShown >= 0 && record.inactive == 0 && !m_pDeviceModel->item(nShown, ColumnIp)->data(RoleActive).toBool();
    if (nKind == 2 && record.moved != 0 && nShown >= 0 && (m_setMoved.contains(strSerial) || bHidesReset)) {
        // A serial that moves again is claimed by several addresses, which
        // take turns at each refresh: its row keeps its address, state and
        // place (and the record the actions use), and says so; only a "not
        // activated" replaces an "Active" row.
        if (m_setMoved.contains(strSerial))
            m_setSeveral.insert(strSerial);
        m_setMoved.insert(strSerial);
        noteClaim(strSerial, record);
        if (record.inactive != 0 && m_pDeviceModel->item(nShown, ColumnIp)->data(RoleActive).toBool())
            updateDevice(record);
        fillDeviceMark(m_pDeviceModel->item(rowOfSerial(strSerial), ColumnIp), strSerial);
        watchTarget(strSerial);
        return;
    }
    // Not taken silently: the row keeps the mark and an operation on it asks first.
    if (record.moved != 0 && nKind != 3)
        m_setMoved.insert(strSerial);
    switch (nKind) {
    case 1:
    case 4:
        if (isListedRecord(record))
            addDevice(record);
        break;
    case 2:
        if (isListedRecord(record))
            updateDevice(record);
        break;
    case 3: removeDevice(recordText(record.serialNo)); break;
    default: break;
    }
    const int nRow = rowOfSerial(strSerial);
    if (nKind != 3 && nRow >= 0) {
        noteClaim(strSerial, record);
        fillDeviceMark(m_pDeviceModel->item(nRow, ColumnIp), strSerial);
    }
    // An action's target moves with what is heard of its serial.
    watchTarget(strSerial);
}

bool LanprobeFrame::isListedRecord(const LanprobeDeviceRecord& record) const
{
    if (record.deviceType != kFileOnlyType)
        return isListedType(record.deviceType);
    // The library reports a terminal this client activated or changed from
    // its known-terminals file while the terminal's known address is silent
    // (it may have moved while the client was off): listed, so that the
    // operator can pick where it went. Anyone else's record without a type
    // is dropped.
    const QByteArray baSerial = recordBytes(record.serialNo);
    LANPROBE_ACTIVATION_CHECK check{};
    return ILanprobeApi::current()->checkActivation(baSerial.constData(), &check) == 1 &&
        (check.dwReasons & LANPROBE_CONFIRM_KNOWN) != 0;
}

void LanprobeFrame::noteClaim(const QString& strSerial, const LanprobeDeviceRecord& record)
{
    // A marked serial's claimants take turns and the row keeps one of them:
    // a "not activated" stands until this client activates the serial, so
    // that no "activated" from another address hides it.
    if (record.inactive != 0)
        m_setClaimedInactive.insert(strSerial);
    else if (!m_setMoved.contains(strSerial))
        m_setClaimedInactive.remove(strSerial);
}

int LanprobeFrame::recordOfSerial(const QString& strSerial) const
{
    // Records are kept in row order.
    const int nRow = rowOfSerial(strSerial);
    return nRow >= 0 && nRow < m_listDevices.size() ? nRow : -1;
}

int LanprobeFrame::rowOfSerial(const QString& strSerial) const
{
    // By hash, not by a walk over the rows: a flood of new serials must not freeze the GUI thread.
    const auto it = m_hashRows.constFind(strSerial);
    return it != m_hashRows.constEnd() ? it.value()->row() : -1;
}

void LanprobeFrame::addDevice(const LanprobeDeviceRecord& record)
{
    const int nRecord = recordOfSerial(recordText(record.serialNo));
    if (nRecord >= 0) {
        // The terminal's own record, found after the one from the file
        // alone, replaces it whole.
        if (m_listDevices[nRecord]->deviceType == kFileOnlyType)
            updateDevice(record);
        return;
    }
    m_listDevices.append(new LanprobeDeviceRecord(record));
    QList<QStandardItem*> items;
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        items.append(new QStandardItem);
    // Filled before it is added: in its place from the start, and one insertion
    // for the model's watchers instead of a change for every cell.
    fillDeviceItems(items, record);
    m_hashRows.insert(recordText(record.serialNo), items[ColumnIp]);
    m_pDeviceModel->appendRow(items);
}

void LanprobeFrame::fillDeviceRow(int nRow, const LanprobeDeviceRecord& record)
{
    QList<QStandardItem*> items;
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        items.append(m_pDeviceModel->item(nRow, nColumn));
    fillDeviceItems(items, record);
}

void LanprobeFrame::fillDeviceItems(const QList<QStandardItem*>& items, const LanprobeDeviceRecord& record)
{
    const auto item = [&items](int nColumn) { return items[nColumn]; };
    const QString strSerial = recordText(record.serialNo);
    // Where the announcement came from, which is where every action goes; an
    // address its text names besides is only told (fillDeviceMark).
    const QString strAddress = commandAddressOf(record);
    item(ColumnDescription)->setText(recordText(record.description));
    item(ColumnIp)->setText(strAddress);
    item(ColumnIp)->setData(namedOtherAddressOf(record), RoleNamedAddress);
    item(ColumnIp)->setData(sortKey(strAddress), RoleSortKey);
    item(ColumnIp)->setData(orderKey(record), RoleOrderKey);
    item(ColumnVersion)->setText(recordText(record.softwareVersion));
    item(ColumnMac)->setText(recordText(record.macAddress));
    item(ColumnSerial)->setText(strSerial);
    item(ColumnIp)->setData(strSerial, RoleSerial);
    item(ColumnIp)->setData(recordText(record.macAddress), RoleMac);
    fillDeviceMark(item(ColumnIp), strSerial);
    if (record.inactive != 0) {
        item(ColumnActive)->setText(tr("Inactive"));
        item(ColumnIp)->setData(false, RoleActive);
        const auto it = m_mapRegisterStates.find(strSerial);
        if (it != m_mapRegisterStates.end())
            it->second = tr("unregistered");
        item(ColumnActive)->setData(QColor(255, 0, 0), Qt::ForegroundRole);
    } else {
        item(ColumnActive)->setText(tr("Active"));
        item(ColumnIp)->setData(true, RoleActive);
        item(ColumnActive)->setData(QColor(255, 255, 255), Qt::ForegroundRole);
    }
    const auto it = m_mapRegisterStates.find(strSerial);
    item(ColumnRegisterState)->setText(it != m_mapRegisterStates.end() ? it->second : tr("Unknown"));
    item(ColumnIp)->setData(it != m_mapRegisterStates.end() ? it->second : QString(), RoleRegisterState);
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        item(nColumn)->setEditable(false);
}

void LanprobeFrame::fillDeviceMark(QStandardItem* pItem, const QString& strSerial)
{
    const bool bMoved = m_setMoved.contains(strSerial);
    const bool bSeveral = m_setSeveral.contains(strSerial);
    const bool bClaimedInactive = bMoved && m_setClaimedInactive.contains(strSerial);
    const QString strNamed = pItem->data(RoleNamedAddress).toString();
    pItem->setData(bMoved, RoleMoved);
    pItem->setData(bSeveral, RoleSeveral);
    pItem->setData(bClaimedInactive, RoleClaimedInactive);
    pItem->setData(bMoved || !strNamed.isEmpty() ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QVariant(),
                   Qt::DecorationRole);
    QString strTip;
    if (bSeveral)
        strTip = tr("Several addresses answer for this terminal's serial: the row shows the first that "
                    "moved it; another device may be answering in its place.");
    else if (bMoved)
        strTip = tr("This terminal answered from another address than before: another device may be "
                    "answering in its place.");
    if (bMoved)
        strTip += QLatin1Char(' ') + actionsText(strSerial);
    if (bClaimedInactive)
        strTip += QLatin1Char(' ') +
            tr("An address that claims it says it is not activated: Activate asks which address gets the first "
               "password.");
    if (!strNamed.isEmpty())
        strTip = (strTip + QLatin1Char(' ') +
                  tr("Its announcement names the address %1, but it came from %2: the actions on this row go to "
                     "%2, never to %1.")
                      .arg(strNamed, pItem->text()))
                     .trimmed();
    pItem->setToolTip(strTip);
}

QString LanprobeFrame::actionsText(const QString& strSerial) const
{
    LANPROBE_ACTIVATION_CHECK check{};
    if (ILanprobeApi::current()->checkActivation(Loomkit::ConvertFromUnicode(strSerial).constData(), &check) != 1)
        return QString();
    QStringList addresses;
    for (const LANPROBE_ENDPOINT& endpoint : claimantsOf(check))
        addresses << endpointText(endpoint);
    if (!severalClaim(check))
        return tr("Its actions go to %1.").arg(endpointText(soleAddress(check)));
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        return tr("Its actions go to %1 unless you pick another address when an action asks; these claim it: %2.")
            .arg(endpointText(check.known), addresses.join(QStringLiteral(", ")));
    return tr("Each action on this row first asks which of these addresses it goes to: %1.")
        .arg(addresses.join(QStringLiteral(", ")));
}

void LanprobeFrame::updateDevice(const LanprobeDeviceRecord& record)
{
    const QString strSerial = recordText(record.serialNo);
    const int nRecord = recordOfSerial(strSerial);
    if (nRecord < 0)
        return; // no row is added for a serial not listed
    // The library's latest record of the serial, whole: for a known terminal
    // what its target said. Kept fields of an older record would mix in
    // what another address said before (its gateway flag, its MAC).
    *m_listDevices[nRecord] = record;
    fillDeviceRow(rowOfSerial(strSerial), record);
}

void LanprobeFrame::removeDevice(const QString& strSerial)
{
    const int nRecord = recordOfSerial(strSerial);
    if (nRecord >= 0)
        delete m_listDevices.takeAt(nRecord);
    const int nRow = rowOfSerial(strSerial);
    if (nRow < 0)
        return;
    m_hashRows.remove(strSerial);
    m_setMoved.remove(strSerial);
    m_setSeveral.remove(strSerial);
    m_setClaimedInactive.remove(strSerial);
    m_pDeviceModel->removeRow(nRow);
    m_mapRegisterStates.erase(strSerial);
    std::lock_guard<std::mutex> lock(m_mutexMessages);
    m_mapRegisterRecords.erase(strSerial);
}

void LanprobeFrame::setRegisterState(const QString& strSerial, const QString& strState)
{
    m_mapRegisterStates[strSerial] = strState;
    const int nRow = rowOfSerial(strSerial);
    if (nRow < 0)
        return;
    m_pDeviceModel->item(nRow, ColumnRegisterState)->setText(strState);
    m_pDeviceModel->item(nRow, ColumnIp)->setData(strState, RoleRegisterState);
}

QString LanprobeFrame::registerState(const QString& strSerial) const
{
    const auto it = m_mapRegisterStates.find(strSerial);
    return it != m_mapRegisterStates.end() ? it->second : QString();
}

void LanprobeFrame::showCounter()
{
    // Every cell a row fills reports a change: the label is set only when its text changes.
    const QString strText = tr("Online device (%1)").arg(m_pDeviceModel->rowCount());
    if (m_OnlineDeviceLabel->text() != strText)
        m_OnlineDeviceLabel->setText(strText);
}

void LanprobeFrame::onSlotDataChangedOnline(QModelIndex, QModelIndex)
{
    showCounter();
    // A selected row's state may have changed (an activation marks it at once).
    updateButtons();
}

// Rows coming and going leave the selection and the current row on their
// terminals: clearing the current row here cleared the operator's selection.
void LanprobeFrame::onRowInsertedLanprobe(QModelIndex, int, int)
{
    showCounter();
}

void LanprobeFrame::onRowRemovedLanprobe(QModelIndex, int, int)
{
    showCounter();
    updateButtons();
}

void LanprobeFrame::onSortLanprobeTable(int iColumn)
{
    m_pProxyModel->setSortRole(iColumn == ColumnIp ? int(RoleSortKey) : int(Qt::DisplayRole));
}

void LanprobeFrame::applyExpanded(bool bExpanded)
{
    m_DeviceTableView->setVisible(bExpanded);
    setFixedHeight(bExpanded ? kExpandedHeight : kCollapsedHeight);
    m_hideBtn->setObjectName(bExpanded ? QStringLiteral("m_pHideBtn") : QStringLiteral("m_pShowBtn"));
    m_hideBtn->setToolTip(bExpanded ? tr("Hide") : tr("Show"));
    emit signalBeExpand(bExpanded);
    m_hideBtn->style()->unpolish(m_hideBtn);
    m_hideBtn->style()->polish(m_hideBtn);
    m_hideBtn->update();
}

void LanprobeFrame::onExpendLANPROBETableClicked()
{
    applyExpanded(m_bExpandNext);
    m_bExpandNext = !m_bExpandNext;
    m_DeviceTableView->setCurrentIndex(QModelIndex());
}

QList<int> LanprobeFrame::selectedSourceRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_DeviceTableView->selectionModel()->selectedRows(0))
        rows.append(m_pProxyModel->mapToSource(index).row());
    return rows;
}

int LanprobeFrame::currentSourceRow() const
{
    const QModelIndex index = m_pProxyModel->mapToSource(m_DeviceTableView->currentIndex());
    return index.isValid() ? index.row() : -1;
}

void LanprobeFrame::onSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    if (m_DeviceTableView->selectionModel()->hasSelection())
        m_pRefreshTimer->stop();
    else
        m_pRefreshTimer->start(kRefreshMs);
    updateButtons();
}

void LanprobeFrame::updateButtons()
{
    const QList<int> rows = selectedSourceRows();
    for (QPushButton* pButton : {m_activeBtn, m_cmsRegBtn, m_modifyParaBtn, m_resetKeyBtn, m_getRegistState})
        pButton->setEnabled(false);
    if (rows.isEmpty())
        return;
    int nActivated = 0;
    int nOffered = 0;
    for (int nRow : rows) {
        // By serial: while a terminal is removed its record goes before its row.
        const int nRecord = recordOfSerial(m_pDeviceModel->item(nRow, ColumnIp)->data(RoleSerial).toString());
        // A known terminal's record from the file alone has its actions:
        // each asks first where it moved, and acts on nothing of the file.
        if (nRecord < 0 ||
            (!isActionType(m_listDevices[nRecord]->deviceType) && m_listDevices[nRecord]->deviceType != kFileOnlyType))
            return;
        // The row's state: an activation marks it before the library reports the terminal again.
        const QModelIndex source = m_pDeviceModel->index(nRow, ColumnIp);
        if (source.data(RoleActive).toBool())
            ++nActivated;
        if (offersActivation(source))
            ++nOffered;
    }
    // A disputed row (shown "Active", claimed "not activated") offers both.
    m_activeBtn->setEnabled(nOffered == rows.size());
    if (nActivated == rows.size()) {
        for (QPushButton* pButton : {m_cmsRegBtn, m_modifyParaBtn, m_resetKeyBtn, m_getRegistState})
            pButton->setEnabled(true);
    }
}

bool LanprobeFrame::offersActivation(const QModelIndex& source) const
{
    return !source.data(RoleActive).toBool() || source.data(RoleClaimedInactive).toBool();
}

void LanprobeFrame::onRegisterStateUpdate(int)
{
}

} // namespace Fleetdeck
