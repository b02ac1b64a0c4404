// XML configuration requests, the pass-through request and terminal commands
// from the host to a registered simulated terminal.
#include "CUplinqFixture.h"

#include <Uplinqwire/Messages.h>

#include <WaitUntil.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <cstring>
#include <thread>

using namespace uplinqwire;

namespace {

// The buffer size that xmlParam and the pass-through test hand to the client. It is far above the
// answers set here, so the buffer-too-small cases come only from tests that lower dwOutSize
// themselves.
constexpr uint32_t kAnswerSize = 1024 * 1024;

using XmlCall = int (*)(long, NET_UCMS_PTXML_PARAM*);

// Pairs a client function with the method the terminal must see for it, so that one loop can check
// every pairing. The pointers refer to string literals, which outlive the records built from them.
struct SXmlCase
{
    XmlCall fnCall;
    EXmlMethod eMethod;
    const char* pUrl;
    const char* pBody;
    const char* pAnswer;
};

// The texts must outlive the record: the record only points at them.
NET_UCMS_PTXML_PARAM xmlParam(const char* pUrl, const char* pBody, std::vector<char>& answer, uint32_t nWaitMs = 5000)
{
    // Sizes and zeroes the buffer on each call, so a reused vector carries nothing over from the
    // request before, and a first byte of 0 later means that no answer text was written. This must
    // come before data() is taken below, and the caller must not resize the vector while the
    // record is in use.
    answer.assign(kAnswerSize, 0);
    NET_UCMS_PTXML_PARAM param{};
    param.lpRequestUrl = pUrl;
    param.dwRequestUrlLen = static_cast<uint32_t>(std::strlen(pUrl));
    param.lpInBuffer = pBody;
    // Lengths leave out the terminator. An empty body is passed as a valid pointer with length 0,
    // not as null.
    param.dwInSize = static_cast<uint32_t>(std::strlen(pBody));
    param.lpOutBuffer = answer.data();
    param.dwOutSize = static_cast<uint32_t>(answer.size());
    param.dwWaitTime = nWaitMs;
    return param;
}

} // namespace

// Sweeps the four methods through one online terminal and checks both ends: what the host gets
// back, and what the terminal recorded as received.
TEST_F(CUplinqFixture, XmlRequestsOfEveryMethodRoundTrip)
{
    termsim::CTerminal& terminal = onlineTerminal("XML-A", 20);
    const SXmlCase cases[] = {
        {&NET_UCMS_PostPTXMLConfig, EXmlMethod::Post, "/ISAPI/Post", "<a>1</a>",
         "<ResponseStatus>601</ResponseStatus>"},
        {&NET_UCMS_DeletePTXMLConfig, EXmlMethod::Delete, "/ISAPI/Delete", "", "<ok/>"},
        {&NET_UCMS_PutPTXMLConfig, EXmlMethod::Put, "/ISAPI/Put", "<b>\xE4\xB8\xAD</b>", "<put>done</put>"},
        {&NET_UCMS_GetPTXMLConfig, EXmlMethod::Get, "GET /Quorvex/Publish/ProductMgr/productSeries\r\n", "",
         "<series>601</series>"},
    };
    // Replies are keyed by method and URL, and all are in place before the first call. A function
    // that sent the wrong method would therefore find no reply under its URL and fail.
    for (const SXmlCase& xmlCase : cases)
        terminal.setXmlReply(xmlCase.eMethod, xmlCase.pUrl, termsim::SXmlReply{xmlCase.pAnswer, false});
    for (const SXmlCase& xmlCase : cases) {
        SCOPED_TRACE(xmlCase.pUrl);
        std::vector<char> answer;
        NET_UCMS_PTXML_PARAM param = xmlParam(xmlCase.pUrl, xmlCase.pBody, answer);
        ASSERT_TRUE(xmlCase.fnCall(loginIdOf(terminal), &param)) << NET_UCMS_GetLastError();
        EXPECT_STREQ(answer.data(), xmlCase.pAnswer);
        // The returned size does not count the terminator: "<ok/>" gives 5, though 6 bytes are
        // needed in the buffer.
        EXPECT_EQ(param.dwReturnedXMLSize, std::strlen(xmlCase.pAnswer));
        // The call returns only after the terminal has answered, so the last record is this
        // request. The registration and earlier requests stand before it.
        const auto received = terminal.received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().strText,
                  std::string(termsim::methodName(xmlCase.eMethod)) + " " + xmlCase.pUrl + "\n" + xmlCase.pBody);
        // The request travelled byte for byte.
        SXmlRequest expected{xmlCase.eMethod, xmlCase.pUrl, xmlCase.pBody};
        EXPECT_EQ(received.back().bytes, encodeXmlRequest(expected));
    }
}

TEST_F(CUplinqFixture, PassThroughRequestRoundTrips)
{
    termsim::CTerminal& terminal = onlineTerminal("XML-B", 21);
    terminal.setXmlReply(EXmlMethod::Transfer, "/transfer", termsim::SXmlReply{"<t>ok</t>", false});
    std::vector<char> answer(kAnswerSize, 0);
    const std::string strUrl = "/transfer";
    const std::string strBody = "<x/>";
    NET_UCMS_XML_PARAM param{};
    param.lpRequestUrl = strUrl.c_str();
    param.dwRequestUrlLen = static_cast<uint32_t>(strUrl.size());
    param.lpInBuffer = strBody.c_str();
    param.dwInSize = static_cast<uint32_t>(strBody.size());
    param.lpOutBuffer = answer.data();
    param.dwOutSize = kAnswerSize;
    param.dwSendTimeOut = 5000;
    param.dwRecvTimeOut = 5000;
    // The record is complete, and only the size argument is wrong. The same record passes below
    // with its true size, so the refusal can come from nothing else.
    EXPECT_FALSE(NET_UCMS_XMLConfig(loginIdOf(terminal), &param, 64));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    ASSERT_TRUE(NET_UCMS_XMLConfig(loginIdOf(terminal), &param, sizeof(param)));
    EXPECT_STREQ(answer.data(), "<t>ok</t>");
}

TEST_F(CUplinqFixture, XmlRequestWithoutAnswerTimesOut)
{
    termsim::CTerminal& terminal = onlineTerminal("XML-C", 22);
    // The flag set to true makes the terminal keep silent on this URL, so the call can end only by
    // its own 300 ms wait.
    terminal.setXmlReply(EXmlMethod::Get, "/slow", termsim::SXmlReply{"", true});
    std::vector<char> answer;
    NET_UCMS_PTXML_PARAM param = xmlParam("/slow", "", answer, 300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(loginIdOf(terminal), &param));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_TIMEOUT));
    // The lower bound shows that the wait was used in full and not cut short by some other error.
    // The upper bound is loose, so that a loaded machine does not fail the test.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging
    EXPECT_EQ(answer[0], 0);
    // The session survives a time-out and serves the next request.
    terminal.setXmlReply(EXmlMethod::Get, "/fast", termsim::SXmlReply{"<f/>", false});
    // Rebuilding the record also clears the buffer and brings back the default wait of 5000 ms in
    // place of 300.
    param = xmlParam("/fast", "", answer);
    EXPECT_TRUE(NET_UCMS_GetPTXMLConfig(loginIdOf(terminal), &param));
    EXPECT_STREQ(answer.data(), "<f/>");
}

TEST_F(CUplinqFixture, XmlAnswerErrorsAreReportedNotTruncated)
{
    termsim::CTerminal& terminal = onlineTerminal("XML-D", 23);
    terminal.setXmlReply(EXmlMethod::Get, "/big", termsim::SXmlReply{std::string(100, 'x'), false});
    std::vector<char> answer;
    NET_UCMS_PTXML_PARAM param = xmlParam("/big", "", answer);
    // The answer has 100 characters and needs 101 bytes with its terminator, so this is the
    // largest size that must still be refused. Only the stated size shrinks; the vector behind it
    // keeps its full length.
    param.dwOutSize = 100; // no room for the terminator
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(loginIdOf(terminal), &param));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_BUFFER_SMALL));
    // Still the 0 from xmlParam: a refused answer leaves no partial text for the caller to mistake
    // for a whole one.
    EXPECT_EQ(answer[0], 0);

    // No reply was set for this URL. The terminal answers with a failure, which is reported as its
    // own error and not as a time-out.
    param = xmlParam("/unknown", "", answer);
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(loginIdOf(terminal), &param));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_TERMINAL));

    // This URL has a reply and the buffer is full size again, so the unknown login id is the only
    // reason left to fail.
    param = xmlParam("/big", "", answer);
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(9999, &param));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NO_SESSION));
}

TEST_F(CUplinqFixture, XmlRequestToALoggedOutTerminalFails)
{
    termsim::CTerminal& terminal = onlineTerminal("XML-E", 24);
    // Taken while the terminal is still registered, because the test needs the id of a session
    // that has since ended.
    const long nLoginId = loginIdOf(terminal);
    ASSERT_TRUE(NET_UCMS_ForceLogout(nLoginId));
    std::vector<char> answer;
    NET_UCMS_PTXML_PARAM param = xmlParam("/any", "", answer);
    // No reply is set for this URL either, so a request that still reached the terminal would give
    // the terminal error. The missing-session error shows that it was stopped on the host's side.
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(nLoginId, &param));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NO_SESSION));
}

TEST_F(CUplinqFixture, CommandRecordsTravelByteForByte)
{
    termsim::CTerminal& terminal = onlineTerminal("CMD-A", 25);
    // 88 bytes counting up by 7 and wrapping at 256: index 36 gives 252, index 37 gives 3. No
    // value repeats, so a shifted or swapped byte shows, and the 0 at the front would expose any
    // handling as text.
    std::vector<uint8_t> record(88);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7);
    NET_UCMS_COMMAND_PARAM set{};
    set.dwCommand = 0x0100;
    set.lpInBuffer = record.data();
    set.dwInSize = static_cast<uint32_t>(record.size());
    ASSERT_TRUE(NET_UCMS_DeviceCommand(loginIdOf(terminal), &set));
    EXPECT_EQ(set.dwReturnedSize, 0u);
    const auto received = terminal.received();
    EXPECT_EQ(received.back().strKind, "command");
    EXPECT_EQ(received.back().bytes, record);

    // The filler makes the buffer differ from the record beforehand, so the comparison below
    // cannot pass on bytes that were never written. The terminal answers this command with the
    // record it was sent above.
    std::vector<uint8_t> readBack(256, 0xEE);
    NET_UCMS_COMMAND_PARAM get{};
    get.dwCommand = 0x0101;
    get.lpOutBuffer = readBack.data();
    get.dwOutSize = static_cast<uint32_t>(readBack.size());
    ASSERT_TRUE(NET_UCMS_DeviceCommand(loginIdOf(terminal), &get));
    ASSERT_EQ(get.dwReturnedSize, record.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), readBack.begin()));

    // The stored record has 88 bytes, so 10 cannot hold it, and the call must fail instead of
    // handing over the first 10.
    get.dwOutSize = 10;
    EXPECT_FALSE(NET_UCMS_DeviceCommand(loginIdOf(terminal), &get));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_BUFFER_SMALL));
}

// Each online event makes two requests for the same login id, one inside the callback and one from
// a new thread. The first must be refused, the second must wait and then succeed, and the terminal
// must never see either before its registration answer.
TEST_F(CUplinqFixture, RequestsFromTheOnlineEventReachTerminalsOnlyAfterTheirRegistration)
{
    constexpr int kCount = 400;
    // A slow machine (sanitizers, other builds) may keep a terminal from its
    // first heartbeat for a while; what is checked here is the order.
    m_host.setHeartbeat(60, 3);
    // One entry per online event, filled in two steps: the hook writes the login id and the error
    // of its own call, and the requester thread adds the other two once its request has ended.
    struct SOutcome
    {
        long nLoginId = 0;
        bool bAnswered = false;
        uint32_t nInCallbackError = 0;
        uint32_t nRequestError = 0;
    };
    // Guards outcomes, requesters and unexpected, which the hook, the requester threads and the
    // terminals' line callbacks change concurrently.
    std::mutex mutex;
    std::vector<SOutcome> outcomes;
    std::vector<std::thread> requesters;
    std::vector<std::string> unexpected;
    const char* pUrl = "/ISAPI/Probe";
    m_host.setOnlineHook([&](long nLoginId) {
        // On the session's own thread the terminal cannot have its answer yet: refused at once.
        std::vector<char> answer;
        // Made before the mutex is taken, so a call that did wait would not hold up the hooks of
        // other sessions.
        NET_UCMS_PTXML_PARAM param = xmlParam(pUrl, "", answer, 100);
        const bool bInCallback = NET_UCMS_GetPTXMLConfig(nLoginId, &param) != 0;
        const uint32_t nError = bInCallback ? 0 : NET_UCMS_GetLastError();
        // From another thread, right away: waits for the registration answer.
        std::lock_guard<std::mutex> lock(mutex);
        // An index and not a reference: later events push to the vector and may move its entries
        // while this request is still waiting.
        const size_t nSlot = outcomes.size();
        outcomes.push_back(SOutcome{nLoginId, false, nError});
        // The id and slot are copied because the hook returns before the thread is done. Joining
        // here would block the session's own thread, which the registration answer depends on.
        // Starting the thread under the mutex is no deadlock, since it locks only after its
        // request has returned.
        requesters.emplace_back([&, nLoginId, nSlot] {
            std::vector<char> reply;
            NET_UCMS_PTXML_PARAM request = xmlParam(pUrl, "", reply, 20000);
            const bool bCalled = NET_UCMS_GetPTXMLConfig(nLoginId, &request) != 0;
            const uint32_t nError = bCalled ? 0 : NET_UCMS_GetLastError();
            std::lock_guard<std::mutex> inner(mutex);
            outcomes[nSlot].bAnswered = bCalled && std::strcmp(reply.data(), "<ok/>") == 0;
            outcomes[nSlot].nRequestError = nError;
        });
    });
    // Declared after the mutex and the vectors, so the terminals are destroyed first and their
    // callbacks never refer to objects that are gone.
    std::vector<std::unique_ptr<termsim::CTerminal>> terminals;
    for (int i = 0; i < kCount; ++i) {
        termsim::STerminalConfig config;
        config.strDeviceId = "EARLY-" + std::to_string(i);
        config.strKey = "key-early";
        config.strLocalIp = "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200);
        config.nCmsPort = m_nCmsPort;
        config.nAlarmPort = m_nAlarmPort;
        config.nTimeoutMs = 20000;
        m_host.setKey(config.strDeviceId, config.strKey);
        terminals.push_back(std::make_unique<termsim::CTerminal>(config, [&](const std::string& strLine) {
            // A request ahead of the registration answer shows as an unexpected frame.
            if (strLine.find("unexpected") != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex);
                unexpected.push_back(strLine);
            }
        }));
        // Set before any registration starts, because the requester's call may arrive right behind
        // the registration answer.
        terminals.back()->setXmlReply(EXmlMethod::Get, pUrl, termsim::SXmlReply{"<ok/>", false});
    }
    // 100 registrars, four terminals each: hundreds of handshakes at once
    // without starving the listener's own threads.
    constexpr int kRegistrars = 100;
    std::vector<std::thread> registrars;
    // Elements of char and not bool: the registrars write neighbouring entries at the same time,
    // and vector<bool> would pack these into shared words, which is a data race.
    std::vector<char> registered(kCount, 0);
    for (int r = 0; r < kRegistrars; ++r)
        registrars.emplace_back([&, r] {
            // The stride gives each index to exactly one registrar: number 7 takes 7, 107, 207 and
            // 307, one after another.
            for (int i = r; i < kCount; i += kRegistrars)
                registered[i] = terminals[i]->registerOnline() ? 1 : 0;
        });
    for (std::thread& registrar : registrars)
        registrar.join();
    // A terminal's registration returns after its online event: every requester has been started.
    for (;;) {
        // The threads are moved out under the mutex but joined without it, as each needs the mutex
        // to store its outcome; joining while holding it would deadlock. The loop ends when a swap
        // finds nothing more to join.
        std::vector<std::thread> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            batch.swap(requesters);
        }
        if (batch.empty())
            break;
        for (std::thread& requester : batch)
            requester.join();
    }
    // The hook refers to locals of this test, so it must be gone before they are.
    m_host.setOnlineHook(nullptr);
    // No terminal ever saw a request ahead of its registration answer.
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    // On a starved machine (sanitizer builds beside other builds) a handshake
    // may run out of its 10 s; the order is checked on every terminal that registered.
    const long nRegistered = std::count(registered.begin(), registered.end(), 1);
    // 392 of 400: up to 8 handshakes may fail without failing the test.
    EXPECT_GE(nRegistered, kCount * 98 / 100);
    std::set<long> registeredIds;
    for (int i = 0; i < kCount; ++i) {
        if (registered[i])
            registeredIds.insert(static_cast<long>(terminals[i]->registrationAnswer().dwLoginID));
    }
    // Not an equality: a terminal can have had its online event and still fail to complete its
    // registration, which leaves an outcome with no registered terminal.
    EXPECT_GE(outcomes.size(), size_t(nRegistered));
    for (const SOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.nInCallbackError, uint32_t(NET_UCMS_ERR_NO_SESSION)) << "login id " << outcome.nLoginId;
        // The refusal inside the callback is required of every outcome, but an answer only where
        // the terminal registered; elsewhere the request may rightly have failed.
        if (registeredIds.count(outcome.nLoginId)) {
            EXPECT_TRUE(outcome.bAnswered) << "login id " << outcome.nLoginId << ", error " << outcome.nRequestError;
        }
    }
    for (int i = 0; i < kCount; ++i) {
        if (!registered[i])
            continue;
        // Exactly two records, in this order. A third would mean that the request refused inside
        // the callback had reached the terminal after all.
        const auto received = terminals[i]->received();
        ASSERT_EQ(received.size(), 2u) << terminals[i]->config().strDeviceId;
        EXPECT_EQ(received[0].strKind, "registered");
        EXPECT_EQ(received[1].strKind, "xml");
        EXPECT_TRUE(terminals[i]->online());
    }
    for (auto& terminal : terminals)
        terminal->goOffline();
}

TEST_F(CUplinqFixture, StorageLoginReachesRegisteredTerminalsMaskedForTheirLink)
{
    termsim::CTerminal& terminal = onlineTerminal("STORE-A", 31);
    EXPECT_FALSE(terminal.learnStorageLogin()); // the client has none to give yet
    EXPECT_TRUE(terminal.online());

    // The refused login comes first and the accepted one last, so what the terminal learns below
    // can only be the second.
    const struct
    {
        const char* pUser;
        const char* pPassword;
        bool bValid;
    } cases[] = {{"admin", "", false}, {"admin", "Qm3dRt8Lz0PwXy5Kc1Vb7Nh2", true}};
    EXPECT_FALSE(NET_UCMS_SetStorageLogin(nullptr));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    for (const auto& c : cases) {
        NET_UCMS_STORAGE_LOGIN login{};
        std::strcpy(login.szUserName, c.pUser);
        std::strcpy(login.szPassword, c.pPassword);
        EXPECT_EQ(NET_UCMS_SetStorageLogin(&login) != 0, c.bValid) << c.pPassword;
    }
    // The same terminal on the same link as before: it learns a login set after its registration
    // by asking again, without registering anew.
    ASSERT_TRUE(terminal.learnStorageLogin());
    EXPECT_EQ(terminal.storageLogin().strUser, "admin");
    EXPECT_EQ(terminal.storageLogin().strPassword, "Qm3dRt8Lz0PwXy5Kc1Vb7Nh2");

    // At the wire the answer is the result and two masked fields: no clear text.
    std::unique_ptr<CFrameLink> link;
    // A bare link in place of the simulated terminal, so that the answer can be read as it
    // travels, before anything unmasks it. The macro is needed because a fatal failure in the
    // helper ends only the helper.
    ASSERT_NO_FATAL_FAILURE(registerByHand("127.0.0.32", "STORE-RAW", "raw-key", link));
    ASSERT_TRUE(link->send(EFrameType::StorageLoginQuery, 3, Bytes()));
    SFrame frame;
    ASSERT_EQ(link->receive(frame, 5000), ERecv::Ok);
    ASSERT_EQ(frame.eType, EFrameType::StorageLoginAnswer);
    EXPECT_EQ(frame.nSequence, 3u);
    // 4 bytes of result, then 128 bytes for the two masked fields together.
    ASSERT_EQ(frame.payload.size(), 132u);
    // Starts at 1, so a decode that wrote nothing could not pass for the result 0.
    uint32_t nResult = 1;
    EXPECT_TRUE(decodeU32(Bytes(frame.payload.begin(), frame.payload.begin() + 4), nResult));
    EXPECT_EQ(nResult, 0u);
    // Built from the whole range and not as a C string, so the search goes on past any zero bytes
    // in the payload.
    const std::string strPayload(frame.payload.begin(), frame.payload.end());
    EXPECT_EQ(strPayload.find("Qm3dRt8L"), std::string::npos);
    EXPECT_EQ(strPayload.find("admin"), std::string::npos);

    // An empty user name withdraws the login.
    NET_UCMS_STORAGE_LOGIN none{};
    // The empty password is accepted here although it was refused beside "admin": without a user
    // name there is no login to check.
    ASSERT_TRUE(NET_UCMS_SetStorageLogin(&none));
    EXPECT_FALSE(terminal.learnStorageLogin());
}
