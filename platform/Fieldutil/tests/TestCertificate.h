// A self-signed certificate for 127.0.0.1 made at test time with libcrypto.
#pragma once

#include <string>

namespace FieldutilTest {

// PEM texts of a fresh P-256 key and its certificate; false on failure.
bool MakeTestCertificate(std::string &strCertificatePem, std::string &strKeyPem);

} // namespace FieldutilTest
