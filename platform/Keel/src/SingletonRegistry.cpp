// The one registry of CSingleton objects of the process.

#include <Keel/CSingleton.h>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Keel {
namespace Detail {
namespace {

struct SEntry
{
    void* m_pObject = nullptr;
    SingletonDestroy m_destroy = nullptr;
};

// Keeps the module holding the given code loaded until the process ends,
// so that a plug-in's singleton can still be destroyed at exit after the
// plug-in was unloaded.
void PinModuleOf(void* pCode)
{
    Dl_info info{};
    if (dladdr(pCode, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return;
    }
    // The handle is deliberately kept: RTLD_NODELETE makes the module stay.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class CSingletonRegistry
{
public:
    ~CSingletonRegistry()
    {
        // Newest first; without the lock held, since a destructor may join a
        // thread that still asks for a singleton. An object created during
        // the teardown is destroyed in a later round.
        for (;;) {
            SEntry entry;
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                if (m_vecOrder.empty()) {
                    break;
                }
                const auto it = m_mapEntries.find(m_vecOrder.back());
                entry = it->second;
                m_mapEntries.erase(it);
                m_vecOrder.pop_back();
            }
            entry.m_destroy(entry.m_pObject);
        }
    }

    void* Instance(const char* pTypeName, SingletonCreate create, SingletonDestroy destroy)
    {
        void* pObject = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            const auto it = m_mapEntries.find(pTypeName);
            if (it != m_mapEntries.end()) {
                return it->second.m_pObject;
            }
            pObject = create();
            m_mapEntries.emplace(pTypeName, SEntry{pObject, destroy});
            m_vecOrder.emplace_back(pTypeName);
        }
        // Outside the lock: dlopen takes the loader's lock, and a module's
        // static initialiser may be waiting for ours under it.
        PinModuleOf(reinterpret_cast<void*>(destroy));
        return pObject;
    }

private:
    // Recursive: a constructor may ask for another singleton.
    std::recursive_mutex m_mutex;
    std::map<std::string, SEntry, std::less<>> m_mapEntries;
    std::vector<std::string> m_vecOrder;
};

CSingletonRegistry& Registry()
{
    static CSingletonRegistry s_registry;
    return s_registry;
}

} // namespace

void* SingletonInstance(const char* pTypeName, SingletonCreate create, SingletonDestroy destroy)
{
    return Registry().Instance(pTypeName, create, destroy);
}

} // namespace Detail
} // namespace Keel
