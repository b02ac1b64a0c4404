// Activate on a terminal the library does not take on trust (one this
// client activated before, one that answers from another address, one that
// claims a factory reset, one several addresses claim): the panel asks
// first, naming what changed and where the first password would go;
// declined, nothing reaches the library; confirmed, the password goes to the
// address the question named, and to no other.
#include "CFakeLanprobe.h"
#include "DialogDriver.h"
#include "LanprobePanelFixture.h"

#include <QApplication>
#include <QDir>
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

class LanprobeActivationTrustTest : public LanprobePanelFixture
{
protected:
    void SetUp() override
    {
        LanprobePanelFixture::SetUp();
        seams()->setDefaultAnswer(0);
    }
    void feed(const std::vector<LANPROBE_DEVICE_INFO>& records)
    {
        m_fake.deliver(records);
        applyEvents();
    }
    static LANPROBE_DEVICE_INFO inactive(const std::string& strSerial, const std::string& strIp)
    {
        return CFakeLanprobe::info(LANPROBE_EVENT_FOUND, strSerial, strIp, 0x9820, true);
    }
    static void activateWith(const QString& strPassword)
    {
        seams()->setNextDialogHandler([strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pPasswordLEdit", strPassword}, {"m_pPasswordVerLEdit", strPassword}});
            confirm(pDialog);
        });
    }

    CFakeLanprobe m_fake;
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
         QStringLiteral("It said it is activated and now says it is not (a claimed factory reset).")},
        {"several addresses claim it", LANPROBE_CONFIRM_SEVERAL,
         QStringLiteral("Several addresses claim this serial: 10.0.0.5:37020, 10.0.0.66:37020.")},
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
            seams()->setNextAnswer(nAnswer);
            activateWith(kTrustPassword);
            QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

            EXPECT_EQ(seams()->questions().value(0),
                      QStringLiteral("Confirm activation\nT1: ") + test.strConcern +
                          QStringLiteral(" The first password would go to 10.0.0.66:37020.\n") + kTrustContinue);
            if (!nAnswer) {
                EXPECT_TRUE(seams()->dialogTitles().isEmpty());
                EXPECT_TRUE(m_fake.m_vecActivations.empty());
                continue;
            }
            EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Activate")});
            ASSERT_EQ(m_fake.m_vecActivations.size(), 1u);
            EXPECT_EQ(m_fake.m_vecActivations[0], std::make_pair(std::string("T1"), kTrustPassword.toStdString()));
            EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"10.0.0.66:37020"});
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
    seams()->setNextAnswer(1);
    activateWith(kTrustPassword);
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

// The question as the operator sees it, over the device page at two screen
// sizes (skipped without VLM_SCREENSHOT_DIR): the PNGs go to that folder.
TEST_F(LanprobeActivationTrustTest, Screenshots)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR not set";
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        createPanelInPage(size);
        m_fake.m_mapChecks["T3"] = takenOverCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS |
                                                  LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL);
        feed({inactive("T3", "10.0.0.66")});
        clickRow(QStringLiteral("T3"));
        seams()->clearDefaultAnswer();
        seams()->setRunWithoutDialogs(false);
        bool bGrabbed = false;
        QTimer::singleShot(0, [&] {
            QWidget* pDialog = QApplication::activeModalWidget();
            ASSERT_NE(nullptr, pDialog);
            const QString strName =
                QStringLiteral("%1/activation-question-%2x%3").arg(strFolder).arg(size.width()).arg(size.height());
            bGrabbed = pDialog->grab().save(strName + QStringLiteral(".png")) &&
                m_pPage->grab().save(strName + QStringLiteral("-page.png"));
            static_cast<QDialog*>(pDialog)->reject();
        });
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        EXPECT_TRUE(bGrabbed);
        EXPECT_TRUE(m_fake.m_vecActivations.empty());
        seams()->setDefaultAnswer(0);
        seams()->setRunWithoutDialogs(true);
        m_pTester.reset();
        static_cast<void>(m_pPanel.release()); // a child of the page, which deletes it
        m_pPage.reset();
    }
}

} // namespace
} // namespace fleetdecktest
