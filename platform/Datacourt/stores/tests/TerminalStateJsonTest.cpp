/*
 * Runs the terminal state parser over two tables of JSON texts, one it must accept and one it must
 * refuse. Accepted texts are compared field by field; refused ones must give a reason and leave
 * the caller's state alone. Each check prints its JSON text, which identifies the failing row.
 */
#include <Datacourt/TerminalStateJsonParser.h>

#include <gtest/gtest.h>

using Datacourt::TerminalStateJson;
using Datacourt::TerminalStateJsonParser;

TEST(TerminalStateJsonTest, ReadsWhatTerminalsSend)
{
    struct Case
    {
        const char* szJson;
        bool bNormal;
        const char* szId;
        const char* szIp;
        const char* szDetail;
    };
    const Case cases[] = {
        {R"({"DevID":"SIM1","DevIP":"127.0.0.2","Normal":true,"Detail":""})", true, "SIM1", "127.0.0.2", ""},
        {R"({"DevID":"SIM2","DevIP":"10.0.0.9","Normal":false,"Detail":"fan stopped"})", false, "SIM2", "10.0.0.9",
         "fan stopped"},
        // Optional texts may be missing; unknown members are ignored.
        {R"({"Normal":false,"DevID":"X","Extra":[1,2]})", false, "X", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps earlier values out, so the third case really shows
        // that missing DevIP and Detail come out empty.
        TerminalStateJson state;
        std::string strError;
        ASSERT_TRUE(TerminalStateJsonParser::parse(c.szJson, state, strError)) << c.szJson << ": " << strError;
        EXPECT_EQ(state.bNormal, c.bNormal) << c.szJson;
        EXPECT_EQ(state.strDevId, c.szId) << c.szJson;
        EXPECT_EQ(state.strDevIp, c.szIp) << c.szJson;
        EXPECT_EQ(state.strDetail, c.szDetail) << c.szJson;
    }
}

TEST(TerminalStateJsonTest, RefusesWhatIsNotATerminalState)
{
    // Besides broken JSON and a missing DevID or Normal, a wrong type is refused even in the
    // optional DevIP and Detail.
    const char* const cases[] = {
        "",
        "not json",
        R"({"DevID":"A","Normal":true)",
        R"(["DevID","Normal"])",
        R"({"Normal":true})",
        R"({"DevID":"A"})",
        R"({"DevID":7,"Normal":true})",
        R"({"DevID":"A","Normal":"yes"})",
        R"({"DevID":"A","Normal":true,"DevIP":5})",
        R"({"DevID":"A","Normal":true,"Detail":{}})",
    };
    for (const char* szJson : cases) {
        TerminalStateJson state;
        // This marker would be lost if parse cleared or filled the state before it had found the
        // text valid.
        state.strDetail = "kept";
        std::string strError;
        EXPECT_FALSE(TerminalStateJsonParser::parse(szJson, state, strError)) << szJson;
        EXPECT_FALSE(strError.empty()) << szJson;
        EXPECT_EQ(state.strDetail, "kept") << szJson;
    }
}
