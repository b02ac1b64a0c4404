// Listener behaviour: a host that keeps files itself, and a stop while a
// request is inside the host's callback.
#include <gtest/gtest.h>

#include <thread>

#include "CUssTestHost.h"

TEST(UssListener, HostFileCallbackKeepsFilesWithoutIndex)
{
    CUssTestHost host;
    host.m_bFileCallback = true;
    ASSERT_TRUE(host.Start());
    const SAnswer upload = host.Request("POST", "/sdk.post", {}, "filename=h.bin&code=1\r\nHOST KEEPS");
    ASSERT_EQ(200, upload.lStatus);
    // The answered url is the key under which the host keeps the bytes itself, so the server has
    // neither a saved name nor an index row for them.
    EXPECT_EQ(1u, host.m_mapHostFiles.count(upload.strBody));
    EXPECT_TRUE(host.m_vecSavedNames.empty());
    EXPECT_TRUE(host.IndexRows().empty());
    EXPECT_EQ("HOST KEEPS", host.Request("GET", upload.strBody).strBody);
    const SAnswer removal = host.Request(
        "DELETE", upload.strBody, CUssTestHost::SignedHeaders("DELETE", upload.strBody, "", "AK-host", "SK-host"));
    EXPECT_EQ(200, removal.lStatus);
    EXPECT_EQ("delete file success!", removal.strBody);
    EXPECT_TRUE(host.m_mapHostFiles.empty());
}

TEST(UssListener, StopWaitsForTheRequestInFlight)
{
    CUssTestHost host;
    ASSERT_TRUE(host.Start());
    // Set before the client thread exists, so the callback cannot run past it.
    host.m_bHold = true;
    SAnswer answer;
    std::thread client([&] { answer = host.Request("POST", "/sdk.post", {}, "filename=s.bin&code=1\r\nSTOP"); });
    {
        std::unique_lock<std::mutex> lock(host.m_mutex);
        ASSERT_TRUE(host.m_condition.wait_for(lock, std::chrono::seconds(10), [&] { return host.m_bHeld; }));
    }
    // Stop blocks while the callback is held, so it needs its own thread; called here, it would
    // keep the test from releasing the hold below.
    std::thread stopper([&] { host.Stop(); });
    {
        std::lock_guard<std::mutex> lock(host.m_mutex);
        host.m_bHold = false;
    }
    host.m_condition.notify_all();
    client.join();
    stopper.join();
    EXPECT_EQ(200, answer.lStatus);
    // 33 is the slash plus the 32-character id, 5 is the length of s.bin.
    EXPECT_EQ(33u + 5u, answer.strBody.size());
}
