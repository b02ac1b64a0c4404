// The rows one query answered, read one row at a time. The rows are copied
// out of SQLite when the query runs, so a record set does not hold the
// connection. Not safe for concurrent use of one object.
#pragma once
#include <Rowkeeper/RowkeeperExport.h>

#include <optional>
#include <string>
#include <vector>

namespace Rowkeeper {

class ROWKEEPER_EXPORT CSQLite3Recordset
{
public:
    // One value; empty for NULL.
    using Value = std::optional<std::string>;
    using Row = std::vector<Value>;

    // Replaces the rows and stands on the first one.
    void Reset(std::vector<Row> vecRows);

    // True when there is no current row (no rows, or moved past the last).
    bool IsEOF() const;
    // Moves to the next row; false when that passes the last one.
    bool Next();
    int RowCount() const;
    int ColumnCount() const;

    // The current row's column as an integer: 0 for NULL, for text that is
    // no number, for a column that does not exist and at the end of rows.
    int GetInt(int nColumn) const;
    // The column as text: empty for NULL, a missing column and at the end.
    std::string GetString(int nColumn) const;
    bool IsNull(int nColumn) const;

private:
    const Value* Find(int nColumn) const;

    std::vector<Row> m_vecRows;
    std::size_t m_nCurrent = 0;
};

} // namespace Rowkeeper
