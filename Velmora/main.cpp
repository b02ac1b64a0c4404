// Entry point of the Velmora client.
#include "logical/Common/CheckNetwork.h"
#include "logical/Common/FireWallControl.h"
#include "ui/MainFrame/CVlmMainFrame.h"
#include "ui/MainFrame/ProgramQuitChecks.h"
#include "ui/MainFrame/ProgramRestart.h"
#include "ui/VLMApplication/CVLMApplication.h"
#include "ui/VLMApplication/FailureLog.h"

#include <Datacourt/CDatacourt.h>
#include <Faultcatch/Faultcatch.h>
#include <Keel/CLog.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitWindow.h>
#include <zpr/zpr.h>

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr unsigned kDumpSetting = 39783;
constexpr unsigned kMaxDumpCount = 1;

void installCrashDumps()
{
    if (!Faultcatch::install()) {
        KEEL_LOG_ERROR("Failed to Faultcatch_Init.");
        return;
    }
    const std::string folder = Keel::FileUtil::GetCurExeDir() + "log/dump";
    if (!Faultcatch::setDumpFolder(folder) || !Faultcatch::setDumpSetting(kDumpSetting))
        KEEL_LOG_ERROR("Failed to Faultcatch_SetDumpPath [%s].", folder.c_str());
    if (!Faultcatch::setMaxDumpCount(kMaxDumpCount))
        KEEL_LOG_ERROR("Failed to Faultcatch_SetDumpMaxCount [%d].", static_cast<int>(kMaxDumpCount));
}

// Whole-program tests name the computer's addresses (comma-separated), so a
// staged program can listen on a loopback address of their choice.
void useTestLocalAddresses()
{
    const QStringList addresses =
        qEnvironmentVariable("VELMORA_TEST_LOCAL_ADDRESSES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (addresses.isEmpty())
        return;
    Datacourt::CDatacourt::setLocalAddressSource([addresses] {
        std::vector<Datacourt::LocalAddress> list;
        list.reserve(static_cast<size_t>(addresses.size()));
        for (int i = 0; i < addresses.size(); ++i)
            list.push_back(
                Datacourt::LocalAddress{addresses[i], i + 1, addresses[i].startsWith(QLatin1String("127."))});
        return list;
    });
}

} // namespace

int main(int argc, char* argv[])
{
    // Logging first, so that every start-up line is written.
    Keel::CLog::InitLog("log4cxx.properties");
    Velmora::InstallQtMessageLog();
    // Thousands of terminals each hold a registration and an alarm link.
    const long long nOpenFiles = ZPR_RaiseOpenFileLimit();
    if (nOpenFiles < 0)
        KEEL_LOG_ERROR("The open-file limit could not be read.");
    else
        KEEL_LOG_INFO("Open-file limit: %lld.", nOpenFiles);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    useTestLocalAddresses();
    Velmora::CVLMApplication app(QStringLiteral("Plakard Lite"), argc, argv);
    installCrashDumps();

    if (!app.Init()) {
        app.UnInit();
        QCoreApplication::exit(0);
        Keel::CLog::UninitLog();
        return -1;
    }
    // The program path in the system's own separators (backslashes where netsh runs).
    Velmora::AddFirewallAllowRule(QStringLiteral("Velmora.exe"),
                                  QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    // Whole-program tests feed the network watcher a listen address of their
    // own. The instance a restart starts inherits the variable but runs with
    // the configuration saved before it, so the test address is not its own:
    // taken there, it would restart the program again and again.
    std::string testListenAddress = qgetenv("VELMORA_TEST_LISTEN_ADDRESS").toStdString();
    if (!testListenAddress.empty() && !qEnvironmentVariableIsSet("VELMORA_RESTARTED"))
        Velmora::CheckNetwork::Instance()->SetListenAddressSource(
            [address = std::move(testListenAddress)] { return address; });
    // Closing the window asks first while a terminal still fetches a release or upgrades.
    Velmora::CVlmMainFrame::SetQuitChecks(Velmora::ProgramQuitChecks());
    {
        Velmora::CVlmMainFrame window;
        // Where the operator logged in, not at the desktop's corner.
        if (!app.GetLoginScreenArea().isEmpty())
            Loomkit::MoveToCenterOf(&window, app.GetLoginScreenArea());
        window.show();
        KEEL_LOG_INFO("The main window is shown.");
        QApplication::exec();
        app.UnInit();
        Faultcatch::remove();
    }
    // A restart (new port configuration) starts the new instance only after
    // this one has shut down in order.
    const bool bRestartFailed = Velmora::ProgramRestart::IsRequested() && !Velmora::ProgramRestart::StartNewInstance();
    // The logger goes last, so the shutdown steps and a failed restart are logged too.
    Keel::CLog::UninitLog();
    if (bRestartFailed) {
        Loomkit::CWarningDlg::ShowMessageInfo(
            QCoreApplication::translate("Velmora::CVlmMainFrame", "Information"),
            QCoreApplication::translate("Velmora::CVlmMainFrame",
                                        "The program could not restart itself. Please start it again."));
        return -1;
    }
    return 0;
}
