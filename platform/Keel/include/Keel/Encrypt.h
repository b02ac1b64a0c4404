// Process-wide encryption parameters and Base64.
#pragma once
#include <Keel/KeelExport.h>

#include <string>

namespace Keel {
namespace Encrypt {

// AES key and initialisation vector, raw bytes (16 each).
struct KEEL_EXPORT AESParams
{
    std::string m_strKey;
    std::string m_strIV;
};

// Sets the process-wide parameters and returns the previous ones.
KEEL_EXPORT AESParams SetAESParams(const AESParams& params);
KEEL_EXPORT AESParams GetAESParams();

// Reads the parameters of this installation from the file
// "keel_aes_params" in strFolder; on first run creates a random key and IV
// and stores them there, readable and writable by the owner only (0600).
// False (and out untouched) when the folder is unusable or the file exists
// but is damaged; a damaged file is never overwritten.
KEEL_EXPORT bool LoadOrCreateAESParams(const std::string& strFolder, AESParams& out);

// The value (0 to 63) of one character of the standard Base64 alphabet, -1
// for any other character. Other Base64 codecs (the storage server's) use it.
KEEL_EXPORT int Base64Value(char c);
// Standard Base64 (RFC 4648) with padding.
KEEL_EXPORT std::string Base64Encode(const std::string& strBytes);
// False for text that is not padded standard Base64; out is then empty.
KEEL_EXPORT bool Base64Decode(const std::string& strText, std::string& out);
// The decoded bytes, or an empty text when strText is not valid Base64.
KEEL_EXPORT std::string Base64Decode(const std::string& strText);

} // namespace Encrypt
} // namespace Keel
