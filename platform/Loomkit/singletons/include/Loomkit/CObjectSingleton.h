// One QObject of type T per process with an explicit life: CreateInstance
// (parent) makes it (once), Instance() answers it (creating it without a
// parent when missing), DeleteInstance() deletes it; whatever is left is
// deleted when the QCoreApplication is destroyed. A parent that deletes the
// object first leaves Instance() creating a new one. Creation and lookup are
// safe from any thread; the object lives on the thread that created it
// (create it on the GUI thread when it is to be deleted at exit).
#pragma once
#include <QtGlobal>
#include <QCoreApplication>
#include <QMutex>
#include <QPointer>

class QObject;

namespace Loomkit {

// Exported (default visibility, as LOOMKIT_EXPORT gives it, without the
// widget library), so that a library built with hidden symbols and the
// program share one instance.
template<class T>
class Q_DECL_EXPORT CObjectSingleton
{
public:
    static T* CreateInstance(QObject* pParent = nullptr)
    {
        QMutexLocker lock(&s_mutex);
        if (!s_pInstance) {
            s_pInstance = new T(pParent);
            if (!s_bPostRoutine) {
                s_bPostRoutine = true;
                qAddPostRoutine(&CObjectSingleton::DeleteInstance);
            }
        }
        return s_pInstance.data();
    }

    static T* Instance()
    {
        {
            QMutexLocker lock(&s_mutex);
            if (s_pInstance)
                return s_pInstance.data();
        }
        return CreateInstance(nullptr);
    }

    static void DeleteInstance()
    {
        QMutexLocker lock(&s_mutex);
        delete s_pInstance.data();
        s_pInstance = nullptr;
    }

    static bool HasInstance()
    {
        QMutexLocker lock(&s_mutex);
        return !s_pInstance.isNull();
    }

protected:
    CObjectSingleton() = default;
    virtual ~CObjectSingleton() = default;

private:
    static QPointer<T> s_pInstance;
    static QMutex s_mutex;
    static bool s_bPostRoutine;
};

template<class T>
QPointer<T> CObjectSingleton<T>::s_pInstance;
template<class T>
QMutex CObjectSingleton<T>::s_mutex;
template<class T>
bool CObjectSingleton<T>::s_bPostRoutine = false;

} // namespace Loomkit
