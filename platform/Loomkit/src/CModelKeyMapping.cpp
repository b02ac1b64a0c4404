/*
 * Maps a pair of column and role to a pair of source column and source role. Lookup by key is
 * direct, while the way back searches all entries, since several keys may share one source.
 */
#include <Loomkit/CModelKeyMapping.h>

#include <QList>

namespace Loomkit {

CModelKeyMapping::CModelKeyMapping() = default;
CModelKeyMapping::~CModelKeyMapping() = default;

void CModelKeyMapping::AddMapping(int nColumn, int nRole, int nSourceColumn, int nSourceRole)
{
    // Adding a key that already exists replaces its source.
    m_mapKeys.insert(qMakePair(nColumn, nRole), qMakePair(nSourceColumn, nSourceRole));
}

void CModelKeyMapping::RemoveMapping(int nColumn, int nRole)
{
    m_mapKeys.remove(qMakePair(nColumn, nRole));
}

void CModelKeyMapping::ClearMapping()
{
    m_mapKeys.clear();
}

// Either output pointer may be null if that half is not wanted. Without a match both outputs keep
// their values.
bool CModelKeyMapping::FindMapping(int nColumn, int nRole, int* pSourceColumn, int* pSourceRole) const
{
    const auto it = m_mapKeys.constFind(qMakePair(nColumn, nRole));
    if (it == m_mapKeys.constEnd())
        return false;
    if (pSourceColumn)
        *pSourceColumn = it.value().first;
    if (pSourceRole)
        *pSourceRole = it.value().second;
    return true;
}

// Keys come in map order, by column and then role; empty if nothing maps to this source.
QList<QPair<int, int>> CModelKeyMapping::FindKeysOfSource(int nSourceColumn, int nSourceRole) const
{
    QList<QPair<int, int>> listKeys;
    for (auto it = m_mapKeys.constBegin(); it != m_mapKeys.constEnd(); ++it) {
        if (it.value() == qMakePair(nSourceColumn, nSourceRole))
            listKeys << it.key();
    }
    return listKeys;
}

} // namespace Loomkit
