// Uploads through the gate's storage listener and its storage callback.
#include "CGateFixture.h"
#include "CGateSettings.h"
#include "GateSupport.h"
#include "PssStorageCallback.h"

#include <Uplinqstore/NetUssInterface.h>

#include <QDir>
#include <QFile>
#include <QUuid>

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
