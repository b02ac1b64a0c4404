#include "Datacourt/CThreadWarningCapture.h"

#include <atomic>
#include <mutex>

namespace Datacourt {

namespace {

thread_local CThreadWarningCapture* t_pCapture = nullptr;

// The handler that was installed before the capturing one. A message may
// reach the capturing handler before its installer has recorded what it
// replaced: it then waits for the installer under the mutex.
std::mutex g_installMutex;
std::atomic<bool> g_bInstalled{false};
QtMessageHandler g_previousHandler = nullptr; // written once, under the mutex

QtMessageHandler previousHandler()
{
    if (g_bInstalled.load(std::memory_order_acquire))
        return g_previousHandler;
    std::lock_guard<std::mutex> lock(g_installMutex);
    return g_previousHandler;
}

void captureOrPassOn(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (CThreadWarningCapture::take(type, strMessage))
        return;
    if (const QtMessageHandler previous = previousHandler())
        previous(type, context, strMessage);
}

void installOnce()
{
    if (g_bInstalled.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_bInstalled.load(std::memory_order_relaxed))
        return;
    g_previousHandler = qInstallMessageHandler(&captureOrPassOn);
    g_bInstalled.store(true, std::memory_order_release);
}

} // namespace

CThreadWarningCapture::CThreadWarningCapture() : m_pOuter(t_pCapture)
{
    installOnce();
    t_pCapture = this;
}

CThreadWarningCapture::~CThreadWarningCapture()
{
    t_pCapture = m_pOuter;
}

bool CThreadWarningCapture::take(QtMsgType type, const QString& strMessage)
{
    if (!t_pCapture || (type != QtWarningMsg && type != QtCriticalMsg))
        return false;
    t_pCapture->m_warnings.append(strMessage);
    return true;
}

} // namespace Datacourt
