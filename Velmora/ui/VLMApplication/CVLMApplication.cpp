/*
 * Brings the client up and takes it down again. Init loads the settings, the look and the
 * language, checks for a second copy and the screen size, starts the message loops, the database
 * check, the managers and the device SDK, and last runs the login dialog. While that dialog is
 * open its signal leads to OnInit, which starts the logical services and reports progress back to
 * it. UnInit stops the services, then the loops and the SDK; the destructor removes the remaining
 * singletons. In between, notify sees events before their receivers do.
 */
#include "CVLMApplication.h"

#include "ApplicationServices.h"
#include "CInitLogicalObject.h"
#include "FailureLog.h"
#include "Translations.h"
#include "controller/Client/CPublicClientController.h"
#include "logical/UplinqListener/CUplinqCenter.h"
#include "controller/Plugin/SkinPluginLoader.h"
#include "logical/Config/SystemLimitsConfig.h"
#include "ui/Login/CUserLoginDialog.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CMessageLoopForGetDeviceState.h>
#include <Datacourt/CServerManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Fieldlink/Fieldlink.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CMessageLoopForCleanup.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CMessageLoopForWirekit.h>
#include <Keel/Encrypt.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>
#include <hostglue/CDatabaseCheck.h>
#include <zpr/zpr.h>

#include <QDir>
#include <QIcon>
#include <QScreen>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTimer>

namespace Velmora {

namespace {

// A program restarted by itself (after a port reconfiguration) starts before
// the old process has ended; it waits this long for the old one to go.
constexpr int kRestartLockWaitMs = 5000;
const char kRestartedEnvironment[] = "VELMORA_RESTARTED";
// Whole-program tests set it to "cancel": the login dialog is closed as soon
// as it runs, as an operator would close it.
const char kTestLoginEnvironment[] = "VELMORA_TEST_LOGIN";

Keel::CMessageLoopWorkThread* const* messageLoops()
{
    // Built on the first call, so the loop singletons are not touched during static
    // initialisation.
    static Keel::CMessageLoopWorkThread* const loops[] = {
        Keel::CMessageLoopForNotify::Instance(),
        Keel::CMessageLoopForCleanup::Instance(),
        Keel::CMessageLoopForWirekit::Instance(),
        Datacourt::CMessageLoopForGetDeviceState::Instance(),
    };
    return loops;
}
// Must equal the number of entries in loops: messageLoops returns a bare pointer, and a larger
// count would make Init and UnInit read past the array.
constexpr int kMessageLoopCount = 4;

} // namespace

CVLMApplication::CVLMApplication(const QString& appId, int& argc, char** argv)
    : SharedTools::QtSingleApplication(appId, argc, argv)
{
    setLockWaitMs(qEnvironmentVariableIsSet(kRestartedEnvironment) ? kRestartLockWaitMs : 0);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    // The login dialog closes before there has to be another window, so closing the last window
    // must not end the program by itself; something has to quit it explicitly.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    KEEL_LOG_INFO("InitLibxml2 Success.");
    KEEL_LOG_INFO("InitLibraryPath Success.");
    setDefaultFont();
    KEEL_LOG_INFO("LoadFont Success.");
    installEventFilter(this);
    // Init later takes the folder of the encryption parameters from this setting, so it has to be
    // made first.
    Keel::FileUtil::InitCurExeDirUtf8(Loomkit::GetTargetPath().toUtf8().toStdString());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/VLM/Images/Common/logo.ico")));
}

CVLMApplication::~CVLMApplication()
{
    if (CPublicClientController::HasInstance())
        CPublicClientController::DeleteInstance();
    // Stopped explicitly because the object is a child of the application and would otherwise go
    // only in the QObject destructor, when this class is already gone. UnInit leaves the
    // synchroniser and the data managers running until here.
    if (m_pLogicalObject)
        m_pLogicalObject->stopMainThreadSynch();
    if (Datacourt::CUplinqPublicListener::HasInstance())
        Datacourt::CUplinqPublicListener::DeleteInstance();
}

CPublicClientController* CVLMApplication::controller()
{
    // Creates the controller on first use. The stopping code asks HasInstance instead, so that
    // shutting down does not create one.
    if (!CPublicClientController::HasInstance())
        return CPublicClientController::CreateInstance(this);
    return CPublicClientController::Instance();
}

CInitLogicalObject* CVLMApplication::logicalObject()
{
    if (!m_pLogicalObject)
        m_pLogicalObject = new CInitLogicalObject(this);
    return m_pLogicalObject;
}

bool CVLMApplication::Init()
{
    controller();
    // The settings come first because InitLoomkit reads the language from them. The second-copy
    // and screen-size messages wait until the style and translations are in place, so they appear
    // in the configured language.
    Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(
        Loomkit::GetTargetPathFile(QStringLiteral("Setup.xml")));
    LoadSkin();
    KEEL_LOG_INFO("LoadSkin Success.");
    LoadStyle();
    KEEL_LOG_INFO("LoadStyle Success.");
    InitLoomkit();
    KEEL_LOG_INFO("InitLoomkit Success.");

    if (isRunning()) {
        Loomkit::CWarningDlg::ShowMessageInfo(tr("Plakard Lite"), tr("Client is already running."), nullptr, QPixmap());
        return false;
    }
    if (!IsScreenSizeEnough() &&
        Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->IsShowScreenSizeTip()) {
        const int answer = Loomkit::CWarningDlg::CheckMessageInfo(
            tr("Plakard Lite"), tr("Display resolution less than 1024*768,are you sure to start the program?"), nullptr,
            QPixmap());
        // An answer of 0 declines the start; other answers go on.
        if (answer == 0)
            return false;
    }
    // If Init returns false after this point the loops are already running, and it is UnInit that
    // stops them.
    for (int i = 0; i < kMessageLoopCount; ++i)
        messageLoops()[i]->Start();

    Keel::Encrypt::AESParams params;
    if (Keel::Encrypt::LoadOrCreateAESParams(Keel::FileUtil::GetCurExeDir(), params))
        Keel::Encrypt::SetAESParams(params);
    else
        KEEL_LOG_ERROR("The encryption parameters of the program folder cannot be read or created.");

    if (!InitDatabase()) {
        KEEL_LOG_INFO("InitDatabase Failed.");
        return false;
    }
    Keel::CSingleton<Datacourt::CServerManager>::Instance()->InitManager();
    Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->initManager();
    // Has to succeed before the login, because the logical services start while the login dialog
    // is still open.
    if (!FLK_Init()) {
        KEEL_LOG_ERROR("FLK_Init failed: error %u.", FLK_GetLastError());
        return false;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/VLM/Images/Common/logo.ico")));
    if (!ShowLogin()) {
        KEEL_LOG_INFO("ShowLogin Failed.");
        return false;
    }
    Datacourt::CErrorInfoMgr::CreateInstance();
    return true;
}

bool CVLMApplication::ShowLogin()
{
    CUserLoginDialog dialog;
    connect(this, &CVLMApplication::SignalInitFinish, &dialog, &CUserLoginDialog::OnUpdateProgressBar);
    // Queued, so OnInit runs from the dialog's event loop after the code that emitted the signal
    // has returned, not nested inside it. Both connections end with the dialog when this method
    // returns.
    connect(&dialog, &CUserLoginDialog::SignalInit, this, &CVLMApplication::OnInit, Qt::QueuedConnection);
    // A zero timer fires only once an event loop runs, which here is the one inside exec().
    if (qEnvironmentVariable(kTestLoginEnvironment) == QLatin1String("cancel"))
        QTimer::singleShot(0, &dialog, &CUserLoginDialog::OnCancle);
    const bool bAccepted = dialog.exec() == QDialog::Accepted;
    // Read after exec(), so it is the screen on which the operator left the dialog, and it is
    // stored for a refused login too.
    if (QScreen* pScreen = dialog.screen())
        m_rectLoginScreen = pScreen->availableGeometry();
    return bAccepted;
}

void CVLMApplication::OnInit()
{
    emit SignalInitFinish(0);
    // Comes before InitLogicalServices, whose initUplinqServer uses the instance without testing
    // for it. The progress sent to the dialog is 0, then 40 once the data managers run, then 100;
    // -1 reports a failure and skips the services.
    Datacourt::CUplinqPublicListener::CreateInstance(this);
    if (!InitLogical()) {
        KEEL_LOG_INFO("InitLogical Failed.");
        emit SignalInitFinish(-1);
        return;
    }
    emit SignalInitFinish(40);
    InitLogicalServices();
    KEEL_LOG_INFO("InitLogical Success.");
    emit SignalInitFinish(100);
}

bool CVLMApplication::InitLogical()
{
    return logicalObject()->startMainThreadSynch();
}

void CVLMApplication::InitLogicalServices()
{
    if (m_bServicesStarted)
        return;
    m_bServicesStarted = true;
    CInitLogicalObject* logical = logicalObject();
    // Plug-ins come before the listeners, and the centre is initialised before the controller
    // attaches to it and starts listening.
    logical->initPlugins();
    logical->initUplinqServer();
    controller()->attachUplinqCenter(Keel::CSingleton<CUplinqCenter>::Instance());
    controller()->startUplinqListening();
}

void CVLMApplication::UnInitLogical()
{
    // Makes a second call do nothing, and also covers a login that was cancelled before any
    // service started.
    if (!m_bServicesStarted)
        return;
    m_bServicesStarted = false;
    if (m_pLogicalObject) {
        m_pLogicalObject->stopUplinqServer();
        m_pLogicalObject->unInitPlugins();
    }
    // The centre has stopped: its listener can leave it.
    if (CPublicClientController::HasInstance())
        CPublicClientController::Instance()->stopUplinqListening();
}

void CVLMApplication::UnInit()
{
    // The listeners and the plug-ins still post work while they stop, so
    // they go before the message loops that would carry it.
    UnInitLogical();
    // Runs while the message loops are still up; the device SDK is released after the loops have
    // stopped.
    Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->unInitManager();
    for (int i = 0; i < kMessageLoopCount; ++i)
        messageLoops()[i]->Stop();
    FLK_Cleanup();
}

bool CVLMApplication::InitDatabase()
{
    QString strMessage;
    if (hostglue::DatabaseExists("Velmo", strMessage))
        return true;
    KEEL_LOG_ERROR("The database check failed: %s.", qPrintable(strMessage));
    return false;
}

void CVLMApplication::setDefaultFont()
{
    // Substitutions are installed before the first font is set, so Arial can already resolve to a
    // replacement. This font serves until InitLoomkit knows the language and setLanguageFont
    // replaces it.
    InstallFontSubstitutions();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setKerning(false);
    font.setStyleHint(QFont::Helvetica, QFont::PreferAntialias);
    QApplication::setFont(font);
}

void CVLMApplication::setLanguageFont()
{
    QString family;
    // Needs the language that InitLoomkit has just passed to Init. Language 3, for example, takes
    // the default family, which the installed substitutions can map to another face.
    switch (Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance()->GetCurrentLanguage()) {
    case 10: family = QStringLiteral("Tahoma"); break;
    case 9: family = QStringLiteral("Batang"); break;
    default: family = QStringLiteral("Microsoft YaHei"); break;
    }
    QFont font(family, 9);
    font.setStyleHint(QFont::Helvetica, QFont::PreferAntialias);
    QApplication::setFont(font);
}

void CVLMApplication::InitLoomkit()
{
    Loomkit::InitGuiTextCodec(QTextCodec::codecForLocale());
    const QMap<int, QString> settings =
        Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetClientConfig();
    // A missing or non-numeric entry 0 becomes language 0, since toInt() returns 0 on failure.
    const int language = settings.value(0).toInt();
    Datacourt::CClientPropertyMgr* properties = Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance();
    properties->Init(language);
    setLanguageFont();
    Loomkit::InitGuiLocale(properties->GetLocale());
    installTranslations(this);

    // Kept for the whole process: calling InitLoomkit again sets language, font and translations
    // anew but does not repeat ZPR_Init.
    static bool s_bRuntimeStarted = false;
    if (!s_bRuntimeStarted) {
        s_bRuntimeStarted = true;
        ZPR_Init();
        SystemLimitsConfig::Instance();
    }
}

void CVLMApplication::LoadStyle()
{
    QStyle* style = QStyleFactory::create(QStringLiteral("COvixStyle"));
    // A missing style is not fatal: the current one stays and the style sheet is still applied.
    if (!style)
        qDebug("[COvixApplication::LoadStyle]The COvixStyle does not exist.");
    if (style)
        QApplication::setStyle(style);
    const QString folder = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    setStyleSheet(Loomkit::CFile::ReadAll(files, folder));
}

void CVLMApplication::LoadSkin()
{
    // The folder name is appended directly, so GetTargetPath must end with a separator. A skin
    // that fails to load is only logged.
    const QString folder = Loomkit::GetTargetPath() + QStringLiteral("skins/");
    for (const char* key : kStartupSkinKeys) {
        const bool found = LoadSkinPlugin(QLatin1String(key), folder) != nullptr;
        qWarning("LoadSkin = %s %s", key, found ? "Success" : "failed");
    }
}

bool CVLMApplication::IsScreenSizeEnough() const
{
    QVector<QRect> geometries;
    // Uses the full geometry, not the available one, so a task bar does not count against the
    // minimum.
    for (const QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    // The qualifier is needed: the member of the same name hides the free function.
    return Velmora::IsScreenSizeEnough(geometries);
}

bool CVLMApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt does not support exceptions passing through its event loop, so they must be stopped at
    // this level.
    try {
        switch (event->type()) {
        case QEvent::Show:
            if (receiver->isWidgetType()) {
                // Marks the shown widget and its chain of parents as mapped before the Show event
                // is handled.
                for (QWidget* widget = static_cast<QWidget*>(receiver); widget; widget = widget->parentWidget()) {
                    if (!widget->testAttribute(Qt::WA_Mapped))
                        widget->setAttribute(Qt::WA_Mapped);
                }
            }
            break;
        // Answered as handled without delivery, so receivers do not react when setDefaultFont or
        // setLanguageFont changes the application font.
        case QEvent::ApplicationFontChange: return true;
        case QEvent::ToolTip:
            // Texts that may not fit show themselves as their tool tip.
            if (ShowTextAsToolTip(receiver, event))
                return true;
            break;
        default: break;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The event is dropped and the program goes on; the log says why.
        KEEL_LOG_ERROR("An exception escaped the handling of event %d by %s: %s.", static_cast<int>(event->type()),
                       receiver->metaObject()->className(), DescribeCurrentException().c_str());
        return false;
    }
}

bool CVLMApplication::eventFilter(QObject*, QEvent*)
{
    // False lets the event continue to its receiver; true would swallow it.
    return false;
}

void CVLMApplication::OnLastWindowClosed()
{
}

void CVLMApplication::OnAboutToQuit()
{
}

} // namespace Velmora
