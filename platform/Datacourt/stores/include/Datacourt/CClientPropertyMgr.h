#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QLocale>
#include <mutex>

namespace Datacourt {

// The running client's language. Language types: 0 English, 1 Chinese,
// 6 French, 7 Italian, 16 Spanish, 17 Polish, 19 German; 9 and 10 only
// choose fonts and use the English locale. One per process
// (Keel::CSingleton); any thread.
class DATACOURT_EXPORT CClientPropertyMgr
{
public:
    CClientPropertyMgr();
    ~CClientPropertyMgr() = default;

    void Init(int nLanguage);
    int GetCurrentLanguage() const;
    // The locale of the current language; English for a type without one.
    QLocale GetLocale() const;

private:
    mutable std::mutex m_mutex;
    int m_nLanguage = 0;
};

} // namespace Datacourt
