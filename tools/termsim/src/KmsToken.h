// The storage server's token request (KMS dialect) as a terminal makes it:
// one HTTP GET with the storage login the terminal learned on its uplink.
#pragma once

#include <cstdint>
#include <string>

namespace termsim {

struct SKmsRequest
{
    std::string strLocalIp;
    std::string strServerIp;
    uint16_t nPort = 0;
    std::string strUser;
    std::string strPassword;
    int nTimeoutMs = 5000;
};

// True with the token of a "ret":0 answer; otherwise strError says why.
bool fetchKmsToken(const SKmsRequest& request, std::string& strToken, std::string& strError);

} // namespace termsim
