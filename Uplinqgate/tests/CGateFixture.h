// The gate initialised for one test, with a program folder of its own (its
// settings file, logs, StorageFile and storage index; parallel test processes
// never share them), loopback listen settings on ports the test picked, a
// test host behind the callbacks, and helpers for simulated terminals and HTTP.
#pragma once
#include "CGateHost.h"

#include <CTerminal.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CGateFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether this process has a TCP socket listening on the port (read from
    // /proc, so that another test process that happens to listen on a port
    // this test chose never counts).
    static bool isListening(int nPort);
    // A terminal of this test on 127.0.0.<nHost> with the host's key.
    termsim::CTerminal& makeTerminal(const std::string& strDeviceId, int nHost);
    // One request to the storage listener; answers the HTTP status and fills strBody.
    long httpRequest(const std::string& strUrl, std::string& strBody, const std::string& strFileName = std::string(),
                     const std::string& strFileData = std::string());

    // One raw request to the storage listener; answers everything it sent back.
    std::string rawRequest(const std::string& strRequest);

    QTemporaryDir m_programFolder;
    CGateHost m_host;
    uplinqgate::SUplinqServerParam m_param;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_vecTerminals;
};
