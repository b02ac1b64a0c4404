// The device page's settings through random sequences of the operator's
// moves. Five online terminals: two answer every settings read at once, one
// answers it late (within the read's time-out), one never answers it (the
// read times out; the test shortens the command time-out so that a run stays
// short) and one refuses it; each that answers has its own volume, switches,
// backlight, LAN discovery switch and time zone.
//
// Moves: row clicks, Ctrl-clicks and check boxes (one or several ticked); a
// search that hides or shows ticked rows, and its clearing; the operation
// panel's volume up arrow and a press at any place of the volume slider's
// groove, each a click or a hold by the events' times, with the event loop
// stalled from 0 to 2 s between the press and the release, sometimes with
// the read a row click started coming due during the stall, also with a
// backlight level
// typed and left unfinished before the press; a volume typed and committed
// with Enter or by clicking away, the volume slider, the three switches (the question confirmed or
// declined), the backlight modes, light mode and level slider; waiting for
// the read that follows a click; "Setting" with "Security config" or
// "Timezone config", opened first and again, with Apply at once (during the
// read), after the read or after the operator's own choice; the page hidden
// and shown again, or deleted and made again, with or without digits typed
// in the volume box.
//
// After every move: every setting a terminal received is one the operator
// set while exactly the terminals ticked (those the search leaves) were
// ticked, or configured, over what was shown; a press on an arrow or on the
// slider's groove steps as often as its events' times say (a click once),
// on the groove toward the pointer and never past it, and a read during it
// that shows the value it began from changes nothing of it,
// and its value goes only to the terminals ticked when it began; the panel shows a value only when it was read from the one ticked
// terminal it stands for or set by the operator since the ticked set became
// what it is (with none or several ticked: only the operator's). The configuration page shows only
// the configured terminal's read value, the operator's choice or nothing,
// and Apply sends only what it showed after its read. The moves run as
// several sequences, each on a page of its own and with its own time, from
// a fixed seed and the seeds after it; the environment variable
// VLM_TEST_SEED gives another first seed.
#include "DevicePageDriver.h"

#include <SliderParts.h>
#include "tests/SpinBoxParts.h"
#include <TimedMouse.h>

#include "ui/RemoteConfig/CBaseConfigWidget.h"
#include "ui/RemoteConfig/ConfigPageRecords.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"

#include <Datacourt/CSwitchControlButton.h>
#include <Datacourt/TerminalControl.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CRadioButton.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CWaitWatcher.h>

#include <QStyle>
#include <QTreeWidget>

#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <sstream>

using namespace Fleetdeck;

namespace {

constexpr unsigned kDefaultSettingsSeed = 20261216u;
constexpr int kSettingsMoves = 160;
// Sequence p of kSettingsSequences runs kSettingsMoves / kSettingsSequences
// moves from the first seed + p.
constexpr int kSettingsSequences = 4;
// A read that is not answered ends after this; a late answer comes well before it.
constexpr int kCommandTimeoutMs = 1200;
constexpr int kLateAnswerMs = 150;
constexpr size_t kTerminals = 5;

// How a terminal answers the settings reads.
enum class EAnswer
{
    AtOnce,
    Late,
    Never,
    Refused
};
constexpr EAnswer kAnswers[kTerminals] = {EAnswer::AtOnce, EAnswer::Late, EAnswer::Never, EAnswer::Refused,
                                          EAnswer::AtOnce};
const char* const kZones[kTerminals] = {"GMT+08:00", "GMT+05:45", "GMT+01:00", "GMT", "GMT-03:30"};

// The settings commands a terminal can receive, and how their records read.
struct SSettingCommand
{
    uint32_t nCode;
    const char* szName;
};
const SSettingCommand kSettingCommands[] = {
    {NET_UCMS_CMD_PLAY_VOLUME, "volume"},     {NET_UCMS_CMD_SWITCH_ENABLE, "switch"},
    {NET_UCMS_CMD_BACKLIGHT, "backlight"},    {NET_UCMS_CMD_DEFAULT_PLAY, "default play"},
    {NET_UCMS_CMD_SET_DISCOVERY, "lanprobe"}, {NET_UCMS_CMD_SET_TIME_ZONE, "zone"},
};

std::string describe(uint32_t nCode, const std::vector<uint8_t>& bytes)
{
    for (const SSettingCommand& command : kSettingCommands) {
        if (command.nCode != nCode)
            continue;
        std::string strText = command.szName;
        if (nCode == NET_UCMS_CMD_SET_TIME_ZONE) {
            tagNET_UPLINQ_TERM_TIME_ZONE zone{};
            std::memcpy(&zone, bytes.data(), std::min(bytes.size(), sizeof(zone)));
            return strText + " " + zoneValueOf(zone).toStdString();
        }
        for (size_t n = 0; n + 4 <= bytes.size(); n += 4) {
            int32_t nValue = 0;
            std::memcpy(&nValue, bytes.data() + n, 4);
            strText += " " + std::to_string(nValue);
        }
        return strText;
    }
    return std::string();
}

// Counts the times a widget's window was blocked by a modal dialog while
// it watches.
struct SBlockedCount : QObject
{
    explicit SBlockedCount(QWidget* pWatched) { pWatched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        nBlocked += pEvent->type() == QEvent::WindowBlocked;
        return false;
    }
    int nBlocked = 0;
};

class DeviceSettingsSequenceTest : public DevicePageDriver, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        DevicePageDriver::SetUp();
        ASSERT_TRUE(Datacourt::TerminalControl::setCommandTimeoutMs(kCommandTimeoutMs));
    }
    void TearDown() override
    {
        DevicePageDriver::TearDown();
        Datacourt::TerminalControl::setCommandTimeoutMs(0);
    }

    int pick(int nBound) { return int(m_random() % unsigned(nBound)); }

    Loomkit::CSpinBox* volumeBox() const { return child<Loomkit::CSpinBox>("spinBoxValue"); }
    Datacourt::CSwitchControlButton* switchOf(const char* szName) const
    {
        return child<Datacourt::CSwitchControlButton>(szName);
    }

    static bool answers(size_t nTerminal)
    {
        return kAnswers[nTerminal] == EAnswer::AtOnce || kAnswers[nTerminal] == EAnswer::Late;
    }
    static NET_UPLINQ_DEV_DEFAULT_PARAM settingsOf(size_t nTerminal)
    {
        const int i = int(nTerminal);
        NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
        settings.nVolume = 20 + 10 * i;
        settings.nVolumePlanSwitch = i == 0 ? 1 : 0;
        settings.nPowerPlanSwitch = i % 2;
        settings.nDefaultPlay = (i + 1) % 2;
        settings.nAutoBackLight = i % 2 == 0 ? 1 : 0;
        settings.nLightMode = 1 + i % 3;
        settings.nBackLightLevel = 35 + 5 * i;
        return settings;
    }
    static int lanprobeOf(size_t nTerminal) { return nTerminal == 1 || nTerminal == 4 ? 1 : 0; }

    template<class Record>
    static uplinqwire::Bytes bytesOf(const Record& record)
    {
        const auto* pBytes = reinterpret_cast<const uint8_t*>(&record);
        return uplinqwire::Bytes(pBytes, pBytes + sizeof(record));
    }
    void prepareTerminal(size_t i)
    {
        termsim::CCommandResponder& commands = terminal(i).commands();
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        mode.nEnable = lanprobeOf(i);
        commands.preset(NET_UCMS_CMD_GET_DISCOVERY, bytesOf(mode));
        commands.preset(NET_UCMS_CMD_GET_TIME_ZONE, bytesOf(timeZoneRecord(QString::fromLatin1(kZones[i]))));
        commands.preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settingsOf(i)));
        for (uint32_t nRead :
             {NET_UCMS_CMD_GET_DISCOVERY, NET_UCMS_CMD_GET_TIME_ZONE, NET_UCMS_CMD_GET_DEFAULT_PARAM}) {
            switch (kAnswers[i]) {
            case EAnswer::AtOnce: break;
            case EAnswer::Late: commands.delay(nRead, kLateAnswerMs); break;
            case EAnswer::Never: commands.silence(nRead, true); break;
            case EAnswer::Refused: commands.refuse(nRead, 4); break;
            }
        }
    }

    // The settings a terminal (by host index) received, in order.
    std::vector<std::string> settingsReceived(size_t nTerminal)
    {
        std::vector<std::string> settings;
        for (const termsim::SReceived& received : terminal(nTerminal).received()) {
            if (received.strKind != "command")
                continue;
            const std::string strText = describe(uint32_t(std::stoul(received.strText)), received.bytes);
            if (!strText.empty())
                settings.push_back(strText);
        }
        return settings;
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

    // What the panel shows, by setting; nothing where it shows no value.
    using Shown = std::map<std::string, std::optional<std::string>>;
    std::optional<std::string> switchShown(const char* szName) const
    {
        Datacourt::CSwitchControlButton* pSwitch = switchOf(szName);
        if (pSwitch->isUnknown())
            return std::nullopt;
        return std::string(pSwitch->isToggled() ? "1" : "0");
    }
    std::optional<std::string> backLightShown() const
    {
        const bool bAuto = child<Loomkit::CRadioButton>("m_pRadioButtonAutoEnable")->isChecked();
        const bool bManual = child<Loomkit::CRadioButton>("m_pRadioBackLight")->isChecked();
        if (bAuto) {
            auto* pModes = child<Loomkit::CComboBox>("m_pComboBoxLightMode");
            return "auto " + (pModes->currentIndex() < 0 ? "-" : pModes->currentData().toString().toStdString());
        }
        if (bManual) {
            auto* pLevel = child<Loomkit::CSlider>("m_lightHorizontalSlider");
            return "manual " + (pLevel->isValueUnknown() ? "-" : std::to_string(pLevel->value()));
        }
        return std::nullopt;
    }
    Shown panelShown() const
    {
        Shown shown;
        shown["volume"] = volumeBox()->isValueUnknown()
            ? std::nullopt
            : std::optional<std::string>(std::to_string(volumeBox()->value()));
        shown["power switch"] = switchShown("m_powerSwitchButton");
        shown["volume switch"] = switchShown("m_volumeSwitchButton");
        shown["default play"] = switchShown("m_defalutPlayEnableButton");
        shown["backlight"] = backLightShown();
        return shown;
    }
    // Whether a shown value is what the terminal's read gave.
    static bool isRead(size_t nTerminal, const std::string& strSetting, const std::string& strValue)
    {
        const NET_UPLINQ_DEV_DEFAULT_PARAM read = settingsOf(nTerminal);
        if (strSetting == "volume")
            return strValue == std::to_string(read.nVolume);
        if (strSetting == "power switch")
            return strValue == std::to_string(read.nPowerPlanSwitch);
        if (strSetting == "volume switch")
            return strValue == std::to_string(read.nVolumePlanSwitch);
        if (strSetting == "default play")
            return strValue == std::to_string(read.nDefaultPlay);
        // Either backlight mode shows the values read for it.
        return strValue == "auto " + std::to_string(read.nLightMode) ||
            strValue == "manual " + std::to_string(read.nBackLightLevel);
    }

    // The operator sets a setting: the ticked terminals are to receive it.
    void expectSent(const std::string& strCommand)
    {
        for (int id : shownTicked())
            m_expected[indexOf(id)].push_back(strCommand);
    }
    // What the panel shows of a setting now is the operator's.
    void noteOperators(const std::string& strSetting) { m_operators[strSetting] = panelShown()[strSetting]; }

    // The terminal the panel stands for, or none; what the operator set
    // goes with the ticked set it was set for.
    void followStanding()
    {
        const std::vector<int> ticked = sorted(shownTicked());
        if (ticked != m_vecTickedSet)
            m_operators.clear();
        m_vecTickedSet = ticked;
        m_optStanding = ticked.size() == 1 ? std::optional<int>(ticked.front()) : std::nullopt;
    }

    void check()
    {
        followStanding();
        for (size_t i = 0; i < kTerminals; ++i)
            ASSERT_EQ(settingsReceived(i), m_expected[i]) << "terminal " << i;
        for (const auto& shown : panelShown()) {
            if (!shown.second)
                continue;
            const bool bOperators = m_operators[shown.first] == shown.second;
            const bool bRead = m_optStanding && answers(indexOf(*m_optStanding)) &&
                isRead(indexOf(*m_optStanding), shown.first, *shown.second);
            ASSERT_TRUE(bOperators || bRead) << "the panel shows " << shown.first << " " << *shown.second;
        }
    }

    void typeIntoVolumeBox(const QString& strDigits)
    {
        QApplication::setActiveWindow(m_pPage);
        QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
        volumeBox()->selectAll();
        QTest::keyClicks(volumeBox(), strDigits);
    }
    // A click on the page's toolbar, away from its buttons, takes the focus.
    void clickAway()
    {
        QWidget* pToolbar = child("frame_2");
        QTest::mouseClick(pToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(pToolbar->width() - 400, 3));
        QApplication::processEvents();
    }
    // A click at a random point of a slider's groove.
    void clickSlider(QSlider* pSlider)
    {
        const int iX = 4 + pick(std::max(1, pSlider->width() - 8));
        QTest::mouseClick(pSlider, Qt::LeftButton, Qt::NoModifier, QPoint(iX, pSlider->height() / 2));
    }

    // A press on the volume box's up arrow, or at any place of the volume
    // slider's groove, with the event loop stalled 0 to 2 s before the
    // release, held as a click (20 to 90 ms by the events' times) or for the
    // stall. A read a click on a row started and that still waits comes due
    // during the stall or else before the press: its busy dialog, if it
    // comes up during the press, takes the release, and the press keeps its
    // one step; answered during the press without one, a read that shows
    // the value the press began from changes nothing of it, another stops
    // it there. A step from a known value goes as far as the time held
    // says, on the groove never past the pointer. False when nothing was
    // sent and the read's value shows.
    // before: what the panel showed before the move, then before the press.
    bool steppingPress(bool bSlider, std::ostream& what, std::optional<std::string>& before)
    {
        QWidget* pControl =
            bSlider ? static_cast<QWidget*>(child<QSlider>("sliderVolume")) : static_cast<QWidget*>(volumeBox());
        auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
        QPoint at = spinBoxArrow(volumeBox(), QStyle::SC_SpinBoxUp).center();
        int iStep = 5;
        int nDelay = volumeBox()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, volumeBox());
        int nInterval = volumeBox()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, volumeBox());
        const QRect groove = vlmtest::sliderPart(pSlider, QStyle::SC_SliderGroove);
        if (bSlider) {
            at = QPoint(groove.left() + pick(groove.width()), groove.center().y());
            iStep = pSlider->pageStep();
            nDelay = Loomkit::CSlider::kPageRepeatDelayMs;
            nInterval = Loomkit::CSlider::kPageRepeatIntervalMs;
        }
        const int nStall = pick(2001);
        const bool bClick = pick(2) == 0;
        const int nHeld = bClick ? 20 + pick(71) : nStall;
        // Only a read that answers: one that fails shows no value at all.
        const std::optional<size_t> optReadOf = m_optReadArmed;
        const bool bReadDue = pick(3) == 0 && optReadOf && answers(*optReadOf) && shownTicked().size() == 1;
        std::ostringstream press;
        press << (bSlider ? "slider pressed at " + std::to_string(at.x() - groove.left()) + " of " +
                          std::to_string(groove.width())
                          : std::string("up arrow"))
              << ", stalled " << nStall << " ms, held " << nHeld << " ms";
        // A read still waiting that is not to come due during the press
        // answers before it: none may answer after the press, by the clock.
        if (!bReadDue && readComesDue()) {
            press << ", the read due before it";
            m_optReadArmed.reset();
        }
        before = panelShown()["volume"];
        const bool bCanStep = volumeBox()->isEnabled() && before;
        // The press goes where the operator sees the control: a panel that
        // slides away over it (the configuration's) has gone first.
        const auto reachable = [&] {
            QWidget* pWindow = pControl->window();
            return pWindow->childAt(pControl->mapTo(pWindow, at)) == pControl;
        };
        if (!vlmtest::waitUntil(reachable)) {
            what << press.str();
            ADD_FAILURE() << press.str() << ": the control is covered";
            return true;
        }
        const ulong nPress = vlmtest::nextMouseTime();
        vlmtest::mouseAt(QEvent::MouseButtonPress, pControl, at, nPress);
        vlmtest::stallTimersOf(pControl, nStall / 2);
        // Whether the read's busy dialog came up (a read answered at once
        // may end before it shows).
        SBlockedCount blocked(pControl);
        const bool bRead = bReadDue && readComesDue();
        if (bRead) {
            press << ", the read due during it" << (blocked.nBlocked > 0 ? " (its busy dialog)" : "");
            m_optReadArmed.reset();
        }
        vlmtest::stallTimersOf(pControl, nStall - nStall / 2);
        vlmtest::mouseAt(QEvent::MouseButtonRelease, pControl, at, nPress + ulong(nHeld));
        QApplication::processEvents();
        what << press.str();
        const std::optional<std::string> after = panelShown()["volume"];
        const std::string strRead = optReadOf ? std::to_string(settingsOf(*optReadOf).nVolume) : std::string();
        // A read's busy dialog that came up during the press took its
        // release: the press keeps its one step, sent after the read; an
        // arrow over no value stepped nothing, and the read's value shows.
        // A read that answered during the press without one and showed
        // another value than the press began from stopped it there.
        const bool bDialog = bRead && blocked.nBlocked > 0;
        if (bRead && (bDialog ? !before && !bSlider : before != std::optional<std::string>(strRead))) {
            if (after != std::optional<std::string>(strRead))
                ADD_FAILURE() << press.str() << ": a read of " << strRead << " during it, then "
                              << after.value_or("none");
            return false;
        }
        if (!bCanStep || !after)
            return true;
        const int iBefore = std::stoi(*before);
        const int iAfter = std::stoi(*after);
        if (bSlider && vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, iBefore).contains(at))
            return true; // a press on the handle takes it
        const int iSteps = bDialog ? 1 : vlmtest::stepsHeld(nHeld, nDelay, nInterval);
        if (!bSlider) {
            if (iAfter != std::clamp(iBefore + iStep * iSteps, 0, 100))
                ADD_FAILURE() << press.str() << ": stepped from " << *before << " to " << *after;
            return true;
        }
        // The groove: toward the pointer, never past it; a run of pages
        // that would reach it ends under it.
        const QRect beforeHandle = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, iBefore);
        const bool bUp = at.x() > beforeHandle.center().x();
        const int iPlain = std::clamp(iBefore + (bUp ? 1 : -1) * iStep * iSteps, 0, 100);
        const QRect plain = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, iPlain);
        const QRect reached = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, iAfter);
        const bool bShort = bUp ? plain.right() < at.x() : plain.left() > at.x();
        const bool bUnderPointer = reached.left() <= at.x() && at.x() <= reached.right();
        if (bShort ? iAfter != iPlain : !bUnderPointer)
            ADD_FAILURE() << press.str() << ": paged from " << *before << " to " << *after;
        return true;
    }

    // A backlight level typed and left unfinished before a stepping press:
    // the press may finish it, for the terminals ticked then, and then steps.
    void typedLevelThenPress(std::ostream& what)
    {
        auto* pLevelField = child<QLineEdit>("m_lightLineEdit");
        const std::vector<std::vector<std::string>> before = [&] {
            std::vector<std::vector<std::string>> received;
            for (size_t i = 0; i < kTerminals; ++i)
                received.push_back(settingsReceived(i));
            return received;
        }();
        const std::optional<std::string> backLightBefore = backLightShown();
        if (pLevelField->isVisible() && pLevelField->isEnabled()) {
            const int iLevel = pick(101);
            what << "types level " << iLevel << " unfinished, ";
            QTest::mouseClick(pLevelField, Qt::LeftButton);
            pLevelField->selectAll();
            QTest::keyClicks(pLevelField, QString::number(iLevel));
        }
        std::vector<size_t> expectedBefore;
        for (size_t i = 0; i < kTerminals; ++i)
            expectedBefore.push_back(m_expected[i].size());
        volumeMove(what, pick(2) == 0 ? 1 : 2);
        // A finished level went with the press, before any volume, to the
        // terminals ticked, as the panel shows it.
        const std::optional<std::string> backLightAfter = backLightShown();
        for (size_t i = 0; i < kTerminals; ++i) {
            const std::vector<std::string> now = settingsReceived(i);
            auto at = m_expected[i].begin() + std::ptrdiff_t(expectedBefore[i]);
            for (size_t n = before[i].size(); n < now.size(); ++n) {
                if (now[n].rfind("backlight", 0) != 0)
                    continue;
                ASSERT_TRUE(backLightAfter && now[n] == "backlight 0 " + backLightAfter->substr(7))
                    << now[n] << " went to terminal " << i;
                at = m_expected[i].insert(at, now[n]) + 1;
            }
        }
        if (backLightAfter != backLightBefore)
            noteOperators("backlight");
    }

    // A value set by the panel is one command to each ticked terminal.
    // eKind: 0 random, 1 the up arrow, 2 a slider page.
    void volumeMove(std::ostream& what, int eKind = 0)
    {
        std::optional<std::string> before = panelShown()["volume"];
        const bool bCanSet = volumeBox()->isEnabled();
        switch (eKind ? (eKind == 1 ? 0 : 5) : pick(6)) {
        case 0:
        case 4:
            if (!steppingPress(false, what, before))
                return; // the terminal's read value, nothing sent
            break;
        case 5:
            if (!steppingPress(true, what, before))
                return;
            break;
        case 1: {
            const int iVolume = pick(101);
            what << "types " << iVolume << " and Enter";
            if (!bCanSet)
                return;
            typeIntoVolumeBox(QString::number(iVolume));
            QTest::keyClick(volumeBox(), Qt::Key_Return);
            break;
        }
        case 2: {
            const int iVolume = pick(101);
            what << "types " << iVolume << " and clicks away";
            if (!bCanSet)
                return;
            typeIntoVolumeBox(QString::number(iVolume));
            clickAway();
            break;
        }
        default:
            what << "volume slider";
            clickSlider(child<QSlider>("sliderVolume"));
            break;
        }
        const std::optional<std::string> after = panelShown()["volume"];
        // Steps from no value do nothing; a typed value, or a slider press, sets one.
        if (before && !after) {
            ADD_FAILURE() << "the volume went from " << *before << " to none";
            return;
        }
        if (after && after != before)
            expectSent("volume " + *after);
        if (after != before)
            noteOperators("volume");
    }

    void switchMove(std::ostream& what)
    {
        struct SSwitch
        {
            const char* szName;
            const char* szSetting;
            int iCode; // 0: default play
        };
        const SSwitch switches[] = {{"m_powerSwitchButton", "power switch", 1},
                                    {"m_volumeSwitchButton", "volume switch", 2},
                                    {"m_defalutPlayEnableButton", "default play", 0}};
        const SSwitch& chosen = switches[pick(3)];
        const bool bConfirm = pick(3) != 0;
        what << chosen.szSetting << (bConfirm ? ", confirmed" : ", declined");
        const std::optional<std::string> before = panelShown()[chosen.szSetting];
        seams()->setNextAnswer(bConfirm ? 1 : 0);
        click(switchOf(chosen.szName));
        seams()->clear(); // an answer no question took goes
        const std::optional<std::string> after = panelShown()[chosen.szSetting];
        if (!bConfirm || !switchOf(chosen.szName)->isEnabled()) {
            ASSERT_EQ(after, before) << "a declined or disabled switch";
            return;
        }
        const std::string strExpected = before ? (*before == "1" ? "0" : "1") : "1";
        ASSERT_EQ(after, std::optional<std::string>(strExpected));
        expectSent(chosen.iCode ? "switch " + std::to_string(chosen.iCode) + " " + strExpected
                                : "default play " + strExpected);
        noteOperators(chosen.szSetting);
    }

    void backLightMove(std::ostream& what)
    {
        auto* pAuto = child<Loomkit::CRadioButton>("m_pRadioButtonAutoEnable");
        auto* pManual = child<Loomkit::CRadioButton>("m_pRadioBackLight");
        auto* pModes = child<Loomkit::CComboBox>("m_pComboBoxLightMode");
        auto* pLevel = child<Loomkit::CSlider>("m_lightHorizontalSlider");
        const std::optional<std::string> before = backLightShown();
        switch (pick(3)) {
        case 0: {
            const bool bAuto = pick(2) == 0;
            what << (bAuto ? "Auto brightness" : "manual backlight");
            click(bAuto ? pAuto : pManual);
            break; // switching modes sends nothing
        }
        case 1: {
            what << "the next light mode";
            if (!pModes->isVisible() || !pModes->isEnabled())
                return;
            const int iBefore = pModes->currentIndex();
            QTest::keyClick(pModes, Qt::Key_Down);
            if (pModes->currentIndex() != iBefore)
                expectSent("backlight 1 " + pModes->currentData().toString().toStdString());
            break;
        }
        default: {
            what << "backlight level slider";
            if (!pLevel->isVisible() || !pLevel->isEnabled())
                return;
            const bool bWasUnknown = pLevel->isValueUnknown();
            const int iBefore = pLevel->value();
            clickSlider(pLevel);
            if (bWasUnknown || pLevel->value() != iBefore)
                expectSent("backlight 0 " + std::to_string(pLevel->value()));
            break;
        }
        }
        if (backLightShown() != before)
            noteOperators("backlight");
    }

    // "Setting", one of two pages, Apply at some moment, Cancel.
    void configMove(std::ostream& what)
    {
        const std::vector<int> ticked = shownTicked();
        what << "Setting";
        if (!enabled("toolButtonSetting") || ticked.empty())
            return;
        const size_t nConfigured = indexOf(ticked.front());
        click("toolButtonSetting");
        auto* pFrame = m_pPage->findChild<TerminalConfigurationFrame*>();
        auto* pTree = pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
        const bool bSecurity = pick(2) == 0;
        const int iKey = bSecurity ? 2 : 1;
        what << (bSecurity ? ", Security config" : ", Timezone config");
        const QRect item = pTree->visualItemRect(pTree->topLevelItem(0)->child(iKey));
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        CBaseConfigWidget* pPage = pFrame->page(iKey);
        ASSERT_TRUE(pPage);
        auto* pBox = pPage->findChild<Loomkit::CCheckBox*>(QStringLiteral("m_enableLanprobeCBox"));
        auto* pZones = pPage->findChild<Loomkit::CComboBox*>(QStringLiteral("m_selectTimeCombox"));
        ASSERT_TRUE(bSecurity ? pBox != nullptr : pZones != nullptr);
        const auto shown = [&]() -> std::optional<std::string> {
            if (bSecurity)
                return pBox->isValueUnknown() ? std::nullopt
                                              : std::optional<std::string>(pBox->isChecked() ? "1" : "0");
            return pZones->currentIndex() < 0
                ? std::nullopt
                : std::optional<std::string>(pZones->currentData().toString().toStdString());
        };
        std::string& strRead = bSecurity ? m_lanprobeStored[nConfigured] : m_zoneStored[nConfigured];
        std::optional<std::string> operators;
        const auto checkShown = [&](const char* szWhen) {
            const std::optional<std::string> value = shown();
            ASSERT_TRUE(!value || value == operators || (answers(nConfigured) && *value == strRead))
                << "the page shows " << *value << " " << szWhen;
        };
        ASSERT_NO_FATAL_FAILURE(checkShown("when opened"));
        const int iWhen = pick(3);
        if (iWhen > 0) {
            what << ", after the read";
            ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPage->isLoading(); }));
            ASSERT_NO_FATAL_FAILURE(checkShown("after the read"));
        }
        if (iWhen == 2 || pick(4) == 0) {
            what << ", the operator's choice";
            const std::optional<std::string> before = shown();
            if (bSecurity)
                QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, pBox->height() / 2));
            else
                QTest::keyClick(pZones, Qt::Key_Down);
            if (shown() != before)
                operators = shown();
            ASSERT_NO_FATAL_FAILURE(checkShown("after the operator's choice"));
        }
        // Only the configured terminal is ticked in the page's list; Apply
        // during the read sends nothing.
        const std::optional<std::string> atApply = pPage->isLoading() ? std::nullopt : shown();
        what << (pPage->isLoading() ? ", Apply during the read" : ", Apply");
        if (atApply) {
            m_expected[nConfigured].push_back((bSecurity ? "lanprobe " : "zone ") + *atApply);
            strRead = *atApply; // the terminal keeps it and reads it back
        }
        QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
        QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPage->isLoading(); }));
    }

    // A search that hides or shows ticked rows, or its clearing; a search
    // that leaves one ticked terminal reads it.
    void searchMove(std::ostream& what)
    {
        const QString terms[] = {QString(), QStringLiteral("ONL"), QStringLiteral("ONL-1"), QStringLiteral("ONL-3"),
                                 QStringLiteral("zzz")};
        const QString strTerm = terms[pick(5)];
        const std::vector<int> before = shownTicked();
        if (strTerm.isEmpty()) {
            what << "clear the search";
            if (!searchBox()->text().isEmpty())
                clearSearch();
        } else {
            what << "search " << strTerm.toStdString();
            search(strTerm);
        }
        const std::vector<int> after = shownTicked();
        if (after.size() == 1 && after != before) {
            m_optReadArmed = indexOf(after.front());
            m_nReadsAtArm = readsOf(*m_optReadArmed);
        } else if (after.size() != 1) {
            m_optReadArmed.reset();
        }
    }

    void waitForTheRead(std::ostream& what)
    {
        what << "waits for the read";
        if (!m_optReadArmed || shownTicked().size() != 1)
            return;
        const size_t nTerminal = *m_optReadArmed;
        ASSERT_TRUE(vlmtest::waitUntil(
            [&] { return readsOf(nTerminal) > m_nReadsAtArm && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
        QApplication::processEvents();
        m_optReadArmed.reset();
    }

    // The page hidden and shown again, or deleted and made again; digits
    // typed but not committed go with a deleted page.
    void closeMove(std::ostream& what)
    {
        const bool bDelete = pick(2) == 0;
        const bool bDigits = volumeBox()->isEnabled() && pick(2) == 0;
        const int iVolume = pick(101);
        const std::optional<std::string> before = panelShown()["volume"];
        if (bDigits) {
            what << "types " << iVolume << ", ";
            typeIntoVolumeBox(QString::number(iVolume));
        }
        std::vector<std::vector<std::string>> received;
        for (size_t i = 0; i < kTerminals; ++i)
            received.push_back(settingsReceived(i));
        if (bDelete) {
            what << "the page deleted and made again";
            delete m_pPage;
            m_pPage = new DeviceManageFrame;
            m_pPage->resize(1400, 900);
            ASSERT_NO_FATAL_FAILURE(show());
            m_optReadArmed.reset();
            m_operators.clear();
            m_optStanding.reset();
            return;
        }
        what << "the page hidden and shown again";
        const std::vector<int> ticked = shownTicked();
        m_pPage->hide();
        QApplication::processEvents();
        // Leaving the box may commit what was typed: then to every ticked
        // terminal, as the box shows it, and only when it was a change.
        const std::string strTyped = "volume " + std::to_string(iVolume);
        size_t nSent = 0;
        for (size_t i = 0; i < kTerminals; ++i) {
            const std::vector<std::string> now = settingsReceived(i);
            if (now.size() == received[i].size() + 1 && now.back() == strTyped)
                ++nSent;
        }
        if (nSent > 0) {
            ASSERT_TRUE(bDigits);
            ASSERT_NE(before, std::optional<std::string>(std::to_string(iVolume)));
            ASSERT_EQ(nSent, ticked.size());
            expectSent(strTyped);
            ASSERT_EQ(panelShown()["volume"], std::optional<std::string>(std::to_string(iVolume)));
            noteOperators("volume");
        }
        ASSERT_NO_FATAL_FAILURE(show());
    }

    void move(std::ostream& what)
    {
        const int nRows = table()->model()->rowCount();
        switch (pick(13)) {
        case 0:
        case 1: {
            if (nRows == 0)
                return searchMove(what);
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
            if (nRows == 0)
                return searchMove(what);
            const int iRow = pick(nRows);
            what << "box of row " << iRow;
            clickBox(iRow);
            if (shownTicked().size() != 1)
                m_optReadArmed.reset();
            break;
        }
        case 3:
        case 4: volumeMove(what); break;
        case 5: switchMove(what); break;
        case 6: backLightMove(what); break;
        case 7: waitForTheRead(what); break;
        case 8:
        case 9: configMove(what); break;
        case 10: searchMove(what); break;
        case 11: typedLevelThenPress(what); break;
        default: closeMove(what); break;
        }
    }

    std::mt19937 m_random;
    // The settings each terminal (by host index) is to have received.
    std::map<size_t, std::vector<std::string>> m_expected;
    std::optional<int> m_optStanding;
    // The ticked terminals the search leaves, sorted, at the last check.
    std::vector<int> m_vecTickedSet;
    // The LAN discovery switch and the time zone each terminal keeps.
    std::map<size_t, std::string> m_lanprobeStored;
    std::map<size_t, std::string> m_zoneStored;
    // The values the operator set since the panel stands for its terminal.
    std::map<std::string, std::optional<std::string>> m_operators;
    // A read is to follow the last click, for this terminal.
    std::optional<size_t> m_optReadArmed;
    size_t m_nReadsAtArm = 0;
};

} // namespace

TEST_P(DeviceSettingsSequenceTest, RandomMovesSendAndShowOnlyTheOperatorsOrTheTerminalsOwnValues)
{
    const QByteArray seedText = qgetenv("VLM_TEST_SEED");
    const unsigned nSeed =
        (seedText.isEmpty() ? kDefaultSettingsSeed : unsigned(seedText.toULong())) + unsigned(GetParam());
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED=" << nSeed << " repeats it as sequence 0)");
    m_random.seed(nSeed);

    for (size_t i = 0; i < kTerminals; ++i) {
        addOnline("ONL-" + std::to_string(i), int(i) + 2);
        prepareTerminal(i);
        m_lanprobeStored[i] = std::to_string(lanprobeOf(i));
        m_zoneStored[i] = kZones[i];
    }
    show();
    ASSERT_NO_FATAL_FAILURE(check());
    std::vector<std::string> moves;
    for (int nMove = 0; nMove < kSettingsMoves / kSettingsSequences; ++nMove) {
        std::ostringstream what;
        ASSERT_NO_FATAL_FAILURE(move(what))
            << "move " << nMove << ": " << what.str() << "\nthe moves: " << testing::PrintToString(moves);
        moves.push_back(what.str());
        ASSERT_NO_FATAL_FAILURE(check()) << "after move " << nMove << ": " << what.str()
                                         << "\nthe moves: " << testing::PrintToString(moves);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, DeviceSettingsSequenceTest, ::testing::Range(0, kSettingsSequences));
