#include <Loomkit/CWaitWatcher.h>

#include "LoomkitLog.h"

#include <Loomkit/CChaseDialog.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/LoomkitWindow.h>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>
#include <exception>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CUiSingleton<Loomkit::CWaitWatcher>;

namespace Loomkit {

CWaitWatcher::CWaitWatcher() = default;
CWaitWatcher::~CWaitWatcher() = default;

bool CWaitWatcher::IsBusy() const
{
    return m_nRunning > 0;
}

void CWaitWatcher::RunJob(QWidget* pParent, const std::function<void()>& job, const QString& strAnimation,
                          const QString& strText)
{
    if (!job) {
        qCWarning(lcLoomkit) << "CWaitWatcher::RunJob: no job";
        return;
    }
    ++m_nRunning;
    QFutureWatcher<void> watcher;
    const QFuture<void> future = QtConcurrent::run([job]() {
        try {
            job();
        } catch (const std::exception& e) {
            qCCritical(lcLoomkit) << "CWaitWatcher: job failed:" << e.what();
        } catch (...) {
            qCCritical(lcLoomkit) << "CWaitWatcher: job failed with an unknown exception";
        }
    });

    if (CTestSeams::Instance()->runWithoutDialogs()) {
        QEventLoop loop;
        connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    } else {
        QPointer<CShadeFrame> pShade;
        if (QWidget* pWindow = GetIndependentWindow(pParent)) {
            pShade = new CShadeFrame(pWindow);
            pShade->showShade();
        }
        QPointer<CChaseDialog> pDialog =
            new CChaseDialog(pParent, strAnimation.isEmpty() ? CChaseDialog::DefaultAnimation() : strAnimation,
                             strText.isEmpty() ? tr("Processing") : strText);
        connect(&watcher, &QFutureWatcher<void>::finished, pDialog.data(), &CChaseDialog::OnImmediatelyStopChase);
        watcher.setFuture(future);
        if (future.isFinished())
            pDialog->OnImmediatelyStopChase();
        pDialog->exec();
        delete pDialog.data();
        if (pShade) {
            pShade->hideShade();
            delete pShade.data();
        }
    }
    // The dialog closes only on the finished signal; wait anyway in case it
    // was closed by other means (e.g. its parent went away).
    if (!future.isFinished()) {
        QEventLoop loop;
        connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        if (!future.isFinished())
            loop.exec();
    }
    --m_nRunning;
}

} // namespace Loomkit
