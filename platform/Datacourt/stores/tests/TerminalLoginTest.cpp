// Direct device login against a simulated terminal's login service
// (termsimcore) on 127.0.0.x, and the terminal that registers with the
// settings written this way.
#include "CUplinkTestHost.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/TermDevData.h>

#include <CDirectLoginService.h>

#include <Keel/CSingleton.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace Datacourt;

namespace {

// The service and m_param share this password, and seen() searches for it in the traffic, so it
// has to be distinctive text that no name or serial contains.
const char* const kPassword = "Terminal-Pass-77";

class TerminalLoginTest : public ::testing::Test
{
protected:
    // m_pService is null in a test that never called startService, as in the one with an
    // unreachable terminal. The service's log callback uses m_logMutex and m_strLog, which are
    // destroyed before m_pService because they are declared after it, so the service is stopped
    // here while both still exist.
    void TearDown() override
    {
        if (m_pService)
            m_pService->stop();
        m_host.stop();
    }

    void startService(int nHost, bool bWaiting = false, uint32_t nFlags = 7)
    {
        termsim::SLoginServiceConfig config;
        config.strIp = "127.0.0." + std::to_string(nHost);
        // Port 0 asks for a free port; the one really taken is read from port() once the service
        // has started.
        config.nPort = 0;
        config.strPassword = kPassword;
        config.nCapabilityFlags = nFlags;
        config.bWaitingForSettings = bWaiting;
        termsim::STerminalConfig terminal;
        terminal.strName = "LOGIN-" + std::to_string(nHost);
        terminal.strDeviceId = terminal.strName;
        terminal.strLocalIp = config.strIp;
        terminal.strSerial = "SN" + std::to_string(nHost);
        // The callback may run on a thread of the service, so it appends under the mutex that
        // seen() also takes.
        m_pService = std::make_unique<termsim::CDirectLoginService>(config, terminal, [this](const std::string& s) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_strLog += s + "\n";
        });
        std::string strError;
        ASSERT_TRUE(m_pService->start(strError)) << strError;
        m_param.strIp = config.strIp;
        m_param.wPort = m_pService->port();
        m_param.strUserName = "admin";
        m_param.strPassword = kPassword;
    }

    // Returns -1 if the manager leaves the handle alone. It uses EXPECT because ASSERT can't be
    // used in a function that returns a value.
    long login()
    {
        long lHandle = -1;
        Keel::Error::ErrorCode error;
        EXPECT_TRUE(manager()->loginDevice(lHandle, m_param, error)) << text();
        return lHandle;
    }

    void logout(long lHandle)
    {
        Keel::Error::ErrorCode error;
        EXPECT_TRUE(manager()->logoutDevice(lHandle, error)) << text();
    }

    static CScreenDeviceManager* manager() { return Keel::CSingleton<CScreenDeviceManager>::Instance(); }
    // The checks stream this after <<, which GoogleTest evaluates only on failure, so it gives the
    // error text at that moment.
    static std::string text() { return CErrorInfoMgr::Instance()->GetErrorInfo().toStdString(); }

    // True when the text's bytes appear in what the service received or logged.
    bool seen(const std::string& strSecret)
    {
        // The bytes are compared as they are within one frame, so a secret that was sealed or
        // encoded doesn't match, while one sent in plain form does.
        for (const auto& frame : m_pService->rawReceived())
            if (std::string(frame.begin(), frame.end()).find(strSecret) != std::string::npos)
                return true;
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_strLog.find(strSecret) != std::string::npos;
    }

    // The tests look for these literals again: the secrets in the traffic, WRITTEN-ID and
    // Written-Code-9 in the host's key table. Change them together. bEnabled keeps its default
    // here.
    TerminalRegister settings(uint16_t nPort)
    {
        TerminalRegister record;
        record.strServerIpv4 = "127.0.0.1";
        record.nServerPort = nPort;
        record.strUserName = "admin";
        record.strServerPassword = "Server-Pass-1";
        record.strTerminalName = "WRITTEN-ID";
        record.strTerminalPassword = kPassword;
        record.strAuthCode = "Written-Code-9";
        record.strUplinqKey = "Own-Key-3";
        return record;
    }

    std::unique_ptr<termsim::CDirectLoginService> m_pService;
    CUplinkTestHost m_host;
    LoginParam m_param;
    std::mutex m_logMutex;
    std::string m_strLog;
};

} // namespace

TEST_F(TerminalLoginTest, AWrongPasswordIsRefusedWithItsTextAndNeverTravels)
{
    startService(51);
    m_param.strPassword = "Wrong-Secret-42";
    // Starting from 5 shows that a refused login sets the handle to -1 instead of leaving it.
    long lHandle = 5;
    Keel::Error::ErrorCode error;
    EXPECT_FALSE(manager()->loginDevice(lHandle, m_param, error));
    EXPECT_EQ(lHandle, -1);
    EXPECT_EQ(error, Keel::Error::ErrorCode(ModuleDatacourt, ErrLoginRefused));
    // GetErrorInfo works from the last error, so the returned code is set first; its text must
    // then equal the one looked up by code.
    Keel::Error::SetLastError(error);
    EXPECT_EQ(CErrorInfoMgr::Instance()->GetErrorInfo(),
              CErrorInfoMgr::Instance()->GetErrorInfoByCode(ModuleDatacourt, ErrLoginRefused));
    EXPECT_FALSE(seen("Wrong-Secret-42"));

    // The same service accepts the right password after a refusal, and that password must not show
    // in the traffic either.
    m_param.strPassword = kPassword;
    const long lGood = login();
    EXPECT_GE(lGood, 0);
    logout(lGood);
    EXPECT_FALSE(seen(kPassword));
}

TEST_F(TerminalLoginTest, AnUnreachableTerminalFailsWithItsOwnCode)
{
    m_param.strIp = "127.0.0.52";
    m_param.wPort = 1; // nothing listens there
    m_param.strUserName = "admin";
    m_param.strPassword = kPassword;
    long lHandle = -1;
    Keel::Error::ErrorCode error;
    EXPECT_FALSE(manager()->loginDevice(lHandle, m_param, error));
    EXPECT_EQ(error, Keel::Error::ErrorCode(ModuleDatacourt, ErrDeviceUnreachable));
}

TEST_F(TerminalLoginTest, CapabilityAndInformationReadsAnswer)
{
    // With flags 1 instead of the default 7, the capabilities must report the general code but not
    // the Uplinq key.
    startService(53, false, 1);
    const long lHandle = login();
    TerminalMajorCap cap;
    ASSERT_TRUE(TermDevData::getTerminalXMLInfoCap(lHandle, cap)) << text();
    EXPECT_TRUE(cap.bSupportGeneralCode);
    EXPECT_FALSE(cap.bSupportUplinqKey);
    TerminalMajorInfo info;
    ASSERT_TRUE(TermDevData::getTerminalXMLInfo(lHandle, info)) << text();
    EXPECT_EQ(info.strDeviceId, "LOGIN-53");
    EXPECT_EQ(info.strSerialNo, "SN53");
    logout(lHandle);
    // The handle is dead after the logout: a second logout fails, and so does a read. The error
    // code is taken straight after the read, before another call can replace it.
    Keel::Error::ErrorCode error;
    EXPECT_FALSE(manager()->logoutDevice(lHandle, error));
    EXPECT_FALSE(TermDevData::getTerminalXMLInfo(lHandle, info));
    EXPECT_EQ(GetLastErrorCode(), ErrDeviceOffline);
}

TEST_F(TerminalLoginTest, WrittenSettingsReadBackEqualAndTheirSecretsTravelSealed)
{
    startService(54);
    const long lHandle = login();
    const TerminalRegister written = settings(7660);
    ASSERT_TRUE(TermDevData::SetCMSRegisterXMLConfig(lHandle, written)) << text();
    TerminalRegister read;
    ASSERT_TRUE(TermDevData::GetCMSRegisterXMLConfig(lHandle, read)) << text();
    TerminalRegister expected = written;
    // The terminal reports itself enabled although the written record didn't say so; the other
    // fields must come back as written.
    expected.bEnabled = true;
    EXPECT_EQ(read, expected);
    for (const char* szSecret : {"Server-Pass-1", "Written-Code-9", "Own-Key-3", kPassword})
        EXPECT_FALSE(seen(szSecret)) << szSecret;

    TerminalRegister tooLong = written;
    tooLong.strServerIpv4 = std::string(64, '1');
    // An unchanged frame count shows that the 64-character address is refused before anything is
    // sent to the terminal.
    const size_t nFrames = m_pService->rawReceived().size();
    EXPECT_FALSE(TermDevData::SetCMSRegisterXMLConfig(lHandle, tooLong));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    EXPECT_EQ(m_pService->rawReceived().size(), nFrames);
    logout(lHandle);
}

TEST_F(TerminalLoginTest, AWaitingTerminalRegistersWithTheWrittenSettings)
{
    // The host has to listen first, because its port goes into the written settings.
    ASSERT_TRUE(m_host.start());
    // The key is filed under the written name, not LOGIN-55, since the terminal must register with
    // the name it was given.
    m_host.setKey("WRITTEN-ID", "Written-Code-9");
    startService(55, true);
    const long lHandle = login();
    ASSERT_TRUE(TermDevData::SetCMSRegisterXMLConfig(lHandle, settings(m_host.port()))) << text();
    logout(lHandle);
    ASSERT_TRUE(m_pService->waitRegistered(5000));
    EXPECT_GE(m_host.waitLoginId("WRITTEN-ID"), 0);
    ASSERT_TRUE(m_pService->registeredTerminal());
    EXPECT_EQ(m_pService->registeredTerminal()->config().strServerIp, "127.0.0.1");
}

TEST_F(TerminalLoginTest, AWaitingTerminalWithoutAWrittenNameRegistersUnderItsOwnId)
{
    ASSERT_TRUE(m_host.start());
    // With the name cleared, the terminal falls back to its own id, so the host's key is filed
    // under LOGIN-56.
    m_host.setKey("LOGIN-56", "Written-Code-9");
    startService(56, true);
    const long lHandle = login();
    TerminalRegister record = settings(m_host.port());
    record.strTerminalName.clear();
    ASSERT_TRUE(TermDevData::SetCMSRegisterXMLConfig(lHandle, record)) << text();
    logout(lHandle);
    ASSERT_TRUE(m_pService->waitRegistered(5000));
    EXPECT_GE(m_host.waitLoginId("LOGIN-56"), 0);
}
