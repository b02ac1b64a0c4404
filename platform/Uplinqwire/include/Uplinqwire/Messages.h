// Payloads of the uplink frames: one encoder and one checking decoder per
// frame that carries data. Decoders refuse any payload whose lengths or
// texts do not match exactly; they never read outside the payload.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Frame.h>

#include <Uplinqrecords/UplinqRecords.h>

#include <string>
#include <vector>

namespace uplinqwire {

using Bytes = std::vector<uint8_t>;

// XML request methods on the wire.
enum class EXmlMethod : uint32_t
{
    Post = 0,
    Delete = 1,
    Put = 2,
    Get = 3,
    Transfer = 4 // pass-through request
};

// Result codes carried by Refused, SessionKeyAck, XmlAnswer and CommandAnswer.
enum EResultCode : uint32_t
{
    kResultOk = 0,
    kResultBadProof = 1,      // the proof did not match the key
    kResultUnknownDevice = 2, // no key for this device
    kResultRejected = 3,      // the host refused
    kResultUnsupported = 4,   // the terminal does not know the request
    kResultBusy = 5
};

struct SHello
{
    NET_UPLINQ_DEV_REG_INFO reg{};
    Nonce clientNonce{};
};

struct SAuthReply
{
    Digest proof{};
    SessionKey maskedKey{};
};

struct SXmlRequest
{
    EXmlMethod eMethod = EXmlMethod::Get;
    std::string strUrl;
    std::string strBody;
};

struct SXmlAnswer
{
    uint32_t nResult = kResultOk;
    std::string strText;
};

struct SCommand
{
    uint32_t nCommand = 0;
    Bytes record;
};

struct SCommandAnswer
{
    uint32_t nResult = kResultOk;
    Bytes record;
};

struct SAlarmHello
{
    char szDeviceId[kDeviceIdSize] = {};
    Nonce clientNonce{};
};

struct SAlarm
{
    uint32_t nType = 0;
    uint8_t nDataKind = 0;
    std::string strText;
    std::string strSecond;
    std::string strThird;
};

// True when a fixed text field holds a terminator.
bool terminated(const char* pField, size_t nSize);
// Copies a text into a fixed field with its terminator; false when it does not fit.
bool putText(char* pField, size_t nSize, const std::string& strText);

Bytes encodeHello(const SHello& hello);
bool decodeHello(const Bytes& payload, SHello& hello);
Bytes encodeNonce(const Nonce& nonce);
bool decodeNonce(const Bytes& payload, Nonce& nonce);
Bytes encodeAuthReply(const SAuthReply& reply);
bool decodeAuthReply(const Bytes& payload, SAuthReply& reply);
Bytes encodeRegAnswer(const NET_UPLINQ_DEV_REG_ANSWER& answer);
bool decodeRegAnswer(const Bytes& payload, NET_UPLINQ_DEV_REG_ANSWER& answer);
Bytes encodeU32(uint32_t nValue);
bool decodeU32(const Bytes& payload, uint32_t& nValue);
Bytes encodeSessionKey(const SessionKey& key);
bool decodeSessionKey(const Bytes& payload, SessionKey& key);
Bytes encodeAddressField(const std::string& strAddress); // empty when it does not fit
bool decodeAddressField(const Bytes& payload, std::string& strAddress);
bool decodeAddressAnswer(const Bytes& payload, std::string& strText); // no NUL inside
Bytes encodeXmlRequest(const SXmlRequest& request);
bool decodeXmlRequest(const Bytes& payload, SXmlRequest& request);
Bytes encodeXmlAnswer(const SXmlAnswer& answer);
bool decodeXmlAnswer(const Bytes& payload, SXmlAnswer& answer);
Bytes encodeCommand(const SCommand& command);
bool decodeCommand(const Bytes& payload, SCommand& command);
Bytes encodeCommandAnswer(const SCommandAnswer& answer);
bool decodeCommandAnswer(const Bytes& payload, SCommandAnswer& answer);
Bytes encodeAlarmHello(const SAlarmHello& hello);
bool decodeAlarmHello(const Bytes& payload, SAlarmHello& hello);
Bytes encodeDigest(const Digest& digest);
bool decodeDigest(const Bytes& payload, Digest& digest);
Bytes encodeAlarm(const SAlarm& alarm);
bool decodeAlarm(const Bytes& payload, SAlarm& alarm);

} // namespace uplinqwire
