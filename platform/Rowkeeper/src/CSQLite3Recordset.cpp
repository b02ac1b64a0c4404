/*
 * Keeps a query's rows in memory with an index of the current one; an index equal to the row count
 * means the end. Column reads go through Find, which answers null at the end or for a column out
 * of range, and the getters turn that into 0, empty text or true.
 */
#include <Rowkeeper/CSQLite3Recordset.h>

#include <cstdlib>

namespace Rowkeeper {

void CSQLite3Recordset::Reset(std::vector<Row> vecRows)
{
    m_vecRows = std::move(vecRows);
    m_nCurrent = 0;
}

bool CSQLite3Recordset::IsEOF() const
{
    return m_nCurrent >= m_vecRows.size();
}

bool CSQLite3Recordset::Next()
{
    // Stops at the row count, so further calls past the end keep answering false.
    if (m_nCurrent < m_vecRows.size())
        ++m_nCurrent;
    return !IsEOF();
}

int CSQLite3Recordset::RowCount() const
{
    return static_cast<int>(m_vecRows.size());
}

int CSQLite3Recordset::ColumnCount() const
{
    return IsEOF() ? 0 : static_cast<int>(m_vecRows[m_nCurrent].size());
}

const CSQLite3Recordset::Value* CSQLite3Recordset::Find(int nColumn) const
{
    if (IsEOF() || nColumn < 0 || static_cast<std::size_t>(nColumn) >= m_vecRows[m_nCurrent].size())
        return nullptr;
    return &m_vecRows[m_nCurrent][static_cast<std::size_t>(nColumn)];
}

int CSQLite3Recordset::GetInt(int nColumn) const
{
    const Value* pValue = Find(nColumn);
    if (pValue == nullptr || !pValue->has_value())
        return 0;
    // Reads the leading digits: "12abc" gives 12, "abc" gives 0.
    return static_cast<int>(std::strtoll((*pValue)->c_str(), nullptr, 10));
}

std::string CSQLite3Recordset::GetString(int nColumn) const
{
    const Value* pValue = Find(nColumn);
    return pValue != nullptr && pValue->has_value() ? **pValue : std::string();
}

bool CSQLite3Recordset::IsNull(int nColumn) const
{
    const Value* pValue = Find(nColumn);
    return pValue == nullptr || !pValue->has_value();
}

} // namespace Rowkeeper
