// The plain C interface of Lanprobe: argument checks, the calling thread's
// last error, and the operations on found devices.
#include "CDiscoveryEngine.h"
#include "Exchange.h"
#include "MacAddress.h"
#include "ResetFile.h"

#include <openssl/crypto.h>

#include <cstring>

using namespace uplinqwire;

namespace {

// Taking both codes as uint32_t lets constants of the library and of the wire protocol be compared
// by value, whatever types declare them.
constexpr bool sameCode(uint32_t nLibrary, uint32_t nDevice)
{
    return nLibrary == nDevice;
}

} // namespace

// deviceResult hands a device's number to the caller unchanged, which works only while both sides
// use the same numbers. A code renumbered on one side stops the build here instead of reaching
// callers as a different error.
static_assert(sameCode(LANPROBE_ERR_LOCKED, kLanLocked) && sameCode(LANPROBE_ERR_WRONG_PASSWORD, kLanWrongPassword) &&
                  sameCode(LANPROBE_ERR_RESET_FILE_REFUSED, kLanResetFileRefused) &&
                  sameCode(LANPROBE_ERR_ALREADY_ACTIVATED, kLanAlreadyActivated) &&
                  sameCode(LANPROBE_ERR_REFUSED, kLanRefused) && sameCode(LANPROBE_ERR_UNSUPPORTED, kLanUnsupported) &&
                  sameCode(LANPROBE_ERR_NOT_ACTIVATED, kLanNotActivated) &&
                  sameCode(LANPROBE_ERR_NO_DEVICE, kLanNotForMe) && sameCode(LANPROBE_ERR_BAD_ANSWER, kLanBadRequest),
              "device results are library codes");

namespace {

// One per thread, so a failure on one thread does not overwrite the error another thread is about
// to read.
thread_local uint32_t t_nLastError = 0;

// Guards g_settings, which setSettings may replace on one thread while a start copies it on
// another.
std::mutex g_settingsMutex;
Lanprobe::SSettings g_settings;

Lanprobe::CDiscoveryEngine& engine()
{
    return Lanprobe::CDiscoveryEngine::instance();
}

// Sets the last error, logs what failed once, and answers 0.
int fail(const char* pCall, uint32_t nError)
{
    t_nLastError = nError;
    engine().log().write(kLogWarning, "%s failed: error %u", pCall, nError);
    return 0;
}

// Clears the last error as well, so that after a success Lanprobe_GetLastError does not still give
// an earlier call's failure.
int succeed()
{
    t_nLastError = 0;
    return 1;
}

// A text argument that ends within nWidth bytes (terminator included).
bool fitsField(const char* szText, size_t nWidth)
{
    // Null and empty texts are refused too. strnlen looks at no more than nWidth bytes, so an
    // array without a terminator is not read past its end: with nWidth 16, a text of 15 characters
    // passes and one of 16 does not.
    return szText && szText[0] && ::strnlen(szText, nWidth) < nWidth;
}

// A device's result as a library code. Numbers outside this list become LANPROBE_ERR_REFUSED, so
// that a device cannot make a call report a library error that did not happen. kLanRefused takes
// the same way through default and keeps its value. A new device result needs a case here and a
// pair in the static_assert above.
uint32_t deviceResult(uint32_t nResult)
{
    switch (nResult) {
    case kLanOk:
    case kLanLocked:
    case kLanWrongPassword:
    case kLanNotForMe:
    case kLanResetFileRefused:
    case kLanBadRequest:
    case kLanAlreadyActivated:
    case kLanUnsupported:
    case kLanNotActivated: return nResult;
    default: return LANPROBE_ERR_REFUSED;
    }
}

// Where a first password may go: the address of the serial's latest
// Presence, or the one the operator confirmed (pConfirmed). Without a
// confirmation, a serial that needs one gets nothing.
uint32_t activationTarget(const std::string& strSerial, const SEndpoint* pConfirmed, Lanprobe::SDeviceAddress& address)
{
    LANPROBE_ACTIVATION_CHECK check;
    // Fills both the reasons that call for a confirmation and the address the password would go
    // to; the exchange later uses that same address.
    const uint32_t nError = engine().checkActivation(strSerial, pConfirmed, check, address);
    if (nError == LANPROBE_ERR_ALREADY_ACTIVATED)
        engine().log().write(kLogWarning, "activation of %s refused: %s says it is activated, nothing is sent",
                             strSerial.c_str(), address.endpoint.text().c_str());
    // An error ends the activation even when the operator confirmed the address. Without an error,
    // a confirmation outweighs the reasons, and with no reasons none is needed; both of these
    // return 0 and let the exchange go ahead.
    if (nError || pConfirmed || !check.dwReasons)
        return nError;
    engine().log().write(kLogWarning,
                         "activation of %s at %s refused without the operator's confirmation (reasons %x), nothing "
                         "is sent",
                         strSerial.c_str(), address.endpoint.text().c_str(), check.dwReasons);
    return LANPROBE_ERR_UNCONFIRMED;
}

// A MAC the caller shows for a serial must be the one that serial's terminal said.
uint32_t checkShownMac(const char* szShownMac, const Lanprobe::SDeviceAddress& address)
{
    // Null or empty means that the caller shows no MAC, and nothing is compared. Otherwise the
    // spelling does not matter: 00-11-22-AA-BB-CC matches 001122aabbcc. When the terminal's own
    // MAC is empty, a shown one matches nothing and the operation is refused.
    if (!szShownMac || !szShownMac[0] || Lanprobe::sameMac(szShownMac, address.strMac))
        return 0;
    engine().log().write(kLogWarning, "%s said the MAC %s, not %s: nothing is sent", address.strSerial.c_str(),
                         address.strMac.c_str(), szShownMac);
    return LANPROBE_ERR_MAC_OF_ANOTHER;
}

// Where an operation goes: a first password where activationTarget says,
// any other at the address the caller confirmed (pConfirmed: findAt) or
// where the serial's (or MAC's) commands go.
uint32_t operationTarget(const std::string& strKey, bool bByMac, ELanOperation eOperation, const SEndpoint* pConfirmed,
                         Lanprobe::SDeviceAddress& address)
{
    // A first password goes through the activation check before anything else. strKey is a serial
    // here, as activate never looks up by MAC.
    if (eOperation == ELanOperation::Activate)
        return activationTarget(strKey, pConfirmed, address);
    // findAt takes strKey as a serial and ignores bByMac; the callers that pass pConfirmed all
    // pass bByMac as false.
    return pConfirmed ? engine().findAt(strKey, *pConfirmed, address) : engine().find(strKey, bByMac, address);
}

// An endpoint argument of a call: an IPv4 address and a port that is not 0.
bool takeEndpoint(const LANPROBE_ENDPOINT* pEndpoint, SEndpoint& endpoint)
{
    // The text's width is checked before parsing, so that parseIpv4 gets a terminated text. The
    // port is tested last, when the address may already be stored: use endpoint only after true.
    if (!pEndpoint || !fitsField(pEndpoint->szIPv4, sizeof(pEndpoint->szIPv4)) ||
        !parseIpv4(pEndpoint->szIPv4, endpoint.nAddress) || pEndpoint->wPort == 0)
        return false;
    endpoint.nPort = pEndpoint->wPort;
    return true;
}

// Finds the device, runs the exchange and turns the device's result into the call's.
uint32_t operate(const std::string& strKey, bool bByMac, ELanOperation eOperation, SLanRequest& request,
                 SLanAnswer& answer, const SEndpoint* pConfirmed = nullptr, const char* szShownMac = nullptr)
{
    Lanprobe::SDeviceAddress address;
    // From here to the exchange each step runs only while nError is 0, so a failed lookup or a MAC
    // that does not match means that nothing is sent, while the secrets below are still wiped.
    uint32_t nError = operationTarget(strKey, bByMac, eOperation, pConfirmed, address);
    if (!nError)
        nError = checkShownMac(szShownMac, address);
    // What was heard before this point is not this act's outcome (expectMove).
    const uint64_t nBegan = engine().claimsHeard();
    // A parameter change names the terminal on the wire by the MAC it said,
    // whatever form the call gave.
    if (!nError && (bByMac || eOperation == ELanOperation::SetNetParams))
        request.strTarget = address.strMac;
    // An error from here on means that the exchange itself failed; what the device answered is in
    // answer.nResult and is looked at separately below.
    if (!nError)
        nError = Lanprobe::runExchange(address, eOperation, request, answer, engine().settings());
    // Wiped before the first return, so that neither a success nor a failure leaves the request's
    // copy of the password in freed memory. OPENSSL_cleanse is used because a plain memset of
    // memory that is not read again may be optimised away. An empty password is fine: element 0 is
    // then the terminator and the length is 0. The caller's own text is not touched, and request
    // must not be sent again after this.
    OPENSSL_cleanse(&request.strPassword[0], request.strPassword.size());
    // The data may be a reset file's content, so it is wiped like the password.
    if (!request.data.empty())
        OPENSSL_cleanse(request.data.data(), request.data.size());
    if (nError)
        return nError;
    // Logs the device's own number, before deviceResult folds unknown ones into
    // LANPROBE_ERR_REFUSED.
    engine().log().write(kLogInfo, "operation %u on %s (%s): result %u", static_cast<uint32_t>(eOperation),
                         address.strSerial.c_str(), address.endpoint.text().c_str(), answer.nResult);
    // This client's own acts are what it knows: a terminal it activated, or
    // whose parameters or password it changed after the terminal proved the
    // secret. The configuration read proves nothing.
    if (answer.nResult != kLanOk || eOperation == ELanOperation::ReadConfig)
        return deviceResult(answer.nResult);
    // Where the terminal will be reached from now on: the address just used, unless the change
    // below moves it.
    SEndpoint known = address.endpoint;
    if (eOperation == ELanOperation::SetNetParams && (request.nFields & kNetFieldIpv4) &&
        parseIpv4(request.strIpv4, known.nAddress) && !(known == address.endpoint))
        engine().expectMove(address.strSerial, address.endpoint, known, nBegan);
    // Gets both the address that was used and the one that holds from now on. The result is kept
    // aside so that the wait below happens whether or not the file could be written.
    const bool bKept = engine().keepKnown(address.strSerial, address.endpoint, known);
    // The terminal took the act either way: the caller's next records are newer than its result.
    engine().waitDelivered();
    if (!bKept) {
        // The operator must know: after a restart this client would not know where it reached the terminal.
        engine().log().write(kLogError, "%s took operation %u but is not in the known terminals' file",
                             address.strSerial.c_str(), static_cast<uint32_t>(eOperation));
        // The call now answers 0 although the terminal has carried out the operation. This code
        // must stay distinct from the others, or a caller would take the old password or address
        // to be still in force.
        return LANPROBE_ERR_NOT_RECORDED;
    }
    return kLanOk;
}

// The activation of Lanprobe_ActivateDevice and Lanprobe_ActivateDeviceConfirmed.
int activate(const char* pCall, const char* szSerialNo, const char* szPassword, const SEndpoint* pConfirmed)
{
    // The serial is measured against the width of the device record's field, the longest serial a
    // record can hold.
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !szPassword || !szPassword[0])
        return fail(pCall, LANPROBE_ERR_BAD_ARGUMENT);
    // Counts bytes, not characters: a password in UTF-8 reaches the limit with fewer letters. It
    // is refused here rather than cut, since a cut password would activate the terminal with one
    // the operator does not know.
    if (std::strlen(szPassword) > kMaxLanPassword)
        return fail(pCall, LANPROBE_ERR_TEXT_TOO_LONG);
    SLanRequest request;
    request.strTarget = szSerialNo;
    request.strPassword = szPassword;
    SLanAnswer answer;
    // The serial remains the target on the wire: operate replaces it by the MAC only for lookups
    // by MAC and for parameter changes.
    const uint32_t nError = operate(szSerialNo, false, ELanOperation::Activate, request, answer, pConfirmed);
    return nError ? fail(pCall, nError) : succeed();
}

// The fields a record's change sets (ENetField bits), as dwFields names
// them or, in a record without them, address, mask, port, second port and
// a gateway that is not empty; 0 with the error for a record that names
// unknown bits, or a field it sets empty (a text) or 0 (the port).
uint32_t fieldsOf(const LANPROBE_NET_PARAM& param, uint32_t& nError)
{
    // The bits a record may carry: the marker that says its fields are named, and the five fields.
    constexpr uint32_t kKnown = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4 | LANPROBE_NET_MASK |
        LANPROBE_NET_GATEWAY | LANPROBE_NET_PORT | LANPROBE_NET_SECOND_PORT;
    // The record's bits go into the request without translation, so each must equal its wire
    // counterpart.
    static_assert(LANPROBE_NET_IPV4 == kNetFieldIpv4 && LANPROBE_NET_MASK == kNetFieldMask &&
                      LANPROBE_NET_GATEWAY == kNetFieldGateway && LANPROBE_NET_PORT == kNetFieldPort &&
                      LANPROBE_NET_SECOND_PORT == kNetFieldSecondPort,
                  "the record's fields are the wire's");
    nError = 0;
    // Field bits without the marker are refused rather than guessed at: dwFields holding just
    // LANPROBE_NET_MASK gives LANPROBE_ERR_BAD_FIELDS, while the same bit together with
    // LANPROBE_NET_FIELDS_NAMED sets the mask. A dwFields of 0 is the form without names and
    // passes.
    if ((param.dwFields & ~kKnown) != 0 || (param.dwFields != 0 && !(param.dwFields & LANPROBE_NET_FIELDS_NAMED))) {
        nError = LANPROBE_ERR_BAD_FIELDS;
        return 0;
    }
    // Bounded by the array's size, as the caller's text may lack its terminator; that case is
    // refused further down.
    const bool bGatewayGiven = ::strnlen(param.szGateway, sizeof(param.szGateway)) > 0;
    // With names, the record's own bits, reduced to the wire's. Without them, the four fixed
    // fields, and the gateway only if it has text: an empty one leaves the terminal's gateway
    // alone instead of being refused as an empty field.
    const uint32_t nFields = param.dwFields ? param.dwFields & kNetFieldsAll
                                            : kNetFieldIpv4 | kNetFieldMask | kNetFieldPort | kNetFieldSecondPort |
            (bGatewayGiven ? uint32_t(kNetFieldGateway) : 0u);
    const auto sets = [nFields](uint32_t nField) { return (nFields & nField) != 0; };
    // Only fields that are set are checked, so a record may leave the others empty. This also
    // proves that the texts end within their arrays, on which modifyNetParam relies when it copies
    // them. The second port is not checked: 0 is a value it may be set to.
    if ((sets(kNetFieldIpv4) && !fitsField(param.szIPv4, sizeof(param.szIPv4))) ||
        (sets(kNetFieldMask) && !fitsField(param.szMask, sizeof(param.szMask))) ||
        (sets(kNetFieldGateway) && !fitsField(param.szGateway, sizeof(param.szGateway))) ||
        (sets(kNetFieldPort) && param.wPort == 0))
        nError = LANPROBE_ERR_BAD_ARGUMENT;
    // Returned even when a field was refused above, so the caller goes by nError and not by this
    // value.
    return nFields;
}

// The network-parameter change of both calls: the device by MAC (bByMac) or
// by serial, where a serial's call may name the MAC its caller shows. The
// request carries the fields the record sets and nothing of the others.
int modifyNetParam(const char* pCall, const char* szKey, bool bByMac, const char* szShownMac, const char* szPassword,
                   const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult, uint32_t nResultSize,
                   const SEndpoint* pAt = nullptr)
{
    // A result buffer larger than the structure is accepted; only the structure's size is written.
    if (!szPassword || !szPassword[0] || !pParam || !pResult || nResultSize < sizeof(LANPROBE_NET_RESULT))
        return fail(pCall, LANPROBE_ERR_BAD_ARGUMENT);
    uint32_t nFieldError = 0;
    const uint32_t nFields = fieldsOf(*pParam, nFieldError);
    if (nFieldError)
        return fail(pCall, nFieldError);
    if (std::strlen(szPassword) > kMaxLanPassword)
        return fail(pCall, LANPROBE_ERR_TEXT_TOO_LONG);
    // Cleared only once the arguments have passed: a call refused above leaves the caller's result
    // as it was.
    std::memset(pResult, 0, sizeof(LANPROBE_NET_RESULT));
    SLanRequest request;
    // The caller's key, for the lookup; operate puts the terminal's own MAC in its place before
    // the request is sent.
    request.strTarget = szKey;
    request.strPassword = szPassword;
    request.nFields = nFields;
    // Each value is copied only with its bit, so that a text left over in an unset field does not
    // travel. fieldsOf has already checked that the set texts are terminated.
    if (nFields & kNetFieldIpv4)
        request.strIpv4 = pParam->szIPv4;
    if (nFields & kNetFieldMask)
        request.strMask = pParam->szMask;
    if (nFields & kNetFieldGateway)
        request.strGateway = pParam->szGateway;
    if (nFields & kNetFieldPort)
        request.nPort = pParam->wPort;
    if (nFields & kNetFieldSecondPort)
        request.nAuxPort = pParam->wSecondPort;
    SLanAnswer answer;
    const uint32_t nError = operate(szKey, bByMac, ELanOperation::SetNetParams, request, answer, pAt, szShownMac);
    // The device's counters are passed on only with the error they belong to; with other outcomes
    // they stay 0 from the memset.
    if (nError == LANPROBE_ERR_WRONG_PASSWORD)
        pResult->byAttemptsLeft = answer.nAttemptsLeft;
    if (nError == LANPROBE_ERR_LOCKED)
        pResult->byLockMinutes = answer.nLockMinutes;
    return nError ? fail(pCall, nError) : succeed();
}

// The configuration read of both calls: where the serial's commands go, or at pAt.
int readConfig(const char* pCall, const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void* pIn,
               uint32_t nInSize, void* pOut, uint32_t nOutSize)
{
    const bool bResetRequest = nType == LANPROBE_CONFIG_RESET_REQUEST;
    SEndpoint at;
    // A null pIn is fine when nInSize is 0. A reset request needs room for its whole structure
    // before anything is sent; for other types the room can only be judged once the answer's size
    // is known. at is filled only when pAt is given, and is used only then.
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !pOut || (nInSize && !pIn) ||
        nInSize > kMaxLanData || (bResetRequest && nOutSize < sizeof(LANPROBE_RESET_REQUEST)) ||
        (pAt && !takeEndpoint(pAt, at)))
        return fail(pCall, LANPROBE_ERR_BAD_ARGUMENT);
    SLanRequest request;
    request.strTarget = szSerialNo;
    request.nConfigType = nType;
    // Copied only when there is input, so that a null pIn is never used.
    if (nInSize)
        request.data.assign(static_cast<const uint8_t*>(pIn), static_cast<const uint8_t*>(pIn) + nInSize);
    SLanAnswer answer;
    // No password goes with this operation, and its success does not make the terminal a known
    // one.
    uint32_t nError = operate(szSerialNo, false, ELanOperation::ReadConfig, request, answer, pAt ? &at : nullptr);
    if (!nError && bResetRequest) {
        auto* pRequest = static_cast<LANPROBE_RESET_REQUEST*>(pOut);
        // The device chooses the answer's length, so it is held against the array before the copy.
        if (answer.data.size() > sizeof(pRequest->byData)) {
            nError = LANPROBE_ERR_BAD_ANSWER;
        } else {
            // Clears the whole structure first, so that the bytes of byData after dwLength are 0.
            std::memset(pRequest, 0, sizeof(*pRequest));
            pRequest->dwLength = static_cast<uint32_t>(answer.data.size());
            if (!answer.data.empty())
                std::memcpy(pRequest->byData, answer.data.data(), answer.data.size());
        }
    } else if (!nError) {
        // An answer that does not fit is refused whole, not cut: 65 bytes for a buffer of 64 give
        // LANPROBE_ERR_BAD_ANSWER and leave pOut untouched. The caller is not told the length of a
        // shorter answer, and the rest of its buffer stays as it was.
        if (answer.data.size() > nOutSize)
            nError = LANPROBE_ERR_BAD_ANSWER;
        else if (!answer.data.empty())
            std::memcpy(pOut, answer.data.data(), answer.data.size());
    }
    return nError ? fail(pCall, nError) : succeed();
}

// The password reset of both calls: where the serial's commands go, or at pAt.
int resetPassword(const char* pCall, const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                  const LANPROBE_RESET_INFO* pInfo)
{
    SEndpoint at;
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !pInfo || !pInfo->szPassword[0] ||
        !pInfo->szFilePath[0] || (pAt && !takeEndpoint(pAt, at)))
        return fail(pCall, LANPROBE_ERR_BAD_ARGUMENT);
    // strnlen gives the full size only when the array holds no terminator. This must come before
    // the path is used as a text, which would read past the array.
    if (::strnlen(pInfo->szFilePath, sizeof(pInfo->szFilePath)) == sizeof(pInfo->szFilePath))
        return fail(pCall, LANPROBE_ERR_PATH_TOO_LONG);
    SLanRequest request;
    // The file is read before the device is looked up, so a missing or oversized file ends the
    // call with nothing sent.
    const uint32_t nFileError = Lanprobe::readResetFile(pInfo->szFilePath, request.data);
    if (nFileError)
        return fail(pCall, nFileError);
    request.strTarget = szSerialNo;
    // The length is given explicitly because a password may fill its array without a terminator.
    request.strPassword.assign(pInfo->szPassword, ::strnlen(pInfo->szPassword, sizeof(pInfo->szPassword)));
    SLanAnswer answer;
    const uint32_t nError =
        operate(szSerialNo, false, ELanOperation::ResetPassword, request, answer, pAt ? &at : nullptr);
    return nError ? fail(pCall, nError) : succeed();
}

} // namespace

namespace Lanprobe {

// Only stores the settings; they reach the engine when Lanprobe_Start_V30 passes it a copy.
void setSettings(const SSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

// Returns a copy made under the lock, so the caller holds nothing that a later setSettings
// changes.
SSettings settings()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

uint64_t droppedDatagrams()
{
    return engine().dropped();
}

SStatistics statistics()
{
    return engine().statistics();
}

} // namespace Lanprobe

extern "C" {

int Lanprobe_Start_V30(LANPROBE_DEVICE_CALLBACK fnCallback, int bEnable, void* pUser)
{
    // bEnable must be exactly 1; other non-zero values are refused too.
    if (!fnCallback || bEnable != 1)
        return fail("Lanprobe_Start_V30", LANPROBE_ERR_BAD_ARGUMENT);
    // A start from the engine's own thread, as from inside the callback, is turned away before the
    // engine is asked to start.
    if (engine().onOwnThread())
        return fail("Lanprobe_Start_V30", LANPROBE_ERR_IN_CALLBACK);
    const uint32_t nError = engine().start(fnCallback, pUser, Lanprobe::settings());
    return nError ? fail("Lanprobe_Start_V30", nError) : succeed();
}

int Lanprobe_SendInquiry(void)
{
    const uint32_t nError = engine().sendInquiry();
    return nError ? fail("Lanprobe_SendInquiry", nError) : succeed();
}

int Lanprobe_Clearup(void)
{
    const uint32_t nError = engine().clearup();
    return nError ? fail("Lanprobe_Clearup", nError) : succeed();
}

int Lanprobe_Stop(void)
{
    const uint32_t nError = engine().stop();
    return nError ? fail("Lanprobe_Stop", nError) : succeed();
}

int Lanprobe_ActivateDevice(const char* szSerialNo, const char* szPassword)
{
    // With no confirmed address, a serial that needs a confirmation ends in
    // LANPROBE_ERR_UNCONFIRMED; the caller can then ask the operator and use the confirmed call.
    return activate("Lanprobe_ActivateDevice", szSerialNo, szPassword, nullptr);
}

int Lanprobe_ActivateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                     const LANPROBE_ENDPOINT* pConfirmed)
{
    SEndpoint confirmed;
    // The endpoint is required here: passing null on would turn this into the unconfirmed
    // activation.
    if (!takeEndpoint(pConfirmed, confirmed))
        return fail("Lanprobe_ActivateDeviceConfirmed", LANPROBE_ERR_BAD_ARGUMENT);
    return activate("Lanprobe_ActivateDeviceConfirmed", szSerialNo, szPassword, &confirmed);
}

int Lanprobe_ConfirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo)
{
    SEndpoint to;
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !takeEndpoint(pTo, to))
        return fail("Lanprobe_ConfirmMove", LANPROBE_ERR_BAD_ARGUMENT);
    const uint32_t nError = engine().confirmMove(szSerialNo, to);
    return nError ? fail("Lanprobe_ConfirmMove", nError) : succeed();
}

int Lanprobe_CheckActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck)
{
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !pCheck)
        return fail("Lanprobe_CheckActivation", LANPROBE_ERR_BAD_ARGUMENT);
    Lanprobe::SDeviceAddress target;
    // Runs the same check as an activation without a confirmation, but sends no password. The
    // reasons go straight into the caller's structure, and the target address is dropped.
    const uint32_t nError = engine().checkActivation(szSerialNo, nullptr, *pCheck, target);
    // A target that says it is activated is still a sound answer: the caller sees it in the check.
    return nError && nError != LANPROBE_ERR_ALREADY_ACTIVATED ? fail("Lanprobe_CheckActivation", nError) : succeed();
}

int Lanprobe_ModifyDeviceNetParam_V40(const char* szMac, const char* szPassword, const LANPROBE_NET_PARAM* pParam,
                                      LANPROBE_NET_RESULT* pResult, uint32_t nResultSize)
{
    // The key is a MAC here, so it is measured against the record's MAC field and not the
    // serial's.
    if (!fitsField(szMac, sizeof(LANPROBE_DEVICE_INFO::szMac)))
        return fail("Lanprobe_ModifyDeviceNetParam_V40", LANPROBE_ERR_BAD_ARGUMENT);
    return modifyNetParam("Lanprobe_ModifyDeviceNetParam_V40", szMac, true, nullptr, szPassword, pParam, pResult,
                          nResultSize);
}

int Lanprobe_ModifyDeviceNetParamOfSerial(const char* szSerialNo, const char* szMac, const char* szPassword,
                                          const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                                          uint32_t nResultSize)
{
    // The MAC is optional: null or empty skips the comparison with the terminal's own, but one
    // that is given must fit its field.
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) ||
        (szMac && szMac[0] && !fitsField(szMac, sizeof(LANPROBE_DEVICE_INFO::szMac))))
        return fail("Lanprobe_ModifyDeviceNetParamOfSerial", LANPROBE_ERR_BAD_ARGUMENT);
    return modifyNetParam("Lanprobe_ModifyDeviceNetParamOfSerial", szSerialNo, false, szMac, szPassword, pParam,
                          pResult, nResultSize);
}

int Lanprobe_ModifyDeviceNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const char* szMac,
                                    const char* szPassword, const LANPROBE_NET_PARAM* pParam,
                                    LANPROBE_NET_RESULT* pResult, uint32_t nResultSize)
{
    SEndpoint at;
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !takeEndpoint(pAt, at) ||
        (szMac && szMac[0] && !fitsField(szMac, sizeof(LANPROBE_DEVICE_INFO::szMac))))
        return fail("Lanprobe_ModifyDeviceNetParamAt", LANPROBE_ERR_BAD_ARGUMENT);
    // The lookup is by serial at the given address; szMac only has to agree with what is found
    // there.
    return modifyNetParam("Lanprobe_ModifyDeviceNetParamAt", szSerialNo, false, szMac, szPassword, pParam, pResult,
                          nResultSize, &at);
}

int Lanprobe_GetDeviceRecord(const char* szSerialNo, LANPROBE_DEVICE_INFO* pInfo)
{
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !pInfo)
        return fail("Lanprobe_GetDeviceRecord", LANPROBE_ERR_BAD_ARGUMENT);
    // Filled locally and copied out only on success, so that a failed call leaves the caller's
    // record unchanged.
    LANPROBE_DEVICE_INFO info;
    const uint32_t nError = engine().deviceRecord(szSerialNo, info);
    if (nError)
        return fail("Lanprobe_GetDeviceRecord", nError);
    *pInfo = info;
    return succeed();
}

int Lanprobe_GetDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, LANPROBE_DEVICE_INFO* pInfo)
{
    SEndpoint at;
    if (!fitsField(szSerialNo, sizeof(LANPROBE_DEVICE_INFO::szSerialNo)) || !takeEndpoint(pAt, at) || !pInfo)
        return fail("Lanprobe_GetDeviceRecordAt", LANPROBE_ERR_BAD_ARGUMENT);
    LANPROBE_DEVICE_INFO info;
    const uint32_t nError = engine().deviceRecordAt(szSerialNo, at, info);
    if (nError)
        return fail("Lanprobe_GetDeviceRecordAt", nError);
    *pInfo = info;
    return succeed();
}

int Lanprobe_GetDeviceConfig(const char* szSerialNo, uint32_t nType, const void* pIn, uint32_t nInSize, void* pOut,
                             uint32_t nOutSize)
{
    return readConfig("Lanprobe_GetDeviceConfig", szSerialNo, nullptr, nType, pIn, nInSize, pOut, nOutSize);
}

int Lanprobe_GetDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void* pIn,
                               uint32_t nInSize, void* pOut, uint32_t nOutSize)
{
    // Null must be refused here, because readConfig takes it to mean the address the serial's
    // commands normally go to.
    if (!pAt)
        return fail("Lanprobe_GetDeviceConfigAt", LANPROBE_ERR_BAD_ARGUMENT);
    return readConfig("Lanprobe_GetDeviceConfigAt", szSerialNo, pAt, nType, pIn, nInSize, pOut, nOutSize);
}

int Lanprobe_ResetPasswd(const char* szSerialNo, const LANPROBE_RESET_INFO* pInfo)
{
    return resetPassword("Lanprobe_ResetPasswd", szSerialNo, nullptr, pInfo);
}

int Lanprobe_ResetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const LANPROBE_RESET_INFO* pInfo)
{
    // As for the configuration read, a null pAt would silently send the reset to the serial's
    // usual address.
    if (!pAt)
        return fail("Lanprobe_ResetPasswdAt", LANPROBE_ERR_BAD_ARGUMENT);
    return resetPassword("Lanprobe_ResetPasswdAt", szSerialNo, pAt, pInfo);
}

// Valid for the calling thread until its next call that reports success or failure; reading it
// does not clear it.
uint32_t Lanprobe_GetLastError(void)
{
    return t_nLastError;
}

} // extern "C"
