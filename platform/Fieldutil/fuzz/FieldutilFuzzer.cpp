// libFuzzer target: each input is written as raw request bytes to a Fieldutil
// listener on 127.0.0.1 that parses it, hands sound requests to a callback
// reading every parameter, and answers. Built with -DFIELDUTIL_FUZZER=ON and
// clang; see docs/fieldutil.md.
#include "../tests/CTestServer.h"
#include "../tests/FuzzExchange.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FieldutilTest::CTestServer &Server()
{
    static FieldutilTest::CTestServer *s_pServer = [] {
        NET_UTILS_LIMITS limits{};
        limits.qwMaxBodyBytes = 1 << 20;
        limits.qwMemoryBodyBytes = 512;
        limits.dwMaxParts = 8;
        NET_UTILS_SetLimits(&limits);
        auto *pServer = new FieldutilTest::CTestServer();
        if (!pServer->Start(1000))
            abort();
        return pServer;
    }();
    return *s_pServer;
}

// Each exchange leaves its address pair in TIME_WAIT for a minute: from one
// source address the fuzzer runs out of local ports within seconds (about
// 28,000 exchanges), so the source rotates over 127.0.1.1 to 127.0.64.254.
const char *NextSource()
{
    static unsigned s_nExchange = 0;
    static char s_szSource[16];
    const unsigned nHost = s_nExchange++ % (64 * 254);
    std::snprintf(s_szSource, sizeof(s_szSource), "127.0.%u.%u", 1 + nHost / 254, 1 + nHost % 254);
    return s_szSource;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char *>(pData), nSize);
    if (!FieldutilTest::SendRaw(Server().Port(), strBytes, 3000, NextSource())) {
        std::fprintf(stderr, "no connection to the listener: %s\n", std::strerror(errno));
        abort(); // the server no longer accepts connections
    }
    return 0;
}
