/*
 * Runs the local user manager against a real database in a program folder made for each test.
 * Users are created, log in by password or by remembered token, and are then looked at again after
 * a restart, which separates what is stored from what lives in memory. Some tests stop the manager
 * and open the database file directly, to search its bytes or change a row behind the manager's
 * back. Failed calls return false or null and leave their reason in the thread's last error.
 */
#include "TestSupport.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/DatacourtError.h>

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

using namespace Datacourt;

namespace {

const std::string kPassword = "Pass\xC3\xA9word12"; // UTF-8, with an accented letter

class LocalUserTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The base class must prepare the folder first, since initManager opens the database in it
        // and fails when it is missing.
        ProgramFolderTest::SetUp();
        m_pManager = std::make_unique<CLocalUserManager>();
        ASSERT_TRUE(m_pManager->initManager());
    }
    // Stops the library's user manager and starts a new one on the same folder.
    void restart()
    {
        // The old manager is stopped before the new one opens the same database, and users must be
        // fetched anew from the new manager.
        m_pManager->unInitManager();
        m_pManager = std::make_unique<CLocalUserManager>();
        ASSERT_TRUE(m_pManager->initManager());
    }

    std::unique_ptr<CLocalUserManager> m_pManager;
};

} // namespace

TEST_F(LocalUserTest, FirstRunRegistersLogsInAndKeepsEverythingAcrossARestart)
{
    EXPECT_EQ(0, m_pManager->getUserCount());
    EXPECT_EQ(nullptr, m_pManager->FindLatestUser());
    EXPECT_EQ(nullptr, m_pManager->GetLoginUser());

    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, "Super Admin,can not delete."));
    EXPECT_EQ(1, m_pManager->getUserCount());
    // A name can be registered once; another password does not matter.
    EXPECT_FALSE(m_pManager->CreateUser("admin", "another1", UserRole::Administrator, ""));
    EXPECT_EQ(ErrUserExists, GetLastErrorCode());

    EXPECT_FALSE(m_pManager->UserLogin("admin", "wrong"));
    EXPECT_EQ(ErrWrongPassword, GetLastErrorCode());
    // An unknown name gives the same error as a wrong password, so the answer does not tell which
    // names exist.
    EXPECT_FALSE(m_pManager->UserLogin("nobody", kPassword));
    EXPECT_EQ(ErrWrongPassword, GetLastErrorCode());
    EXPECT_EQ(nullptr, m_pManager->GetLoginUser());

    ASSERT_TRUE(m_pManager->UserLogin("admin", kPassword));
    LocalUserPtr pUser = m_pManager->GetLoginUser();
    ASSERT_NE(nullptr, pUser);
    EXPECT_EQ("admin", pUser->GetName());
    EXPECT_EQ("Super Admin,can not delete.", pUser->GetRemark());
    EXPECT_TRUE(pUser->VerifyPassword(kPassword));
    // The same word with a plain e must fail: accents count in the comparison.
    EXPECT_FALSE(pUser->VerifyPassword("Passeword12"));
    // Times are whole seconds, so the login time may equal this value and is compared with GE.
    const qint64 nBefore = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(pUser->UpdateLoginInfo());
    // The first argument remembers the password, the second asks for automatic login.
    ASSERT_TRUE(pUser->UpdateRememberInfo(true, true));
    const qint64 nLoginTime = pUser->GetLoginTime();
    EXPECT_GE(nLoginTime, nBefore);
    const std::string strToken = pUser->GetLoginToken();
    EXPECT_GE(strToken.size(), 32u);

    restart();
    // Who is logged in is kept in memory only, so it is gone after a restart, while the latest
    // user and the remember settings come from the database.
    EXPECT_EQ(nullptr, m_pManager->GetLoginUser());
    LocalUserPtr pLatest = m_pManager->FindLatestUser();
    ASSERT_NE(nullptr, pLatest);
    EXPECT_EQ("admin", pLatest->GetName());
    EXPECT_TRUE(pLatest->IsRememberPassword());
    EXPECT_TRUE(pLatest->IsAutoLogin());
    EXPECT_EQ(nLoginTime, pLatest->GetLoginTime());
    EXPECT_EQ(strToken, pLatest->GetLoginToken());
    EXPECT_TRUE(pLatest->VerifyPassword(kPassword));

    // The remembered login works through its token, never through a stored password.
    EXPECT_FALSE(m_pManager->UserLoginByToken("admin", strToken + "x"));
    EXPECT_EQ(ErrInvalidToken, GetLastErrorCode());
    ASSERT_TRUE(m_pManager->UserLoginByToken("admin", strToken));
    EXPECT_EQ("admin", m_pManager->GetLoginUser()->GetName());
}

TEST_F(LocalUserTest, RememberedLoginKeepsOnlyADigestOfItsTokenInTheDatabase)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, ""));
    ASSERT_TRUE(m_pManager->UserLogin("admin", kPassword));
    ASSERT_TRUE(m_pManager->GetLoginUser()->UpdateRememberInfo(true, false));
    const std::string strToken = m_pManager->GetLoginUser()->GetLoginToken();
    ASSERT_FALSE(strToken.empty());
    // Stopping the manager first lets the file be read without an open database behind it.
    m_pManager->unInitManager();

    QFile file(CDatacourt::databasePath("Velmo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(strToken)));
    file.close();

    // The token is derived again at the next start and logs in.
    restart();
    // The same token must come back although the file does not contain it, or a remembered login
    // would end with every restart.
    EXPECT_EQ(strToken, m_pManager->FindLatestUser()->GetLoginToken());
    EXPECT_TRUE(m_pManager->UserLoginByToken("admin", strToken));
}

TEST_F(LocalUserTest, ATokenStoredInClearByAnEarlierVersionNoLongerWorks)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, ""));
    m_pManager->unInitManager();
    const char szClear[] = "Zm9yZ2VkLWNsZWFyLXRva2VuLW9mLWFuLWVhcmxpZXItdmVyc2lvbg";
    sqlite3* pDb = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(CDatacourt::databasePath("Velmo").toUtf8().constData(), &pDb));
    // There is no WHERE clause because the table holds just the one user created above.
    const std::string strSql =
        std::string("UPDATE LocalUser SET RememberPassword = 1, AutoLogin = 1, LoginToken = '") + szClear + "'";
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(pDb, strSql.c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(pDb);

    restart();
    LocalUserPtr pUser = m_pManager->FindLatestUser();
    ASSERT_NE(nullptr, pUser);
    // The clear value is not handed out as a token, and logging in with exactly that text fails
    // too.
    EXPECT_TRUE(pUser->GetLoginToken().empty());
    EXPECT_FALSE(m_pManager->UserLoginByToken("admin", szClear));
    EXPECT_EQ(ErrInvalidToken, GetLastErrorCode());
}

TEST_F(LocalUserTest, StoredPasswordIsASaltedHashNotTheTypedText)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, ""));
    ASSERT_TRUE(m_pManager->CreateUser("second", kPassword, UserRole::Operator, ""));
    m_pManager->unInitManager();
    QFile file(CDatacourt::databasePath("Velmo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched for the password as typed and in its Base64 and hex forms, so a
    // mere encoding would be found as well.
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains(QByteArray::fromStdString(kPassword)));
    EXPECT_FALSE(content.contains(QString::fromStdString(kPassword).toUtf8().toBase64()));
    EXPECT_FALSE(content.contains(QString::fromStdString(kPassword).toUtf8().toHex()));
}

TEST_F(LocalUserTest, ChangingThePasswordReplacesItAndWithdrawsTheRememberedLogin)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, "remark"));
    ASSERT_TRUE(m_pManager->UserLogin("admin", kPassword));
    LocalUserPtr pUser = m_pManager->GetLoginUser();
    ASSERT_TRUE(pUser->UpdateRememberInfo(true, false));
    const std::string strOldToken = pUser->GetLoginToken();

    // An empty password is refused as an invalid argument; it does not mean that the old one is
    // kept.
    EXPECT_FALSE(pUser->SetUserInfos("admin", "", "remark", UserRole::Administrator));
    EXPECT_EQ(ErrInvalidArgument, GetLastErrorCode());
    // Name, password, remark and role are set together, so the unchanged ones are passed in again.
    ASSERT_TRUE(pUser->SetUserInfos("admin", "NewSecret#9", pUser->GetRemark(), pUser->GetRole()));
    EXPECT_FALSE(pUser->IsRememberPassword());
    EXPECT_TRUE(pUser->GetLoginToken().empty());

    restart();
    EXPECT_FALSE(m_pManager->UserLogin("admin", kPassword));
    // The token from before the change is dead too, so a login remembered with the old password
    // does not survive it.
    EXPECT_FALSE(m_pManager->UserLoginByToken("admin", strOldToken));
    ASSERT_TRUE(m_pManager->UserLogin("admin", "NewSecret#9"));
    EXPECT_EQ("remark", m_pManager->GetLoginUser()->GetRemark());
    EXPECT_FALSE(m_pManager->GetLoginUser()->IsRememberPassword());
}

TEST_F(LocalUserTest, AutomaticLoginNeedsTheRememberedPassword)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, ""));
    LocalUserPtr pUser = m_pManager->FindLatestUser();
    ASSERT_NE(nullptr, pUser);
    // The call succeeds, but automatic login stays off because the password is not remembered.
    ASSERT_TRUE(pUser->UpdateRememberInfo(false, true));
    EXPECT_FALSE(pUser->IsAutoLogin());
    EXPECT_TRUE(pUser->GetLoginToken().empty());
    // The user's token is empty here, so a plain comparison would match; an empty token must be
    // refused regardless.
    EXPECT_FALSE(m_pManager->UserLoginByToken("admin", ""));
}

TEST_F(LocalUserTest, LatestUserIsTheOneWhoLoggedInLast)
{
    ASSERT_TRUE(m_pManager->CreateUser("first", "Secret#one1", UserRole::Administrator, ""));
    ASSERT_TRUE(m_pManager->CreateUser("second", "Secret#two2", UserRole::Operator, ""));
    EXPECT_EQ("second", m_pManager->FindLatestUser()->GetName()); // nobody logged in yet: newest
    ASSERT_TRUE(m_pManager->UserLogin("first", "Secret#one1"));
    // UpdateLoginInfo records the login time, which puts the first user ahead of the newer one who
    // has not logged in.
    ASSERT_TRUE(m_pManager->GetLoginUser()->UpdateLoginInfo());
    EXPECT_EQ("first", m_pManager->FindLatestUser()->GetName());
}

TEST_F(LocalUserTest, StoppedManagerAndMissingDatabaseFailWithTheirOwnErrors)
{
    ASSERT_TRUE(m_pManager->CreateUser("admin", kPassword, UserRole::Administrator, ""));
    // The user object is kept past the stop on purpose: its calls must then fail with an error of
    // their own.
    LocalUserPtr pUser = m_pManager->FindLatestUser();
    m_pManager->unInitManager();
    EXPECT_FALSE(pUser->UpdateLoginInfo());
    EXPECT_EQ(ErrNotInitialised, GetLastErrorCode());
    EXPECT_FALSE(m_pManager->UserLogin("admin", kPassword));
    EXPECT_EQ(ErrNotInitialised, GetLastErrorCode());

    // The file is removed after the stop, when the manager no longer uses it.
    ASSERT_TRUE(QFile::remove(CDatacourt::databasePath("Velmo")));
    CLocalUserManager manager;
    // Starting does not create a missing database but fails, and the user count is then 0.
    EXPECT_FALSE(manager.initManager());
    EXPECT_EQ(ErrDatabaseMissing, GetLastErrorCode());
    EXPECT_EQ(0, manager.getUserCount());
}
