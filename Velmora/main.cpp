// Entry point of the Velmora client.
#include "controller/Client/CPublicClientController.h"
#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/SkinPluginLoader.h"
#include "logical/Common/HostMetaTypes.h"

#include <Keel/CLog.h>
#include <Loomkit/LoomkitPath.h>

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    Keel::CLog::InitLog("log4cxx.properties");

    Velmora::RegisterHostMetaTypes();
    Velmora::CPublicClientController::CreateInstance(&app);
    const QString skins = Loomkit::GetTargetPath() + QStringLiteral("skins/");
    for (const char* key : {"LoomkitBlackRedSkin", "BlackRedSkin"}) {
        const bool loaded = Velmora::LoadSkinPlugin(QLatin1String(key), skins) != nullptr;
        qWarning("LoadSkin = %s %s", key, loaded ? "Success" : "failed");
    }

    Velmora::CPluginManager* plugins = Keel::CSingleton<Velmora::CPluginManager>::Instance();
    plugins->InitOnce();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.resize(1280, 800);
    window.show();
    app.exec();

    plugins->UnInitOnce();
    Velmora::CPublicClientController::DeleteInstance();
    Keel::CLog::UninitLog();
    return 0;
}
