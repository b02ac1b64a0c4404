#pragma once
#include <QObject>

namespace Velmora {

// Carries the client's edition flag: 0 lite (Plugin.xml's LitePluginList,
// Control Panel tab shown), 1 server (ServerPluginList). GUI thread only.
class CPublicClientController : public QObject
{
    Q_OBJECT
public:
    explicit CPublicClientController(QObject* parent = nullptr);
    ~CPublicClientController() override;

    // The edition flag, written by the login dialog and read by the plug-in
    // manager and the main window.
    int m_nEdition = 0;

    // The live controller, or null.
    static CPublicClientController* instance();
    // The live controller's edition; 0 when there is no controller.
    static int edition();
};

} // namespace Velmora
