/*
 * Process-wide helpers for folders, local IPv4 addresses, random indexes and clock-based sequence
 * numbers. The program folder and the address source can be replaced at run time; both are file
 * statics under one mutex, and the database paths are built from the folder in force at the time
 * of the call.
 */
#include "Datacourt/CDatacourt.h"

#include <Keel/FileUtil.h>
#include <Keel/WallClock.h>

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace Datacourt {

namespace {

QMutex g_mutex;
QString g_strProgramFolder;
CDatacourt::AddressSource g_addressSource;

QString withSeparator(QString strFolder)
{
    strFolder = QDir::fromNativeSeparators(strFolder);
    if (!strFolder.endsWith(QLatin1Char('/')))
        strFolder += QLatin1Char('/');
    return strFolder;
}

// Lists the IPv4 addresses of the interfaces that are up. An entry may have no address at all, so
// ifa_addr is tested before its family is read.
std::vector<LocalAddress> systemAddresses()
{
    std::vector<LocalAddress> addresses;
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return addresses;
    for (ifaddrs* p = pList; p; p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_UP))
            continue;
        char szText[INET_ADDRSTRLEN] = {};
        const auto* pIn = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
        if (!inet_ntop(AF_INET, &pIn->sin_addr, szText, sizeof(szText)))
            continue;
        LocalAddress address;
        address.strAddress = QString::fromLatin1(szText);
        address.nCardIndex = static_cast<int>(if_nametoindex(p->ifa_name));
        address.bLoopback = (p->ifa_flags & IFF_LOOPBACK) || (ntohl(pIn->sin_addr.s_addr) >> 24) == 127;
        addresses.push_back(address);
    }
    freeifaddrs(pList);
    return addresses;
}

} // namespace

// An empty folder removes the override, and programFolder() then falls back to the executable's
// folder.
void CDatacourt::setProgramFolder(const QString& strFolder)
{
    QMutexLocker locker(&g_mutex);
    g_strProgramFolder = strFolder.isEmpty() ? QString() : withSeparator(strFolder);
}

QString CDatacourt::programFolder()
{
    QMutexLocker locker(&g_mutex);
    if (g_strProgramFolder.isEmpty())
        return QString::fromStdString(Keel::FileUtil::GetCurExeDir());
    return g_strProgramFolder;
}

QString CDatacourt::databaseFolder()
{
    return programFolder() + QStringLiteral("db/");
}

QString CDatacourt::databasePath(const std::string& strName)
{
    return databaseFolder() + QString::fromStdString(strName) + QStringLiteral(".db");
}

void CDatacourt::setLocalAddressSource(AddressSource source)
{
    QMutexLocker locker(&g_mutex);
    g_addressSource = std::move(source);
}

void CDatacourt::getLocalIp(QMap<QString, int>& mapOut)
{
    // Copied under the lock but called without it, so a source may itself use programFolder()
    // without a deadlock.
    AddressSource source;
    {
        QMutexLocker locker(&g_mutex);
        source = g_addressSource;
    }
    const std::vector<LocalAddress> addresses = source ? source() : systemAddresses();
    mapOut.clear();
    QMap<QString, int> loopbacks;
    for (const LocalAddress& address : addresses)
        (address.bLoopback ? loopbacks : mapOut).insert(address.strAddress, address.nCardIndex);
    // Loopback addresses are reported only when there is nothing else.
    if (mapOut.isEmpty())
        mapOut = loopbacks;
}

// The upper bound is excluded: 5 gives 0 to 4. Zero or a negative bound gives 0.
int CDatacourt::generateRandomIndex(int nUpper)
{
    if (nUpper < 1)
        return 0;
    return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(nUpper)));
}

long CDatacourt::getSequeceByTime()
{
    static_assert(sizeof(long) >= sizeof(int64_t), "a clock sequence needs 64 bits");
    return static_cast<long>(Keel::nextClockSequence());
}

// Keeps the low 32 bits, so 0x100000005 becomes 5 and values 2^32 apart become equal.
uint32_t CDatacourt::recordSequence(long lSequence)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(lSequence) & 0xFFFFFFFFu);
}

} // namespace Datacourt
