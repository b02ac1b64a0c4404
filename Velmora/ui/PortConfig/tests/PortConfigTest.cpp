/*
 * Drives the port form through key presses and mouse clicks, then compares its fields, tip and
 * signals with what the port manager has stored. A typical test stores a configuration, builds the
 * form, types into fields and clicks save. The order matters, because the form reads the stored
 * configuration while it is built. Real listening sockets on loopback addresses stand for other
 * programs that occupy a port. The last test checks the same form inside its dialog.
 */
#include "ProgramFolderFixture.h"

#include "ui/PortConfig/PortConfig.h"
#include "ui/PortConfig/PortConfigDialog.h"

#include <Datacourt/CCheckCorretLineEdit.h>
#include <Datacourt/CTipWidget.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <TestPorts.h>

using Datacourt::CCheckCorretLineEdit;
using Datacourt::PortConfigurationStruct;

namespace Velmora {
namespace {

// Translates a key in the form's context, so the expectations hold with whatever wording is
// installed.
QString text(const char* szKey)
{
    return QCoreApplication::translate("Velmora::PortConfig", szKey);
}

// Holds the form under test and the helpers around it. The helpers that look up or click widgets
// go through m_pForm, so they need buildForm() first; spare() needs storedOn() first.
class PortConfigTest : public UiTest::ProgramFolderFixture
{
protected:
    void TearDown() override
    {
        // The form is destroyed before the base class tears down. Left to the member's destructor,
        // it would live on until after TearDown().
        m_pForm.reset();
        ProgramFolderFixture::TearDown();
    }

    // Stores a configuration before the form is built.
    void store(PortConfigurationStruct config) { ASSERT_TRUE(portManager()->modifyPortConfig(config)); }

    // Replaces any earlier form. The new one is built before the old one is deleted, so two exist
    // for a moment.
    PortConfig* buildForm()
    {
        m_pForm = std::make_unique<PortConfig>();
        m_pForm->show();
        // Recording starts after construction and show, so signals emitted before that are not in
        // the list. The list is not cleared here and carries over when a test builds several
        // forms.
        recordSignals();
        return m_pForm.get();
    }

    // Records the form's signals in the order they arrive.
    void recordSignals()
    {
        // The connections end with the form that sends the signals, so rebuilding it does not
        // record anything twice.
        QObject::connect(m_pForm.get(), &PortConfig::signalSeverInit, [this] { m_listSignals << "init"; });
        QObject::connect(m_pForm.get(), &PortConfig::signalLoginServer, [this] { m_listSignals << "login"; });
        QObject::connect(m_pForm.get(), &PortConfig::signalSaveSuccess, [this] { m_listSignals << "saved"; });
    }

    CCheckCorretLineEdit* field(const char* szName)
    {
        // Finds the edit by the object name from the row tables. An unknown name is reported as a
        // failure and null is returned.
        auto* pEdit = m_pForm->findChild<CCheckCorretLineEdit*>(QString::fromLatin1(szName));
        EXPECT_NE(nullptr, pEdit) << szName;
        return pEdit;
    }

    // Replaces a field's text through the keyboard.
    void type(const char* szName, const QString& strText)
    {
        QLineEdit* pLine = field(szName)->lineEdit();
        pLine->setFocus();
        // Selecting all and deleting passes through an empty field, so even typing the same text
        // again counts as a change.
        QTest::keyClick(pLine, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pLine, Qt::Key_Delete);
        UiTest::typeText(pLine, strText);
        // Confirms that the field accepted each character, for example that no length limit cut
        // the text. A failed assertion leaves this helper but not the calling test.
        ASSERT_EQ(strText, pLine->text());
    }

    void clickSave()
    {
        // Clicks the real button, so its connection to the save is tested too.
        QTest::mouseClick(m_pForm->findChild<QPushButton*>(QStringLiteral("m_pPushButtonPortSave")), Qt::LeftButton);
    }

    // A stored configuration on an address whose eight local ports are free
    // loopback ports; three more free ports are kept for typing.
    PortConfigurationStruct storedOn(const char* szAddress)
    {
        // Eleven ports are drawn: three for schedule, uplinq and alarm, five for the upgrade
        // ports, and the remaining three become spare(0) to spare(2).
        QList<int> listPorts;
        for (int i = 0; i < 11; ++i) {
            listPorts << vlmtest::freeLoopbackPort();
            EXPECT_GT(listPorts.last(), 0);
        }
        PortConfigurationStruct config;
        config.ipAddress = szAddress;
        config.schedulePort = listPorts.takeFirst();
        config.uplinqPort = listPorts.takeFirst();
        config.alarmPort = listPorts.takeFirst();
        for (int& nPort : config.upgradePorts)
            nPort = listPorts.takeFirst();
        // Replaced on each call, so the spares belong to the latest configuration made here.
        m_listSpare = listPorts;
        return config;
    }
    // A free loopback port of four digits, so that a leading zero still fits the field.
    static QString freeShortPort()
    {
        // Tries 7900 to 9999 and returns the first port it can listen on. The probe is destroyed
        // before the caller uses the number, so the port is free again but not reserved.
        for (quint16 nPort = 7900; nPort < 10000; ++nPort) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, nPort))
                return QString::number(nPort);
        }
        ADD_FAILURE() << "no free four-digit port";
        return QString();
    }
    // Valid for 0 to 2, and only after storedOn() has filled the list.
    QString spare(int i) const { return QString::number(m_listSpare.at(i)); }

    QString tipText() const { return m_pForm->findChild<Datacourt::CTipWidget*>()->tipText(); }

    std::unique_ptr<PortConfig> m_pForm;
    QStringList m_listSignals;
    QList<int> m_listSpare;
};

// Compares what the form shows with what stays stored. A vanished address is replaced in both
// places, while the any-address is replaced on screen alone.
TEST_F(PortConfigTest, LoadingReplacesAVanishedAddressButLeavesTheAnyAddressStored)
{
    struct Case
    {
        const char* szStored;
        const char* szShown;
        const char* szStoredAfter;
    };
    // The second and third cases show the same address and differ only in the stored result, which
    // is why both columns are needed.
    const Case cases[] = {
        {"127.0.0.2", "127.0.0.2", "127.0.0.2"},
        {"10.20.30.40", "127.0.0.1", "127.0.0.1"}, // no longer on the machine
        {"0.0.0.0", "127.0.0.1", "0.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szStored);
        store(storedOn(c.szStored));
        buildForm();
        EXPECT_EQ(QString::fromLatin1(c.szShown), field("m_pWidgetIP")->getText());
        EXPECT_EQ(c.szStoredAfter, portManager()->getIPAddress());
        auto* pCards = m_pForm->findChild<QComboBox*>(QStringLiteral("m_pComboBoxNetWorkCard"));
        ASSERT_EQ(2, pCards->count());
        // Each card entry carries its address under UserRole + 100 and its number, counted from 1,
        // under UserRole.
        EXPECT_EQ(QString::fromLatin1(c.szShown), pCards->currentData(Qt::UserRole + 100).toString());
        EXPECT_EQ(pCards->currentIndex() + 1, pCards->currentData(Qt::UserRole).toInt());
    }
}

// Types each address into one form in turn, so a case also shows that the mark and text of the one
// before it are replaced or cleared.
TEST_F(PortConfigTest, TypedAddressesAreCheckedForSyntaxAndPresence)
{
    struct Case
    {
        const char* szField;
        const char* szTyped;
        const char* szError; // null: valid
    };
    const Case cases[] = {
        {"m_pWidgetIP", "0.0.0.0", "InvalidIPAddress"},
        {"m_pWidgetIP", "224.1.1.1", "InvalidIPAddress"},
        {"m_pWidgetIP", "1.2.3", "InvalidIPAddress"},
        {"m_pWidgetIP", "1.2..4", "InvalidIPAddress"},
        {"m_pWidgetIP", "256.1.1.1", "InvalidIPAddress"},
        {"m_pWidgetIP", "10.1.2.3", "This IP address does not exist on the machine."},
        {"m_pWidgetIP", "127.0.0.2", nullptr},
        {"m_pWidgetExternIp", "223.1.1.1", nullptr}, // need not exist here
        {"m_pWidgetExternIp", "0.1.1.1", "InvalidIPAddress"},
    };
    buildForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szField) + " " + c.szTyped);
        type(c.szField, QString::fromLatin1(c.szTyped));
        CCheckCorretLineEdit* pEdit = field(c.szField);
        // The flag and the error text must agree: a valid field has an empty text.
        EXPECT_EQ(c.szError == nullptr, pEdit->m_bValid);
        EXPECT_EQ(c.szError ? text(c.szError) : QString(), pEdit->getErrorToolTip());
    }
}

// Two fields with the same number must both be marked, and correcting one must clear both.
TEST_F(PortConfigTest, PortsOfOneGroupCollideByNumberAndEveryChangeChecksTheGroup)
{
    PortConfigurationStruct config = storedOn("127.0.0.1");
    config.enableMap = true;
    store(config);
    buildForm();
    CCheckCorretLineEdit* pUplinq = field("m_pWidgetUplinqPort");
    CCheckCorretLineEdit* pAlarm = field("m_pWidgetAlarmPort");

    const QString strShort = freeShortPort();
    type("m_pWidgetUplinqPort", strShort);
    // With 7900 as the short port this types 07900. The texts differ but the numbers are equal, so
    // a comparison of texts would miss the collision.
    type("m_pWidgetAlarmPort", QStringLiteral("0") + strShort);
    for (CCheckCorretLineEdit* pEdit : {pUplinq, pAlarm}) {
        EXPECT_FALSE(pEdit->m_bValid);
        EXPECT_EQ(text("PortNumberCollision"), pEdit->getErrorToolTip());
    }
    // The same number among the external ports is no collision.
    type("m_pWidgetExternUplinqPort", strShort);
    EXPECT_TRUE(field("m_pWidgetExternUplinqPort")->m_bValid);

    // Only the alarm field is edited, yet the uplinq field has to become valid as well, which
    // shows that a change rechecks the whole group.
    type("m_pWidgetAlarmPort", spare(0));
    for (CCheckCorretLineEdit* pEdit : {pUplinq, pAlarm}) {
        EXPECT_TRUE(pEdit->m_bValid);
        EXPECT_EQ(QString(), pEdit->getErrorToolTip());
    }

    // Typing an empty text just clears the field.
    type("m_pWidgetSchedule", QString());
    EXPECT_EQ(text("PortNumberCannotBeEmpty"), field("m_pWidgetSchedule")->getErrorToolTip());
}

// A port that was free when typed can be taken by the time of the save. The test occupies, frees
// and occupies the same port again to create that gap.
TEST_F(PortConfigTest, SaveChecksTheTypedPortForOccupancyAgain)
{
    const PortConfigurationStruct stored = storedOn("127.0.0.1");
    store(stored);
    buildForm();
    QTcpServer occupier;
    // A spare port, so it differs from the eight stored ones and a refusal comes from occupancy,
    // not from a collision.
    const quint16 nTaken = quint16(m_listSpare.at(2));
    ASSERT_TRUE(occupier.listen(QHostAddress::LocalHost, nTaken));
    const QString strTaken = QString::number(nTaken);

    type("m_pWidgetAlarmPort", strTaken);
    EXPECT_EQ(text("ThePortIsOccupiedByAjEPyzwmV"), field("m_pWidgetAlarmPort")->getErrorToolTip());

    // Freed while the form is open: the field passes, but the port is
    // taken again before the save, which must see it.
    occupier.close();
    type("m_pWidgetAlarmPort", strTaken);
    ASSERT_TRUE(field("m_pWidgetAlarmPort")->m_bValid);
    // The field is not edited after this point and still counts as valid. Only a new check during
    // the save can notice the listener.
    ASSERT_TRUE(occupier.listen(QHostAddress::LocalHost, nTaken));

    clickSave();
    // A refused save leaves no trace: no signal, the flag still false and the old alarm port
    // stored, with the reason shown in the tip.
    EXPECT_TRUE(m_listSignals.isEmpty());
    EXPECT_FALSE(m_pForm->m_bPortSaved);
    EXPECT_EQ(stored.alarmPort, portManager()->alarmPort);
    EXPECT_EQ(text("ThePortIsOccupiedByAjEPyzwmV"), tipText());
    EXPECT_TRUE(m_pForm->findChild<Datacourt::CTipWidget*>()->isVisible());
}

TEST_F(PortConfigTest, OccupancyIsJudgedOnTheAddressPickedInTheForm)
{
    // A first run: the stored address is the any-address, while another
    // program listens on one local address only.
    store(storedOn("0.0.0.0"));
    QTcpServer other;
    // Bound to one address, so the same port number can still be opened on 127.0.0.2.
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(m_listSpare.at(2))));
    const QString strTaken = QString::number(other.serverPort());
    buildForm();
    auto* pCards = m_pForm->findChild<QComboBox*>(QStringLiteral("m_pComboBoxNetWorkCard"));
    ASSERT_EQ(QStringLiteral("127.0.0.1"), field("m_pWidgetIP")->getText());

    pCards->setFocus();
    // The key moves the card box to its second entry, and the address field follows.
    QTest::keyClick(pCards, Qt::Key_Down);
    ASSERT_EQ(QStringLiteral("127.0.0.2"), field("m_pWidgetIP")->getText());
    type("m_pWidgetAlarmPort", strTaken);
    EXPECT_TRUE(field("m_pWidgetAlarmPort")->m_bValid);
    EXPECT_EQ(QString(), field("m_pWidgetAlarmPort")->getErrorToolTip());

    // Back on the address the other program holds: the port is refused.
    pCards->setFocus();
    QTest::keyClick(pCards, Qt::Key_Up);
    ASSERT_EQ(QStringLiteral("127.0.0.1"), field("m_pWidgetIP")->getText());
    // The port was not typed again; changing the card alone has to repeat the occupancy check.
    EXPECT_FALSE(field("m_pWidgetAlarmPort")->m_bValid);
    EXPECT_EQ(text("ThePortIsOccupiedByAjEPyzwmV"), field("m_pWidgetAlarmPort")->getErrorToolTip());
    clickSave();
    EXPECT_FALSE(m_pForm->m_bPortSaved);

    pCards->setFocus();
    QTest::keyClick(pCards, Qt::Key_Down);
    clickSave();
    // Just this save is recorded, so the refused one before it emitted nothing.
    EXPECT_EQ(QStringList({"login", "saved"}), m_listSignals);
    EXPECT_EQ("127.0.0.2", portManager()->getIPAddress());
    EXPECT_EQ(strTaken.toInt(), portManager()->alarmPort);
}

// Saves first with mapping off, then with it on, in the same form. External fields are ignored in
// the first save and must be valid in the second.
TEST_F(PortConfigTest, SaveStoresTheFormAndKeepsStoredExternalValuesWhileMappingIsOff)
{
    // Gives three external values that can be told apart from the defaults, while the external
    // alarm port keeps its default.
    PortConfigurationStruct stored = storedOn("127.0.0.1");
    stored.externIpAddress = "203.0.113.9";
    stored.externUplinqPort = 27660;
    stored.externUpgradePorts[4] = 28004;
    store(stored);
    buildForm();
    type("m_pWidgetUplinqPort", spare(0));
    type("m_pWidgetUpgradePort5", spare(1));
    // Invalid external values do not block a save while mapping is off.
    type("m_pWidgetExternAlarmPort", QStringLiteral("0"));
    // Index 1 is the second card, which is stored as networkCard 2 with address 127.0.0.2.
    m_pForm->findChild<QComboBox*>(QStringLiteral("m_pComboBoxNetWorkCard"))->setCurrentIndex(1);
    clickSave();

    // If the save is refused, the tip text in the failure message names the check that blocked it.
    ASSERT_EQ(QStringList({"login", "saved"}), m_listSignals) << qPrintable(tipText());
    EXPECT_TRUE(m_pForm->m_bPortSaved);
    const PortConfigurationStruct saved = portManager()->getPortConfigParam();
    EXPECT_EQ("127.0.0.2", saved.ipAddress);
    EXPECT_EQ(2, saved.networkCard);
    EXPECT_EQ(m_listSpare.at(0), saved.uplinqPort);
    EXPECT_EQ(m_listSpare.at(1), saved.upgradePorts[4]);
    EXPECT_FALSE(saved.enableMap);
    EXPECT_EQ("203.0.113.9", saved.externIpAddress);
    EXPECT_EQ(27660, saved.externUplinqPort);
    // The typed 0 was not stored; the value from before the save is kept.
    EXPECT_EQ(PortConfigurationStruct::kDefaultAlarmPort, saved.externAlarmPort);
    EXPECT_EQ(28004, saved.externUpgradePorts[4]);

    // With mapping on, the external fields are taken and must pass.
    QTest::mouseClick(m_pForm->findChild<QAbstractButton*>(QStringLiteral("m_pCheckBoxEnableMap")), Qt::LeftButton);
    m_listSignals.clear();
    // Refused now, because the external alarm field still holds the 0 typed earlier.
    clickSave();
    EXPECT_TRUE(m_listSignals.isEmpty());
    type("m_pWidgetExternAlarmPort", QStringLiteral("26660"));
    type("m_pWidgetExternIp", QStringLiteral("198.51.100.4"));
    clickSave();
    EXPECT_EQ(QStringList({"login", "saved"}), m_listSignals);
    const PortConfigurationStruct mapped = portManager()->getPortConfigParam();
    EXPECT_TRUE(mapped.enableMap);
    EXPECT_EQ("198.51.100.4", mapped.externIpAddress);
    EXPECT_EQ(26660, mapped.externAlarmPort);
}

// Covers both ways to "init", a first registration or a finished login, against the plain "login"
// case. In each case "saved" comes last.
TEST_F(PortConfigTest, SaveSignalsFollowTheLoginState)
{
    struct Case
    {
        bool bFirstRegistration;
        bool bAfterLogin;
        QStringList listExpected;
    };
    const Case cases[] = {
        {false, false, {"login", "saved"}},
        {true, false, {"init", "saved"}},
        {false, true, {"init", "saved"}},
    };
    store(storedOn("127.0.0.1"));
    for (const Case& c : cases) {
        // Set before the form is built, so that the form starts in this state.
        userManager()->firstRegistration = c.bFirstRegistration;
        buildForm();
        // Drops the signals recorded from the form of the previous case.
        m_listSignals.clear();
        m_pForm->m_bAfterLogin = c.bAfterLogin;
        clickSave();
        EXPECT_EQ(c.listExpected, m_listSignals);
        // During the first registration the form cannot be closed.
        EXPECT_EQ(!c.bFirstRegistration,
                  m_pForm->findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->isVisible());
    }
}

// With no address to choose from, the form falls back to loopback and also accepts it as valid, so
// the save can go through.
TEST_F(PortConfigTest, AMachineWithoutAddressesIsOfferedTheLoopbackAddress)
{
    setAddresses({});
    store(storedOn("10.20.30.40"));
    buildForm();
    EXPECT_EQ(QStringLiteral("127.0.0.1"), field("m_pWidgetIP")->getText());
    EXPECT_TRUE(field("m_pWidgetIP")->m_bValid);
    clickSave();
    EXPECT_EQ(QStringList({"login", "saved"}), m_listSignals);
    EXPECT_EQ("127.0.0.1", portManager()->getIPAddress());
}

// Calls the timer's slot directly instead of waiting for the timer.
TEST_F(PortConfigTest, CardListFollowsNewCardsAndKeepsVanishedOnes)
{
    store(storedOn("127.0.0.2"));
    buildForm();
    auto* pCards = m_pForm->findChild<QComboBox*>(QStringLiteral("m_pComboBoxNetWorkCard"));

    setAddresses({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")});
    m_pForm->onTimeingIPAddressVaild();
    // A new card is added without disturbing the choice: the second entry stays selected and its
    // address stays in the field.
    ASSERT_EQ(3, pCards->count());
    EXPECT_EQ(QStringLiteral("127.0.0.2"), field("m_pWidgetIP")->getText());
    EXPECT_EQ(1, pCards->currentIndex());

    setAddresses({QStringLiteral("127.0.0.3")});
    m_pForm->onTimeingIPAddressVaild();
    // Two of the three cards are gone, but their entries remain, so the user's selection is not
    // pulled away while the form is open.
    EXPECT_EQ(3, pCards->count());
    EXPECT_EQ("127.0.0.2", portManager()->getIPAddress()); // nothing stored
}

// Checks the layout by measured positions, first with both columns shown and then with the local
// one alone.
TEST_F(PortConfigTest, MappedRowsLineUpWithTheRowsTheyMapAndTheFormStaysCentred)
{
    PortConfigurationStruct config = storedOn("127.0.0.1");
    config.enableMap = true;
    store(config);
    buildForm();
    m_pForm->resize(892, 505);
    // Lets pending layout work finish before positions are read.
    QCoreApplication::processEvents();
    // Paired fields have different parent frames, so their centres are compared in global
    // coordinates.
    auto centreY = [](QWidget* pWidget) { return pWidget->mapToGlobal(pWidget->rect().center()).y(); };
    const char* pairs[][2] = {
        {"m_pWidgetIP", "m_pWidgetExternIp"},
        {"m_pWidgetUplinqPort", "m_pWidgetExternUplinqPort"},
        {"m_pWidgetAlarmPort", "m_pWidgetExternAlarmPort"},
        {"m_pWidgetSchedule", "m_pWidgetExternSchedulePort"},
        {"m_pWidgetUpgradePort1", "m_pWidgetExternUpgradePort1"},
        {"m_pWidgetUpgradePort5", "m_pWidgetExternUpgradePort5"},
    };
    auto* pMap = m_pForm->findChild<QWidget*>(QStringLiteral("m_pFrameMapPort"));
    auto* pLeft = m_pForm->findChild<QWidget*>(QStringLiteral("frame_3"));
    ASSERT_TRUE(pMap->isVisible());
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(centreY(field(pair[0])), centreY(field(pair[1])));
        // The arrow of the row points from the local field to the mapped one.
        QWidget* pArrow = pMap->childAt(
            pMap->mapFromGlobal(QPoint(pMap->mapToGlobal(QPoint(0, 0)).x() + 20,
                                       field(pair[1])->mapToGlobal(field(pair[1])->rect().center()).y())));
        ASSERT_NE(nullptr, pArrow);
        EXPECT_EQ(centreY(field(pair[1])), centreY(pArrow));
    }
    // Both columns fit, and the pair sits centred in the form.
    const int nLeftGap = pLeft->mapTo(m_pForm.get(), QPoint(0, 0)).x();
    const int nRightGap = m_pForm->width() - pMap->mapTo(m_pForm.get(), QPoint(pMap->width(), 0)).x();
    // A negative gap would mean that the mapped frame runs past the right edge of the form.
    EXPECT_GE(nRightGap, 0);
    // Two pixels allow for rounding when the spare width is divided between the outer columns.
    EXPECT_LE(qAbs(nLeftGap - nRightGap), 2);

    // Mapping off: the local column alone sits in the middle.
    QTest::mouseClick(m_pForm->findChild<QWidget*>(QStringLiteral("m_pCheckBoxEnableMap")), Qt::LeftButton, {},
                      QPoint(8, 16));
    QCoreApplication::processEvents();
    ASSERT_FALSE(pMap->isVisible());
    const int nLeft = pLeft->mapTo(m_pForm.get(), QPoint(0, 0)).x();
    const int nRight = m_pForm->width() - (nLeft + pLeft->width());
    // The limit equals the horizontal spacing of 8 set on the form's grid.
    EXPECT_LE(qAbs(nLeft - nRight), 8); // within one column gap
}

// A refused save opens the tip, and hiding the form must close it for good, not just until the
// next show.
TEST_F(PortConfigTest, ATipLeftOpenGoesWithTheForm)
{
    store(storedOn("127.0.0.1"));
    buildForm();
    type("m_pWidgetIP", QStringLiteral("1.2.3"));
    clickSave();
    auto* pTip = m_pForm->findChild<Datacourt::CTipWidget*>();
    ASSERT_TRUE(pTip->isVisible());
    EXPECT_EQ(text("InvalidIPAddress"), pTip->tipText());
    // Closed and shown again: no stale tip.
    m_pForm->hide();
    EXPECT_FALSE(pTip->isVisible());
    m_pForm->show();
    EXPECT_FALSE(pTip->isVisible());
}

// The form here belongs to the dialog and m_pForm stays null, so field(), type() and clickSave()
// cannot be used and the widgets are looked up in the dialog.
TEST_F(PortConfigTest, DialogClosesAcceptedOnlyAfterASave)
{
    store(storedOn("127.0.0.1"));
    PortConfigDialog dialog;
    // open() returns at once, while exec() would block the test in its own event loop.
    dialog.open();
    auto* pForm = dialog.findChild<PortConfig*>(QStringLiteral("widget"));
    ASSERT_NE(nullptr, pForm);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->isVisible());
    EXPECT_EQ(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint,
              dialog.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint));

    auto* pSave = dialog.findChild<QPushButton*>(QStringLiteral("m_pPushButtonPortSave"));
    QLineEdit* pSchedule = dialog.findChild<CCheckCorretLineEdit*>(QStringLiteral("m_pWidgetSchedule"))->lineEdit();
    pSchedule->setFocus();
    // Empties the schedule port, so the first save is refused and the dialog has to stay open.
    QTest::keyClick(pSchedule, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pSchedule, Qt::Key_Delete);
    QTest::mouseClick(pSave, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    // The field is already empty and has had the focus, so the new port can be typed straight in.
    UiTest::typeText(pSchedule, spare(0));
    QTest::mouseClick(pSave, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // Acceptance alone is not enough; the typed port must also have reached the manager.
    EXPECT_EQ(m_listSpare.at(0), portManager()->schedulePort);
}

} // namespace
} // namespace Velmora
