// libFuzzer target: each input is written as raw request bytes to a Fieldutil
// listener on 127.0.0.1 that parses it, hands sound requests to a callback
// reading every parameter, and answers. Built with -DFIELDUTIL_FUZZER=ON and
// clang; see docs/fieldutil.md.
#include "../tests/CTestServer.h"
#include "../tests/FuzzExchange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char *>(pData), nSize);
    if (!FieldutilTest::SendRaw(Server().Port(), strBytes, 3000))
        abort(); // the server no longer accepts connections
    return 0;
}
