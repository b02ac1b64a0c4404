#include "KnownTerminalsFile.h"

#include "MacAddress.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace uplinqwire;

namespace Lanprobe {

namespace {

// How the header this client writes begins, in every version: written anew, never kept as a comment.
const char* const kHeaderStart = "# Lanprobe known terminals:";
const char* const kHeader = "# Lanprobe known terminals: serial, address:port its commands go to (where this "
                            "client activated or changed it, or the operator picked since), 1, that address, "
                            "client, and the MACs its targets said, the latest first, separated by ','"
                            " (when known). Written by the client.\n";
constexpr size_t kSerialWidth = 48; // the record's field, terminator included
// The UTF-8 byte order mark an editor may put at the start of the file (a
// file joined from several, at the start of a line).
const char* const kByteOrderMark = "\xEF\xBB\xBF";

// Where a line's text begins: after a byte order mark, which is no part of it.
size_t textStart(const std::string& strLine)
{
    return strLine.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
}

// A comment line, kept with its bytes as they are (its mark too).
bool isComment(const std::string& strLine)
{
    const size_t nStart = textStart(strLine);
    return strLine.size() > nStart && strLine[nStart] == '#';
}

bool safeByte(unsigned char c)
{
    return c > 0x20 && c < 0x7F && c != '%';
}

std::string escape(const std::string& strText)
{
    std::string strOut;
    for (const unsigned char c : strText) {
        if (safeByte(c)) {
            strOut += static_cast<char>(c);
        } else {
            char szHex[4];
            std::snprintf(szHex, sizeof(szHex), "%%%02X", c);
            strOut += szHex;
        }
    }
    return strOut;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescape(const std::string& strText, std::string& strOut)
{
    strOut.clear();
    for (size_t n = 0; n < strText.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(strText[n]);
        if (c != '%') {
            if (!safeByte(c))
                return false;
            strOut += static_cast<char>(c);
            continue;
        }
        const int nHigh = n + 2 < strText.size() ? hexDigit(strText[n + 1]) : -1;
        const int nLow = nHigh >= 0 ? hexDigit(strText[n + 2]) : -1;
        if (nLow < 0 || (nHigh == 0 && nLow == 0))
            return false;
        strOut += static_cast<char>(nHigh * 16 + nLow);
        n += 2;
    }
    return !strOut.empty() && strOut.size() < kSerialWidth;
}

bool readPort(const std::string& strText, uint16_t& nPort)
{
    if (strText.empty() || strText.size() > 5 || strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long nValue = std::stoul(strText);
    if (nValue == 0 || nValue > 65535)
        return false;
    nPort = static_cast<uint16_t>(nValue);
    return true;
}

bool readAddress(const std::string& strText, uint32_t& nAddress)
{
    // Dotted digits only: inet_pton reads nothing else, but no space or sign reaches it.
    return strText.size() <= 15 && strText.find_first_not_of("0123456789.") == std::string::npos &&
        parseIpv4(strText, nAddress);
}

// The sixth field: 1 to kMaxKnownMacs MACs of the file's form separated by ','.
bool readMacs(const std::string& strField, std::vector<std::string>& macs)
{
    std::vector<std::string> read;
    size_t nStart = 0;
    while (read.size() <= kMaxKnownMacs) {
        const size_t nEnd = strField.find(',', nStart);
        read.push_back(strField.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (!isFileMac(read.back()))
            return false;
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    if (read.size() > kMaxKnownMacs)
        return false;
    macs = mergeMacs(read, {});
    return true;
}

// One line: five fields (earlier versions) or six (the MACs last), each
// separated by one space. bByClient false: a claim an earlier version wrote ("word").
bool readLine(const std::string& strLine, SKnownTerminal& terminal, bool& bByClient)
{
    std::vector<std::string> fields;
    size_t nStart = 0;
    while (fields.size() < 7) {
        const size_t nEnd = strLine.find(' ', nStart);
        fields.push_back(strLine.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    if ((fields.size() != 5 && fields.size() != 6) || !unescape(fields[0], terminal.strSerial))
        return false;
    const size_t nColon = fields[1].find(':');
    if (nColon == std::string::npos || !readAddress(fields[1].substr(0, nColon), terminal.endpoint.nAddress) ||
        !readPort(fields[1].substr(nColon + 1), terminal.endpoint.nPort))
        return false;
    uint32_t nActivatedAddress = 0;
    if ((fields[2] != "0" && fields[2] != "1") || !readAddress(fields[3], nActivatedAddress))
        return false;
    if (fields[4] != "client" && fields[4] != "word")
        return false;
    bByClient = fields[4] == "client";
    terminal.macs.clear();
    return fields.size() == 5 || readMacs(fields[5], terminal.macs);
}

std::string addressText(uint32_t nAddress)
{
    SEndpoint endpoint;
    endpoint.nAddress = nAddress;
    return endpoint.ip();
}

// At most nLimit + 1 bytes of a regular file; false when it cannot be read.
bool readBounded(const std::string& strPath, size_t nLimit, std::string& strData, bool& bMissing, std::string& strError)
{
    bMissing = false;
    const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (nFd < 0) {
        bMissing = errno == ENOENT;
        strError = std::strerror(errno);
        return false;
    }
    struct stat status;
    if (::fstat(nFd, &status) != 0 || !S_ISREG(status.st_mode)) {
        strError = "not a regular file";
        ::close(nFd);
        return false;
    }
    strData.resize(nLimit + 1);
    size_t nRead = 0;
    while (nRead < strData.size()) {
        const ssize_t n = ::read(nFd, &strData[nRead], strData.size() - nRead);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            strError = std::strerror(errno);
            ::close(nFd);
            return false;
        }
        if (n == 0)
            break;
        nRead += static_cast<size_t>(n);
    }
    ::close(nFd);
    strData.resize(nRead);
    return true;
}

} // namespace

std::vector<std::string> mergeMacs(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    std::vector<std::string> merged;
    for (const std::vector<std::string>* pMacs : {&first, &second})
        for (const std::string& strMac : *pMacs)
            if (merged.size() < kMaxKnownMacs &&
                std::none_of(merged.begin(), merged.end(),
                             [&strMac](const std::string& strHad) { return sameMac(strHad, strMac); }))
                merged.push_back(strMac);
    return merged;
}

bool isFileMac(const std::string& strMac)
{
    constexpr size_t kLength = 17; // "02-4C-00-00-00-01"
    if (strMac.size() != kLength || (strMac[2] != '-' && strMac[2] != ':'))
        return false;
    for (size_t n = 0; n < kLength; ++n) {
        const bool bSeparator = n % 3 == 2;
        if (bSeparator ? strMac[n] != strMac[2] : !std::isxdigit(static_cast<unsigned char>(strMac[n])))
            return false;
    }
    return true;
}

std::vector<SKnownTerminal> readKnownTerminals(const std::string& strPath, size_t nMax, CWireLog& log,
                                               SKeptLines* pKept)
{
    std::vector<SKnownTerminal> terminals;
    std::string strData;
    std::string strError;
    bool bMissing = false;
    if (!readBounded(strPath, kMaxKnownFileBytes, strData, bMissing, strError)) {
        if (!bMissing)
            log.write(kLogError, "known terminals %s not read: %s", strPath.c_str(), strError.c_str());
        return terminals;
    }
    if (strData.size() > kMaxKnownFileBytes) {
        log.write(kLogWarning, "known terminals %s is larger than %zu bytes: only its first %zu bytes read",
                  strPath.c_str(), kMaxKnownFileBytes, kMaxKnownFileBytes);
        strData.resize(kMaxKnownFileBytes);
        strData.resize(strData.rfind('\n') == std::string::npos ? 0 : strData.rfind('\n') + 1);
    }
    std::set<std::string> serials;
    size_t nSkipped = 0;
    size_t nClaims = 0;
    size_t nOver = 0;
    size_t nLine = 0;
    size_t nFirstSkipped = 0;
    // The comments read since the last other line go where that next line
    // goes: before its entry, or with the lines that do not read.
    SKeptLines kept;
    std::vector<std::string> comments;
    bool bOtherSeen = false; // a line other than a comment
    const auto keepComments = [&](std::vector<std::string>& to) {
        to.insert(to.end(), comments.begin(), comments.end());
        comments.clear();
    };
    std::istringstream lines(strData);
    for (std::string strLine; std::getline(lines, strLine);) {
        ++nLine;
        const size_t nStart = textStart(strLine);
        if (strLine.size() == nStart)
            continue;
        if (isComment(strLine)) {
            if (strLine.compare(nStart, std::strlen(kHeaderStart), kHeaderStart) != 0)
                comments.push_back(strLine);
            continue;
        }
        const bool bFirst = !bOtherSeen;
        bOtherSeen = true;
        std::vector<std::string>& others = bFirst ? kept.top : kept.after;
        SKnownTerminal terminal;
        bool bByClient = false;
        const bool bRead = readLine(strLine.substr(nStart), terminal, bByClient);
        if (!bRead) {
            keepComments(others);
            kept.after.push_back(strLine);
        }
        if (!bRead || !serials.insert(terminal.strSerial).second) {
            keepComments(others);
            if (nSkipped++ == 0)
                nFirstSkipped = nLine;
            continue;
        }
        if (!bByClient || terminals.size() >= nMax) {
            keepComments(others);
            ++(bByClient ? nOver : nClaims);
            continue;
        }
        keepComments(bFirst ? kept.top : kept.before[terminal.strSerial]);
        terminals.push_back(terminal);
    }
    keepComments(bOtherSeen ? kept.after : kept.top);
    if (pKept)
        *pKept = std::move(kept);
    if (nSkipped)
        log.write(kLogWarning, "known terminals %s: %zu lines malformed or repeated, skipped (the first: line %zu)",
                  strPath.c_str(), nSkipped, nFirstSkipped);
    if (nClaims)
        log.write(kLogWarning, "known terminals %s: %zu lines of serials that only said they are activated, dropped",
                  strPath.c_str(), nClaims);
    if (nOver)
        log.write(kLogWarning, "known terminals %s: %zu entries beyond the %zu kept, ignored", strPath.c_str(), nOver,
                  nMax);
    log.write(kLogInfo, "known terminals %s: %zu read", strPath.c_str(), terminals.size());
    return terminals;
}

namespace {

// How long a writer waits for another's lock while the holder writes
// nothing: a write takes milliseconds, so a holder that stays that long
// without replacing the file is stuck (or hostile) and the write fails
// instead. Another client writing the file time after time is busy, not
// stuck: each file it writes starts the wait anew, up to kLockWaitBusy.
constexpr std::chrono::milliseconds kLockWait(2000);
constexpr std::chrono::milliseconds kLockWaitBusy(30000);
constexpr std::chrono::milliseconds kLockRetry(5);

// What tells one written file from the next: each write puts a new file in
// place (replaceFile), so its inode or its time changes.
struct SFileMark
{
    ino_t nInode = 0;
    timespec changed{};

    static SFileMark of(const std::string& strPath)
    {
        SFileMark mark;
        struct stat status;
        if (::stat(strPath.c_str(), &status) == 0) {
            mark.nInode = status.st_ino;
            mark.changed = status.st_ctim;
        }
        return mark;
    }
    bool operator!=(const SFileMark& other) const
    {
        return nInode != other.nInode || changed.tv_sec != other.changed.tv_sec ||
            changed.tv_nsec != other.changed.tv_nsec;
    }
};

// The lock file beside the known terminals' file, held exclusively; -1
// when it cannot be had within the waits above. Its holders are writers of
// this file only, each for one bounded read, merge and write.
int lockFile(const std::string& strPath, CWireLog& log)
{
    const std::string strLock = strPath + ".lock";
    const int nFd = ::open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (nFd < 0) {
        log.write(kLogError, "known terminals %s not written: its lock %s: %s", strPath.c_str(), strLock.c_str(),
                  std::strerror(errno));
        return -1;
    }
    struct stat status;
    if (::fstat(nFd, &status) != 0 || !S_ISREG(status.st_mode)) {
        log.write(kLogError, "known terminals %s not written: its lock %s is not a regular file", strPath.c_str(),
                  strLock.c_str());
        ::close(nFd);
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    auto deadline = start + kLockWait;
    SFileMark mark = SFileMark::of(strPath);
    int nError = 0;
    while (::flock(nFd, LOCK_EX | LOCK_NB) != 0) {
        nError = errno;
        if (nError != EWOULDBLOCK && nError != EINTR)
            break;
        const auto now = std::chrono::steady_clock::now();
        const SFileMark latest = SFileMark::of(strPath);
        if (latest != mark) {
            mark = latest;
            deadline = std::min(now + kLockWait, start + kLockWaitBusy);
        }
        if (now >= deadline)
            break;
        std::this_thread::sleep_for(kLockRetry);
        nError = 0;
    }
    if (nError != 0) {
        if (nError == EWOULDBLOCK || nError == EINTR)
            log.write(kLogError,
                      "known terminals %s not written: its lock is held by another process that wrote nothing for "
                      "%lld ms or kept it for %lld ms",
                      strPath.c_str(), static_cast<long long>(kLockWait.count()),
                      static_cast<long long>(kLockWaitBusy.count()));
        else
            log.write(kLogError, "known terminals %s not written: its lock: %s", strPath.c_str(),
                      std::strerror(nError));
        ::close(nFd);
        return -1;
    }
    return nFd;
}

// Writes the data to a new file of mode 0600 that then replaces the file.
bool replaceFile(const std::string& strPath, const std::string& strData, CWireLog& log)
{
    std::string strTemporary = strPath + ".XXXXXX";
    const int nFd = ::mkostemp(&strTemporary[0], O_CLOEXEC);
    if (nFd < 0) {
        log.write(kLogError, "known terminals %s not written: %s", strPath.c_str(), std::strerror(errno));
        return false;
    }
    bool bWritten = ::fchmod(nFd, S_IRUSR | S_IWUSR) == 0;
    for (size_t nDone = 0; bWritten && nDone < strData.size();) {
        const ssize_t n = ::write(nFd, strData.data() + nDone, strData.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        bWritten = n > 0;
        nDone += n > 0 ? static_cast<size_t>(n) : 0;
    }
    bWritten = bWritten && ::fsync(nFd) == 0;
    const int nError = errno;
    bWritten = ::close(nFd) == 0 && bWritten;
    if (!bWritten || ::rename(strTemporary.c_str(), strPath.c_str()) != 0) {
        log.write(kLogError, "known terminals %s not written: %s", strPath.c_str(),
                  std::strerror(bWritten ? errno : nError));
        ::unlink(strTemporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool writeKnownTerminals(const std::string& strPath, const std::vector<SKnownTerminal>& terminals, CWireLog& log,
                         std::vector<SKnownTerminal>* pMerged)
{
    const int nLock = lockFile(strPath, log);
    if (nLock < 0)
        return false;
    std::map<std::string, SKnownTerminal> merged;
    SKeptLines kept;
    for (const SKnownTerminal& terminal : readKnownTerminals(strPath, kMaxKnownTerminals, log, &kept))
        merged[terminal.strSerial] = terminal;
    size_t nLeftOut = 0;
    for (const SKnownTerminal& terminal : terminals) {
        const auto it = merged.find(terminal.strSerial);
        if (it != merged.end()) {
            // Another client may have heard MACs of the serial that this one did not.
            const std::vector<std::string> macs = mergeMacs(terminal.macs, it->second.macs);
            if (!terminal.bMacsOnly)
                it->second = terminal;
            it->second.macs = macs;
        } else if (merged.size() < kMaxKnownTerminals) {
            merged[terminal.strSerial] = terminal;
            merged[terminal.strSerial].bMacsOnly = false;
        } else {
            ++nLeftOut;
        }
    }
    if (nLeftOut)
        log.write(kLogWarning, "known terminals %s: %zu new entries left out, the file holds %zu already",
                  strPath.c_str(), nLeftOut, kMaxKnownTerminals);
    std::vector<std::string> entryLines; // in the order of merged
    size_t nBytes = std::strlen(kHeader);
    for (auto& entry : merged) {
        const SEndpoint& endpoint = entry.second.endpoint;
        // A MAC the file cannot keep is unknown after a restart until the target says it again.
        std::vector<std::string>& macs = entry.second.macs;
        const auto itKept = std::stable_partition(macs.begin(), macs.end(), isFileMac);
        if (itKept != macs.end()) {
            log.write(kLogWarning, "known terminals %s: %s said a MAC the file does not keep, written without it",
                      strPath.c_str(), entry.first.c_str());
            macs.erase(itKept, macs.end());
        }
        std::string strMacs;
        for (const std::string& strMac : macs)
            strMacs += (strMacs.empty() ? " " : ",") + strMac;
        entryLines.push_back(escape(entry.first) + ' ' + endpoint.text() + " 1 " + addressText(endpoint.nAddress) +
                             " client" + strMacs + "\n");
        nBytes += entryLines.back().size();
    }
    // The operator's comments, and what this version cannot read (another
    // version's, or the operator's to mend), stay as they were as far as the
    // file's bound allows: the entries take their room first.
    size_t nUnreadKept = 0;
    size_t nUnreadLeftOut = 0;
    size_t nCommentsKept = 0;
    size_t nCommentsLeftOut = 0;
    std::string strData = kHeader;
    const auto keep = [&](const std::vector<std::string>& lines) {
        for (const std::string& strLine : lines) {
            const bool bComment = isComment(strLine);
            if (nBytes + strLine.size() + 1 <= kMaxKnownFileBytes) {
                strData += strLine + '\n';
                nBytes += strLine.size() + 1;
                ++(bComment ? nCommentsKept : nUnreadKept);
            } else {
                ++(bComment ? nCommentsLeftOut : nUnreadLeftOut);
            }
        }
    };
    keep(kept.top);
    size_t nEntry = 0;
    for (const auto& entry : merged) {
        const auto itBefore = kept.before.find(entry.first);
        if (itBefore != kept.before.end())
            keep(itBefore->second);
        strData += entryLines[nEntry++];
    }
    keep(kept.after);
    if (nUnreadKept + nUnreadLeftOut + nCommentsKept + nCommentsLeftOut)
        log.write(kLogWarning,
                  "known terminals %s: %zu lines that do not read kept as they were, %zu left out; %zu comment lines "
                  "kept, %zu left out",
                  strPath.c_str(), nUnreadKept, nUnreadLeftOut, nCommentsKept, nCommentsLeftOut);
    const bool bWritten = replaceFile(strPath, strData, log);
    ::close(nLock); // ends the lock
    if (bWritten && pMerged) {
        pMerged->clear();
        for (const auto& entry : merged)
            pMerged->push_back(entry.second);
    }
    return bWritten;
}

} // namespace Lanprobe
