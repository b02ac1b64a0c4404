// Uploads through the gate's storage listener and its storage callback.
#include "CGateFixture.h"
#include "CGateSettings.h"
#include "GateSupport.h"
#include "PssStorageCallback.h"

#include <Uplinqstore/NetUssInterface.h>

#include <Keel/CLog.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

#include <cstring>

using namespace uplinqgate;

namespace {

QString storageFolder()
{
    return programFolder() + QStringLiteral("StorageFile");
}

// The stored files whose names end with strName (the id comes first).
QStringList storedFiles(const QString& strName)
{
    return QDir(storageFolder()).entryList({QStringLiteral("*") + strName}, QDir::Files);
}

QByteArray readAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString uniqueName(const char* szSuffix)
{
    return QUuid::createUuid().toString(QUuid::Id128) + QLatin1String(szSuffix);
}

} // namespace

using GateStorage = CGateFixture;

TEST_F(GateStorage, UploadsLandInStorageFileAndTraversalNamesStayInside)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const QString strName = uniqueName(".jpg");
    const QString strEscape = uniqueName(".txt");
    const std::string strData(70000, '\x5a');
    const struct
    {
        std::string strSent;
        QString strStoredEnd;
    } cases[] = {
        {strName.toStdString(), strName},
        {"../../" + strEscape.toStdString(), strEscape},
    };
    for (const auto& c : cases) {
        std::string strBody;
        EXPECT_EQ(200, httpRequest("/service/upload_pic.php", strBody, c.strSent, strData)) << c.strSent;
        EXPECT_EQ("UploadResult: Result=1", strBody);
        const QStringList files = storedFiles(c.strStoredEnd);
        ASSERT_EQ(1, files.size()) << c.strSent;
        EXPECT_EQ(32 + c.strStoredEnd.size(), files[0].size());
        const QString strPath = storageFolder() + '/' + files[0];
        EXPECT_EQ(QByteArray::fromStdString(strData), readAll(strPath));
        QFile::remove(strPath);
    }
    EXPECT_FALSE(QFile::exists(programFolder() + strEscape));
    EXPECT_FALSE(QFile::exists(QDir(programFolder() + "../..").absoluteFilePath(strEscape)));
}

TEST_F(GateStorage, StorageListenerAcceptsTheKmsAccountOfTheSettingsFile)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const QString strSettings = CGateSettings::filePath();
    ASSERT_TRUE(QFile::exists(strSettings));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(strSettings) & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const SKmsAccount account = CGateSettings::kmsAccount();
    std::string strBody;
    EXPECT_EQ(200,
              httpRequest("/kms/services/rest/operationService/getTokenInfo?username=" + account.strUser +
                              "&&password=" + account.strPassword,
                          strBody));
    EXPECT_NE(std::string::npos, strBody.find("\"ret\":0")) << strBody;
    strBody.clear();
    httpRequest("/kms/services/rest/operationService/getTokenInfo?username=admin&&password=wrong", strBody);
    EXPECT_NE(std::string::npos, strBody.find("\"ret\":1")) << strBody;
}

TEST_F(GateStorage, TerminalsLearnTheStorageLoginOnTheirLinkAndGetATokenWithIt)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    termsim::CTerminal& terminal = makeTerminal("STORE-LEARN", 61);
    ASSERT_TRUE(terminal.registerOnline());
    std::string strToken;
    EXPECT_FALSE(terminal.fetchStorageToken(static_cast<uint16_t>(m_param.pssPort), strToken)); // nothing learned yet
    ASSERT_TRUE(terminal.learnStorageLogin());
    const SKmsAccount account = CGateSettings::kmsAccount();
    EXPECT_EQ(account.strUser, terminal.storageLogin().strUser);
    EXPECT_EQ(account.strPassword, terminal.storageLogin().strPassword);
    ASSERT_TRUE(terminal.fetchStorageToken(static_cast<uint16_t>(m_param.pssPort), strToken));
    EXPECT_EQ(32u, strToken.size());
}

// A settings file in a folder of the test's own, with the process log going to a file there.
class GateSettingsFirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile properties(m_folder.filePath("log4cxx.properties"));
        ASSERT_TRUE(properties.open(QIODevice::WriteOnly));
        properties.write("log4j.rootLogger=DEBUG, F\n"
                         "log4j.appender.F=org.apache.log4j.FileAppender\n"
                         "log4j.appender.F.File=" +
                         m_folder.filePath("gate.log").toUtf8() +
                         "\n"
                         "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                         "log4j.appender.F.layout.ConversionPattern=%m%n\n");
        properties.close();
        ASSERT_TRUE(Keel::CLog::InitLog(properties.fileName().toStdString()));
    }
    void TearDown() override { Keel::CLog::UninitLog(); }

    QString logText()
    {
        Keel::CLog::UninitLog();
        return QString::fromUtf8(readAll(m_folder.filePath("gate.log")));
    }

    QTemporaryDir m_folder;
};

TEST_F(GateSettingsFirstStart, DrawsAPrivatePasswordOnceAndNeverLogsIt)
{
    const QString strPath = m_folder.filePath("UplinqGate.ini");
    const SKmsAccount first = CGateSettings::kmsAccount(strPath);
    EXPECT_EQ("admin", first.strUser);
    EXPECT_EQ(size_t(CGateSettings::kDrawnPasswordLength), first.strPassword.size());
    EXPECT_NE("gamp70981", first.strPassword);
    struct stat st
    { };
    ASSERT_EQ(0, ::stat(QFile::encodeName(strPath).constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    // Later starts read the same password; another installation draws its own.
    const SKmsAccount again = CGateSettings::kmsAccount(strPath);
    EXPECT_EQ(first.strPassword, again.strPassword);
    const SKmsAccount other = CGateSettings::kmsAccount(m_folder.filePath("Other.ini"));
    EXPECT_NE(first.strPassword, other.strPassword);
    const QString strLog = logText();
    EXPECT_TRUE(strLog.contains(QStringLiteral("A new storage password was drawn"))) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains(QString::fromStdString(first.strPassword)));
    EXPECT_FALSE(strLog.contains(QString::fromStdString(other.strPassword)));
}

TEST_F(GateSettingsFirstStart, KeepsWhatAnOperatorSetAndDrawsOnlyAnEmptyPassword)
{
    const struct
    {
        const char* szContent;
        const char* szUser;
        const char* szPassword; // null: a drawn one
    } cases[] = {
        {"[Storage]\nKmsUser=admin\nKmsPassword=gamp70981\n", "admin", "gamp70981"},
        {"[Storage]\nKmsUser=uploader\nKmsPassword=\n", "uploader", nullptr},
        {"[Storage]\n", "admin", nullptr},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        const QString strPath = m_folder.filePath(QStringLiteral("Set%1.ini").arg(nCase++));
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.szContent);
        file.close();
        const SKmsAccount account = CGateSettings::kmsAccount(strPath);
        EXPECT_EQ(c.szUser, account.strUser) << c.szContent;
        if (c.szPassword) {
            EXPECT_EQ(c.szPassword, account.strPassword);
        } else {
            EXPECT_EQ(size_t(CGateSettings::kDrawnPasswordLength), account.strPassword.size()) << c.szContent;
            EXPECT_EQ(account.strPassword, CGateSettings::kmsAccount(strPath).strPassword);
        }
        EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
                  QFile::permissions(strPath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    }
}

TEST(GateStorageCallback, WritesPlainNamesAndRefusesEverythingElse)
{
    const char data[] = "payload";
    int nUser = 0;
    const std::string strGood = uniqueName(".bin").toStdString();
    const struct
    {
        const char* szName;
        const void* pData;
        uint32_t nLength;
        void* pUser;
        int nResult;
    } cases[] = {
        {strGood.c_str(), data, 7, &nUser, 1},
        {"../escape.bin", data, 7, &nUser, 0},
        {"sub/inner.bin", data, 7, &nUser, 0},
        {"back\\slash.bin", data, 7, &nUser, 0},
        {"..", data, 7, &nUser, 0},
        {"", data, 7, &nUser, 0},
        {"line\nbreak.bin", data, 7, &nUser, 0},
        {nullptr, data, 7, &nUser, 0},
        {"empty.bin", data, 0, &nUser, 0},
        {"nodata.bin", nullptr, 7, &nUser, 0},
        {"nouser.bin", data, 7, nullptr, 0},
    };
    for (const auto& c : cases) {
        char szPath[NET_USS_PATH_OUT_SIZE] = {};
        EXPECT_EQ(c.nResult, pssStorageCallback(0, c.szName, c.pData, c.nLength, szPath, c.pUser))
            << (c.szName ? c.szName : "(null)");
        if (c.nResult) {
            const QByteArray expected = (storageFolder() + "//" + QString::fromStdString(strGood)).toUtf8();
            EXPECT_EQ(expected, QByteArray(szPath));
            EXPECT_EQ(QByteArray("payload"), readAll(QString::fromUtf8(szPath)));
            QFile::remove(QString::fromUtf8(szPath));
        }
    }
    EXPECT_FALSE(QFile::exists(programFolder() + "escape.bin"));
    // A name whose path would not fit the 259 characters handed back is refused, not cut.
    char szPath[NET_USS_PATH_OUT_SIZE] = {};
    const std::string strLong(255 - 8, 'n');
    EXPECT_EQ(0, pssStorageCallback(0, strLong.c_str(), data, 7, szPath, &nUser));
}
