// Process-wide single objects.
//
// CSingleton<T>::Instance() returns the one T of the process, created on
// first use. The object is kept in one registry inside the Keel library,
// keyed by the type's name, so the main program and every plug-in see the
// same object even when each of them compiled its own copy of this
// template. Creation happens under the registry's process-wide lock after a
// second look-up under it; objects are destroyed at process exit in the
// reverse order of their creation. The module that created an object stays
// loaded until then, so its destructor can always run.
//
// T must have a default constructor reachable from CSingleton<T> (public,
// or private with CSingleton<T> as friend). Types in anonymous namespaces
// must not be used: their names are not unique across modules.
#pragma once
#include <Keel/KeelExport.h>

#include <typeinfo>

namespace Keel {

namespace Detail {
using SingletonCreate = void* (*)();
using SingletonDestroy = void (*)(void*);
// Returns the object registered under pTypeName, creating it first with
// create when there is none. Thread-safe.
KEEL_EXPORT void* SingletonInstance(const char* pTypeName, SingletonCreate create, SingletonDestroy destroy);
} // namespace Detail

template<class T>
class CSingleton
{
public:
    static T* Instance() { return static_cast<T*>(Detail::SingletonInstance(typeid(T).name(), &Create, &Destroy)); }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

protected:
    CSingleton() = default;
    ~CSingleton() = default;

private:
    static void* Create() { return new T(); }
    static void Destroy(void* pObject) { delete static_cast<T*>(pObject); }
};

} // namespace Keel
