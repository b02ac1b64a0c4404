// The terminal password page: its meter, its input checks in order, and
// the password change reaching each ticked terminal sealed.
#include "ui/RemoteConfig/PasswordConfigDialog.h"

#include "ui/Lanprobe/CPasswordStrengthMeter.h"
#include "RemoteConfigFixture.h"

#include <CTerminal.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace Fleetdeck;

namespace {

// Drives one page at a time through its widgets. makePage() loads the page, type() fills the three
// boxes as an operator would, and applyToDevices() runs the checks and the sending. Faults are
// then read back as tool tips and results as toasts through seams().
class PasswordConfigDialogTest : public RemoteConfigFixture
{
protected:
    // The page is destroyed before the base fixture takes down what the page was working with.
    void TearDown() override
    {
        m_pPage.reset();
        RemoteConfigFixture::TearDown();
    }
    void makePage(int id)
    {
        m_pPage = std::make_unique<PasswordConfigDialog>(id);
        m_pPage->resize(755, 554);
        // The spy is attached before show(), so a load that ends while the page is being shown is
        // still counted.
        QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
        m_pPage->show();
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty() && !m_pPage->isLoading(); }));
    }
    // Returns null for an unknown name, and callers use the result unchecked, so a name must match
    // the page's object name exactly.
    QLineEdit* box(const char* szName) const
    {
        return m_pPage->findChild<Loomkit::CPasswordLineEdit*>(QLatin1String(szName));
    }
    void type(const char* szOld, const char* szNew, const char* szConfirm) const
    {
        const std::pair<const char*, const char*> fields[] = {
            {"lineEditOldPassword", szOld}, {"lineEditNewPassword", szNew}, {"lineEditConfirmPassword", szConfirm}};
        // Each box is cleared first, so a call replaces what the call before it typed instead of
        // adding to it.
        for (const auto& field : fields) {
            box(field.first)->clear();
            // Key by key with the character as the key's text, for any character.
            for (const QChar ch : QString::fromUtf8(field.second))
                QTest::sendKeyEvent(QTest::Click, box(field.first), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    std::unique_ptr<PasswordConfigDialog> m_pPage;
};

TEST_F(PasswordConfigDialogTest, TheMeterRatesTheNewPassword)
{
    makePage(online("Alpha", 11));
    struct Case
    {
        const char* szText;
        int nBars;
        const char* szWord;
    };
    // All four words have eight characters, so only the mix of character kinds moves the level:
    // lower case alone lights one bar, and a digit, a capital and a symbol add one each. The empty
    // text comes last to show that clearing the box takes the meter from four bars back to none.
    const Case cases[] = {{"abcdefgh", 1, "Risk"},
                          {"abcdefg1", 2, "Weak"},
                          {"Abcdefg1", 3, "Medium"},
                          {"Abcdef#1", 4, "Strong"},
                          {"", 0, ""}};
    auto* pMeter = m_pPage->findChild<CPasswordStrengthMeter*>();
    ASSERT_TRUE(pMeter);
    for (const Case& c : cases) {
        box("lineEditNewPassword")->clear();
        QTest::keyClicks(box("lineEditNewPassword"), QLatin1String(c.szText));
        EXPECT_EQ(pMeter->litBars(), c.nBars) << c.szText;
        EXPECT_EQ(pMeter->levelText(), QLatin1String(c.szWord)) << c.szText;
    }
    // A load empties the three boxes and the meter.
    type("Old#2026x", "Abcdef#1", "Abcdef#1");
    // This spy is new, so it cannot be satisfied by the load that makePage() already waited for.
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->startLoading();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    for (const char* szBox : {"lineEditOldPassword", "lineEditNewPassword", "lineEditConfirmPassword"})
        EXPECT_TRUE(box(szBox)->text().isEmpty()) << szBox;
    EXPECT_EQ(pMeter->litBars(), 0);
}

TEST_F(PasswordConfigDialogTest, TheInputChecksStopAtTheFirstFaultAndSendNothing)
{
    makePage(online("Alpha", 11));
    struct Case
    {
        const char* szOld;
        const char* szNew;
        const char* szConfirm;
        const char* szBox;
        const char* szFault; // null: the range message
    };
    // Thirteen characters, but more than 32 bytes in UTF-8.
    const Case cases[] = {
        {"", "Abcdef#1", "Abcdef#1", "lineEditOldPassword", "Password cannot be empty."},
        {"Ü€€€€€€€€€€€1", "Abcdef#1", "Abcdef#1", "lineEditOldPassword", nullptr},
        {"Old#2026x", "", "Abcdef#1", "lineEditNewPassword", "Password cannot be empty."},
        {"Old#2026x", "abcdefgh", "abcdefgh", "lineEditNewPassword", "Password is too simple."},
        {"Old#2026x", "A€€€€€€€€€€€1", "x", "lineEditNewPassword", nullptr},
        {"Old#2026x", "Abcdef#1", "", "lineEditConfirmPassword", "Password cannot be empty."},
        {"Old#2026x", "Abcdef#1", "abcdef#1", "lineEditConfirmPassword", "The password you typed do not match."},
        {"Abcdef#1", "Abcdef#1", "Abcdef#1", "lineEditNewPassword",
         "The new password can not be same as old password."},
    };
    for (const Case& c : cases) {
        type(c.szOld, c.szNew, c.szConfirm);
        // Cleared after typing, so the single tool tip counted below comes from applyToDevices().
        seams()->clear();
        EXPECT_FALSE(m_pPage->applyToDevices()) << c.szBox;
        ASSERT_EQ(seams()->toolTips().size(), 1) << c.szBox;
        // For a range fault the message shown must equal the tool tip the box itself carries.
        const QString strFault = c.szFault ? QLatin1String(c.szFault) : box(c.szBox)->toolTip();
        EXPECT_EQ(seams()->toolTips().first(), strFault) << c.szBox;
        EXPECT_TRUE(box(c.szBox)->hasFocus()) << c.szBox;
    }
    EXPECT_TRUE(box("lineEditOldPassword")->toolTip().startsWith(QStringLiteral("Valid password range [1-16].")));
    EXPECT_TRUE(seams()->toasts().isEmpty());
    // Checked once after the loop, so it covers all the rows together.
    EXPECT_TRUE(terminal(0).commands().stored(NET_UCMS_CMD_SET_PASSWORD).empty());
}

TEST_F(PasswordConfigDialogTest, NothingTickedSendsNothingAndChecksNothing)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    // The page was opened for Alpha. Taking it offline and loading again leaves no row to tick.
    takeOffline(0, idA);
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->startLoading(); // the list loses Alpha
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    seams()->clear();
    // The three boxes are empty here, which would be a fault if the input were checked. No tool
    // tip shows that the selection is tested before the input.
    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_TRUE(seams()->toolTips().isEmpty());
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

TEST_F(PasswordConfigDialogTest, ApplyChangesThePasswordOfEachTickedTerminalSealed)
{
    const int idA = online("Alpha", 11);
    online("Beta", 12);
    makePage(idA);
    // One click on the header box ticks both rows, though the page was opened for Alpha alone.
    clickHeaderBox(m_pPage->findChild<Loomkit::CFilterTreeView*>(QStringLiteral("treeViewSelectDevices")));
    type("Old#2026x", "New#2026y", "New#2026y");
    seams()->clear();
    EXPECT_TRUE(m_pPage->applyToDevices());
    EXPECT_EQ(nextToast(), QStringLiteral("\nAlpha configure Success.\nBeta configure Success."));
    // Changed on every terminal: the passwords leave their boxes.
    for (const char* szBox : {"lineEditOldPassword", "lineEditNewPassword", "lineEditConfirmPassword"})
        EXPECT_TRUE(box(szBox)->text().isEmpty()) << szBox;

    // Starts zeroed, so the bytes behind each copied password are zero and the whole record can be
    // compared byte for byte.
    tagNET_UPLINQ_PASSWORD_CFG expected{};
    std::strcpy(expected.szOldPassword, "Old#2026x");
    std::strcpy(expected.szNewPassword, "New#2026y");
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(terminal(i).commands().stored(NET_UCMS_CMD_SET_PASSWORD), bytesOf(expected)) << i;
        // Searches everything the terminal received, both raw bytes and text, for either password
        // in the clear. std::search returns the end iterator when there is no match.
        for (const termsim::SReceived& entry : terminal(i).received()) {
            for (const char* szPassword : {"Old#2026x", "New#2026y"}) {
                const std::string strPassword(szPassword);
                EXPECT_EQ(std::search(entry.bytes.begin(), entry.bytes.end(), strPassword.begin(), strPassword.end()),
                          entry.bytes.end())
                    << entry.strKind;
                EXPECT_EQ(entry.strText.find(strPassword), std::string::npos);
            }
        }
    }
}

TEST_F(PasswordConfigDialogTest, AfterAFailureThePasswordsStayForAnotherTry)
{
    const int idA = online("Alpha", 11);
    const int idB = online("Beta", 12);
    makePage(idA);
    clickHeaderBox(m_pPage->findChild<Loomkit::CFilterTreeView*>(QStringLiteral("treeViewSelectDevices")));
    // Beta drops out after it was ticked and no load follows, so it is still in the list and gets
    // its own line in the result.
    takeOffline(1, idB);
    type("Old#2026x", "New#2026y", "New#2026y");
    seams()->clear();
    // True although Beta fails: the outcome of each terminal is told by the toast.
    EXPECT_TRUE(m_pPage->applyToDevices());
    EXPECT_EQ(nextToast(), QStringLiteral("\nAlpha configure Success.\nBeta: Device is offline."));
    const std::pair<const char*, const char*> kept[] = {{"lineEditOldPassword", "Old#2026x"},
                                                        {"lineEditNewPassword", "New#2026y"},
                                                        {"lineEditConfirmPassword", "New#2026y"}};
    // The loop variable hides the method of the same name, hence this->box.
    for (const auto& box : kept)
        EXPECT_EQ(this->box(box.first)->text(), QLatin1String(box.second)) << box.first;
}

} // namespace
