// The tests' uplink host: a port another process took between its pick and
// the gate's bind (more likely the busier the machine) costs one try, and the
// gate then listens on ports picked anew, as terminals find.
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <TestSupport.h>

#include <Keel/FileUtil.h>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on 127.0.0.1 that holds its port until it goes.
class CTakenPort
{
public:
    explicit CTakenPort(int nPort) : m_nSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(nPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bHeld = m_nSocket >= 0 &&
            ::bind(m_nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_nSocket, 1) == 0;
    }
    ~CTakenPort()
    {
        if (m_nSocket >= 0)
            ::close(m_nSocket);
    }
    CTakenPort(const CTakenPort&) = delete;
    CTakenPort& operator=(const CTakenPort&) = delete;
    bool held() const { return m_bHeld; }

private:
    int m_nSocket;
    bool m_bHeld = false;
};

class UplinkTestHostTest : public ProgramFolderTest
{ };

} // namespace

TEST_F(UplinkTestHostTest, APortTakenBeforeTheGateBoundItCostsOneTry)
{
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(folder().toStdString()));
    // The first pick of each of the three listeners is a port another process holds.
    for (int nTaken = 0; nTaken < 3; ++nTaken) {
        SCOPED_TRACE(nTaken);
        const int nHeldPort = vlmtest::freeLoopbackPort();
        CTakenPort taken(nHeldPort);
        ASSERT_TRUE(taken.held());
        int nPicks = 0;
        CUplinkTestHost host;
        ASSERT_TRUE(host.startGate(folder().toStdString(),
                                   [&] { return nPicks++ == nTaken ? nHeldPort : vlmtest::freeLoopbackPort(); }));
        EXPECT_NE(host.port(), nHeldPort);
        EXPECT_NE(host.alarmPort(), nHeldPort);
        EXPECT_GT(nPicks, 3);
        // Terminals reach the gate on the ports it took.
        const std::string strId = "HOST-" + std::to_string(nTaken);
        std::unique_ptr<termsim::CTerminal> pTerminal = host.makeTerminal(strId, 60 + nTaken);
        ASSERT_TRUE(pTerminal->registerOnline());
        EXPECT_GE(host.waitLoginId(strId), 0);
        pTerminal.reset();
        host.stop();
    }
}
