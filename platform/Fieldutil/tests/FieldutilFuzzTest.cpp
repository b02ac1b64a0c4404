// Bounded fuzzing of the server over raw sockets: mutated requests with a
// fixed seed; the server must close each connection and still answer a sound
// request afterwards. The libFuzzer target in ../fuzz runs the same longer.
#include "CCurlPeer.h"
#include "CTestServer.h"
#include "FuzzExchange.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace FieldutilTest;

TEST(ServerFuzz, MutatedRequestsNeverStopTheServer)
{
    NET_UTILS_LIMITS saved{};
    ASSERT_TRUE(NET_UTILS_GetLimits(&saved));
    NET_UTILS_LIMITS limits = saved;
    limits.qwMaxBodyBytes = 1 << 20;
    limits.qwMemoryBodyBytes = 512; // the temporary-file path is fuzzed too
    limits.dwMaxParts = 8;
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    {
        CTestServer server;
        ASSERT_TRUE(server.Start(1000)); // idle connections end after a second
        const std::vector<std::string> seeds = SeedRequests();
        std::mt19937 random(20261213);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        const size_t kRounds = 1000;
        size_t nConnections = 0;
        for (size_t i = 0; i < kRounds && std::chrono::steady_clock::now() < deadline; ++i) {
            const std::string strInput = Mutate(seeds[random() % seeds.size()], random);
            ASSERT_TRUE(SendRaw(server.Port(), strInput, 3000)) << "round " << i;
            ++nConnections;
        }
        EXPECT_GE(nConnections, 100u);
        fprintf(stderr, "requests reaching the callback: %zu of %zu connections\n", server.Requests().size(),
                nConnections);
        const SCurlAnswer answer = CCurlPeer().Perform(server.Url("/after"));
        EXPECT_EQ(answer.lStatus, 200);
        EXPECT_EQ(answer.strBody, "echo:/after");
        // Every connection, however broken, reported its end once.
        EXPECT_TRUE(server.WaitForCloses(nConnections + 1, std::chrono::seconds(10)));
        EXPECT_EQ(server.Closes().size(), nConnections + 1);
    }
    NET_UTILS_SetLimits(&saved);
}
