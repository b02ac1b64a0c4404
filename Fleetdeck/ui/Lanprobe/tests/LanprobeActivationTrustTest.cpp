// Activate on a terminal the library does not take on trust (one this
// client activated before, one that answers from another address or from
// another port of the same machine, one that claims a factory reset, one
// several addresses claim, any while the list was flooded): the panel asks
// first, naming what changed and where the first password would go, or,
// when several addresses claim the serial, offering each of them;
// declined, nothing reaches the library; confirmed, the password goes to
// the address the question named or the operator chose, and to no other.
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kTrustPassword = QStringLiteral("Activate#2026");
const QString kTrustContinue = QStringLiteral("Give a first password only to the terminal you mean. Continue?");

LANPROBE_ENDPOINT trustEndpoint(const char* szIp, uint16_t nPort)
{
    LANPROBE_ENDPOINT result{};
    std::snprintf(result.szIPv4, sizeof(result.szIPv4), "%s", szIp);
    result.wPort = nPort;
    result.byNotActivated = 1;
    return result;
}

// A check as the library answers it for a serial whose terminal this client
// activated at 10.0.0.5 and which now answers "not activated" from 10.0.0.66.
LANPROBE_ACTIVATION_CHECK takenOverCheck(uint32_t nReasons)
{
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = nReasons;
    check.target = trustEndpoint("10.0.0.66", 37020);
    check.known = trustEndpoint("10.0.0.5", 37020);
    check.dwClaimants = 2;
    check.claimants[0] = trustEndpoint("10.0.0.5", 37020);
    check.claimants[1] = check.target;
    return check;
}

class LanprobeActivationTrustTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        seams()->setDefaultAnswer(0);
    }
    static LANPROBE_DEVICE_INFO inactive(const std::string& strSerial, const std::string& strIp)
    {
        return CFakeLanprobe::info(LANPROBE_EVENT_FOUND, strSerial, strIp, 0x9820, true);
    }
    // The question's choice among the addresses, by the address the button names.
    static QRadioButton* claimantButton(QDialog* pDialog, const QString& strEndpoint)
    {
        for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>()) {
            if (pButton->text().startsWith(strEndpoint))
                return pButton;
        }
        return nullptr;
    }
    // Answers the question through its window: picks the address (when
    // given), then presses confirm, and keeps what the dialog offered.
    void chooseAndConfirm(const QString& strEndpoint)
    {
        seams()->clearDefaultAnswer();
        seams()->setNextDialogHandler([this, strEndpoint](QDialog* pDialog) {
            m_listOffered.clear();
            for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>())
                m_listOffered << QStringLiteral("%1%2%3").arg(
                    choiceText(pButton), pButton->isEnabled() ? QString() : QStringLiteral(" [off]"),
                    pButton->isChecked() ? QStringLiteral(" [on]") : QString());
            auto* pConfirm = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetConfirmBtn();
            m_bConfirmEnabledFirst = pConfirm->isEnabled();
            if (!strEndpoint.isEmpty()) {
                QRadioButton* pButton = claimantButton(pDialog, strEndpoint);
                ASSERT_NE(nullptr, pButton) << strEndpoint.toStdString() << " is not offered";
                QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(6, pButton->height() / 2));
            }
            confirm(pDialog);
        });
    }
    static void activateWith(const QString& strPassword)
    {
        seams()->setNextDialogHandler([strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pPasswordLEdit", strPassword}, {"m_pPasswordVerLEdit", strPassword}});
            confirm(pDialog);
        });
    }

    // Presses the button with the question's window up, grabs it and the
    // page to <strFolder>/<strStem>-<size>.png and checks nothing is cut
    // off, then cancels it.
    void grabQuestion(const char* szButton, const QString& strFolder, const QString& strStem, const QSize& size)
    {
        seams()->clearDefaultAnswer();
        seams()->setRunWithoutDialogs(false);
        bool bGrabbed = false;
        QTimer::singleShot(0, [&] {
            QWidget* pDialog = QApplication::activeModalWidget();
            ASSERT_NE(nullptr, pDialog);
            QDir().mkpath(strFolder);
            const QString strName =
                QStringLiteral("%1/%2-%3x%4").arg(strFolder, strStem).arg(size.width()).arg(size.height());
            bGrabbed = pDialog->grab().save(strName + QStringLiteral(".png")) &&
                m_pPage->grab().save(strName + QStringLiteral("-page.png"));
            // Nothing cut off: the dialog stands within the screen, each choice in full.
            const QRect screen = pDialog->screen()->geometry();
            EXPECT_TRUE(screen.contains(pDialog->frameGeometry())) << size.width() << "x" << size.height();
            for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>())
                EXPECT_GE(pButton->width(), pButton->sizeHint().width()) << pButton->text().toStdString();
            for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
                if (!pLabel->isVisible() || pLabel->text().isEmpty())
                    continue;
                const int nNeeded =
                    pLabel->wordWrap() ? pLabel->heightForWidth(pLabel->width()) : pLabel->sizeHint().height();
                EXPECT_GE(pLabel->height(), nNeeded) << pLabel->text().toStdString();
                if (!pLabel->wordWrap()) {
                    EXPECT_GE(pLabel->width(), pLabel->sizeHint().width()) << pLabel->text().toStdString();
                }
            }
            static_cast<QDialog*>(pDialog)->reject();
        });
        QTest::mouseClick(button(szButton), Qt::LeftButton);
        EXPECT_TRUE(bGrabbed);
        seams()->setDefaultAnswer(0);
        seams()->setRunWithoutDialogs(true);
    }

    QStringList m_listOffered;           // the addresses the last question offered, as they read
    bool m_bConfirmEnabledFirst = false; // its confirm button before anything was chosen
};

TEST_F(LanprobeActivationTrustTest, TheQuestionNamesWhatChangedAndTheConfirmedAddressAloneGetsThePassword)
{
    createPanel();
    struct Case
    {
        const char* szName;
        uint32_t nReasons;
        QString strConcern; // after "T1: ", before where the password would go
    };
    const Case cases[] = {
        {"this client activated it, another address answers", LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS,
         QStringLiteral("This client activated it before: a first password now means it was reset to its factory "
                        "state. This client reached it at 10.0.0.5:37020; it now answers from 10.0.0.66:37020.")},
        {"a claimed factory reset", LANPROBE_CONFIRM_RESET_CLAIM,
         QStringLiteral("This client has never activated or changed this terminal, so it cannot tell which address is "
                        "the terminal. It said it is activated and now says it is not (a "
                        "claimed factory reset).")},
        {"several addresses claim it", LANPROBE_CONFIRM_SEVERAL,
         QStringLiteral("This client has never activated or changed this terminal, so it cannot tell which address is "
                        "the terminal. Several addresses claim this serial: 10.0.0.5:37020, "
                        "10.0.0.66:37020.")},
        {"this client activated it at the address that answers", LANPROBE_CONFIRM_KNOWN,
         QStringLiteral("This client activated it before: a first password now means it was reset to its factory "
                        "state. This client knows it at 10.0.0.5:37020.")},
    };
    for (const Case& test : cases) {
        m_fake.m_mapChecks["T1"] = takenOverCheck(test.nReasons);
        for (const int nAnswer : {0, 1}) {
            SCOPED_TRACE(std::string(test.szName) + (nAnswer ? ", confirmed" : ", declined"));
            seams()->clear();
            seams()->setDefaultAnswer(0); // the registration question after an activation
            m_fake.m_vecActivations.clear();
            m_fake.m_vecConfirmed.clear();
            feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "T1", "")});
            feed({inactive("T1", "10.0.0.66")});
            clickRow(QStringLiteral("T1"));
            ASSERT_TRUE(button("m_activeBtn")->isEnabled());
            if (nAnswer)
                chooseAndConfirm(QStringLiteral("10.0.0.5:37020"));
            else
                seams()->setNextAnswer(0);
            activateWith(kTrustPassword);
            seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
            QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
            seams()->setDefaultAnswer(0);

            EXPECT_EQ(seams()->questions().value(0),
                      QStringLiteral("Confirm activation\nT1: ") + test.strConcern +
                          QStringLiteral(" Choose below the address that gets the first password.\n") + kTrustContinue);
            if (!nAnswer) {
                EXPECT_TRUE(seams()->dialogTitles().isEmpty());
                EXPECT_TRUE(m_fake.m_vecActivations.empty());
                continue;
            }
            EXPECT_EQ(seams()->dialogTitles(),
                      (QStringList{QStringLiteral("Confirm activation"), QStringLiteral("Activate"),
                                   QStringLiteral("Information")}));
            ASSERT_EQ(m_fake.m_vecActivations.size(), 1u);
            EXPECT_EQ(m_fake.m_vecActivations[0], std::make_pair(std::string("T1"), kTrustPassword.toStdString()));
            EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"10.0.0.5:37020"});
        }
    }
}

// Only the serials the library asks about are named and confirmed; the
// others of the same selection are activated plainly, without a question.
TEST_F(LanprobeActivationTrustTest, ASelectionAsksOnlyForTheSerialsTheLibraryDoesNotTakeOnTrust)
{
    createPanel();
    m_fake.m_mapChecks["T2"] = takenOverCheck(LANPROBE_CONFIRM_SEVERAL);
    feed({inactive("N1", "10.0.0.1"), inactive("T2", "10.0.0.66")});
    select({"N1", "T2"});
    chooseAndConfirm(QStringLiteral("10.0.0.66:37020"));
    activateWith(kTrustPassword);
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    // The trust question, then (after the activations) the registration question.
    ASSERT_EQ(seams()->questions().size(), 2);
    EXPECT_TRUE(seams()->questions()[0].startsWith(QStringLiteral("Confirm activation\nT2: ")));
    EXPECT_FALSE(seams()->questions()[0].contains(QStringLiteral("N1")));
    EXPECT_FALSE(seams()->questions()[1].startsWith(QStringLiteral("Confirm activation")));
    // The last selected row goes first.
    ASSERT_EQ(m_fake.m_vecActivations.size(), 2u);
    EXPECT_EQ(m_fake.m_vecActivations[0].first, "T2");
    EXPECT_EQ(m_fake.m_vecActivations[1].first, "N1");
    EXPECT_EQ(m_fake.m_vecConfirmed, (std::vector<std::string>{"10.0.0.66:37020", ""}));
}

// Several addresses claim a serial: the question offers each of them with
// what it says, and the first password goes to the one the operator picks,
// whichever spoke last. An address that says it is activated cannot be
// picked (it takes no first password); nothing is picked for the operator.
TEST_F(LanprobeActivationTrustTest, EveryAddressThatClaimsTheSerialIsOfferedAndThePickedOneGetsThePassword)
{
    createPanel();
    struct Case
    {
        const char* szName;
        bool bStrangerSaysActivated;
        QString strPick;
        QStringList offered;
        bool bConfirmEnabled;
    };
    const Case cases[] = {
        {"a stranger that says the reset terminal is activated",
         true,
         QStringLiteral("10.0.0.5:37020"),
         {QStringLiteral("10.0.0.5:37020 (says it is not activated)"),
          QStringLiteral("10.0.0.66:37020 (says it is activated: takes no first password) [off]")},
         false},
        {"a neighbour that speaks last in the factory state",
         false,
         QStringLiteral("10.0.0.5:37020"),
         {QStringLiteral("10.0.0.5:37020 (says it is not activated)"),
          QStringLiteral("10.0.0.66:37020 (says it is not activated)")},
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        seams()->clear();
        seams()->setDefaultAnswer(0);
        m_fake.m_vecActivations.clear();
        m_fake.m_vecConfirmed.clear();
        LANPROBE_ACTIVATION_CHECK check = takenOverCheck(LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL);
        check.target.byNotActivated = test.bStrangerSaysActivated ? 0 : 1;
        check.claimants[1] = check.target;
        m_fake.m_mapChecks["T4"] = check;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "T4", "")});
        feed({inactive("T4", "10.0.0.5")});
        clickRow(QStringLiteral("T4"));
        chooseAndConfirm(test.strPick);
        activateWith(kTrustPassword);
        seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        seams()->setDefaultAnswer(0);

        EXPECT_EQ(m_listOffered, test.offered);
        EXPECT_EQ(m_bConfirmEnabledFirst, test.bConfirmEnabled);
        ASSERT_EQ(m_fake.m_vecActivations.size(), 1u);
        EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"10.0.0.5:37020"});
    }
}

// What the question says when the list was flooded within the hour, and
// when the same machine answers from another port than before.
TEST_F(LanprobeActivationTrustTest, TheQuestionSaysWhenTheListWasFloodedOrTheMachineAnswersFromAnotherPort)
{
    createPanel();
    LANPROBE_ACTIVATION_CHECK flooded{};
    flooded.dwReasons = LANPROBE_CONFIRM_FLOODED;
    flooded.target = trustEndpoint("10.0.0.66", 37020);
    flooded.dwClaimants = 1;
    flooded.claimants[0] = flooded.target;
    LANPROBE_ACTIVATION_CHECK otherPort{};
    otherPort.dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_OTHER_PORT;
    otherPort.known = trustEndpoint("10.0.0.5", 37020);
    otherPort.target = trustEndpoint("10.0.0.5", 41000);
    otherPort.dwClaimants = 1;
    otherPort.claimants[0] = otherPort.target;
    struct Case
    {
        const char* szName;
        LANPROBE_ACTIVATION_CHECK check;
        QString strConcern;
    };
    const Case cases[] = {
        {"flooded", flooded,
         QStringLiteral("This client has never activated or changed this terminal, so it cannot tell which address is "
                        "the terminal. The list of terminals was flooded within the last "
                        "hour: this client may have forgotten what it knew of this serial. Choose below the address "
                        "that gets the first password.")},
        {"another port", otherPort,
         QStringLiteral("This client activated it before: a first password now means it was reset to its factory "
                        "state. This client reached it at 10.0.0.5:37020; it now answers from 10.0.0.5:41000. The "
                        "same machine (10.0.0.5) answered for it from port 37020 and now answers from port 41000: a "
                        "terminal keeps its port after a reset, so another program on that machine may be "
                        "answering. Choose below the address that gets the first password.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        seams()->clear();
        m_fake.m_mapChecks["T5"] = test.check;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "T5", "")});
        feed({inactive("T5", "10.0.0.66")});
        clickRow(QStringLiteral("T5"));
        seams()->setNextAnswer(0);
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        EXPECT_EQ(seams()->questions().value(0),
                  QStringLiteral("Confirm activation\nT5: ") + test.strConcern + QLatin1Char('\n') + kTrustContinue);
        EXPECT_TRUE(m_fake.m_vecActivations.empty());
    }
}

// Whatever the addresses that claim a serial say, and however few of them
// can take a first password, the question picks none for the operator: a
// Continue pressed before a pick sends nothing anywhere. The question says
// where this client knows the serial, if anywhere, and what each address says.
TEST_F(LanprobeActivationTrustTest, NoAddressIsChosenForTheOperatorWhenAReasonApplies)
{
    createPanel();
    const auto said = [](const char* szIp, bool bNotActivated) {
        LANPROBE_ENDPOINT endpoint = trustEndpoint(szIp, 37020);
        endpoint.byNotActivated = bNotActivated ? 1 : 0;
        return endpoint;
    };
    // This client activated the terminal at 10.0.0.5, which still says so; a
    // spoofer at 10.0.0.66 claims a factory reset (two-step reset, holdout).
    LANPROBE_ACTIVATION_CHECK spoofer{};
    spoofer.dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_RESET_CLAIM |
        LANPROBE_CONFIRM_SEVERAL;
    spoofer.known = said("10.0.0.5", false);
    spoofer.target = said("10.0.0.66", true);
    spoofer.dwClaimants = 2;
    spoofer.claimants[0] = spoofer.known;
    spoofer.claimants[1] = spoofer.target;
    // Three say "activated", one "not activated", and one more found no place.
    LANPROBE_ACTIVATION_CHECK threeToOne{};
    threeToOne.dwReasons = LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL;
    threeToOne.target = said("10.0.0.69", true);
    threeToOne.dwClaimants = 5;
    threeToOne.claimants[0] = said("10.0.0.66", false);
    threeToOne.claimants[1] = said("10.0.0.67", false);
    threeToOne.claimants[2] = said("10.0.0.68", false);
    threeToOne.claimants[3] = threeToOne.target;
    // One address alone: this client's own terminal, reset; and one while the list was flooded.
    LANPROBE_ACTIVATION_CHECK reset{};
    reset.dwReasons = LANPROBE_CONFIRM_KNOWN;
    reset.known = said("10.0.0.5", true);
    reset.target = reset.known;
    reset.dwClaimants = 1;
    reset.claimants[0] = reset.target;
    LANPROBE_ACTIVATION_CHECK flooded = reset;
    flooded.dwReasons = LANPROBE_CONFIRM_FLOODED;
    flooded.known = LANPROBE_ENDPOINT{};
    struct Case
    {
        const char* szName;
        LANPROBE_ACTIVATION_CHECK check;
        QString strKnown; // what the question says of where this client knows the serial
        QStringList offered;
    };
    const Case cases[] = {
        {"a spoofer beside the terminal this client activated",
         spoofer,
         QStringLiteral("This client reached it at 10.0.0.5:37020; it now answers from 10.0.0.66:37020."),
         {QStringLiteral("10.0.0.5:37020 (where this client reached it; says it is activated: takes no first "
                         "password) [off]"),
          QStringLiteral("10.0.0.66:37020 (says it is not activated)")}},
        {"three say activated, one not",
         threeToOne,
         QStringLiteral("This client has never activated or changed this terminal, so it cannot tell which address is "
                        "the terminal."),
         {QStringLiteral("10.0.0.66:37020 (says it is activated: takes no first password) [off]"),
          QStringLiteral("10.0.0.67:37020 (says it is activated: takes no first password) [off]"),
          QStringLiteral("10.0.0.68:37020 (says it is activated: takes no first password) [off]"),
          QStringLiteral("10.0.0.69:37020 (says it is not activated)")}},
        {"this client's terminal reset, one address",
         reset,
         QStringLiteral("This client knows it at 10.0.0.5:37020."),
         {QStringLiteral("10.0.0.5:37020 (where this client reached it; says it is not activated)")}},
        {"one address while the list was flooded",
         flooded,
         QStringLiteral("This client has never activated or changed this terminal, so it cannot tell which address is "
                        "the terminal."),
         {QStringLiteral("10.0.0.5:37020 (says it is not activated)")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        seams()->clear();
        seams()->setDefaultAnswer(0);
        m_fake.m_vecActivations.clear();
        m_fake.m_mapChecks["T6"] = test.check;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "T6", "")});
        feed({inactive("T6", test.check.target.szIPv4)});
        clickRow(QStringLiteral("T6"));
        ASSERT_TRUE(button("m_activeBtn")->isEnabled());
        chooseAndConfirm(QString()); // Continue without a pick
        activateWith(kTrustPassword);
        seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        seams()->setDefaultAnswer(0);

        EXPECT_EQ(m_listOffered, test.offered);
        EXPECT_FALSE(m_bConfirmEnabledFirst);
        EXPECT_TRUE(seams()->questions().value(0).contains(test.strKnown))
            << seams()->questions().value(0).toStdString();
        EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Confirm activation")});
        EXPECT_TRUE(m_fake.m_vecActivations.empty());
    }
}

// A selection with a serial that no address can take (each says it is
// activated) and one that the operator must pick an address for: Continue
// waits for the pick, and only the picked serial gets the password.
TEST_F(LanprobeActivationTrustTest, ASerialNoAddressCanTakeLeavesContinueToTheOthers)
{
    createPanel();
    LANPROBE_ACTIVATION_CHECK none = takenOverCheck(LANPROBE_CONFIRM_SEVERAL);
    none.claimants[0].byNotActivated = 0;
    none.claimants[1].byNotActivated = 0;
    none.target = none.claimants[1];
    m_fake.m_mapChecks["T8"] = none;
    m_fake.m_mapChecks["T9"] = takenOverCheck(LANPROBE_CONFIRM_SEVERAL);
    feed({inactive("T8", "10.0.0.66"), inactive("T9", "10.0.0.67")});
    select({"T8", "T9"});
    bool bEnabledBeforePick = true;
    bool bEnabledAfterPick = false;
    seams()->clearDefaultAnswer();
    seams()->setNextDialogHandler([&](QDialog* pDialog) {
        auto* pConfirm = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetConfirmBtn();
        bEnabledBeforePick = pConfirm->isEnabled();
        QRadioButton* pPick = pDialog->findChild<QRadioButton*>(QStringLiteral("m_pClaimant_T9_1"));
        ASSERT_NE(nullptr, pPick);
        QTest::mouseClick(pPick, Qt::LeftButton, {}, QPoint(6, pPick->height() / 2));
        bEnabledAfterPick = pConfirm->isEnabled();
        confirm(pDialog);
    });
    activateWith(kTrustPassword);
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
    seams()->setDefaultAnswer(0);

    EXPECT_FALSE(bEnabledBeforePick);
    EXPECT_TRUE(bEnabledAfterPick);
    EXPECT_TRUE(seams()->questions().value(0).contains(
        QStringLiteral("T8: This client has never activated or changed this terminal, so it cannot tell which address "
                       "is the terminal. Several addresses claim this serial: 10.0.0.5:37020, "
                       "10.0.0.66:37020. Every address that claims it says it is activated: none takes a first "
                       "password.")))
        << seams()->questions().value(0).toStdString();
    ASSERT_EQ(m_fake.m_vecActivations.size(), 1u);
    EXPECT_EQ(m_fake.m_vecActivations[0].first, "T9");
    EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"10.0.0.66:37020"});
}

// More addresses claim a serial than the question can list: it says how
// many more, across the whole range the library counts (16 beyond the
// listed 4); at the top of that range the number is not known.
TEST_F(LanprobeActivationTrustTest, TheQuestionSaysHowManyMoreAddressesClaimTheSerial)
{
    createPanel();
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = LANPROBE_CONFIRM_SEVERAL;
    for (uint32_t n = 0; n < LANPROBE_MAX_CLAIMANTS; ++n)
        check.claimants[n] = trustEndpoint(("10.0.0." + std::to_string(60 + n)).c_str(), 37020);
    check.target = check.claimants[0];
    const QString strListed =
        QStringLiteral("T5: This client has never activated or changed this terminal, so it cannot tell which address "
                       "is the terminal. Several addresses claim this serial: 10.0.0.60:37020, "
                       "10.0.0.61:37020, 10.0.0.62:37020, 10.0.0.63:37020.");
    feed({inactive("T5", "10.0.0.60")});
    for (uint32_t nClaimants = LANPROBE_MAX_CLAIMANTS; nClaimants <= LANPROBE_MAX_CLAIMANTS + 16; ++nClaimants) {
        SCOPED_TRACE(std::to_string(nClaimants) + " claimants");
        check.dwClaimants = nClaimants;
        m_fake.m_mapChecks["T5"] = check;
        const uint32_t nMore = nClaimants - LANPROBE_MAX_CLAIMANTS;
        QString strMore;
        if (nMore == 1)
            strMore = QStringLiteral(" 1 more address claims it than can be listed.");
        else if (nMore >= 16)
            strMore = QStringLiteral(" More addresses claim it than can be listed.");
        else if (nMore > 1)
            strMore = QStringLiteral(" %1 more addresses claim it than can be listed.").arg(nMore);
        seams()->clear();
        clickRow(QStringLiteral("T5"));
        seams()->setNextAnswer(0);
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        EXPECT_EQ(seams()->questions().value(0),
                  QStringLiteral("Confirm activation\n") + strListed + strMore +
                      QStringLiteral(" Choose below the address that gets the first password.\n") + kTrustContinue);
        EXPECT_TRUE(m_fake.m_vecActivations.empty());
    }
}

// The question as the operator sees it, over the device page at two screen
// sizes, with two claimants and with five (one without a place), every
// choice in full (skipped without VLM_SCREENSHOT_DIR): the PNGs go to that folder.
TEST_F(LanprobeActivationTrustTest, Screenshots)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR not set";
    LANPROBE_ACTIVATION_CHECK two =
        takenOverCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_RESET_CLAIM |
                       LANPROBE_CONFIRM_SEVERAL | LANPROBE_CONFIRM_FLOODED);
    two.claimants[0].byNotActivated = 0;
    LANPROBE_ACTIVATION_CHECK five = two;
    five.dwClaimants = 5;
    five.claimants[2] = trustEndpoint("10.0.0.5", 41000);
    five.claimants[3] = trustEndpoint("192.168.100.200", 65535);
    five.claimants[3].byNotActivated = 0;
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        for (const LANPROBE_ACTIVATION_CHECK& check : {two, five}) {
            createPanelInPage(size);
            m_fake.m_mapChecks["T3"] = check;
            feed({inactive("T3", "10.0.0.66")});
            clickRow(QStringLiteral("T3"));
            grabQuestion("m_activeBtn", strFolder, QStringLiteral("activation-question-%1").arg(check.dwClaimants),
                         size);
            EXPECT_TRUE(m_fake.m_vecActivations.empty());
            m_pTester.reset();
            static_cast<void>(m_pPanel.release()); // a child of the page, which deletes it
            m_pPage.reset();
        }
    }
}

// The move question of a known terminal claimed at other addresses (one
// more finding no place), at two screen sizes (skipped without
// VLM_SCREENSHOT_DIR): the PNGs go to that folder.
TEST_F(LanprobeActivationTrustTest, MoveScreenshots)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR not set";
    LANPROBE_ACTIVATION_CHECK check =
        takenOverCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL);
    check.dwClaimants = 5;
    check.claimants[0].byNotActivated = 0;
    check.claimants[1].byNotActivated = 0;
    check.claimants[2] = trustEndpoint("10.0.0.5", 41000);
    check.claimants[3] = trustEndpoint("192.168.100.200", 65535);
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        createPanelInPage(size);
        m_fake.m_mapChecks["T4"] = check;
        LANPROBE_DEVICE_INFO moved = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "T4", "10.0.0.5");
        moved.byMoved = 1;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "T4", "10.0.0.5"), moved});
        clickRow(QStringLiteral("T4"));
        grabQuestion("m_modifyParaBtn", strFolder, QStringLiteral("move-question"), size);
        EXPECT_EQ(0, m_fake.m_nModifies);
        m_pTester.reset();
        static_cast<void>(m_pPanel.release()); // a child of the page, which deletes it
        m_pPage.reset();
    }
}

// The address question of a serial this client never activated that five
// addresses claim (one finding no place), before Get Register State logs
// in, at two screen sizes (skipped without VLM_SCREENSHOT_DIR): the PNGs go
// to that folder.
TEST_F(LanprobeActivationTrustTest, AddressScreenshots)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR not set";
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = LANPROBE_CONFIRM_SEVERAL;
    check.dwClaimants = 5;
    check.claimants[0] = trustEndpoint("10.0.0.5", 37020);
    check.claimants[1] = trustEndpoint("10.0.0.66", 37020);
    check.claimants[2] = trustEndpoint("10.0.0.5", 41000);
    check.claimants[3] = trustEndpoint("192.168.100.200", 65535);
    check.target = check.claimants[1];
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        createPanelInPage(size);
        m_fake.m_mapChecks["T5"] = check;
        LANPROBE_DEVICE_INFO moved = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "T5", "10.0.0.66");
        moved.byMoved = 1;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "T5", "10.0.0.5"), moved});
        clickRow(QStringLiteral("T5"));
        grabQuestion("m_getRegistState", strFolder, QStringLiteral("address-question"), size);
        EXPECT_TRUE(m_fake.m_vecSent.empty());
        m_pTester.reset();
        static_cast<void>(m_pPanel.release()); // a child of the page, which deletes it
        m_pPage.reset();
    }
}

} // namespace
} // namespace fleetdecktest
