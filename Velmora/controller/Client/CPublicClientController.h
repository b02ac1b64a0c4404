#pragma once
#include <Loomkit/CObjectSingleton.h>

#include <QObject>

namespace Velmora {

class CUplinqCenter;
class CUplinqServerListener;

// The client controller: carries the client's edition flag and owns the
// GUI's listener of the uplink event centre (for the program's life). The application
// creates it first of all (CreateInstance with itself as parent) and deletes
// it in its destructor; the login dialog writes the flag, the plug-in
// manager and the main window read it. GUI thread only.
class CPublicClientController : public QObject, public Loomkit::CObjectSingleton<CPublicClientController>
{
    Q_OBJECT
public:
    explicit CPublicClientController(QObject* parent = nullptr);
    ~CPublicClientController() override;

    // Edition flag: 0 lite (Plugin.xml's LitePluginList, Control Panel tab
    // shown), 1 server (ServerPluginList). Public, as its readers expect.
    int m_nEdition = 0;

    // The live controller's edition flag; 0 when no controller exists.
    static int edition();

    // The GUI's uplink listener: attached to the centre, then registered
    // with it at start-up; detached at shutdown after the centre stopped.
    void attachUplinqCenter(CUplinqCenter* pCenter);
    void startUplinqListening();
    void stopUplinqListening();
    CUplinqServerListener* uplinqListener() const { return m_pUplinqListener; }

private:
    CUplinqServerListener* m_pUplinqListener;
};

} // namespace Velmora
