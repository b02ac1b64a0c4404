/*
 * Reads and writes a terminal's capabilities, information and registration settings over a device
 * login. Reads go through readRecord(), which asks CDeviceLoginTable for raw bytes and copies them
 * into a fixed-layout record, and the caller then turns that record into strings and flags.
 * Writing runs the other way: toRecord() fills a record, whose bytes are sent as the request body.
 * Registration data holds passwords and keys, so it is requested sealed and its records are wiped
 * after use.
 */
#include "Datacourt/TermDevData.h"

#include "Datacourt/DatacourtError.h"

#include "CDeviceLoginTable.h"
#include "DcLog.h"
#include "TerminalCommands.h"

#include <Uplinqrecords/UplinqDeviceLoginRecords.h>

#include <openssl/crypto.h>

#include <cstring>

namespace Datacourt {

using uplinqwire::Bytes;
using uplinqwire::EDeviceOperation;

namespace {

// The answer is copied byte for byte, so Record must be a plain struct with the same layout as the
// device's answer. On failure the record keeps what the caller put in it.
template<class Record>
bool readRecord(long lHandle, EDeviceOperation eOperation, bool bSealed, Record& record)
{
    Bytes answer;
    if (!CDeviceLoginTable::instance().request(lHandle, eOperation, Bytes(), bSealed, answer))
        return false;
    // A shorter answer would make memcpy read past the buffer, and a longer one means another
    // layout. The bytes are wiped here too, since a refused answer can still hold secrets.
    if (answer.size() != sizeof(record)) {
        OPENSSL_cleanse(answer.data(), answer.size());
        return failWith(ErrDeviceAnswer, QStringLiteral("device login: answer of %1 bytes").arg(answer.size()));
    }
    std::memcpy(&record, answer.data(), sizeof(record));
    OPENSSL_cleanse(answer.data(), answer.size());
    return true;
}

// A field may fill its whole width with no terminator, so the search for one stops at nSize: eight
// characters in an 8-byte field come back as all eight.
std::string text(const char* pField, size_t nSize)
{
    return std::string(pField, strnlen(pField, nSize));
}

// The && chain stops at the first text that doesn't fit, and putFieldText() has then logged and
// set the error. The record is left half filled in that case, so a false result means it must not
// be sent.
bool toRecord(const TerminalRegister& settings, NET_UPLINQ_CMS_REGISTER& record)
{
    record.nServerPort = settings.nServerPort;
    record.byEnabled = settings.bEnabled ? 1 : 0;
    return putFieldText(record.szAddressType, sizeof(record.szAddressType), settings.strAddressType, "address type") &&
        putFieldText(record.szServerIPv4, sizeof(record.szServerIPv4), settings.strServerIpv4, "server address") &&
        putFieldText(record.szServerIPv6, sizeof(record.szServerIPv6), settings.strServerIpv6, "server address") &&
        putFieldText(record.szUserName, sizeof(record.szUserName), settings.strUserName, "user name") &&
        putFieldText(record.szServerPassword, sizeof(record.szServerPassword), settings.strServerPassword,
                     "server password") &&
        putFieldText(record.szTerminalName, sizeof(record.szTerminalName), settings.strTerminalName, "terminal name") &&
        putFieldText(record.szTerminalPassword, sizeof(record.szTerminalPassword), settings.strTerminalPassword,
                     "terminal password") &&
        putFieldText(record.szAuthCode, sizeof(record.szAuthCode), settings.strAuthCode, "authentication code") &&
        putFieldText(record.szUplinqKey, sizeof(record.szUplinqKey), settings.strUplinqKey, "uplink key");
}

void fromRecord(const NET_UPLINQ_CMS_REGISTER& record, TerminalRegister& settings)
{
    settings.strAddressType = text(record.szAddressType, sizeof(record.szAddressType));
    settings.strServerIpv4 = text(record.szServerIPv4, sizeof(record.szServerIPv4));
    settings.strServerIpv6 = text(record.szServerIPv6, sizeof(record.szServerIPv6));
    settings.nServerPort = record.nServerPort;
    settings.strUserName = text(record.szUserName, sizeof(record.szUserName));
    settings.strServerPassword = text(record.szServerPassword, sizeof(record.szServerPassword));
    settings.bEnabled = record.byEnabled != 0;
    settings.strTerminalName = text(record.szTerminalName, sizeof(record.szTerminalName));
    settings.strTerminalPassword = text(record.szTerminalPassword, sizeof(record.szTerminalPassword));
    settings.strAuthCode = text(record.szAuthCode, sizeof(record.szAuthCode));
    settings.strUplinqKey = text(record.szUplinqKey, sizeof(record.szUplinqKey));
}

} // namespace

bool TermDevData::getTerminalXMLInfoCap(long lLoginHandle, TerminalMajorCap& cap)
{
    NET_UPLINQ_TERMINAL_CAP record{};
    if (!readRecord(lLoginHandle, EDeviceOperation::Capability, false, record))
        return false;
    // Each capability is one bit: dwFlags 5 is 4 + 1, so general code and CMS registration are
    // supported and the Uplinq key is not.
    cap.bSupportGeneralCode = (record.dwFlags & 1u) != 0;
    cap.bSupportUplinqKey = (record.dwFlags & 2u) != 0;
    cap.bSupportCmsRegister = (record.dwFlags & 4u) != 0;
    return true;
}

bool TermDevData::getTerminalXMLInfo(long lLoginHandle, TerminalMajorInfo& info)
{
    NET_UPLINQ_TERMINAL_INFO record{};
    if (!readRecord(lLoginHandle, EDeviceOperation::Information, false, record))
        return false;
    info.strDeviceName = text(record.szDeviceName, sizeof(record.szDeviceName));
    info.strDeviceId = text(record.szDeviceID, sizeof(record.szDeviceID));
    info.strSerialNo = text(record.szSerialNo, sizeof(record.szSerialNo));
    info.strModel = text(record.szModel, sizeof(record.szModel));
    info.strSoftwareVersion = text(record.szSoftwareVersion, sizeof(record.szSoftwareVersion));
    return true;
}

// The result is kept in bSent rather than returned early, so the final wipe of the record runs on
// every path, including a text that didn't fit.
bool TermDevData::SetCMSRegisterXMLConfig(long lLoginHandle, const TerminalRegister& settings)
{
    NET_UPLINQ_CMS_REGISTER record{};
    bool bSent = false;
    if (toRecord(settings, record)) {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        // This is a second copy of the passwords, which is why it gets its own wipe after the
        // request.
        Bytes body(p, p + sizeof(record));
        Bytes answer;
        bSent =
            CDeviceLoginTable::instance().request(lLoginHandle, EDeviceOperation::SetRegistration, body, true, answer);
        // OPENSSL_cleanse rather than memset, because a compiler may drop a memset on memory that
        // isn't read again.
        OPENSSL_cleanse(body.data(), body.size());
    }
    OPENSSL_cleanse(&record, sizeof(record));
    return bSent;
}

// settings is filled only after a complete read; on failure it keeps its earlier values.
bool TermDevData::GetCMSRegisterXMLConfig(long lLoginHandle, TerminalRegister& settings)
{
    NET_UPLINQ_CMS_REGISTER record{};
    const bool bRead = readRecord(lLoginHandle, EDeviceOperation::GetRegistration, true, record);
    if (bRead)
        fromRecord(record, settings);
    OPENSSL_cleanse(&record, sizeof(record));
    return bRead;
}

} // namespace Datacourt
