// The device page's settings through random sequences of the operator's
// moves: four online terminals, two whose settings read answers at once
// (each with its own volume) and two that refuse it; row clicks, Ctrl-clicks
// and check boxes, the volume box's up arrow, a typed volume, waiting for
// the read that follows a click, and the page deleted with digits typed
// but not committed, then made again. After every move: every volume a
// terminal received is one the operator set while that terminal was ticked,
// over the value the panel showed; the panel shows a volume only when it was
// read from the one ticked terminal it stands for or set by the operator
// since it stands for it (with none or several ticked: only the operator's),
// and its switches show only the state read from that terminal. The
// "Security config" page of "Setting" is opened and applied at random, during
// its read or after it: a terminal receives only its own read value. The seed is
// fixed; the environment variable VLM_TEST_SEED gives another.
#include "DevicePageDriver.h"

#include "ui/RemoteConfig/CBaseConfigWidget.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"

#include <Datacourt/CSwitchControlButton.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CWaitWatcher.h>

#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTreeWidget>

#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <sstream>

using namespace Fleetdeck;

namespace {

constexpr unsigned kDefaultSettingsSeed = 20261216u;
constexpr int kSettingsMoves = 120;

class DeviceSettingsSequenceTest : public DevicePageDriver
{
protected:
    int pick(int nBound) { return int(m_random() % unsigned(nBound)); }

    Loomkit::CSpinBox* volumeBox() const { return child<Loomkit::CSpinBox>("spinBoxValue"); }
    Datacourt::CSwitchControlButton* volumeSwitch() const
    {
        return child<Datacourt::CSwitchControlButton>("m_volumeSwitchButton");
    }

    // The volumes a terminal (by host index) was sent, in order.
    std::vector<int> volumesSent(size_t nTerminal)
    {
        std::vector<int> volumes;
        for (const termsim::SReceived& received : terminal(nTerminal).received()) {
            NET_UPLINQ_INT_VALUE volume{};
            if (received.strKind != "command" || received.strText != std::to_string(NET_UCMS_CMD_PLAY_VOLUME) ||
                received.bytes.size() != sizeof(volume))
                continue;
            std::memcpy(&volume, received.bytes.data(), sizeof(volume));
            volumes.push_back(volume.nValue);
        }
        return volumes;
    }
    size_t readsOf(size_t nTerminal)
    {
        size_t n = 0;
        for (const termsim::SReceived& received : terminal(nTerminal).received())
            n += received.strKind == "command" && received.strText == std::to_string(NET_UCMS_CMD_GET_DEFAULT_PARAM);
        return n;
    }
    size_t indexOf(int id) const
    {
        return size_t(std::find(m_vecOnline.begin(), m_vecOnline.end(), id) - m_vecOnline.begin());
    }
    static bool answers(size_t nTerminal) { return nTerminal % 2 == 0; }
    static int volumeOf(size_t nTerminal) { return 20 + 10 * int(nTerminal); }
    static int lanprobeOf(size_t nTerminal) { return nTerminal == 1 || nTerminal == 2 ? 1 : 0; }
    // The LAN discovery switches a terminal was sent, in order.
    std::vector<int> lanprobeSent(size_t nTerminal)
    {
        std::vector<int> values;
        for (const termsim::SReceived& received : terminal(nTerminal).received()) {
            tagNET_UPLINQ_DISCOVERY_MODE mode{};
            if (received.strKind != "command" || received.strText != std::to_string(NET_UCMS_CMD_SET_DISCOVERY) ||
                received.bytes.size() != sizeof(mode))
                continue;
            std::memcpy(&mode, received.bytes.data(), sizeof(mode));
            values.push_back(mode.nEnable);
        }
        return values;
    }

    // "Setting", "Security config", Apply during the page's read or after it, Cancel.
    void applySecurityConfig(std::ostream& what)
    {
        const std::vector<int> ticked = shownTicked();
        if (!enabled("toolButtonSetting") || ticked.size() != 1)
            return;
        click("toolButtonSetting");
        auto* pFrame = m_pPage->findChild<TerminalConfigurationFrame*>();
        auto* pTree = pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
        const QRect item = pTree->visualItemRect(pTree->topLevelItem(0)->child(2));
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        CBaseConfigWidget* pSecurity = pFrame->page(2);
        ASSERT_TRUE(pSecurity);
        const bool bAfterTheRead = pick(2) == 0;
        what << (bAfterTheRead ? " after the read" : " at once");
        if (bAfterTheRead) {
            ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSecurity->isLoading(); }));
        }
        // Only the configured terminal is ticked in the page's list: it gets its own value back.
        if (!pSecurity->isLoading())
            m_lanprobe[indexOf(ticked.front())].push_back(lanprobeOf(indexOf(ticked.front())));
        QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
        QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSecurity->isLoading(); }));
    }

    // The operator sets a volume: the ticked terminals are to receive it.
    void expectSent(int iVolume)
    {
        for (int id : shownTicked())
            m_sent[indexOf(id)].push_back(iVolume);
        m_optOperatorVolume = iVolume;
    }

    // The terminal the panel stands for, or none; what the operator set
    // goes with it.
    void followStanding()
    {
        const std::vector<int> ticked = shownTicked();
        const std::optional<int> standing = ticked.size() == 1 ? std::optional<int>(ticked.front()) : std::nullopt;
        if (standing != m_optStanding)
            m_optOperatorVolume.reset();
        m_optStanding = standing;
    }

    void check()
    {
        followStanding();
        for (size_t i = 0; i < m_vecOnline.size(); ++i) {
            ASSERT_EQ(volumesSent(i), m_sent[i]) << "terminal " << i;
            ASSERT_EQ(lanprobeSent(i), m_lanprobe[i]) << "terminal " << i;
        }
        Loomkit::CSpinBox* pBox = volumeBox();
        if (!pBox->isValueUnknown()) {
            const bool bOperators = m_optOperatorVolume && *m_optOperatorVolume == pBox->value();
            const bool bRead =
                m_optStanding && answers(indexOf(*m_optStanding)) && pBox->value() == volumeOf(indexOf(*m_optStanding));
            ASSERT_TRUE(bOperators || bRead) << "the panel shows volume " << pBox->value();
        }
        if (!volumeSwitch()->isUnknown()) {
            ASSERT_TRUE(m_optStanding && answers(indexOf(*m_optStanding))) << "the volume switch shows a state";
            ASSERT_EQ(volumeSwitch()->isToggled(), indexOf(*m_optStanding) == 0);
        }
    }

    QPoint upArrow() const
    {
        QStyleOptionSpinBox option;
        option.initFrom(volumeBox());
        option.subControls = QStyle::SC_SpinBoxUp;
        option.frame = true;
        return volumeBox()
            ->style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, volumeBox())
            .center();
    }
    void typeIntoVolumeBox(const QString& strDigits)
    {
        QApplication::setActiveWindow(m_pPage);
        QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
        volumeBox()->selectAll();
        QTest::keyClicks(volumeBox(), strDigits);
    }

    void move(std::ostream& what)
    {
        const int nRows = table()->model()->rowCount();
        const bool bCanSet = volumeBox()->isEnabled() && !shownTicked().empty();
        switch (pick(8)) {
        case 0:
        case 1: {
            const int iRow = pick(nRows);
            const bool bCtrl = pick(2) == 0;
            what << (bCtrl ? "Ctrl-click on row " : "click on row ") << iRow;
            clickCell(iRow, CDeviceManageFrameModel::ColumnName, bCtrl ? Qt::ControlModifier : Qt::NoModifier);
            if (shownTicked().size() == 1) {
                m_optReadArmed = indexOf(shownTicked().front());
                m_nReadsAtArm = readsOf(*m_optReadArmed);
            } else {
                m_optReadArmed.reset();
            }
            break;
        }
        case 2: {
            const int iRow = pick(nRows);
            what << "box of row " << iRow;
            clickBox(iRow);
            if (shownTicked().size() != 1)
                m_optReadArmed.reset();
            break;
        }
        case 3:
            what << "up arrow";
            if (!bCanSet)
                break;
            if (!volumeBox()->isValueUnknown() && volumeBox()->value() < 100)
                expectSent(std::min(100, volumeBox()->value() + 5));
            QTest::mouseClick(volumeBox(), Qt::LeftButton, Qt::NoModifier, upArrow());
            break;
        case 4: {
            const int iVolume = pick(101);
            what << "types " << iVolume << " and Enter";
            if (!bCanSet)
                break;
            if (volumeBox()->isValueUnknown() || volumeBox()->value() != iVolume)
                expectSent(iVolume);
            typeIntoVolumeBox(QString::number(iVolume));
            QTest::keyClick(volumeBox(), Qt::Key_Return);
            break;
        }
        case 5:
            what << "waits for the read";
            if (m_optReadArmed && shownTicked().size() == 1) {
                const size_t nTerminal = *m_optReadArmed;
                ASSERT_TRUE(vlmtest::waitUntil([&] {
                    return readsOf(nTerminal) > m_nReadsAtArm && !Loomkit::CWaitWatcher::Instance()->IsBusy();
                }));
                QApplication::processEvents();
                m_optReadArmed.reset();
            }
            break;
        case 6:
            what << "Setting, Security config and Apply";
            applySecurityConfig(what);
            break;
        default:
            what << "the page deleted with digits typed, and made again";
            if (bCanSet)
                typeIntoVolumeBox(QStringLiteral("7"));
            delete m_pPage;
            m_pPage = new DeviceManageFrame;
            m_pPage->resize(1400, 900);
            ASSERT_NO_FATAL_FAILURE(show());
            m_optReadArmed.reset();
            break;
        }
    }

    std::mt19937 m_random;
    std::map<size_t, std::vector<int>> m_sent;
    std::map<size_t, std::vector<int>> m_lanprobe;
    std::optional<int> m_optStanding;
    std::optional<int> m_optOperatorVolume;
    // A read is to follow the last click, for this terminal.
    std::optional<size_t> m_optReadArmed;
    size_t m_nReadsAtArm = 0;
};

} // namespace

TEST_F(DeviceSettingsSequenceTest, RandomMovesSendAndShowOnlyTheOperatorsOrTheTerminalsOwnValues)
{
    const QByteArray seedText = qgetenv("VLM_TEST_SEED");
    const unsigned nSeed = seedText.isEmpty() ? kDefaultSettingsSeed : unsigned(seedText.toULong());
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    m_random.seed(nSeed);

    for (size_t i = 0; i < 4; ++i) {
        addOnline("ONL-" + std::to_string(i), int(i) + 2);
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        mode.nEnable = lanprobeOf(i);
        const auto* pMode = reinterpret_cast<const uint8_t*>(&mode);
        terminal(i).commands().preset(NET_UCMS_CMD_GET_DISCOVERY, uplinqwire::Bytes(pMode, pMode + sizeof(mode)));
        if (answers(i)) {
            NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
            settings.nVolume = volumeOf(i);
            settings.nVolumePlanSwitch = i == 0 ? 1 : 0;
            const auto* pBytes = reinterpret_cast<const uint8_t*>(&settings);
            terminal(i).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM,
                                          uplinqwire::Bytes(pBytes, pBytes + sizeof(settings)));
        } else {
            terminal(i).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
        }
    }
    show();
    ASSERT_NO_FATAL_FAILURE(check());
    std::vector<std::string> moves;
    for (int nMove = 0; nMove < kSettingsMoves; ++nMove) {
        std::ostringstream what;
        ASSERT_NO_FATAL_FAILURE(move(what)) << "move " << nMove << ": " << what.str();
        moves.push_back(what.str());
        ASSERT_NO_FATAL_FAILURE(check()) << "after move " << nMove << ": " << what.str()
                                         << "\nthe moves: " << testing::PrintToString(moves);
    }
}
