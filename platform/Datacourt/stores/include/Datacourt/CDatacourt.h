#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Datacourt {

// One IPv4 address of a network card, as the address source reports it.
struct DATACOURT_EXPORT LocalAddress
{
    QString strAddress; // dotted form
    int nCardIndex = 0; // the card's interface index
    bool bLoopback = false;
};

// Process-wide helpers of the data library: where its files live, the
// computer's local addresses, and small number generators. Thread-safe.
//
// Files: the program folder is Keel's program folder (the executable's
// folder unless the program set another) unless a caller
// sets another one with setProgramFolder (tests use a temporary folder).
// Databases are "<program folder>/db/<name>.db"; Setup.xml lies in the
// program folder itself.
class DATACOURT_EXPORT CDatacourt
{
public:
    static void setProgramFolder(const QString& strFolder);
    // Ends with a separator.
    static QString programFolder();
    static QString databaseFolder();
    // Full path of the database file of one database name ("Velmo", ...).
    static QString databasePath(const std::string& strName);

    // Keys: this computer's IPv4 addresses in dotted form (QMap keeps them
    // ordered by text); value: the network card's index. Loopback
    // addresses are listed only when there is no other IPv4 address.
    static void getLocalIp(QMap<QString, int>& mapOut);
    // Replaces the system's address list (getifaddrs); an empty function
    // restores it. For tests.
    using AddressSource = std::function<std::vector<LocalAddress>()>;
    static void setLocalAddressSource(AddressSource source);

    // A uniformly drawn number in 0..nUpper-1 (0 when nUpper < 1).
    static int generateRandomIndex(int nUpper);
    // A sequence number from the clock (Keel's wall clock, milliseconds
    // since 1970), strictly increasing within a run even when called faster
    // than the clock ticks.
    static long getSequeceByTime();
    // The sequence number a terminal command record carries for a sequence
    // from the clock: its low 32 bits. Records send these bits in their
    // signed field as they are, and a terminal's report names its release
    // by the same 32 bits, so senders and matchers all go through here.
    static uint32_t recordSequence(long lSequence);
};

} // namespace Datacourt
