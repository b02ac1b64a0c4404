/*
 * Narrows the program table's rows by the base class's conditions first and by a modification-time
 * range second. A setter stores its value and asks for the filter to run again, which calls
 * filterAcceptsRow() for the source rows.
 */
#include "ui/ProgramBrowser/CProgramSortFilterModel.h"

namespace Velmora {

CProgramSortFilterModel::CProgramSortFilterModel(QObject* pParent) : Datacourt::CMultiConditionsSortFilterModel(pParent)
{
    setDynamicSortFilter(false);
}

CProgramSortFilterModel::~CProgramSortFilterModel() = default;

void CProgramSortFilterModel::setTimeRole(int nRole)
{
    m_nTimeRole = nRole;
    invalidateFilter();
}

void CProgramSortFilterModel::setModTimeRange(const QDateTime& begin, const QDateTime& end)
{
    m_beginDateTime = begin;
    m_endDateTime = end;
    invalidateFilter();
}

bool CProgramSortFilterModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    if (!Datacourt::CMultiConditionsSortFilterModel::filterAcceptsRow(nSourceRow, sourceParent))
        return false;
    if (m_beginDateTime.isNull() && m_endDateTime.isNull())
        return true;
    // The time is taken from column 0 whatever column is on show. ISO text that does not parse
    // becomes an invalid QDateTime.
    const QDateTime time = sourceModel()->index(nSourceRow, 0, sourceParent).data(m_nTimeRole).toDateTime();
    if (!time.isValid())
        return false; // a bound is set and the row's time is unknown
    if (!m_beginDateTime.isNull() && time < m_beginDateTime)
        return false;
    if (!m_endDateTime.isNull() && time > m_endDateTime)
        return false;
    return true;
}

} // namespace Velmora
