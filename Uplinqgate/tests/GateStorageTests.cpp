// Uploads through the gate's storage listener and its storage callback.
#include "CGateFixture.h"
#include "CGateSettings.h"
#include "CTerminalStorageLogins.h"
#include "GateSupport.h"
#include "PssStorageCallback.h"

#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>

#include <CLogCapture.h>
#include <Keel/FileUtil.h>
#include <TestPorts.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUuid>

#include <sys/stat.h>

#include <cstring>

using namespace uplinqgate;

namespace {

// The stored files whose names end with strName (the id comes first).
QStringList storedFiles(const QString& strName)
{
    // The filter becomes "*" plus the name, so any id in front matches. Without QDir::Hidden, dot
    // names are passed over, and QDir::Files leaves out folders such as .uss-upload. The result
    // holds bare names, so callers put storageFolder() in front again.
    return QDir(storageFolder()).entryList({QStringLiteral("*") + strName}, QDir::Files);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// against content that is not empty.
QByteArray readAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Id128 form is 32 hex digits without braces or dashes. A fresh name for each run means that a
// file left by an earlier one cannot be counted by storedFiles().
QString uniqueName(const char* szSuffix)
{
    return QUuid::createUuid().toString(QUuid::Id128) + QLatin1String(szSuffix);
}

// Every entry of a folder, hidden ones too, sorted.
QStringList entries(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A short or failed write (-1) differs from data.size() and gives false. The parent folder must
// exist already, since opening a file does not create it.
bool writeFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Byte i is (i * 131 + 7) mod 256, so the data begins 7, 138, 13. As 131 is odd, the pattern
// repeats only after 256 bytes, and a piece lost or moved by any other distance shows up in a
// comparison.
std::string patterned(size_t nSize)
{
    std::string strData(nSize, '\0');
    for (size_t i = 0; i < nSize; ++i)
        strData[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return strData;
}

// Builds the request up to the start of the file data. The body begins with the line naming the
// file, so Content-Length counts that line too: for "kept.jpg" and 10 data bytes it is 26 + 10 =
// 36. The caller must send exactly nDataSize bytes after it.
std::string vrbHead(const std::string& strName, size_t nDataSize)
{
    const std::string strFirstLine = "filename=" + strName + "&code=7\r\n";
    return "POST /sdk.post HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " +
        std::to_string(strFirstLine.size() + nDataSize) + "\r\n\r\n" + strFirstLine;
}

// The body of an HTTP answer (after the blank line).
std::string bodyOf(const std::string& strAnswer)
{
    // Without the check for npos, adding 4 would wrap round to 3 and return the answer from its
    // fourth character on.
    const size_t nAt = strAnswer.find("\r\n\r\n");
    return nAt == std::string::npos ? std::string() : strAnswer.substr(nAt + 4);
}

// The permission bits of a path (group and others included).
QFile::Permissions modeOf(const QString& strPath)
{
    // Qt also reports the current user's own access in the ReadUser, WriteUser and ExeUser bits.
    // They are masked out so that the result can be compared directly with the owner constants
    // below.
    return QFile::permissions(strPath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Equal to mode 0600 for files and, with the execute bit needed to enter a folder, 0700 for
// folders. Comparing for equality also fails when a group or other bit is set.
const QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

using GateStorage = CGateFixture;

// Sends one plain name and one with "../../" in front, and expects both in the storage folder
// under an id and the last part of the name.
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
    // Both cases run against the same listener. Each removes its stored file at the end, so the
    // folder is left as it was found.
    for (const auto& c : cases) {
        std::string strBody;
        EXPECT_EQ(200, httpRequest("/service/upload_pic.php", strBody, c.strSent, strData)) << c.strSent;
        EXPECT_EQ("UploadResult: Result=1", strBody);
        const QStringList files = storedFiles(c.strStoredEnd);
        // Fatal on purpose: files[0] below would be out of range on an empty list.
        ASSERT_EQ(1, files.size()) << c.strSent;
        // The stored name is a 32-character id followed by the sent name. Here strName is itself
        // 32 + 4 characters, so the whole name has 68.
        EXPECT_EQ(32 + c.strStoredEnd.size(), files[0].size());
        const QString strPath = storageFolder() + '/' + files[0];
        EXPECT_EQ(QByteArray::fromStdString(strData), readAll(strPath));
        QFile::remove(strPath);
    }
    // The file must have appeared neither in the program folder nor two levels above it, where the
    // "../../" could have led.
    EXPECT_FALSE(QFile::exists(programFolder() + strEscape));
    EXPECT_FALSE(QFile::exists(QDir(programFolder() + "../..").absoluteFilePath(strEscape)));
}

// Stops halfway through an upload of 4 MiB to look at the folder, then sends the rest and follows
// the file from its unfinished state to the address that serves it.
TEST_F(GateStorage, UploadsStreamIntoStorageFileAndAreIndexed)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const std::string strData = patterned(4 << 20);
    const size_t nHalf = strData.size() / 2;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_param.pssPort));
    ASSERT_TRUE(socket.waitForConnected(5000));
    const std::string strFirst = vrbHead("streamed photo.jpg", strData.size()) + strData.substr(0, nHalf);
    socket.write(strFirst.data(), static_cast<qint64>(strFirst.size()));
    // No event loop runs in the test, so the socket sends its buffered data inside the waitFor
    // calls. Without this loop the first half might never leave the process.
    while (socket.bytesToWrite() > 0)
        ASSERT_TRUE(socket.waitForBytesWritten(20000));
    // Half the body is on its way: it is already in the folder, as an unfinished upload.
    const QString strUploads = storageFolder() + QStringLiteral("/.uss-upload");
    // Asks for exactly one entry that already has bytes in it. This is evaluated again on each
    // poll, because the listener writes at its own pace.
    const auto unfinished = [&strUploads] {
        const QStringList names = entries(strUploads);
        return names.size() == 1 && QFileInfo(strUploads + '/' + names[0]).size() > 0;
    };
    ASSERT_TRUE(vlmtest::waitUntil(unfinished)) << entries(strUploads).join(' ').toStdString();
    // While the upload is unfinished, the storage folder itself shows no file, only the subfolder.
    EXPECT_EQ(QStringList{QStringLiteral(".uss-upload")}, entries(storageFolder()));
    const std::string strRest = strData.substr(nHalf);
    socket.write(strRest.data(), static_cast<qint64>(strRest.size()));
    std::string strAnswer;
    // The request asked for the connection to be closed, so the answer is complete when the peer
    // disconnects. The read after the loop picks up bytes that came in together with the
    // disconnect.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        strAnswer += socket.readAll().toStdString();
    strAnswer += socket.readAll().toStdString();
    const std::string strUrl = bodyOf(strAnswer);
    // The address is "/", the 32-character id and the name with its space written as "+": 1 + 32 +
    // 18 = 51 characters. On disk the name keeps the space, as strStored expects.
    ASSERT_EQ(1 + 32 + std::strlen("streamed+photo.jpg"), strUrl.size()) << strAnswer;
    // rfind() with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(0u, strAnswer.rfind("HTTP/1.1 200 OK\r\n", 0)) << strAnswer;
    // Renamed when complete, and indexed: the address it answered serves the bytes.
    const QString strStored = QString::fromStdString(strUrl.substr(1, 32)) + QStringLiteral("streamed photo.jpg");
    EXPECT_EQ((QStringList{QStringLiteral(".uss-upload"), strStored}), entries(storageFolder()));
    EXPECT_TRUE(entries(strUploads).isEmpty());
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(readAll(storageFolder() + '/' + strStored) == QByteArray::fromStdString(strData));
    const std::string strGet = rawRequest("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(0u, strGet.rfind("HTTP/1.1 200 OK\r\n", 0)) << strGet.substr(0, 200);
    EXPECT_TRUE(bodyOf(strGet) == strData);
    // Files received from terminals and the index naming them are the program user's alone.
    EXPECT_EQ(kOwnerFolder, modeOf(storageFolder()));
    EXPECT_EQ(kOwnerFile, modeOf(storageFolder() + '/' + strStored));
    const QString strIndex = QDir(programFolder()).filePath(QStringLiteral("PictrueStorageServer.db"));
    ASSERT_TRUE(QFile::exists(strIndex));
    EXPECT_EQ(kOwnerFile, modeOf(strIndex));
    // The -wal file is SQLite's write-ahead log and need not exist at this moment. When it does,
    // it holds index data and needs the same mode as the index.
    if (QFile::exists(strIndex + "-wal")) {
        EXPECT_EQ(kOwnerFile, modeOf(strIndex + "-wal"));
    }
}

// Runs the gate once to get a properly indexed file, plants leftovers while it is stopped, then
// starts it again and checks what went and what stayed.
TEST_F(GateStorage, StartRemovesUnfinishedUploadsInItsOwnFolderOnly)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    // "kept bytes" is exactly the 10 bytes announced to vrbHead().
    const std::string strUrl = bodyOf(rawRequest(vrbHead("kept.jpg", 10) + "kept bytes"));
    ASSERT_EQ(1 + 32 + std::strlen("kept.jpg"), strUrl.size()) << strUrl;
    // The gate must be down before the files are planted, so that the next start meets them as
    // leftovers and not as live uploads.
    ASSERT_TRUE(stopListen());
    ASSERT_TRUE(unInit());

    // What a killed run leaves: unfinished uploads (of this layout and of the
    // older one) and a file that never got its index row; the same kinds of
    // files in another program's StorageFile.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString strOtherFolder = other.filePath(QStringLiteral("StorageFile"));
    ASSERT_TRUE(QDir().mkpath(strOtherFolder));
    ASSERT_TRUE(QDir().mkpath(strOtherFolder + QStringLiteral("/.uss-upload")));
    // Both folders get the same three files, so only the place can explain a different outcome.
    // writeFile() makes no folders: the first run made .uss-upload in the gate's own folder, and
    // mkpath() made the other one.
    for (const QString& strFolder : {storageFolder(), strOtherFolder}) {
        ASSERT_TRUE(writeFile(strFolder + QStringLiteral("/.uss-upload/0123456789ABCDEF0123456789ABCDEF"), "half"));
        ASSERT_TRUE(writeFile(strFolder + QStringLiteral("/.uss-upload-0123456789ABCDEF0123456789ABCDEF"), "half"));
        ASSERT_TRUE(writeFile(strFolder + QStringLiteral("/0123456789ABCDEF0123456789ABCDEFlost.jpg"), "lost"));
    }
    const QStringList otherBefore = entries(strOtherFolder);

    // Fresh ports keep the second start independent of whether the first run's ports are free
    // again.
    m_param.pssPort = vlmtest::freeLoopbackPort();
    m_param.cmsPort = vlmtest::freeLoopbackPort();
    m_param.alarmPort = vlmtest::freeLoopbackPort();
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const QString strKept = QString::fromStdString(strUrl.substr(1, 32)) + QStringLiteral("kept.jpg");
    // Unfinished uploads go before the listener starts; the walk through the
    // stored files, which removes those of the older layout and leaves the
    // file no row names, runs while it serves.
    EXPECT_TRUE(entries(storageFolder() + QStringLiteral("/.uss-upload")).isEmpty());
    QStringList kept{QStringLiteral(".uss-upload"), strKept,
                     QStringLiteral("0123456789ABCDEF0123456789ABCDEFlost.jpg")};
    // The kept file's id is random and may sort before or after the fixed one, so the expected
    // list is sorted to match entries().
    kept.sort();
    EXPECT_TRUE(vlmtest::waitUntil([&] { return entries(storageFolder()) == kept; }))
        << entries(storageFolder()).join(' ').toStdString();
    // entries() does not descend into subfolders, so the other program's .uss-upload is compared
    // separately below.
    EXPECT_EQ(otherBefore, entries(strOtherFolder));
    EXPECT_EQ(QStringList{QStringLiteral("0123456789ABCDEF0123456789ABCDEF")},
              entries(strOtherFolder + QStringLiteral("/.uss-upload")));
    // The address given out by the first run still works after the restart, so the index row has
    // survived along with the file.
    EXPECT_EQ("kept bytes", bodyOf(rawRequest("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n")));
}

TEST_F(GateStorage, StorageListenerAcceptsTheKmsAccountOfTheSettingsFile)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const QString strSettings = CGateSettings::filePath();
    ASSERT_TRUE(QFile::exists(strSettings));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Only the nine owner, group and other bits are kept from the result, so equality means
    // exactly mode 0600.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(strSettings) & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const SKmsAccount account = CGateSettings::kmsAccount();
    std::string strBody;
    EXPECT_EQ(200,
              httpRequest("/kms/services/rest/operationService/getTokenInfo?username=" + account.strUser +
                              "&&password=" + account.strPassword,
                          strBody));
    // The outcome is in the body: "ret":0 grants a token and "ret":1 refuses it, as the wrong
    // password below shows.
    EXPECT_NE(std::string::npos, strBody.find("\"ret\":0")) << strBody;
    strBody.clear();
    httpRequest("/kms/services/rest/operationService/getTokenInfo?username=admin&&password=wrong", strBody);
    EXPECT_NE(std::string::npos, strBody.find("\"ret\":1")) << strBody;
}

// Follows one terminal's login through its life: absent before it is asked for, stable while the
// link lasts, refused after the link ends, and drawn anew at the next registration. A second
// terminal shows that logins are not shared.
TEST_F(GateStorage, TerminalsLearnALoginOfTheirOwnOnTheirLinkAndGetATokenWithIt)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    termsim::CTerminal& terminal = makeTerminal("STORE-LEARN", 61);
    termsim::CTerminal& other = makeTerminal("STORE-OTHER", 62);
    ASSERT_TRUE(terminal.registerOnline());
    ASSERT_TRUE(other.registerOnline());
    std::string strToken;
    EXPECT_FALSE(terminal.fetchStorageToken(static_cast<uint16_t>(m_param.pssPort), strToken)); // nothing learned yet
    ASSERT_TRUE(terminal.learnStorageLogin());
    ASSERT_TRUE(other.learnStorageLogin());
    // Not the client's account, and not another terminal's.
    const SKmsAccount account = CGateSettings::kmsAccount();
    // Held as a copy, so the first login can still be compared after learnStorageLogin() has run
    // again.
    const auto login = terminal.storageLogin();
    EXPECT_EQ(CTerminalStorageLogins::userOf("STORE-LEARN"), login.strUser);
    EXPECT_NE(account.strUser, login.strUser);
    EXPECT_NE(account.strPassword, login.strPassword);
    EXPECT_EQ(size_t(CGateSettings::kDrawnPasswordLength), login.strPassword.size());
    EXPECT_NE(other.storageLogin().strUser, login.strUser);
    EXPECT_NE(other.storageLogin().strPassword, login.strPassword);
    // Asked again on the same link: the same login; a new registration draws a new password.
    ASSERT_TRUE(terminal.learnStorageLogin());
    EXPECT_EQ(login.strPassword, terminal.storageLogin().strPassword);
    ASSERT_TRUE(terminal.fetchStorageToken(static_cast<uint16_t>(m_param.pssPort), strToken));
    EXPECT_EQ(32u, strToken.size());
    terminal.goOffline();
    std::string strBody;
    // The gate notices the ended link in its own time, so the old login is tried until it is
    // refused. The body is cleared before each try and printed if the wait runs out.
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        strBody.clear();
        httpRequest("/kms/services/rest/operationService/getTokenInfo?username=" + login.strUser +
                        "&&password=" + login.strPassword,
                    strBody);
        return strBody.find("\"ret\":1") != std::string::npos;
    })) << strBody;
    // The same device id on a new link: the user name comes out the same, while the password must
    // differ from the one of the ended link.
    termsim::CTerminal& again = makeTerminal("STORE-LEARN", 61);
    ASSERT_TRUE(again.registerOnline());
    ASSERT_TRUE(again.learnStorageLogin());
    EXPECT_EQ(login.strUser, again.storageLogin().strUser);
    EXPECT_NE(login.strPassword, again.storageLogin().strPassword);
}

// Every terminal registers with the general code, so a terminal's token may
// act only on what that terminal uploaded; the client's own account keeps
// every right.
TEST_F(GateStorage, ATerminalCannotDeleteAnotherTerminalsUploadWhileTheClientCan)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    const uint16_t nPort = static_cast<uint16_t>(m_param.pssPort);
    termsim::CTerminal& first = makeTerminal("STORE-T1", 63);
    termsim::CTerminal& second = makeTerminal("STORE-T2", 64);
    std::string strFirstToken;
    std::string strSecondToken;
    for (auto* pTerminal : {&first, &second}) {
        ASSERT_TRUE(pTerminal->registerOnline());
        ASSERT_TRUE(pTerminal->learnStorageLogin());
    }
    ASSERT_TRUE(first.fetchStorageToken(nPort, strFirstToken));
    ASSERT_TRUE(second.fetchStorageToken(nPort, strSecondToken));
    const std::string strUpload = "/kms/services/rest/uploadService/httpFileUpload?token=";
    // Uses EXPECT and an empty return value, because the fatal ASSERT macros work only in
    // functions returning void. The caller checks for the empty string.
    const auto upload = [&](const std::string& strToken, const char* szName) {
        std::string strBody;
        EXPECT_EQ(200, httpRequest(strUpload + strToken, strBody, szName, "shot bytes"));
        const std::string strKey = "\"url\":\"";
        const size_t nAt = strBody.find(strKey);
        EXPECT_NE(std::string::npos, nAt) << strBody;
        // Takes the text between the key and the last quote in the body, so the url has to be the
        // last quoted value. For {"url":"/a"} the key is at 1, the value at 8 and the last quote
        // at 10, giving 10 - 1 - 7 = 2 characters.
        return nAt == std::string::npos ? std::string()
                                        : strBody.substr(nAt + strKey.size(), strBody.rfind('"') - nAt - strKey.size());
    };
    // The token is appended with "&", which relies on the address from the upload already carrying
    // a query part.
    const auto remove = [&](const std::string& strUrl, const std::string& strToken) {
        return rawRequest("DELETE " + strUrl + "&token=" + strToken +
                          " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    };
    const std::string strFirstUrl = upload(strFirstToken, "first.jpg");
    const std::string strSecondUrl = upload(strSecondToken, "second.jpg");
    ASSERT_FALSE(strFirstUrl.empty());
    ASSERT_EQ(2, storedFiles(".jpg").size());

    // T2 is refused T1's file, plainly, and the file stays.
    const std::string strRefused = remove(strFirstUrl, strSecondToken);
    EXPECT_EQ(0u, strRefused.rfind("HTTP/1.1 403 ", 0)) << strRefused;
    EXPECT_EQ("delete file refused: the file was uploaded by another account", bodyOf(strRefused));
    // The refusal text alone would not prove that the file was left alone, so the folder is
    // checked too.
    EXPECT_EQ(1, storedFiles("first.jpg").size());
    // Its own file it may delete.
    EXPECT_EQ("delete file success!", bodyOf(remove(strSecondUrl, strSecondToken)));
    EXPECT_EQ(0, storedFiles("second.jpg").size());
    // The client's own account deletes any file.
    const SKmsAccount account = CGateSettings::kmsAccount();
    std::string strBody;
    ASSERT_EQ(200,
              httpRequest("/kms/services/rest/operationService/getTokenInfo?username=" + account.strUser +
                              "&&password=" + account.strPassword,
                          strBody));
    const size_t nAt = strBody.find("\"token\":\"");
    ASSERT_NE(std::string::npos, nAt) << strBody;
    // The key "token":" is 9 characters long, and the token after it has 32.
    const std::string strClientToken = strBody.substr(nAt + 9, 32);
    const std::string strDone = remove(strFirstUrl, strClientToken);
    EXPECT_EQ(0u, strDone.rfind("HTTP/1.1 200 ", 0)) << strDone;
    EXPECT_EQ("delete file success!", bodyOf(strDone));
    EXPECT_EQ(0, storedFiles("first.jpg").size());
}

// A settings file in a folder of the test's own, with the process log captured.
class GateSettingsFirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes the framework skip the test body, so the tests need not
        // check the folder or the log capture again.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_log.isValid());
    }

    QString logText() const { return m_log.text(); }

    QTemporaryDir m_folder;
    KeelTest::CLogCapture m_log;
};

TEST_F(GateSettingsFirstStart, DrawsAPrivatePasswordOnceAndNeverLogsIt)
{
    // The file does not exist yet. The first kmsAccount() call has to create it, draw the password
    // and store it.
    const QString strPath = m_folder.filePath("UplinqGate.ini");
    const SKmsAccount first = CGateSettings::kmsAccount(strPath);
    EXPECT_EQ("admin", first.strUser);
    EXPECT_EQ(size_t(CGateSettings::kDrawnPasswordLength), first.strPassword.size());
    EXPECT_NE("gamp70981", first.strPassword);
    struct stat st
    { };
    // Reads the mode from the system itself. The mask 0777 drops the file type bits, so the value
    // is compared with plain 0600.
    ASSERT_EQ(0, ::stat(QFile::encodeName(strPath).constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    // Later starts read the same password; another installation draws its own.
    const SKmsAccount again = CGateSettings::kmsAccount(strPath);
    EXPECT_EQ(first.strPassword, again.strPassword);
    const SKmsAccount other = CGateSettings::kmsAccount(m_folder.filePath("Other.ini"));
    EXPECT_NE(first.strPassword, other.strPassword);
    // The notice is looked for first. Without it, the two checks for absent passwords would also
    // pass on a log that captured nothing.
    const QString strLog = logText();
    EXPECT_TRUE(strLog.contains(QStringLiteral("A new storage password was drawn"))) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains(QString::fromStdString(first.strPassword)));
    EXPECT_FALSE(strLog.contains(QString::fromStdString(other.strPassword)));
}

TEST_F(GateSettingsFirstStart, KeepsWhatAnOperatorSetAndDrawsOnlyAnEmptyPassword)
{
    // A password already set is kept as it is. An empty value and a missing key both lead to a
    // drawn one, and a missing user name becomes "admin".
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
        // Closing flushes the text to disk before kmsAccount() opens the same path.
        file.close();
        const SKmsAccount account = CGateSettings::kmsAccount(strPath);
        EXPECT_EQ(c.szUser, account.strUser) << c.szContent;
        if (c.szPassword) {
            EXPECT_EQ(c.szPassword, account.strPassword);
        } else {
            EXPECT_EQ(size_t(CGateSettings::kDrawnPasswordLength), account.strPassword.size()) << c.szContent;
            // Reading again gives the same password, so the drawn one was saved and not just
            // returned.
            EXPECT_EQ(account.strPassword, CGateSettings::kmsAccount(strPath).strPassword);
        }
        // The test created the file with default permissions. The mode must be narrowed to the
        // owner in the first case too, where no password is drawn.
        EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
                  QFile::permissions(strPath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    }
}

TEST(GateStorageCallback, WritesPlainNamesAndRefusesEverythingElse)
{
    QTemporaryDir programDir; // a folder of its own: parallel tests never share StorageFile
    ASSERT_TRUE(programDir.isValid());
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(programDir.path().toStdString()));
    const char data[] = "payload";
    int nUser = 0;
    const std::string strGood = uniqueName(".bin").toStdString();
    // Each refused row differs from the accepted first row in one argument, so a wrong result
    // points at the check concerned: the name, the data pointer, the length or the user pointer.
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
            // Only the first row gets here. The path handed back joins folder and name with two
            // slashes, and the comparison is byte for byte.
            const QByteArray expected = (storageFolder() + "//" + QString::fromStdString(strGood)).toUtf8();
            EXPECT_EQ(expected, QByteArray(szPath));
            EXPECT_EQ(QByteArray("payload"), readAll(QString::fromUtf8(szPath)));
            EXPECT_EQ(kOwnerFile, modeOf(QString::fromUtf8(szPath)));
            EXPECT_EQ(kOwnerFolder, modeOf(storageFolder()));
            QFile::remove(QString::fromUtf8(szPath));
        }
    }
    EXPECT_FALSE(QFile::exists(programFolder() + "escape.bin"));
    // A name whose path would not fit the 259 characters handed back is refused, not cut.
    char szPath[NET_USS_PATH_OUT_SIZE] = {};
    // 247 characters are within the usual limit of 255 for a file name, so the name alone is not
    // the obstacle. With the two slashes it makes 249, and a folder path of 11 or more characters
    // takes the whole beyond 259.
    const std::string strLong(255 - 8, 'n');
    EXPECT_EQ(0, pssStorageCallback(0, strLong.c_str(), data, 7, szPath, &nUser));
}
