#pragma once
// The set-up of a check table over Loomkit::CCombination_Model (the release
// and device pages' tables): column 0 holds a check box, every column reads
// the roles of the row item (the sub-model's column 0). GUI thread.
#include <Datacourt/DatacourtExport.h>

#include <cstddef>

class QAbstractItemModel;

namespace Loomkit {
class CCombination_Model;
} // namespace Loomkit

namespace Datacourt {

// Cell role of a column -> role of the row item.
struct SCellMapping
{
    int nColumn;
    int nRole;
    int nSourceRole;
};

// Column 0's header: unchecked, checkable and centred; columns 1 to
// nHeaders: the texts, translated in szContext (the model class's), left-aligned
// and vertically centred.
DATACOURT_EXPORT void setCheckTableHeader(QAbstractItemModel& model, const char* szContext,
                                          const char* const* pszHeaders, size_t nHeaders);
// Adds the mappings, then hands the pass-through role through in every one of
// the nColumns columns.
DATACOURT_EXPORT void addCellMappings(Loomkit::CCombination_Model& model, const SCellMapping* pMappings,
                                      size_t nMappings, int nColumns);

template<size_t N>
void setCheckTableHeader(QAbstractItemModel& model, const char* szContext, const char* const (&headers)[N])
{
    setCheckTableHeader(model, szContext, headers, N);
}

template<size_t N>
void addCellMappings(Loomkit::CCombination_Model& model, const SCellMapping (&mappings)[N], int nColumns)
{
    addCellMappings(model, mappings, N, nColumns);
}

} // namespace Datacourt
