/*
 * Rates a password by how many kinds of characters it mixes, provided its length is within the
 * limits. It walks the text one UTF-8 character at a time, and broken UTF-8 gets the lowest rating
 * at once. The user name has no influence.
 */
#include <Keel/EncryptLevel.h>

#include <cstdint>

namespace Keel {
namespace EncryptLevel {
namespace {

const int kMinCharacters = 8;
const int kMaxCharacters = 16;

// Single bits, so that the kinds found can be collected in one number with OR.
enum Kind
{
    KIND_DIGIT = 1,
    KIND_LOWER = 2,
    KIND_UPPER = 4,
    KIND_OTHER = 8,
};

// Length in bytes of the UTF-8 character that starts with nLead; 0 when
// nLead cannot start one.
int SequenceLength(uint8_t nLead)
{
    if (nLead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (nLead >= 0xC2 && nLead <= 0xDF) {
        return 2;
    }
    if (nLead >= 0xE0 && nLead <= 0xEF) {
        return 3;
    }
    if (nLead >= 0xF0 && nLead <= 0xF4) {
        return 4;
    }
    return 0;
}

int KindOf(uint8_t nLead)
{
    if (nLead >= '0' && nLead <= '9') {
        return KIND_DIGIT;
    }
    if (nLead >= 'a' && nLead <= 'z') {
        return KIND_LOWER;
    }
    if (nLead >= 'A' && nLead <= 'Z') {
        return KIND_UPPER;
    }
    // Punctuation, spaces and non-ASCII characters all count as this one kind.
    return KIND_OTHER;
}

} // namespace

int GetEnCryptLevel(const std::string& /*strUserName*/, const std::string& strPassword)
{
    int nCharacters = 0;
    int nKinds = 0;
    for (size_t i = 0; i < strPassword.size();) {
        const uint8_t nLead = static_cast<uint8_t>(strPassword[i]);
        const int nLength = SequenceLength(nLead);
        if (nLength == 0 || i + static_cast<size_t>(nLength) > strPassword.size()) {
            return LEVEL_RISK;
        }
        for (int j = 1; j < nLength; ++j) {
            if ((static_cast<uint8_t>(strPassword[i + j]) & 0xC0) != 0x80) {
                return LEVEL_RISK;
            }
        }
        nKinds |= KindOf(nLead);
        ++nCharacters;
        i += static_cast<size_t>(nLength);
    }
    // The limits apply to characters, not bytes: eight two-byte characters count as 8, though they
    // take 16 bytes.
    if (nCharacters < kMinCharacters || nCharacters > kMaxCharacters) {
        return LEVEL_RISK;
    }
    const int nKindCount = ((nKinds & KIND_DIGIT) != 0) + ((nKinds & KIND_LOWER) != 0) + ((nKinds & KIND_UPPER) != 0) +
        ((nKinds & KIND_OTHER) != 0);
    // "Passw0rd" has upper case, lower case and a digit, three kinds, and gives 2; all four kinds
    // give 3.
    return nKindCount < 2 ? LEVEL_RISK : nKindCount - 1;
}

} // namespace EncryptLevel
} // namespace Keel
