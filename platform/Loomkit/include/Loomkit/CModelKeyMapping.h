// Mapping of (column, role) of a combined model to (source column, source
// role) of its sub-models. A later mapping of the same key replaces the
// earlier one. Not thread-safe; used on the model's thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QHash>
#include <QPair>

namespace Loomkit {

class LOOMKIT_EXPORT CModelKeyMapping
{
public:
    CModelKeyMapping();
    virtual ~CModelKeyMapping();

    void AddMapping(int nColumn, int nRole, int nSourceColumn, int nSourceRole);
    void RemoveMapping(int nColumn, int nRole);
    void ClearMapping();
    // True with the source key filled when (column, role) is mapped.
    bool FindMapping(int nColumn, int nRole, int* pSourceColumn, int* pSourceRole) const;
    // The (column, role) keys mapped onto a source (column, role).
    QList<QPair<int, int>> FindKeysOfSource(int nSourceColumn, int nSourceRole) const;

private:
    QHash<QPair<int, int>, QPair<int, int>> m_mapKeys;
};

} // namespace Loomkit
