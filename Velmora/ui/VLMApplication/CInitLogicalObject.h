#pragma once
#include <QObject>

namespace Velmora {

// The logical start-up steps that run after the login, and their stops:
// the data library's main-thread synchroniser with its managers, the
// plug-ins, and the uplink listeners. Each start runs at most once and a
// stop without its start does nothing. GUI thread only.
class CInitLogicalObject : public QObject
{
    Q_OBJECT
public:
    explicit CInitLogicalObject(QObject* parent = nullptr);
    ~CInitLogicalObject() override;

    // False only when the data managers were already started in this
    // process by another start-up object.
    bool startMainThreadSynch();
    bool stopMainThreadSynch();

    void initPlugins();
    void unInitPlugins();

    void initUplinqServer();
    void stopUplinqServer();

private:
    bool m_bSynchStarted = false;
    bool m_bPluginsLoaded = false;
};

} // namespace Velmora
