/*
 * Edits the IP-camera associations of a terminal's channels in a table with one shared form beside
 * it. loadFromDevice reads them into m_mapLoaded, resetView swaps them into the working map
 * m_mapChannelIpc, and applyToDevices checks that map and writes it back. The form holds one
 * association at a time, so saveChannel must put its values into the map before refreshChannel
 * shows another one. m_iCurrentRow tells which row the form belongs to; the association for row r
 * is stored under channel r + 1. Adding, deleting and moving change only the map until the
 * settings are applied.
 */
#include "ChannelConfigDlg.h"

#include "CIPCNetworkSetWidget.h"
#include "FixedArrayText.h"
#include "model/DeviceRegistries.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTableWidget.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

namespace Fleetdeck {

namespace {

constexpr int kRows = 4;         // channels 1 to 4 have a row
constexpr int kCameraColumn = 1; // the IP-camera cell of a row
constexpr size_t kMaxEntries = NET_UPLINQ_MAX_IPC_CHANNELS;

// Builds an icon from two pictures: "Add" gives Add.png for the normal, active and selected modes
// and Add_dis.png for the disabled one. Both on and off states are filled, so the picture does not
// depend on the check state.
QIcon buttonIcon(const char* szName)
{
    const QString strBase = QStringLiteral(":/VLM/Images/DeviceManage/") + QLatin1String(szName);
    QIcon icon;
    for (const QIcon::State eState : {QIcon::Off, QIcon::On}) {
        for (const QIcon::Mode eMode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            icon.addFile(strBase + QStringLiteral(".png"), QSize(), eMode, eState);
        icon.addFile(strBase + QStringLiteral("_dis.png"), QSize(), QIcon::Disabled, eState);
    }
    return icon;
}

} // namespace

// setupUi must come first, because the focus loop and initTable use the widgets it creates.
ChannelConfigDlg::ChannelConfigDlg(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    setupUi();
    // Without a focus policy the buttons leave the keyboard focus where it was when they are
    // clicked, for example in a form field.
    for (QWidget* pButton :
         std::initializer_list<QWidget*>{m_toolButtonAdd, m_toolButtonDelete, m_toolButtonUp, m_toolButtonDown})
        pButton->setFocusPolicy(Qt::NoFocus);
    initTable();
}

ChannelConfigDlg::~ChannelConfigDlg()
{
    stopLoading(); // no load job may reach a page that is going
}

void ChannelConfigDlg::setupUi()
{
    // Names the translation context explicitly, so the lookup does not depend on the namespace of
    // the class.
    const auto text = [](const char* szText) { return QCoreApplication::translate("ChannelConfigDlg", szText); };
    setObjectName(QStringLiteral("ChannelConfigDlg"));
    setWindowTitle(text("ChannelConfigDlg"));
    resize(667, 615);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(6);
    pGrid->setContentsMargins(11, 11, 11, 11);

    m_titleText = new QLabel(text("Channel Parameter Configuration"), this);
    m_titleText->setObjectName(QStringLiteral("m_titleText"));
    QFont font = m_titleText->font();
    font.setBold(true);
    font.setWeight(75);
    m_titleText->setFont(font);
    m_titleText->setStyleSheet(QString());
    m_titleText->setMaximumHeight(25);
    pGrid->addWidget(m_titleText, 0, 0, 1, 2);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setStyleSheet(QStringLiteral("border-top: 1px solid #404040;\nborder-bottom: 0px; \n"));
    pGrid->addWidget(m_line, 1, 0, 1, 2);

    auto* pButtons = new QHBoxLayout();
    pButtons->setObjectName(QStringLiteral("horizontalLayout"));
    pButtons->setSpacing(0);
    const auto toolButton = [this, pButtons](const char* szName, const char* szPicture) {
        auto* pButton = new Loomkit::CToolPushButton(this);
        pButton->setObjectName(QLatin1String(szName));
        pButton->setFixedSize(32, 32);
        pButton->setIconSize(QSize(24, 24));
        pButton->setText(QString());
        pButton->setIcon(buttonIcon(szPicture));
        pButtons->addWidget(pButton);
        return pButton;
    };
    m_toolButtonAdd = toolButton("m_toolButtonAdd", "Add");
    m_toolButtonDelete = toolButton("m_toolButtonDelete", "Delete");
    m_toolButtonUp = toolButton("m_toolButtonUp", "upArrow");
    m_toolButtonDown = toolButton("m_toolButtonDown", "downArrow");
    pButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pGrid->addLayout(pButtons, 2, 0, 1, 2);

    m_tableWidget = new Loomkit::CTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    // The table's height equals that of the column beside it: 36 for the label plus 428 for the
    // form makes 464.
    m_tableWidget->setFixedSize(220, 464);
    pGrid->addWidget(m_tableWidget, 3, 0, Qt::AlignTop);

    auto* pForm = new QVBoxLayout();
    pForm->setObjectName(QStringLiteral("verticalLayout"));
    pForm->setSpacing(0);
    // A placeholder that initTable clears before the constructor returns.
    m_label = new QLabel(text("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setFixedHeight(36);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_widget = new CIPCNetworkSetWidget(this);
    m_widget->setObjectName(QStringLiteral("m_widget"));
    m_widget->setFixedHeight(428);
    pForm->addWidget(m_label);
    pForm->addWidget(m_widget);
    pGrid->addLayout(pForm, 3, 1, Qt::AlignTop);
    // The expanding spacer in the last grid row takes up spare height, so the table and the form
    // stay at the top.
    pGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
}

void ChannelConfigDlg::initTable()
{
    m_tableWidget->SetColumnCount(2);
    m_tableWidget->SetHeaderLabel({tr("Channel No."), tr("IP Camera.")});
    m_tableWidget->setFocusPolicy(Qt::NoFocus);
    m_tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < kRows; ++i)
        m_tableWidget->AddBottomLevelItem({tr("Channel %1").arg(i + 1), QString()});

    m_toolButtonAdd->setEnabled(false);
    m_toolButtonDelete->setEnabled(false);
    m_widget->setEnabled(false);
    m_widget->clearInput();
    m_label->clear();

    // Connected after the rows are filled, so building the table cannot run onSignalClicked. The
    // connection belongs to this selection model; giving the table another model would lose it.
    connect(m_tableWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChannelConfigDlg::onSignalClicked);
    connect(m_toolButtonAdd, &QAbstractButton::clicked, this, &ChannelConfigDlg::onAddBtnClicked);
    connect(m_toolButtonDelete, &QAbstractButton::clicked, this, &ChannelConfigDlg::onDelBtnClicked);
    connect(m_toolButtonUp, &QAbstractButton::clicked, this, &ChannelConfigDlg::onUpBtnClicked);
    connect(m_toolButtonDown, &QAbstractButton::clicked, this, &ChannelConfigDlg::onDownBtnClicked);
}

// Channel 0 stands for "no row", since m_iCurrentRow is -1 then. The test for a positive number
// comes before the cast, so a negative value cannot turn into a large key.
bool ChannelConfigDlg::hasChannel(int iChannel) const
{
    return iChannel > 0 && m_mapChannelIpc.count(static_cast<unsigned int>(iChannel)) != 0;
}

// The first non-empty text wins, in the order host name, IPv4, IPv6. An association with none of
// them gets the "new" text, while a channel without an association gives an empty string; that
// keeps the two cases apart in the table.
QString ChannelConfigDlg::channelText(int iChannel) const
{
    if (!hasChannel(iChannel))
        return QString();
    const tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry = m_mapChannelIpc.at(static_cast<unsigned int>(iChannel));
    for (const QString& strText :
         {fixedArrayText(entry.szHostName), fixedArrayText(entry.szIpv4Address), fixedArrayText(entry.szIpv6Address)})
        if (!strText.isEmpty())
            return strText;
    return tr("New IPC Association");
}

QString ChannelConfigDlg::channelToolTip(int iChannel) const
{
    if (!hasChannel(iChannel))
        return QString();
    const tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry = m_mapChannelIpc.at(static_cast<unsigned int>(iChannel));
    QStringList listLines;
    const QString strHost = fixedArrayText(entry.szHostName);
    if (!strHost.isEmpty())
        listLines << tr("Host Name:") + strHost;
    const QString strIpv4 = fixedArrayText(entry.szIpv4Address);
    // listLines can hold only the host name at this point, so the IPv4 line appears just when
    // there is no host name.
    if (!strIpv4.isEmpty() && listLines.isEmpty())
        listLines << tr("IPv4 Addr:") + strIpv4;
    const QString strIpv6 = fixedArrayText(entry.szIpv6Address);
    if (!strIpv6.isEmpty())
        listLines << tr("IPv6 Addr:") + strIpv6;
    listLines << tr("Port Num:") + QString::number(entry.nPort);
    const QString strUser = fixedArrayText(entry.szUserName);
    if (!strUser.isEmpty())
        listLines << tr("User Name:") + strUser;
    return listLines.join(QLatin1Char('\n'));
}

// Channel 3 goes to row 2. Channels without a row are ignored, so callers may pass any key of the
// map.
void ChannelConfigDlg::setCell(int iChannel, const QString& strText, const QString& strToolTip)
{
    if (iChannel >= 1 && iChannel <= kRows)
        m_tableWidget->SetTextToolTip(iChannel - 1, kCameraColumn, strText, strToolTip);
}

// Shows the association in the form and brings its table cell and the label up to date. Without an
// association the form is left empty, but its enabled state is not changed; the caller sets that.
// Values not yet saved from the form are lost here.
void ChannelConfigDlg::refreshChannel(int iChannel)
{
    m_widget->clearInput();
    m_label->clear();
    if (!hasChannel(iChannel))
        return;
    // hasChannel has confirmed the key, so operator[] inserts nothing. The loops over the map in
    // resetView and applyToDevices rely on this when they call here.
    tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry = m_mapChannelIpc[static_cast<unsigned int>(iChannel)];
    // The map key decides the link channel: whatever the entry carried is replaced before it is
    // shown.
    entry.nLinkChannel = iChannel;
    m_widget->setIpcInfo(entry);
    m_widget->setEnabled(true);
    setCell(iChannel, channelText(iChannel), channelToolTip(iChannel));
    m_label->setText(channelText(iChannel));
}

void ChannelConfigDlg::removeChannel(int iChannel)
{
    if (!hasChannel(iChannel))
        return;
    m_mapChannelIpc.erase(static_cast<unsigned int>(iChannel));
    m_widget->clearInput();
    m_widget->setEnabled(false);
    setCell(iChannel, QString(), QString());
    m_label->clear();
}

// The form must be showing iChannel, or another association's values end up under this key.
// Callers also check hasChannel first, because the assignment would otherwise create an
// association.
void ChannelConfigDlg::saveChannel(int iChannel)
{
    tagNET_UPLINQ_RELATE_IPC_CHANNEL entry;
    // getIpcInfo expects a zeroed record and leaves some of its bytes untouched.
    std::memset(&entry, 0, sizeof(entry));
    m_widget->getIpcInfo(entry);
    entry.nIdNumber = entry.nLinkChannel;
    m_mapChannelIpc[static_cast<unsigned int>(iChannel)] = entry;
}

// Callers block the selection model's signals around this, so onSignalClicked does not run and
// m_iCurrentRow has to be set by hand.
void ChannelConfigDlg::makeRowCurrent(int iRow)
{
    m_tableWidget->setCurrentCell(iRow, kCameraColumn);
    m_iCurrentRow = iRow;
}

// Fills only the m_mapLoaded side, so the associations being edited stay as they are until
// resetView takes over the result. A failed read is reported through m_bLoadedKnown and the
// messages, not through the return value.
bool ChannelConfigDlg::loadFromDevice()
{
    m_listLoadMessages.clear();
    m_mapLoaded.clear();
    tagNET_UPLINQ_RELATE_IPC_INFO info;
    std::memset(&info, 0, sizeof(info));
    m_bLoadedKnown = readConfiguredDevice(
        m_listLoadMessages, [&](long lLogin) { return Datacourt::TerminalControl::ucmsGetIPCInfo(info, lLogin); });
    if (!m_bLoadedKnown)
        return true;
    // Caps the loop at kMaxEntries, whatever count the reply carries.
    const size_t nCount = std::min<size_t>(info.dwCount, kMaxEntries);
    for (size_t i = 0; i < nCount; ++i) {
        const tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry = info.struChannels[i];
        // A link channel of 0 marks a slot that is skipped; key 0 must stay free because it means
        // "no row" elsewhere.
        if (entry.nLinkChannel != 0)
            m_mapLoaded[static_cast<unsigned int>(entry.nLinkChannel)] = entry; // a later slot replaces
    }
    return true;
}

bool ChannelConfigDlg::resetView(bool)
{
    for (int iRow = 0; iRow < kRows; ++iRow)
        m_tableWidget->SetTextToolTip(iRow, kCameraColumn, QString(), QString());
    m_label->clear();
    m_widget->clearInput();
    // After the swap m_mapLoaded holds the old associations, which the next line drops.
    m_mapChannelIpc.swap(m_mapLoaded);
    m_mapLoaded.clear();
    m_bListKnown = m_bLoadedKnown;

    // The first association that has a row is shown; those above channel 4
    // are only kept.
    int iFirst = 0;
    // Each pass fills one table cell; the form is overwritten along the way.
    for (const auto& channel : m_mapChannelIpc) {
        refreshChannel(static_cast<int>(channel.first));
        if (iFirst == 0 && channel.first <= kRows)
            iFirst = static_cast<int>(channel.first);
    }
    if (iFirst != 0) {
        // The loop left its last association in the form, so the first one is shown again.
        refreshChannel(iFirst);
        {
            // With signals on, onSignalClicked would save the form into the row selected before
            // the reload. If that was row 2 and channel 1 is shown now, channel 1's values would
            // overwrite a freshly loaded channel 3.
            const QSignalBlocker blocker(m_tableWidget->selectionModel());
            makeRowCurrent(iFirst - 1);
        }
        m_toolButtonAdd->setEnabled(false);
        m_toolButtonDelete->setEnabled(true);
    } else {
        // -1 makes the add and delete handlers return at once and gives channel 0, which
        // hasChannel rejects.
        m_iCurrentRow = -1;
        m_widget->clearInput();
        m_label->clear();
        m_widget->setEnabled(false);
        {
            const QSignalBlocker blocker(m_tableWidget->selectionModel());
            m_tableWidget->clearSelection();
        }
        for (QWidget* pButton :
             std::initializer_list<QWidget*>{m_toolButtonAdd, m_toolButtonDelete, m_toolButtonDown, m_toolButtonUp})
            pButton->setEnabled(false);
    }
    if (!m_listLoadMessages.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listLoadMessages.first(), this, false, false,
                                                                     false, false);
    return true;
}

// Handles a row change by the user. Going from row 0 to row 2 saves the form as channel 1,
// refreshes that channel's cell, then shows channel 3. A pure deselection brings no indexes and
// leaves the state alone.
void ChannelConfigDlg::onSignalClicked(const QItemSelection& miCurrent)
{
    const QModelIndexList listIndexes = miCurrent.indexes();
    if (listIndexes.isEmpty() || listIndexes.first().row() == -1)
        return;
    m_iPreviousRow = m_iCurrentRow;
    m_iCurrentRow = listIndexes.first().row();
    if (m_iCurrentRow == m_iPreviousRow)
        return;
    m_toolButtonAdd->setEnabled(false);
    m_toolButtonDelete->setEnabled(false);
    m_toolButtonDown->setEnabled(true);
    m_toolButtonUp->setEnabled(true);
    m_widget->setEnabled(false);
    const int iPrevious = m_iPreviousRow + 1;
    // False when no row was current or the association was deleted, so an empty form is not saved
    // as a new association.
    if (hasChannel(iPrevious)) {
        // Kept without a check: associations are validated at Apply.
        saveChannel(iPrevious);
        refreshChannel(iPrevious);
    }
    const int iChannel = m_iCurrentRow + 1;
    if (!hasChannel(iChannel)) {
        m_toolButtonAdd->setEnabled(true);
        // Needed again although the form was disabled above: refreshing the previous channel
        // enabled it.
        m_widget->setEnabled(false);
    } else {
        m_toolButtonDelete->setEnabled(true);
        m_widget->setEnabled(true);
    }
    refreshChannel(iChannel);
}

// Puts a zeroed record with a few defaults under the current channel. With no address set, the row
// shows the "new" text; refreshChannel fills in the link channel.
void ChannelConfigDlg::onAddBtnClicked()
{
    if (m_iCurrentRow < 0)
        return;
    m_toolButtonAdd->setEnabled(false);
    const int iChannel = m_iCurrentRow + 1;
    tagNET_UPLINQ_RELATE_IPC_CHANNEL entry;
    std::memset(&entry, 0, sizeof(entry));
    setFixedArray(entry.szUserName, QByteArray("admin"));
    entry.nPort = 8000;
    entry.nIpcChannel = 1;
    entry.nTransProtocol = 1;
    entry.nStreamType = 1;
    entry.nAddressForm = 1;
    setFixedArray(entry.szIpVersion, QByteArray("v4"));
    m_mapChannelIpc[static_cast<unsigned int>(iChannel)] = entry;
    refreshChannel(iChannel);
    m_toolButtonDelete->setEnabled(true);
}

void ChannelConfigDlg::onDelBtnClicked()
{
    if (m_iCurrentRow < 0)
        return;
    m_toolButtonDelete->setEnabled(false);
    setCell(m_iCurrentRow + 1, QString(), QString());
    removeChannel(m_iCurrentRow + 1);
    m_toolButtonAdd->setEnabled(true);
}

void ChannelConfigDlg::onUpBtnClicked()
{
    moveRow(-1);
}

void ChannelConfigDlg::onDownBtnClicked()
{
    moveRow(1);
}

// Moves the selected row's association one row up or down, swapping with the neighbour if that has
// one too. Moving channel 2 up gives iRow 1, iTargetRow 0, source 2 and target 1; both entries are
// then renumbered to their new channels.
void ChannelConfigDlg::moveRow(int iStep)
{
    // The page moves the selection itself; released on every way out.
    const QSignalBlocker blocker(m_tableWidget->selectionModel());
    const QModelIndexList listSelected = m_tableWidget->selectionModel()->selectedIndexes();
    // A selected row yields two indexes, one for each column; anything else is not a single full
    // row.
    if (listSelected.size() != 2 || listSelected.first().row() != listSelected.last().row())
        return;
    const int iRow = listSelected.first().row();
    const int iTargetRow = iRow + iStep;
    if (iTargetRow < 0 || iTargetRow >= kRows)
        return;
    const int iSource = iRow + 1;
    const int iTarget = iTargetRow + 1;
    // Takes the entry by value and returns the renumbered copy, so the map element passed in is
    // not altered.
    const auto moved = [](tagNET_UPLINQ_RELATE_IPC_CHANNEL entry, int iChannel) {
        entry.nLinkChannel = iChannel;
        entry.nIdNumber = iChannel;
        return entry;
    };
    const unsigned int uSource = static_cast<unsigned int>(iSource);
    const unsigned int uTarget = static_cast<unsigned int>(iTarget);
    if (!hasChannel(iSource) && !hasChannel(iTarget))
        return;
    // An empty row moving past a filled one just shifts the neighbour's association the other way.
    // removeChannel comes last so that the form ends up empty, matching the empty target row that
    // becomes current.
    if (!hasChannel(iSource)) {
        m_mapChannelIpc[uSource] = moved(m_mapChannelIpc[uTarget], iSource);
        refreshChannel(iSource);
        removeChannel(iTarget);
    } else {
        // Edits still in the form must reach the map before the entry is moved.
        saveChannel(iSource);
        if (!hasChannel(iTarget)) {
            m_mapChannelIpc[uTarget] = moved(m_mapChannelIpc[uSource], iTarget);
            removeChannel(iSource);
        } else {
            // A real copy, since the next line overwrites this element.
            const tagNET_UPLINQ_RELATE_IPC_CHANNEL source = m_mapChannelIpc[uSource];
            m_mapChannelIpc[uSource] = moved(m_mapChannelIpc[uTarget], iSource);
            m_mapChannelIpc[uTarget] = moved(source, iTarget);
            refreshChannel(iSource);
        }
        // Refreshed last, so the form shows the association that moved along with the selection.
        refreshChannel(iTarget);
    }
    makeRowCurrent(iTargetRow);
    // The view hears of selection changes through the signals blocked here, so the repaint is
    // asked for directly.
    m_tableWidget->viewport()->update();
}

bool ChannelConfigDlg::applyToDevices()
{
    // Without a known list the map says nothing about what the device holds, and writing it would
    // replace those settings.
    if (refuseUnknownSetting(!m_bListKnown))
        return false;
    const QSignalBlocker blocker(m_tableWidget->selectionModel());
    m_listMessages.clear();
    // An empty map has nothing to check but is still written, with a count of 0.
    if (!m_mapChannelIpc.empty()) {
        const int iCurrent = m_iCurrentRow + 1;
        // The current row's edits exist only in the form until they are saved here.
        if (!m_toolButtonAdd->isEnabled() && hasChannel(iCurrent)) {
            saveChannel(iCurrent);
            refreshChannel(iCurrent);
        }
        for (const auto& channel : m_mapChannelIpc) {
            const int iChannel = static_cast<int>(channel.first);
            // checkInput sees only the shown fields, so each association passes through the form.
            // This also sets each link channel to its key before the write.
            refreshChannel(iChannel);
            // Follows the check with the selection, so a fault leaves its own row current and its
            // values in the form.
            if (iChannel <= kRows)
                makeRowCurrent(iChannel - 1);
            QString strError;
            if (!m_widget->checkInput(strError)) {
                m_listMessages << tr("Channel_%1:").arg(iChannel) + strError;
                // An association without a row must not stay in the form of the current row.
                if (iChannel > kRows)
                    refreshChannel(m_iCurrentRow + 1);
                showMessages();
                return false;
            }
        }
        // The last association checked may have no row. Left in the form, it would later be saved
        // under the current row's channel.
        refreshChannel(m_iCurrentRow + 1);
    }
    runBehindWaitWatcher([this]() { writeIpcInfo(); });
    showMessages();
    // True means the checks passed; how the write went is told only by the messages.
    return true;
}

void ChannelConfigDlg::writeIpcInfo()
{
    const auto pDevice = screens()->findDeviceByID(m_iDeviceId);
    if (!pDevice)
        return;
    const QString strName = Loomkit::ConvertToUnicode(pDevice->getName());
    if (!pDevice->isOnline()) {
        m_listMessages << offlineText(strName);
        return;
    }
    tagNET_UPLINQ_RELATE_IPC_INFO info;
    std::memset(&info, 0, sizeof(info));
    // Slots are packed without gaps: channels 2 and 5 go to slots 0 and 1, and nLinkChannel
    // carries the channel number. The limit keeps the index below kMaxEntries.
    for (const auto& channel : m_mapChannelIpc) {
        if (info.dwCount == kMaxEntries)
            break;
        info.struChannels[info.dwCount++] = channel.second;
    }
    if (Datacourt::TerminalControl::ucmsSetIPCInfo(pDevice->getLoginHandle(), info))
        m_listMessages << successText(strName);
    else
        m_listMessages << failureText(strName);
}

} // namespace Fleetdeck
