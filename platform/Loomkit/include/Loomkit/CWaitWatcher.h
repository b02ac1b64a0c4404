// Busy overlay: runs a job once on Qt's global thread pool while a
// CShadeFrame dims the caller's top-level window and a modal CChaseDialog
// shows an animation and a text (tr("Processing") by default). The call
// returns only after the job has finished; meanwhile the GUI event loop keeps
// serving, so the job may emit queued or blocking-queued signals to GUI
// objects. An exception escaping the job is caught and logged.
// Reached through CUiSingleton<CWaitWatcher>::Instance(); GUI thread only.
// With CTestSeams::setRunWithoutDialogs(true) no shade or dialog is shown.
#pragma once
#include <Loomkit/CUiSingleton.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QObject>
#include <functional>

class QWidget;

namespace Loomkit {

class LOOMKIT_EXPORT CWaitWatcher : public QObject, public CUiSingleton<CWaitWatcher>
{
    Q_OBJECT
public:
    CWaitWatcher();
    ~CWaitWatcher() override;

    // Runs pObject->pMethod() on the global pool behind the overlay.
    template<class T, class R>
    void Run(QWidget* pParent, T* pObject, R (T::*pMethod)(), const QString& strAnimation = QString(),
             const QString& strText = QString())
    {
        RunJob(
            pParent, [pObject, pMethod]() { (pObject->*pMethod)(); }, strAnimation, strText);
    }

    // An empty animation uses CChaseDialog::DefaultAnimation(), an empty text tr("Processing").
    void RunJob(QWidget* pParent, const std::function<void()>& job, const QString& strAnimation = QString(),
                const QString& strText = QString());
    // True while a job runs.
    bool IsBusy() const;

private:
    int m_nRunning = 0;
};

} // namespace Loomkit

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CUiSingleton<Loomkit::CWaitWatcher>;
