/*
 * Gives each test a gate environment of its own and lets it observe the gate from outside, through
 * the kernel's socket tables, simulated terminals and requests to the storage port. SetUp only
 * prepares folder, ports and callbacks; the test itself calls init and startListen. The helpers
 * take their ports from m_param, so they do not follow a test that listens with a changed copy.
 */
#include "CGateFixture.h"

#include <Uplinqstore/NetUssInterface.h>
#include <Keel/Error.h>
#include <Keel/FileUtil.h>
#include <TestPorts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>

#include <set>

#include <curl/curl.h>

void CGateFixture::SetUp()
{
    ASSERT_TRUE(m_programFolder.isValid());
    const std::string strFolder = m_programFolder.path().toStdString();
    // Has to come before init, since the log and storage folders are derived from this folder.
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(strFolder));
    ASSERT_NE(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strFolder.c_str())));
    // An error left by an earlier test in the same process would otherwise be readable here.
    Keel::Error::ClearLastError();
    m_param.ip = "127.0.0.1";
    m_param.cmsPort = vlmtest::freeLoopbackPort();
    m_param.pssPort = vlmtest::freeLoopbackPort();
    m_param.alarmPort = vlmtest::freeLoopbackPort();
    m_param.cmsCallback = &CGateHost::deviceEvent;
    m_param.alarmCallback = &CGateHost::alarm;
    // The pointer travels as a long and the alarm wrapper casts it back, which needs a long as
    // wide as a pointer, as on 64-bit Linux.
    m_param.userData = reinterpret_cast<long>(&m_host);
}

void CGateFixture::TearDown()
{
    // The terminals go first, so that none of them is still in use while the gate shuts down.
    m_vecTerminals.clear();
    // The result is ignored: stopListen answers false when the test has already stopped the
    // listeners or never started them.
    uplinqgate::stopListen();
    EXPECT_TRUE(uplinqgate::unInit());
}

// Joins two views by inode: the sockets among this process's descriptors, and the listening rows
// of the system-wide tables. A row counts only if its inode is one of ours.
bool CGateFixture::isListening(int nPort)
{
    // The socket inodes this process holds.
    std::set<QString> ownSockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString strName = QFileInfo(fd.symLinkTarget()).fileName();
        // The link reads like "socket:[12345]". The prefix has 8 characters, and of the 14 in
        // total mid takes 14 - 9 = 5, leaving "12345" without the bracket.
        if (strName.startsWith(QLatin1String("socket:[")))
            ownSockets.insert(strName.mid(8, strName.size() - 9));
    }
    // Rows of /proc/net/tcp{,6}: "sl local_address rem_address st ... inode ...",
    // the local port in hex after the colon, state 0A for listening.
    for (const char* szTable : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile table(QString::fromLatin1(szTable));
        if (!table.open(QIODevice::ReadOnly))
            continue;
        table.readLine(); // header
        while (!table.atEnd()) {
            const QStringList fields = QString::fromLatin1(table.readLine()).simplified().split(QLatin1Char(' '));
            // The inode is the tenth column, index 9, so shorter rows are skipped before it is
            // read.
            if (fields.size() < 10 || fields[3] != QLatin1String("0A"))
                continue;
            bool bOk = false;
            // A local address such as "0100007F:1F90" gives 1F90, which is port 8080.
            const int nLocalPort = fields[1].section(QLatin1Char(':'), -1).toInt(&bOk, 16);
            if (bOk && nLocalPort == nPort && ownSockets.count(fields[9]) != 0)
                return true;
        }
    }
    return false;
}

termsim::CTerminal& CGateFixture::makeTerminal(const std::string& strDeviceId, int nHost)
{
    termsim::STerminalConfig config;
    config.strName = strDeviceId;
    config.strDeviceId = strDeviceId;
    config.strKey = CGateHost::kKey;
    config.strLocalIp = "127.0.0." + std::to_string(nHost);
    config.nCmsPort = static_cast<uint16_t>(m_param.cmsPort);
    config.nAlarmPort = static_cast<uint16_t>(m_param.alarmPort);
    config.strSerial = "SN" + std::to_string(100000 + nHost);
    for (size_t i = 0; i < config.sessionKey.size(); ++i)
        config.sessionKey[i] = static_cast<uint8_t>(nHost + i + 1);
    m_vecTerminals.push_back(std::make_unique<termsim::CTerminal>(config));
    return *m_vecTerminals.back();
}

namespace {

size_t appendBody(char* pData, size_t nSize, size_t nCount, void* pUser)
{
    // libcurl may deliver a body in several pieces, hence the append. Returning a count other than
    // the one received would abort the transfer.
    static_cast<std::string*>(pUser)->append(pData, nSize * nCount);
    return nSize * nCount;
}

} // namespace

// Sends a GET, or a multipart POST with one part named "file" when a file name is given. The
// answer is 0 if the transfer failed, for instance after the 20-second limit. strBody is appended
// to, so pass it empty.
long CGateFixture::httpRequest(const std::string& strUrl, std::string& strBody, const std::string& strFileName,
                               const std::string& strFileData)
{
    CURL* pCurl = curl_easy_init();
    const std::string strFull = "http://127.0.0.1:" + std::to_string(m_param.pssPort) + strUrl;
    curl_easy_setopt(pCurl, CURLOPT_URL, strFull.c_str());
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strBody);
    curl_mime* pMime = nullptr;
    if (!strFileName.empty()) {
        pMime = curl_mime_init(pCurl);
        curl_mimepart* pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "file");
        curl_mime_data(pPart, strFileData.data(), strFileData.size());
        curl_mime_filename(pPart, strFileName.c_str());
        curl_easy_setopt(pCurl, CURLOPT_MIMEPOST, pMime);
    }
    long nStatus = 0;
    if (curl_easy_perform(pCurl) == CURLE_OK)
        curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nStatus);
    // Still null for a plain GET, which curl_mime_free accepts.
    curl_mime_free(pMime);
    curl_easy_cleanup(pCurl);
    return nStatus;
}

std::string CGateFixture::rawRequest(const std::string& strRequest)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_param.pssPort));
    if (!socket.waitForConnected(5000))
        return std::string();
    socket.write(strRequest.data(), static_cast<qint64>(strRequest.size()));
    std::string strAnswer;
    // Reads until the listener closes the connection or sends nothing for 20 seconds, so a request
    // that leaves the connection open costs that wait.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        strAnswer += socket.readAll().toStdString();
    // Bytes that came in together with the close are still buffered after the loop has ended.
    strAnswer += socket.readAll().toStdString();
    return strAnswer;
}
