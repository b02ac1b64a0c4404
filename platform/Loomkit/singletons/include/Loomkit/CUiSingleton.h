// One GUI object of type T per process. Instance() creates it on first use
// (double-checked under a mutex, no parent) and it is deleted when the
// QCoreApplication is destroyed. T derives from CUiSingleton<T> and has a
// default constructor reachable from here. Create it on the GUI thread.
#pragma once
#include <QtGlobal>
#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMutex>

namespace Loomkit {

// Exported (default visibility, as LOOMKIT_EXPORT gives it, without the
// widget library), so that a library built with hidden symbols and the
// program share one instance.
template<class T>
class Q_DECL_EXPORT CUiSingleton
{
public:
    static T* Instance()
    {
        T* pInstance = s_pInstance.loadAcquire();
        if (!pInstance) {
            QMutexLocker lock(&s_mutex);
            pInstance = s_pInstance.loadAcquire();
            if (!pInstance) {
                pInstance = new T();
                s_pInstance.storeRelease(pInstance);
                qAddPostRoutine(&CUiSingleton::DestroyInstance);
            }
        }
        return pInstance;
    }

protected:
    CUiSingleton() = default;
    virtual ~CUiSingleton() = default;

private:
    static void DestroyInstance()
    {
        QMutexLocker lock(&s_mutex);
        delete s_pInstance.fetchAndStoreOrdered(nullptr);
    }

    static QAtomicPointer<T> s_pInstance;
    static QMutex s_mutex;
};

template<class T>
QAtomicPointer<T> CUiSingleton<T>::s_pInstance;
template<class T>
QMutex CUiSingleton<T>::s_mutex;

} // namespace Loomkit
