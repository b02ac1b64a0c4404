/*
 * Keeps the current language number under a mutex and turns it into a QLocale through a fixed
 * table.
 */
#include "Datacourt/CClientPropertyMgr.h"

namespace Datacourt {

namespace {

struct LanguageLocale
{
    int nLanguage;
    QLocale::Language language;
    QLocale::Country country;
};

// The numbers have gaps, so the table is searched by nLanguage and not indexed: 7 is the fourth
// row.
const LanguageLocale kLocales[] = {
    {0, QLocale::English, QLocale::UnitedStates}, {1, QLocale::Chinese, QLocale::China},
    {6, QLocale::French, QLocale::France},        {7, QLocale::Italian, QLocale::Italy},
    {16, QLocale::Spanish, QLocale::Spain},       {17, QLocale::Polish, QLocale::Poland},
    {19, QLocale::German, QLocale::Germany},
};

} // namespace

CClientPropertyMgr::CClientPropertyMgr() = default;
void CClientPropertyMgr::Init(int nLanguage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLanguage = nLanguage;
}

int CClientPropertyMgr::GetCurrentLanguage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLanguage;
}

QLocale CClientPropertyMgr::GetLocale() const
{
    // Read through the getter, which locks for itself; holding m_mutex here as well would
    // deadlock.
    const int nLanguage = GetCurrentLanguage();
    for (const LanguageLocale& entry : kLocales) {
        if (entry.nLanguage == nLanguage)
            return QLocale(entry.language, entry.country);
    }
    // A number without a row falls back to US English.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace Datacourt
