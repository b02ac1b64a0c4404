/*
 * Types into the general authentication code panel with simulated key and mouse events, then
 * checks what it shows, what the code manager stores and what the simulated terminals receive.
 * SetUp() starts the manager with a known code and shows the panel on a page of its own. A test
 * then adds the terminals it needs, calls type() and confirm(), and reads the messages that
 * CTestSeams collected. The code manager and the seams are singletons, so TearDown() shuts the
 * manager down, and a test with several steps clears the seams between them.
 */
#include "ui/GeneralAuthentication/GeneralAuthenticationConfig.h"
#include "ui/tests/OnlineTerminalsFixture.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolTip.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Fleetdeck;

namespace {

// 0x0146 is 326 in decimal, the number the tests below look for as the text "326" among the
// messages a terminal received.
constexpr uint32_t kKeyPush = 0x0146;
const char kCurrentCode[] = "Current#2026";
const char kNewCode[] = "Fresh7Code";

class GeneralAuthenticationConfigTest : public OnlineTerminalsFixture
{
protected:
    void SetUp() override
    {
        OnlineTerminalsFixture::SetUp();
        // A failed ASSERT in SetUp() makes googletest skip the test body, so no test runs without
        // a stored current code. TearDown() still runs then, which is why it does not touch
        // m_pPanel.
        ASSERT_TRUE(codes()->InitManager());
        ASSERT_TRUE(codes()->updateGeneralAuthCode(kCurrentCode));
        m_page.resize(1000, 706);
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_pPanel = new GeneralAuthenticationConfig(m_pShade, &m_page);
        m_pPanel->setFixedSize(500, m_page.height());
        // A child hidden explicitly stays hidden when its parent is shown, so it is left to
        // onShowFrame() below to bring the panel up.
        m_pPanel->hide();
        m_page.show();
        // hasFocus() is true only in the active window; without this the focus checks would fail
        // whatever the panel did.
        QApplication::setActiveWindow(&m_page);
        m_pPanel->clearCode();
        m_pPanel->onShowFrame();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        Loomkit::CToolTip::HideText();
        // The manager goes down before the base fixture, the reverse of SetUp(). In
        // ACodeThatCannotBeStoredIsNotPushed this is the second call in a row, so UnInitManager()
        // has to bear being repeated.
        codes()->UnInitManager();
        OnlineTerminalsFixture::TearDown();
    }

    static Datacourt::GeneralAuthenticationCodeMgr* codes()
    {
        return Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance();
    }

    QLineEdit* edit() const { return m_pPanel->findChild<QLineEdit*>(QStringLiteral("lineEditPwd")); }
    QString style(const char* szBar) const
    {
        return m_pPanel->findChild<QLabel*>(QString::fromLatin1(szBar))->styleSheet();
    }
    QString levelText() const { return m_pPanel->findChild<QLabel*>(QStringLiteral("m_labelLocalPwdLevel"))->text(); }

    // Sends one key event per character, so the panel sees the text grow as an operator would type
    // it. An empty string sends no keys and just leaves the field cleared.
    void type(const QString& strCode)
    {
        edit()->clear();
        QTest::keyClicks(edit(), strCode);
    }

    void confirm()
    {
        QTest::mouseClick(m_pPanel->findChild<QPushButton*>(QStringLiteral("pushButtonConfirm")), Qt::LeftButton);
    }

    // A keyless online terminal that takes keys.
    int keyless(const std::string& strId, int nHost)
    {
        const int iId = online(strId, nHost);
        // back() is the terminal that online() has just added, so this has to come before another
        // one is added.
        m_terminals.back().commands().setKeyCapability(true, 1);
        return iId;
    }

    // Held by value and the Qt parent of the shade and the panel: its destruction deletes both, so
    // the two pointers below own nothing.
    QWidget m_page;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    GeneralAuthenticationConfig* m_pPanel = nullptr;
};

} // namespace

// The last four characters decide the rating here: of the eight-character codes, "abcdefg1" has
// two kinds of character and lights two bars, "abcdefG1" three and "abcdeG1!" four. "abc" is short
// and lights one. The empty code comes last, so it also proves that four lit bars go back to grey.
TEST_F(GeneralAuthenticationConfigTest, StrengthShowsBarsColoursAndWords)
{
    const QString kGrey = QStringLiteral("background-color: #808080");
    struct Case
    {
        QString strCode;
        int nBars;
        QString strStyle;
        QString strText;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), 1, QStringLiteral("background-color: #FF5353"), QStringLiteral("Risk")},
        {QStringLiteral("abcdefg1"), 2, QStringLiteral("background-color: #FFA118"), QStringLiteral("Weak")},
        {QStringLiteral("abcdefG1"), 3, QStringLiteral("background-color: #FFD718"), QStringLiteral("Medium")},
        {QStringLiteral("abcdeG1!"), 4, QStringLiteral("background-color: #3BCD8D"), QStringLiteral("Strong")},
        {QString(), 0, kGrey, QString()},
    };
    const char* const bars[] = {"m_pLevelFirst", "m_pLevelSecond", "m_pLevelThird", "labelFour"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strCode.toStdString());
        type(c.strCode);
        // The lit bars share one colour and the rest stay grey: with nBars = 2 the bars at 0 and 1
        // have the case's colour, those at 2 and 3 the grey.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style(bars[i]), i < c.nBars ? c.strStyle : kGrey) << bars[i];
        EXPECT_EQ(levelText(), c.strText);
    }
}

TEST_F(GeneralAuthenticationConfigTest, RefusalsComeInOrderAndAnUnchangedCodeKeepsThePanel)
{
    auto* pOther = m_pPanel->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"));
    // Focus is put on another button first, so that focus found in the field afterwards was set by
    // the panel and not left over.
    pOther->setFocus();
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(),
              QStringList{QStringLiteral("General authentication codes can't be empty.")});
    EXPECT_FALSE(edit()->hasFocus());

    // Empties the collected messages, so the next comparison sees those of the next step alone.
    Loomkit::CTestSeams::Instance()->clear();
    type(QStringLiteral("abc"));
    pOther->setFocus();
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(),
              QStringList{QStringLiteral(
                  "ThePasswordLengthIs8-16BitsAndContainsAtLeastTwoUpperAndLowerCaseLettersAndNumbers")});
    EXPECT_TRUE(edit()->hasFocus());

    Loomkit::CTestSeams::Instance()->clear();
    // Confirming the code already stored gives the success toast, yet the panel stays open, unlike
    // after a new code.
    type(QString::fromLatin1(kCurrentCode));
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("Modify the general authentication codes.")});
    EXPECT_TRUE(m_pPanel->isVisible());
    EXPECT_EQ(codes()->getGeneralAuthCode(), kCurrentCode);
}

// The new code is stored and reaches the keyless online terminals, sealed;
// they register with it. A terminal with its own key and an offline one are
// not contacted.
TEST_F(GeneralAuthenticationConfigTest, ANewCodeIsStoredAndPushedToKeylessOnlineTerminals)
{
    keyless("CODE-A", 81);
    keyless("CODE-B", 82);
    online("CODE-OWN", 83, "own-key-1234");
    // This terminal can take keys as well, so it is its own key, not a lack of capability, that
    // keeps the push away from it.
    m_terminals.back().commands().setKeyCapability(true, 1);
    // Created as a device without online(), so terminal(0) to terminal(2) are CODE-A, CODE-B and
    // CODE-OWN.
    screens()->createDevice("CODE-OFF", param("CODE-OFF", "127.0.0.84"));
    type(QString::fromLatin1(kNewCode));
    confirm();
    EXPECT_EQ(codes()->getGeneralAuthCode(), kNewCode);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("Modify the general authentication codes.")});
    // The stored code and the toast are checked straight after confirm(), but the hiding is waited
    // for.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isVisible(); }));
    const std::string strCode = kNewCode;
    for (size_t i = 0; i < 2; ++i) {
        termsim::CTerminal& t = terminal(i);
        EXPECT_EQ(t.currentKey(), strCode);
        // What travelled holds no code in clear.
        for (const termsim::SReceived& received : t.received())
            EXPECT_EQ(std::search(received.bytes.begin(), received.bytes.end(), strCode.begin(), strCode.end()),
                      received.bytes.end());
        const std::string strId = i == 0 ? "CODE-A" : "CODE-B";
        // The host must hold the new code for this terminal before it registers again; the
        // registration then shows that both sides use the same key.
        m_host.setKey(strId, strCode);
        t.goOffline();
        EXPECT_TRUE(t.registerOnline()) << strId;
    }
    // The terminal with its own key was asked neither for its capability nor given a key.
    for (const termsim::SReceived& received : terminal(2).received())
        EXPECT_TRUE(received.strText != "325" && received.strText != "326") << received.strText;
}

// Two terminals that refuse the key and one that takes no keys give one toast each, naming them.
TEST_F(GeneralAuthenticationConfigTest, EveryTerminalThatDidNotTakeTheCodeGetsAToast)
{
    keyless("REFUSE-1", 85);
    m_terminals.back().commands().refuse(kKeyPush, 3);
    keyless("REFUSE-2", 86);
    m_terminals.back().commands().refuse(kKeyPush, 3);
    // Added with online() alone and given no key capability, which leads to a different toast than
    // a refusal.
    online("NO-KEYS", 87);
    type(QString::fromLatin1(kNewCode));
    confirm();
    QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    // Sorted, so that the expected list does not depend on the order in which the terminals were
    // dealt with.
    toasts.sort();
    EXPECT_EQ(toasts,
              (QStringList{QStringLiteral("NO-KEYS: The terminal cannot take the general authentication codes"),
                           QStringLiteral("REFUSE-1: Failed to set the general authentication codes"),
                           QStringLiteral("REFUSE-2: Failed to set the general authentication codes")}));
    // The refusals do not undo the change: the new code stays stored on the client.
    EXPECT_EQ(codes()->getGeneralAuthCode(), kNewCode);
}

// A code the client cannot store is not pushed.
TEST_F(GeneralAuthenticationConfigTest, ACodeThatCannotBeStoredIsNotPushed)
{
    keyless("UNSTORED", 88);
    // Shutting the manager down after SetUp() makes the storing fail while the panel and the
    // terminal are still in place.
    codes()->UnInitManager();
    type(QString::fromLatin1(kNewCode));
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("The general authentication codes could not be saved.")});
    EXPECT_TRUE(m_pPanel->isVisible());
    for (const termsim::SReceived& received : terminal(0).received())
        EXPECT_TRUE(received.strText != "325" && received.strText != "326") << received.strText;
}
