/*
 * Lets the operator edit the listen address, the local ports and, when mapping is on, the external
 * address and ports, and stores them through the port configuration manager. The constructor
 * connects the fields, sorts them into a local and an external group and fills them from the
 * stored record. Edits lead to address and collision checks that mark fields, and saving repeats
 * those checks before it writes the record and emits signals for the owner. While the form is
 * visible, a timer compares the listed network cards with the machine's addresses.
 */
#include "PortConfig.h"

#include "ProtCOnfigUI.h"

#include <Datacourt/CCheckCorretLineEdit.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CTipWidget.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CToolTip.h>

#include <QFrame>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace Velmora {

namespace {

// A card's address has a role of its own because Qt::UserRole already holds the card's number,
// which is what the record stores as networkCard.
constexpr int kAddressRole = Qt::UserRole + 100;
constexpr int kCardCheckPeriodMs = 4000;
constexpr int kTipHideDelayMs = 1000;
// As a stored value this names no particular card: the form then shows the first card's address
// and leaves the record alone until the operator saves.
const QString kAnyAddress = QStringLiteral("0.0.0.0");
// Offered when the machine reports no address at all, so that the form can
// always be completed; the listeners then serve this machine only.
const QString kLoopbackAddress = QStringLiteral("127.0.0.1");

Datacourt::CPortConfigManager* portManager()
{
    return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
}

bool firstRegistration()
{
    return Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->firstRegistration;
}

// The machine's addresses in text order; the loopback address when it has none.
QStringList localAddresses()
{
    QMap<QString, int> mapAddresses;
    Datacourt::CDatacourt::getLocalIp(mapAddresses);
    // QMap returns its keys in ascending order, which the set intersection in
    // onTimeingIPAddressVaild() relies on. Together with the fallback below, callers get a sorted
    // list with at least one entry.
    QStringList listAddresses = mapAddresses.keys();
    if (listAddresses.isEmpty())
        listAddresses << kLoopbackAddress;
    return listAddresses;
}

// Dotted IPv4 with four decimal parts of at most 255, first part 1..223.
bool isIPAddressValid(const QString& strText)
{
    // Empty parts are kept so that a doubled dot is refused: the empty part fails to convert,
    // whereas skipping it could leave four good numbers.
    const QStringList listParts = strText.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (listParts.size() != 4)
        return false;
    for (int i = 0; i < listParts.size(); ++i) {
        bool bOk = false;
        const uint nPart = listParts[i].toUInt(&bOk, 10);
        // A first part of 0 or from 224 up is no address of a single host. This also refuses
        // kAnyAddress, so that value can be stored but not saved from this form.
        if (!bOk || nPart > 255 || (i == 0 && (nPart < 1 || nPart > 223)))
            return false;
    }
    return true;
}

// The port number of a field's text, or -1 when it is not one.
int portNumber(const QString& strText)
{
    bool bOk = false;
    // "080" gives 80, while "0", "65536" and "abc" all give -1, so a positive result is a port in
    // range.
    const int nPort = strText.trimmed().toInt(&bOk, 10);
    return bOk && nPort >= 1 && nPort <= 65535 ? nPort : -1;
}

// Ports of a field's text for the record: 0 when the text is not a number.
int recordPort(const Datacourt::CCheckCorretLineEdit* pEdit)
{
    // The range is not checked here: "70000" would come back as 70000. The save calls this after
    // blockAtFirstInvalid() has let the fields pass.
    bool bOk = false;
    const int nPort = pEdit->getText().trimmed().toInt(&bOk, 10);
    return bOk ? nPort : 0;
}

void markError(Datacourt::CCheckCorretLineEdit* pEdit, const QString& strText)
{
    pEdit->m_strErrorToolTip = strText;
    pEdit->IsConflitupdateColor(true, true);
}

void clearError(Datacourt::CCheckCorretLineEdit* pEdit, const QString& strText = QString())
{
    // The message is replaced along with the mark, by default with an empty one, so that an old
    // error text does not stay on the field.
    pEdit->IsConflitupdateColor(false, true);
    pEdit->m_strErrorToolTip = strText;
}

} // namespace

// The order matters. The tip widget must exist before showPortConfig() hides it, and
// initPortEdits() must have opened the manager and given the fields their kinds before values are
// read and checked. The timer is just created here; showEvent() starts it.
PortConfig::PortConfig(QWidget* parent) : QWidget(parent), m_pUi(std::make_unique<ProtCOnfigUI>())
{
    m_pUi->setupUi(this);
    setStyleSheet(
        Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Login.qss")}, QStringLiteral(":/VLM/Qss/Login/")));

    connect(m_pUi->m_pCheckBoxEnableMap, SIGNAL(clicked()), this, SLOT(onEnableMapPort()));
    connect(m_pUi->pushButtonClose, SIGNAL(clicked()), this, SLOT(OnCancle()));
    for (Datacourt::CCheckCorretLineEdit* pEdit : qAsConst(m_pUi->mapEdits)) {
        connect(pEdit, SIGNAL(signalText(QString)), this, SLOT(onCheckDataValid(QString)));
        connect(pEdit, SIGNAL(signalShowTip(bool)), this, SLOT(onShowTipWidget(bool)));
    }
    connect(m_pUi->m_pPushButtonPortSave, SIGNAL(clicked()), this, SLOT(onSavePortInfo()));
    connect(m_pUi->m_pComboBoxNetWorkCard, SIGNAL(currentIndexChanged(int)), this, SLOT(onSwitchNetworkCard(int)));

    m_pTipWidget = new Datacourt::CTipWidget(this);
    m_pTipWidget->hide();
    m_pUi->pushButtonClose->setFocusPolicy(Qt::NoFocus);

    initPortEdits();
    showPortConfig();

    m_pIpCheckTimer = new QTimer(this);
    connect(m_pIpCheckTimer, SIGNAL(timeout()), this, SLOT(onTimeingIPAddressVaild()));
}

// Defaulted here, where ProtCOnfigUI is a complete type, which the unique_ptr needs in order to
// delete it.
PortConfig::~PortConfig() = default;

void PortConfig::initPortEdits()
{
    portManager()->InitManager();
    for (auto it = m_pUi->mapEdits.cbegin(); it != m_pUi->mapEdits.cend(); ++it) {
        // The grouping rests on the numeric order of the kinds. A kind added inside one of these
        // ranges joins that group and is then compared as a port, so the address kinds have to
        // stay outside both.
        if (it.key() >= Datacourt::TypeSchedulePort && it.key() <= Datacourt::TypeUpgradePort5)
            m_mapPortEdits.insert(it.key(), it.value());
        else if (it.key() >= Datacourt::TypeExternSchedulePort)
            m_mapExternPortEdits.insert(it.key(), it.value());
        it.value()->setDataType(it.key());
    }
}

void PortConfig::fillNetworkCards(const QStringList& listAddresses)
{
    int nCard = 0;
    for (const QString& strAddress : listAddresses) {
        ++nCard;
        // The row is nCard - 1, which holds only for a box that was empty, so callers clear it
        // first. The second address, for example, becomes NIC2 in row 1 with number 2 as its user
        // data.
        m_pUi->m_pComboBoxNetWorkCard->addItem(QIcon(), tr("NIC%1").arg(nCard), nCard);
        m_pUi->m_pComboBoxNetWorkCard->setItemData(nCard - 1, strAddress, kAddressRole);
        KEEL_LOG_INFO("netWorkCard:%d, IPAddress:%s", nCard, strAddress.toUtf8().constData());
    }
}

void PortConfig::showPortConfig()
{
    // A tip left from earlier entries would speak of values no longer shown.
    m_pTipWidget->hide();
    Datacourt::CPortConfigManager* pManager = portManager();
    Loomkit::CComboBox* pCards = m_pUi->m_pComboBoxNetWorkCard;
    Datacourt::CCheckCorretLineEdit* pIp = m_pUi->mapEdits.value(Datacourt::TypeIPAddress);
    m_pUi->m_pCheckBoxEnableMap->setChecked(pManager->enableMap);
    const QStringList listAddresses = localAddresses();
    pCards->clear();
    fillNetworkCards(listAddresses);

    const QString strStored = QString::fromStdString(pManager->getIPAddress());
    // Three cases follow: a stored address that a card still has is selected, one that has left
    // the machine is replaced by the first card's and stored at once, and the any address shows
    // the first card without touching the record.
    if (strStored != kAnyAddress) {
        const int nIndex = pCards->findData(strStored, kAddressRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (nIndex >= 0) {
            pCards->setCurrentIndex(nIndex);
            pIp->setLineEditText(strStored);
        } else {
            // The stored address left the machine: take the first card's.
            pCards->setCurrentIndex(0);
            const QString strFirst = pCards->itemData(0, kAddressRole).toString();
            pIp->setLineEditText(strFirst);
            // Starts from the stored record so that nothing but the address and the card number
            // changes; 1 is the number fillNetworkCards() gave the first card. If storing fails,
            // the form still shows the new address and the failure is logged.
            Datacourt::PortConfigurationStruct config = pManager->getPortConfigParam();
            config.ipAddress = strFirst.toStdString();
            config.networkCard = 1;
            if (!pManager->modifyPortConfig(config))
                KEEL_LOG_ERROR("Storing the address %s in place of %s failed: %s", strFirst.toUtf8().constData(),
                               strStored.toUtf8().constData(),
                               Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toUtf8().constData());
        }
    } else {
        pCards->setCurrentIndex(0);
        pIp->setLineEditText(pCards->itemData(0, kAddressRole).toString());
    }

    m_pUi->mapEdits.value(Datacourt::TypeExternIPAddress)
        ->setLineEditText(QString::fromStdString(pManager->getExternIpAddress()));
    const Datacourt::PortConfigurationStruct config = pManager->getPortConfigParam();
    const QMap<int, int> mapPorts = {
        {Datacourt::TypeUplinqPort, pManager->uplinqPort},
        {Datacourt::TypeAlarmPort, pManager->alarmPort},
        {Datacourt::TypeSchedulePort, pManager->schedulePort},
        {Datacourt::TypeExternUplinqPort, pManager->externUplinqPort},
        {Datacourt::TypeExternAlarmPort, pManager->externAlarmPort},
        {Datacourt::TypeExternSchedulePort, pManager->externSchedulePort},
    };
    for (auto it = mapPorts.cbegin(); it != mapPorts.cend(); ++it)
        m_pUi->mapEdits.value(it.key())->setLineEditText(QString::number(it.value()));
    // Adding i to the first kind needs the upgrade kinds to be consecutive: i = 4 has to land on
    // TypeUpgradePort5, and likewise in the external group.
    for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i) {
        m_pUi->mapEdits.value(Datacourt::TypeUpgradePort1 + i)
            ->setLineEditText(QString::number(config.upgradePorts[i]));
        m_pUi->mapEdits.value(Datacourt::TypeExternUpgradePort1 + i)
            ->setLineEditText(QString::number(config.externUpgradePorts[i]));
    }
    m_pUi->m_pFrameMapPort->setVisible(m_pUi->m_pCheckBoxEnableMap->isChecked());
}

void PortConfig::onSwitchNetworkCard(int iIndex)
{
    Q_UNUSED(iIndex);
    // With no card selected, as after clear(), the data is invalid and the field becomes empty.
    // Code that refills the box therefore has to set the address afterwards.
    m_pUi->mapEdits.value(Datacourt::TypeIPAddress)
        ->setLineEditText(m_pUi->m_pComboBoxNetWorkCard->currentData(kAddressRole).toString());
}

void PortConfig::onCheckDataValid(const QString& strText)
{
    Q_UNUSED(strText);
    auto* pEdit = qobject_cast<Datacourt::CCheckCorretLineEdit*>(sender());
    if (!pEdit)
        return;
    const int nKind = pEdit->dataType();
    // The address kinds are picked out first, because the tests below compare by order alone. A
    // changed port rechecks its whole group: when one of two fields with 80 becomes 81, the mark
    // on the other has to go too.
    if (nKind == Datacourt::TypeIPAddress || nKind == Datacourt::TypeExternIPAddress)
        checkAddress(pEdit);
    else if (nKind <= Datacourt::TypeUpgradePort5)
        checkPortCollision(false);
    else if (nKind <= Datacourt::TypeExternUpgradePort5)
        checkPortCollision(true);
}

void PortConfig::checkAddress(Datacourt::CCheckCorretLineEdit* pEdit)
{
    const QString strText = pEdit->getText();
    if (!isIPAddressValid(strText)) {
        markError(pEdit, tr("InvalidIPAddress"));
        return;
    }
    // An external address is checked for its form alone, since it need not belong to this machine.
    // A refused address returns before the port check, so the ports keep the marks they had.
    if (pEdit->dataType() == Datacourt::TypeIPAddress && !localAddresses().contains(strText)) {
        markError(pEdit, tr("This IP address does not exist on the machine."));
        return;
    }
    pEdit->m_strErrorToolTip = tr("");
    pEdit->IsConflitupdateColor(false, true);
    // Whether a port is free depends on the address it is bound on.
    if (pEdit->dataType() == Datacourt::TypeIPAddress)
        checkPortCollision(false);
}

void PortConfig::checkPortCollision(bool bExtern)
{
    // The two groups are checked apart, so a local and an external port may share a number. For
    // each field the first finding wins: empty, then collision, then occupied; a field with none
    // of these is cleared.
    const QMap<int, Datacourt::CCheckCorretLineEdit*>& mapGroup = bExtern ? m_mapExternPortEdits : m_mapPortEdits;
    // The ports are checked on the address in the form, not the stored one.
    const std::string strAddress = m_pUi->mapEdits.value(Datacourt::TypeIPAddress)->getText().trimmed().toStdString();
    for (auto it = mapGroup.cbegin(); it != mapGroup.cend(); ++it) {
        Datacourt::CCheckCorretLineEdit* pEdit = it.value();
        const QString strText = pEdit->getText().trimmed();
        // Tested before the collision, as two empty fields would otherwise be reported as
        // colliding with each other.
        if (strText.isEmpty()) {
            markError(pEdit, tr("PortNumberCannotBeEmpty"));
            continue;
        }
        // Ports are stored as numbers, so "80" and "080" are the same port.
        const int nPort = portNumber(strText);
        // Dereferencing a QMap iterator gives the value, so the lambda receives the fields
        // themselves. Both fields of a pair get marked, each in its own turn. Texts that are no
        // ports are compared as text, so "abc" twice collides but "abc" and "80" do not.
        const bool bCollides = std::any_of(mapGroup.cbegin(), mapGroup.cend(), [&](const auto* pOther) {
            if (pOther == pEdit)
                return false;
            const QString strOther = pOther->getText().trimmed();
            return nPort > 0 ? portNumber(strOther) == nPort : strOther == strText;
        });
        if (bCollides) {
            markError(pEdit, tr("PortNumberCollision"));
            continue;
        }
        // A text that is no port keeps the field's own range message.
        if (!bExtern && nPort > 0 &&
            portManager()->CheckPortConflict(static_cast<unsigned int>(it.key()), nPort, strAddress)) {
            markError(pEdit, tr("ThePortIsOccupiedByAjEPyzwmV"));
            continue;
        }
        clearError(pEdit);
    }
}

void PortConfig::onShowTipWidget(bool bShow)
{
    auto* pEdit = qobject_cast<Datacourt::CCheckCorretLineEdit*>(sender());
    if (!pEdit || (pEdit->m_bValid && pEdit->m_bNoConflict) || !m_pTipWidget)
        return;
    if (bShow)
        showTipAt(pEdit);
    else
        m_pTipWidget->hide();
}

void PortConfig::showTipAt(Datacourt::CCheckCorretLineEdit* pEdit)
{
    // The tip is a window of its own, so it needs global coordinates: a field at (200, 300) on the
    // screen puts it at (168, 280).
    m_pTipWidget->move(pEdit->mapToGlobal(QPoint(0, 0)) - QPoint(32, 20));
    m_pTipWidget->setTipText(pEdit->getErrorToolTip());
    m_pTipWidget->show();
}

// Returns true when the save has to stop. There is a single tip widget, so the first refused field
// in the list is the one explained.
bool PortConfig::blockAtFirstInvalid(const QList<Datacourt::CCheckCorretLineEdit*>& listEdits)
{
    for (Datacourt::CCheckCorretLineEdit* pEdit : listEdits) {
        if (!pEdit->m_bValid) {
            KEEL_LOG_INFO("The port configuration is not saved: %s \"%s\" is refused (%s).",
                          pEdit->objectName().toUtf8().constData(), pEdit->getText().toUtf8().constData(),
                          pEdit->getErrorToolTip().toUtf8().constData());
            showTipAt(pEdit);
            // With this as the receiver, the pending call is dropped if the form is destroyed
            // within that second.
            QTimer::singleShot(kTipHideDelayMs, this, SLOT(onHideTip()));
            return true;
        }
    }
    return false;
}

bool PortConfig::checkAndSavePortInfo()
{
    Datacourt::CCheckCorretLineEdit* pIp = m_pUi->mapEdits.value(Datacourt::TypeIPAddress);
    Datacourt::CCheckCorretLineEdit* pExternIp = m_pUi->mapEdits.value(Datacourt::TypeExternIPAddress);
    const bool bMap = m_pUi->m_pCheckBoxEnableMap->isChecked();
    // Every check runs again: the machine's addresses and the occupied ports
    // may have changed since the operator typed. A valid address checks the
    // local ports on it; an invalid one stops the save before the ports.
    checkAddress(pIp);
    // External fields are checked and can stop the save just while mapping is on; otherwise the
    // operator would be held up by errors in a hidden frame.
    if (bMap) {
        checkPortCollision(true);
        checkAddress(pExternIp);
    }
    // The order decides which error is shown first: the address, then the local ports in the order
    // of their kinds, then the external ports and finally the external address.
    if (blockAtFirstInvalid({pIp}) || blockAtFirstInvalid(m_mapPortEdits.values()))
        return false;
    if (bMap && (blockAtFirstInvalid(m_mapExternPortEdits.values()) || blockAtFirstInvalid({pExternIp})))
        return false;

    // Starting from the stored record keeps the external values while
    // mapping is off.
    Datacourt::CPortConfigManager* pManager = portManager();
    Datacourt::PortConfigurationStruct config = pManager->getPortConfigParam();
    config.enableMap = bMap;
    // No card is selected when the timer refilled the box and the typed address matched none of
    // the cards; the record then gets 0, while real cards count from 1.
    config.networkCard = m_pUi->m_pComboBoxNetWorkCard->currentIndex() >= 0
        ? m_pUi->m_pComboBoxNetWorkCard->currentData(Qt::UserRole).toInt()
        : 0;
    config.ipAddress = pIp->getText().trimmed().toStdString();
    config.schedulePort = recordPort(m_mapPortEdits.value(Datacourt::TypeSchedulePort));
    config.uplinqPort = recordPort(m_mapPortEdits.value(Datacourt::TypeUplinqPort));
    config.alarmPort = recordPort(m_mapPortEdits.value(Datacourt::TypeAlarmPort));
    for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i)
        config.upgradePorts[i] = recordPort(m_mapPortEdits.value(Datacourt::TypeUpgradePort1 + i));
    if (bMap) {
        config.externIpAddress = pExternIp->getText().trimmed().toStdString();
        config.externSchedulePort = recordPort(m_mapExternPortEdits.value(Datacourt::TypeExternSchedulePort));
        config.externUplinqPort = recordPort(m_mapExternPortEdits.value(Datacourt::TypeExternUplinqPort));
        config.externAlarmPort = recordPort(m_mapExternPortEdits.value(Datacourt::TypeExternAlarmPort));
        for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i)
            config.externUpgradePorts[i] =
                recordPort(m_mapExternPortEdits.value(Datacourt::TypeExternUpgradePort1 + i));
    }
    // On failure the detailed reason goes to the log and the operator sees a general text at the
    // button. Returning false keeps onSavePortInfo() from emitting its signals.
    if (!pManager->modifyPortConfig(config)) {
        const QString strError = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        KEEL_LOG_ERROR("Storing the port configuration failed: %s", strError.toUtf8().constData());
        Loomkit::CToolTip::ShowText(m_pUi->m_pPushButtonPortSave->mapToGlobal(QPoint(0, 0)),
                                    tr("The port configuration could not be saved."));
        return false;
    }
    m_bPortSaved = true;
    return true;
}

void PortConfig::onSavePortInfo()
{
    if (!checkAndSavePortInfo())
        return;
    // A save during the first registration or after login asks for the server to be initialised,
    // and any other save asks for the login. signalSaveSuccess follows in both cases, so its
    // receivers run after those of the first signal when connected directly.
    if (firstRegistration() || m_bAfterLogin)
        emit signalSeverInit();
    else
        emit signalLoginServer();
    emit signalSaveSuccess();
}

void PortConfig::onEnableMapPort()
{
    m_pUi->m_pFrameMapPort->setVisible(m_pUi->m_pCheckBoxEnableMap->isChecked());
    m_pUi->alignMappedRows();
}

void PortConfig::onHideTip()
{
    m_pTipWidget->hide();
}

void PortConfig::OnCancle()
{
    // The form does not close itself; whoever embeds it has to react to this signal.
    emit sigalClose();
}

void PortConfig::onTimeingIPAddressVaild()
{
    Loomkit::CComboBox* pCards = m_pUi->m_pComboBoxNetWorkCard;
    QStringList listListed;
    for (int i = 0; i < pCards->count(); ++i)
        listListed << pCards->itemData(i, kAddressRole).toString();
    std::sort(listListed.begin(), listListed.end());
    const QStringList listMachine = localAddresses();
    QStringList listBoth;
    std::set_intersection(listListed.cbegin(), listListed.cend(), listMachine.cbegin(), listMachine.cend(),
                          std::back_inserter(listBoth));
    // Equal sizes mean that each machine address is already listed. With A and B listed and only A
    // left, 1 equals 1 and nothing changes; with A and C on the machine, 1 differs from 2 and the
    // box is refilled.
    if (listBoth.size() == listMachine.size())
        return; // every address is listed; vanished ones stay

    Datacourt::CCheckCorretLineEdit* pIp = m_pUi->mapEdits.value(Datacourt::TypeIPAddress);
    // Read before clear(), because changes of the current card run onSwitchNetworkCard(), which
    // overwrites the field.
    const QString strTyped = pIp->getText();
    pCards->clear();
    fillNetworkCards(listMachine);
    if (strTyped != kAnyAddress) {
        // findData() gives -1 when no card has the typed address. The box then shows no selection
        // and the text is put back, so the operator's entry survives the refresh.
        pCards->setCurrentIndex(pCards->findData(strTyped, kAddressRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
        pIp->setLineEditText(strTyped);
    } else {
        pCards->setCurrentIndex(0);
        pIp->setLineEditText(pCards->itemData(0, kAddressRole).toString());
    }
}

void PortConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pIpCheckTimer->stop();
    m_pIpCheckTimer->start(kCardCheckPeriodMs);
    // The first registration needs a port configuration, so the operator is not offered a way to
    // close the form without saving.
    if (firstRegistration())
        m_pUi->pushButtonClose->hide();
    m_pUi->alignMappedRows();
}

void PortConfig::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden form needs no refresh; showEvent() starts a full period again.
    m_pIpCheckTimer->stop();
    // The tip is a window of its own: it would stay on screen without the form.
    m_pTipWidget->hide();
}

} // namespace Velmora
