// Argument checks and life cycle of the exported functions of both SDKs.
#include "CUplinqHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Builds a listen parameter that is valid as it stands, so a test can break one field at a time.
// Fields not set here stay zero. The host is passed by address and must outlive any listener
// started with it.
NET_UCMS_LISTEN_PARAM cmsParam(CUplinqHost& host, uint16_t nPort)
{
    NET_UCMS_LISTEN_PARAM param{};
    std::strcpy(param.szIP, "127.0.0.1");
    param.wPort = nPort;
    param.fnDeviceEvent = &CUplinqHost::deviceEvent;
    param.pUserData = &host;
    return param;
}

} // namespace

// Needs both SDKs to be uninitialised on entry, so every test in the process that calls Init has
// to end with Fini.
TEST(UplinqApi, CallsBeforeInitFailWithNotInit)
{
    CUplinqHost host;
    NET_UCMS_LISTEN_PARAM param = cmsParam(host, 0);
    EXPECT_EQ(NET_UCMS_StartListen(&param), -1);
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NOT_INIT));
    EXPECT_FALSE(NET_UCMS_ForceLogout(1));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NOT_INIT));
    EXPECT_FALSE(NET_UCMS_Fini());
    // The parameter is left empty, yet the error expected is the missing init, so that check has
    // to come before the argument checks.
    NET_UALARM_LISTEN_PARAM alarm{};
    EXPECT_EQ(NET_UALARM_StartListen(&alarm), -1);
    EXPECT_EQ(NET_UALARM_GetLastError(), uint32_t(NET_UALARM_ERR_NOT_INIT));
}

TEST(UplinqApi, BadArgumentsAreRefused)
{
    ASSERT_TRUE(NET_UCMS_Init());
    ASSERT_TRUE(NET_UALARM_Init());
    CUplinqHost host;
    NET_UCMS_LISTEN_PARAM param = cmsParam(host, 0);
    param.fnDeviceEvent = nullptr;
    EXPECT_EQ(NET_UCMS_StartListen(&param), -1);
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    param = cmsParam(host, 0);
    // Fills the whole field, so reading it as a C string would run past its end; the SDK has to
    // bound its search for the terminator.
    std::memset(param.szIP, 'x', sizeof(param.szIP)); // no terminator
    EXPECT_EQ(NET_UCMS_StartListen(&param), -1);
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    param = cmsParam(host, 0);
    // A terminated text that is no address gets past the argument check and is reported as a
    // socket error instead.
    std::strcpy(param.szIP, "not-an-address");
    EXPECT_EQ(NET_UCMS_StartListen(&param), -1);
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_SOCKET));
    EXPECT_EQ(NET_UCMS_StartListen(nullptr), -1);
    // No listener was started successfully in this test, so no handle is valid.
    EXPECT_FALSE(NET_UCMS_StopListen(12345));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NO_LISTENER));
    EXPECT_FALSE(NET_UCMS_PostPTXMLConfig(1, nullptr));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    // No device is registered here, so login id 1 is unknown too; the missing buffer has to be
    // reported first.
    NET_UCMS_PTXML_PARAM xml{}; // no answer buffer
    EXPECT_FALSE(NET_UCMS_GetPTXMLConfig(1, &xml));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_PARAM));
    EXPECT_FALSE(NET_UCMS_SetDeviceSessionKey(nullptr));
    EXPECT_FALSE(NET_UCMS_DeviceCommand(1, nullptr));
    EXPECT_FALSE(NET_UCMS_SetLogToFile(3, nullptr, 1));
    NET_UALARM_LISTEN_PARAM alarm{};
    std::strcpy(alarm.szIP, "127.0.0.1");
    alarm.fnAlarmCallback = &CUplinqHost::alarm;
    // Address and callback are filled in, which leaves the kind as the field under test.
    alarm.byAuthKind = 7;
    EXPECT_EQ(NET_UALARM_StartListen(&alarm), -1);
    EXPECT_EQ(NET_UALARM_GetLastError(), uint32_t(NET_UALARM_ERR_PARAM));
    EXPECT_FALSE(NET_UALARM_SetDeviceSessionKey(nullptr));
    EXPECT_TRUE(NET_UCMS_Fini());
    EXPECT_TRUE(NET_UALARM_Fini());
}

TEST(UplinqApi, PortInUseFailsAndTheFirstListenerKeepsListening)
{
    ASSERT_TRUE(NET_UCMS_Init());
    CUplinqHost host;
    NET_UCMS_LISTEN_PARAM param = cmsParam(host, 0);
    const long nFirst = NET_UCMS_StartListen(&param);
    ASSERT_GE(nFirst, 0);
    // The first listener was started on port 0, so the port the system picked is read back and
    // asked for again.
    param.wPort = NET_UCMS_GetListenPort(nFirst);
    EXPECT_EQ(NET_UCMS_StartListen(&param), -1);
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_SOCKET));
    EXPECT_NE(NET_UCMS_GetListenPort(nFirst), 0);
    EXPECT_TRUE(NET_UCMS_StopListen(nFirst));
    // A stopped handle gives port 0, which is why the check above can use a nonzero port as proof
    // of a live listener.
    EXPECT_EQ(NET_UCMS_GetListenPort(nFirst), 0);
    EXPECT_TRUE(NET_UCMS_Fini());
}

TEST(UplinqApi, FailuresAreLoggedToTheLogFolder)
{
    const std::string strFolder = ::testing::TempDir() + "uplinq_log_test";
    ASSERT_TRUE(NET_UCMS_Init());
    ASSERT_TRUE(NET_UCMS_SetLogToFile(4, strFolder.c_str(), 1));
    // No device has this login id, so the call fails and has to leave the line searched for below.
    EXPECT_FALSE(NET_UCMS_ForceLogout(424242));
    EXPECT_TRUE(NET_UCMS_Fini());
    std::string strAll;
    // All files in the folder are joined, so the test does not depend on how the log files are
    // named or split.
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        std::ifstream file(entry.path());
        strAll.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(strAll.find("NET_UCMS_ForceLogout failed"), std::string::npos);
    // The expectation above does not return on failure, so the folder goes either way and old
    // lines cannot satisfy a later run.
    std::filesystem::remove_all(strFolder);
}
