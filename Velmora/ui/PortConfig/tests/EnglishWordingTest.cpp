// The shipped English translations turn the translation keys into words and
// leave every text that the program already shows in its own words as it is.
#include "ui/VLMApplication/Translations.h"

#include <QCoreApplication>

#include <utility>

#include <gtest/gtest.h>

namespace {

// One expectation: the context and source text given to the translator, and the text that must
// come out.
struct SText
{
    const char* szContext;
    const char* szSource;
    const char* szShown;
};

// Shares one installation of the translations among the tests, which then just look texts up.
class EnglishWordingTest : public ::testing::Test
{
protected:
    // Runs once before the first test and needs the application object to exist already. A count
    // of zero fails here, so missing translations show up at the setup.
    static void SetUpTestSuite() { ASSERT_GT(Velmora::installTranslations(qApp), 0); }

    static void expectShown(const SText& text)
    {
        // translate() returns the source text when it finds no entry. A missing key therefore
        // fails in the first test, while a text without an entry passes in the second.
        EXPECT_EQ(QString::fromUtf8(text.szShown), QCoreApplication::translate(text.szContext, text.szSource))
            << text.szContext << " / " << text.szSource;
    }
};

TEST_F(EnglishWordingTest, KeysTurnIntoWords)
{
    // Entries are looked up per context, which is why the same key is listed for two of them.
    const SText keys[] = {
        {"Velmora::PortConfig", "ServerConfEqpoEfqw", "Server Configuration"},
        {"UserLoginWidget", "ServerConfEqpoEfqw", "Server Configuration"},
        {"Velmora::PortConfig", "ThePortIsOccupiedByAjEPyzwmV", "The port is occupied by another program."},
        {"Velmora::PortConfig", "InvalidIPAddress", "Invalid IP address."},
    };
    for (const SText& key : keys)
        expectShown(key);
}

// Guards wording that doubles as its own source text: an entry that rewords one of these, even
// just in capitals or punctuation, fails.
TEST_F(EnglishWordingTest, OwnTextsComeOutUnchanged)
{
    const char* const szPortForm = "Velmora::PortConfig";
    const char* const szChangePassword = "Velmora::ModifyPasswordDlg";
    const std::pair<const char*, const char*> texts[] = {
        {"Velmora::CLockDlg", "In correct username or password, please try again."},
        {szChangePassword, "The password you typed is error."},
        {szChangePassword, "The new password can not be same as old password."},
        {szChangePassword, "save"},
        {szChangePassword, "Modify Login Password"},
        {"Velmora::ModifyAutoLoginDlg", "save"},
        {"Velmora::ModifyAutoLoginDlg", "Auto Login"},
        {"Velmora::ModifyAutoLoginDlg",
         "Automatic login needs a saved password. Tick \"Save Password\" at the "
         "next login, then switch automatic login on here."},
        {szChangePassword, "The password has been changed."},
        {szChangePassword,
         "The password has been changed. The saved password and automatic login are turned off: "
         "tick \"Save Password\" at the next login to save the new password."},
        {"Velmora::PasswordStatusLineEdit", "show plain text"},
        {"Velmora::PasswordStatusLineEdit", "show cipher text"},
        {szPortForm, "NIC%1"},
        {szPortForm, "NIC"},
        {szPortForm, "Save"},
        {szPortForm, "This IP address does not exist on the machine."},
        {"Velmora::CUserLoginDialog", "Login failed."},
        {"Velmora::CUserLoginDialog", "The password you typed do not match."},
        {"Velmora::ControlPanelFrame", "Create program quick release fail."},
    };
    // The source text is passed a second time as the expected result.
    for (const auto& text : texts)
        expectShown({text.first, text.second, text.second});
    // The placeholder has to survive translation, or the card number could not be filled in.
    EXPECT_EQ(QStringLiteral("NIC2"), QCoreApplication::translate(szPortForm, "NIC%1").arg(2));
}

} // namespace
