/*
 * Sets up a table whose column 0 holds the check boxes: header texts and alignments in one call,
 * cell-to-source role mappings in the other. Both write into the model they are given and keep
 * nothing.
 */
#include <Datacourt/CheckTableSetup.h>

#include <Loomkit/CCombination_Model.h>
#include <Loomkit/CItemDataRole.h>

#include <QCoreApplication>

namespace Datacourt {

void setCheckTableHeader(QAbstractItemModel& model, const char* szContext, const char* const* pszHeaders,
                         size_t nHeaders)
{
    model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    model.setHeaderData(0, Qt::Horizontal, true, Loomkit::HeaderCheckableRole);
    model.setHeaderData(0, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    for (size_t i = 0; i < nHeaders; ++i) {
        // Column 0 is the check box, so the texts shift by one: pszHeaders[0] lands in column 1.
        const int nColumn = static_cast<int>(i) + 1;
        model.setHeaderData(nColumn, Qt::Horizontal, QCoreApplication::translate(szContext, pszHeaders[i]),
                            Qt::DisplayRole);
        model.setHeaderData(nColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
}

void addCellMappings(Loomkit::CCombination_Model& model, const SCellMapping* pMappings, size_t nMappings, int nColumns)
{
    for (size_t i = 0; i < nMappings; ++i)
        model.AddMapping(pMappings[i].nColumn, pMappings[i].nRole, 0, pMappings[i].nSourceRole);
    // Each column from 0 to nColumns - 1 also gets the pass-through role, besides the roles listed
    // in pMappings.
    for (int nColumn = 0; nColumn < nColumns; ++nColumn)
        model.AddMapping(nColumn, Loomkit::ItemPassThroughRole, 0, Loomkit::ItemPassThroughRole);
}

} // namespace Datacourt
