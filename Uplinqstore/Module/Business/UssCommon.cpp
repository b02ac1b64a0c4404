/*
 * Small helpers on raw buffers: hexadecimal output, random ids, cutting a field out of a text,
 * cleaning a file name and comparing bytes. They share no state, and the caller owns each output
 * buffer. MakeFileId draws the random bytes and lets BytesToHex write them as text.
 */
#include "Module/Business/UssCommon.h"

#include <cstdio>
#include <cstring>

#include "zpr/ZprRuntime.h"

namespace NETUplinq {

void BytesToHex(const unsigned char *pBytes, size_t uCount, bool bUpper, char *szOut)
{
    static const char kUpper[] = "0123456789ABCDEF";
    static const char kLower[] = "0123456789abcdef";
    const char *pDigits = bUpper ? kUpper : kLower;
    for (size_t i = 0; i < uCount; ++i) {
        szOut[2 * i] = pDigits[pBytes[i] >> 4];
        szOut[2 * i + 1] = pDigits[pBytes[i] & 0x0F];
    }
    szOut[2 * uCount] = '\0';
}

bool MakeFileId(char *szOut)
{
    unsigned char abyRandom[kFileIdLength / 2];
    // A null buffer takes the same path as a failed random source, and nothing is written to szOut
    // then.
    if (szOut == nullptr || uqzpr::ZPR_SecureRandom(abyRandom, sizeof(abyRandom)) != 0) {
        USS_LOG_ERR("MakeFileId secure random source failed");
        return false;
    }
    BytesToHex(abyRandom, sizeof(abyRandom), true, szOut);
    return true;
}

bool CopyFieldText(const char *szText, const char *szKey, const char *szStop, char *szOut, size_t uMax)
{
    if (szText == nullptr || szKey == nullptr || szOut == nullptr) {
        return false;
    }
    // The first occurrence anywhere in the text counts. With "id=AB;x", key "id=" and stop ";" the
    // result is "AB", or "A" when uMax is 1.
    const char *pStart = std::strstr(szText, szKey);
    if (pStart == nullptr) {
        return false;
    }
    pStart += std::strlen(szKey);
    size_t uLength = std::strlen(pStart);
    if (szStop != nullptr && *szStop != '\0') {
        const char *pStop = std::strstr(pStart, szStop);
        if (pStop != nullptr) {
            uLength = static_cast<size_t>(pStop - pStart);
        }
    }
    if (uLength > uMax) {
        uLength = uMax;
    }
    std::memcpy(szOut, pStart, uLength);
    szOut[uLength] = '\0';
    return true;
}

void ReducePlainFileName(const char *szName, char *szOut, size_t uOutSize)
{
    if (szOut == nullptr || uOutSize == 0) {
        return;
    }
    szOut[0] = '\0';
    if (szName == nullptr) {
        return;
    }
    // Last component after any separator a device might use.
    const char *pLast = szName;
    for (const char *p = szName; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            pLast = p + 1;
        }
    }
    // One byte is kept for the terminator: a 64-byte buffer takes 63 characters, a 300-byte one
    // 200.
    size_t uLimit = uOutSize - 1 < kMaxPlainNameLength ? uOutSize - 1 : kMaxPlainNameLength;
    size_t uLength = 0;
    for (const char *p = pLast; *p != '\0' && uLength < uLimit; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            continue;
        }
        szOut[uLength++] = static_cast<char>(c);
    }
    szOut[uLength] = '\0';
    // Leading dots would make "." , ".." or hidden names.
    size_t uSkip = 0;
    // Dots go last, so a control byte in front of them cannot hide them from this loop.
    while (szOut[uSkip] == '.') {
        ++uSkip;
    }
    if (uSkip > 0) {
        // The extra byte moves the terminator too: "..a" has length 3, so 2 bytes move.
        std::memmove(szOut, szOut + uSkip, uLength - uSkip + 1);
    }
}

bool ConstantTimeEqual(const char *pA, size_t uA, const char *pB, size_t uB)
{
    if (uA != uB) {
        return false;
    }
    // Differences are collected over the whole range instead of stopping at the first; only
    // unequal lengths end early.
    unsigned char byDiff = 0;
    for (size_t i = 0; i < uA; ++i) {
        byDiff |= static_cast<unsigned char>(pA[i] ^ pB[i]);
    }
    return byDiff == 0;
}

} // namespace NETUplinq
