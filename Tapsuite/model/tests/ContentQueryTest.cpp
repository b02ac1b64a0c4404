/*
 * Runs the device content query against a simulated hologram terminal that registers with an
 * uplink gate on loopback addresses. The fixture starts the gate, registers the terminal and keeps
 * the login id from its answer; a test then sets how the terminal replies, calls the query with
 * that id, and looks at the list, the last error and the bytes the terminal received. The last
 * test needs no gate and checks the parser of the content text and the reply made from it.
 */
#include "model/DeviceContentQuery.h"
#include "model/SeriesContentList.h"

#include <CHologramRole.h>
#include <CScript.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/Error.h>
#include <Keel/FileUtil.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace Tapsuite;

namespace {

constexpr const char* kKey = "hologram-test-key";

// A product belongs to the series line above it, and pictures and videos to the product above
// them. The numbers come back as flags, "Title.png" as a title picture despite its capital, and
// "side.jpg" as two files because its kinds differ.
const char* const kContent = "# two series\n"
                             "series 7 Spring\n"
                             "product 3 Vase\n"
                             "picture Title.png\n"
                             "picture side.jpg\n"
                             "video side.jpg\n"
                             "series 2 Empty\n";

// The uplink gate listening on loopback ports of this test, with one
// registered hologram terminal answering from kContent.
class ContentQuery : public ::testing::Test
{
protected:
    // The order matters: the ports are read from the host once its gate is started, and the login
    // id exists only after registration. A failed ASSERT here ends the setup and gtest skips the
    // test body, but TearDown still runs, so it must cope with a terminal never made.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const std::string strFolder = m_folder.path().toStdString();
        ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(strFolder));
        m_host.setKey("HOLO-SIM1", kKey);
        ASSERT_TRUE(m_host.startGate(strFolder));

        termsim::STerminalConfig config;
        config.strName = config.strDeviceId = "HOLO-SIM1";
        config.strKey = kKey;
        config.strLocalIp = "127.0.0.41";
        config.nCmsPort = m_host.port();
        config.nAlarmPort = m_host.alarmPort();
        config.strSerial = "SN-HOLO-1";
        config.nDeviceType = termsim::kHologramDeviceType;
        m_pTerminal = std::make_unique<termsim::CTerminal>(config);
        ASSERT_TRUE(m_pTerminal->registerOnline());
        m_nLoginId = static_cast<long>(m_pTerminal->registrationAnswer().dwLoginID);
        std::string strError;
        ASSERT_TRUE(termsim::parseHologramContent(kContent, m_content, strError)) << strError;
    }

    void TearDown() override
    {
        // The terminal goes before the gate it is registered with; resetting an empty pointer does
        // nothing.
        m_pTerminal.reset();
        m_host.stop();
    }

    QTemporaryDir m_folder;
    CUplinkTestHost m_host;
    std::unique_ptr<termsim::CTerminal> m_pTerminal;
    long m_nLoginId = -1;
    termsim::HologramContent m_content;
};

TEST_F(ContentQuery, DeviceContentIsReadWithTheRequestAsGiven)
{
    termsim::answerHologramContent(*m_pTerminal, m_content);
    Datacourt::ProductSeriesList list;
    ASSERT_TRUE(getDeviceProductSeries(list, m_nLoginId));
    SeriesContentList content;
    toSeriesContentList(content, list);
    const SeriesContentList expected = {
        {"Empty", {2, {}}},
        {"Spring", {7, {{"Vase", {3, {{0, "Title.png"}, {1, "side.jpg"}, {2, "side.jpg"}}}}}}},
    };
    EXPECT_EQ(expected, content);

    // Method GET, url of 47 bytes, empty body, then the url as it stands.
    const auto received = m_pTerminal->received();
    // Without this count the loop below would pass when no request of this kind had arrived.
    ASSERT_EQ(1u, m_pTerminal->receivedCount("xml"));
    const std::string strLine = "GET /Quorvex/Publish/ProductMgr/productSeries\r\n";
    ASSERT_EQ(47u, strLine.size());
    // Three 32-bit numbers, low byte first: 3, 47 (0x2f) and 0. The explicit length 12 is needed
    // because the text holds zero bytes; without it the string would end after the first byte.
    std::string strExpected("\x03\x00\x00\x00\x2f\x00\x00\x00\x00\x00\x00\x00", 12);
    strExpected += strLine;
    for (const auto& item : received) {
        if (item.strKind == "xml") {
            EXPECT_EQ(strExpected, std::string(item.bytes.begin(), item.bytes.end()));
        }
    }
}

TEST_F(ContentQuery, FailuresLeaveTheirReasonAsLastError)
{
    const struct
    {
        const char* name;
        int nSubStatus; // -1: a reply of neither kind, 0: silent
        Keel::Error::ErrorCode expected;
        const char* szText; // the cause as the operator reads it
    } cases[] = {
        {"status reply, sub-status 4", 4, {Datacourt::ModuleRelease, 2003}, "The device is busy."},
        {"status reply, unknown sub-status", 9, {Datacourt::ModuleRelease, 1}, "The device refused the request."},
        {"neither reply", -1, {12, 606}, "The device's answer could not be read (code 606)."},
        {"silent device", 0, {Datacourt::ModuleUplinq, NET_UCMS_ERR_TIMEOUT}, "The terminal did not answer in time."},
    };
    Datacourt::CErrorInfoMgr texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nSubStatus > 0)
            termsim::answerHologramStatus(*m_pTerminal, c.nSubStatus);
        else if (c.nSubStatus == 0)
            termsim::silenceHologramQuery(*m_pTerminal);
        else
            m_pTerminal->setXmlReply(uplinqwire::EXmlMethod::Get, termsim::kHologramSeriesUrl,
                                     termsim::SXmlReply{"<Other/>", false});
        // Clears what the previous case left, so an old code cannot stand in for one this query
        // failed to set.
        Keel::Error::ClearLastError();
        Datacourt::ProductSeriesList list;
        EXPECT_FALSE(getDeviceProductSeries(list, m_nLoginId));
        EXPECT_EQ(c.expected, Keel::Error::GetLastError());
        // No code is passed: the text comes from the last error, so nothing that changes it may
        // run between the query and this line.
        EXPECT_EQ(QString::fromUtf8(c.szText), texts.GetErrorInfo());
        EXPECT_TRUE(list.series.empty());
    }
}

TEST_F(ContentQuery, DeviceNotLoggedInIsNotAsked)
{
    termsim::answerHologramContent(*m_pTerminal, m_content);
    // A marker error set beforehand: finding it unchanged shows that a query with login id -1 sets
    // no error of its own. The terminal is ready to answer, so the failure comes from the id and
    // not from silence.
    Keel::Error::SetLastError(Keel::Error::ErrorCode(20, 5));
    Datacourt::ProductSeriesList list;
    EXPECT_FALSE(getDeviceProductSeries(list, -1));
    EXPECT_EQ(Keel::Error::ErrorCode(20, 5), Keel::Error::GetLastError());
    EXPECT_EQ(0u, m_pTerminal->receivedCount("xml"));
}

// A script's xml-silent entry for the series query silences a hologram
// device made by the script, as it does any terminal's request.
TEST_F(ContentQuery, AScriptMadeHologramDeviceStaysSilentWhenTheScriptSaysSo)
{
    m_host.setKey("HOLO-SIM2", kKey);
    std::ostringstream log;
    termsim::CScript script(log);
    // The silence is entered before the device registers, so it is in place from the first
    // request. The device has its own name and loopback address, apart from the fixture's terminal
    // on the same gate.
    std::istringstream lines("server 127.0.0.1 " + std::to_string(m_host.port()) + " " +
                             std::to_string(m_host.alarmPort()) +
                             "\n"
                             "terminal HOLO-SIM2 role=hologram ip=127.0.0.42 serial=SN-HOLO-2 key=" +
                             kKey +
                             "\n"
                             "xml-silent HOLO-SIM2 GET /Quorvex/Publish/ProductMgr/productSeries\n"
                             "register HOLO-SIM2\n");
    std::string strError;
    ASSERT_TRUE(script.run(lines, strError)) << strError << "\n" << log.str();
    termsim::CTerminal* pDevice = script.terminal("HOLO-SIM2");
    ASSERT_TRUE(pDevice);

    Keel::Error::ClearLastError();
    Datacourt::ProductSeriesList list;
    EXPECT_FALSE(getDeviceProductSeries(list, static_cast<long>(pDevice->registrationAnswer().dwLoginID)));
    EXPECT_EQ(Keel::Error::ErrorCode(Datacourt::ModuleUplinq, NET_UCMS_ERR_TIMEOUT), Keel::Error::GetLastError());
    EXPECT_TRUE(list.series.empty());
    // The request did reach the device, so the timeout comes from its silence and not from a
    // request that was never delivered.
    EXPECT_EQ(1u, pDevice->receivedCount("xml"));
}

TEST(HologramRole, ContentFilesAreCheckedLineByLine)
{
    const struct
    {
        const char* text;
        bool bOk;
    } cases[] = {
        {kContent, true},
        {"", true},
        {"product 1 P\n", false},
        {"series x S\n", false},
        {"series 1\n", false},
        {"series 1 S\npicture a.png\n", false},
        {"series 1 S\nfoo\n", false},
    };
    for (const auto& c : cases) {
        termsim::HologramContent content;
        std::string strError;
        EXPECT_EQ(c.bOk, termsim::parseHologramContent(c.text, content, strError)) << c.text;
        // The error text is filled exactly when parsing fails, so a caller may show it without a
        // further check.
        EXPECT_EQ(c.bOk, strError.empty()) << c.text;
    }
    termsim::HologramContent content;
    // Put in directly, not parsed from text: the name holds characters XML reserves, and it must
    // come back unchanged from the reply, which needs them escaped there. The reply's parse
    // reports 601 here, not 0 or true.
    content.push_back({1, "A&B \"<x>\"", {{2, "P", {"p.png"}, {}}}});
    Datacourt::ProductSeriesList list;
    ASSERT_EQ(601, list.parse(termsim::hologramSeriesReply(content)));
    EXPECT_EQ("A&B \"<x>\"", list.series.at(0).name);
}

} // namespace
