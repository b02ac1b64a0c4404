#pragma once
#include <Datacourt/CMultiConditionsSortFilterModel.h>

#include <QDateTime>

namespace Velmora {

// Filter of the program table: the text rules of the base (the browser sets
// role 260 with the search text and role 262 with a resolution word) and a
// modification-time range on the time role (the browser uses 263). Both
// ends of the range are inclusive; a null end sets no bound on its side.
// Dynamic sorting and filtering are off: the owner sorts and refilters.
// GUI thread.
class CProgramSortFilterModel : public Datacourt::CMultiConditionsSortFilterModel
{
    Q_OBJECT
public:
    explicit CProgramSortFilterModel(QObject* pParent = nullptr);
    ~CProgramSortFilterModel() override;

    // The role whose column-0 value (ISO 8601 text) is the modification time.
    void setTimeRole(int nRole);
    void setModTimeRange(const QDateTime& begin, const QDateTime& end);

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_nTimeRole = 0;
    QDateTime m_beginDateTime;
    QDateTime m_endDateTime;
};

} // namespace Velmora
