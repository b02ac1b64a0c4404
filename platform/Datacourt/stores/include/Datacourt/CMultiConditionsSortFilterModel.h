#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace Datacourt {

// Sort/filter proxy with one text condition per role.
//
// - setFilterRule(role, text): a row passes the condition when its column-0
//   value under that role, read as text, contains the text (letter case is
//   ignored). An empty text removes the condition of that role. A row must
//   pass every condition.
// - Sorting (lessThan) compares the values under the sort role in natural
//   order: digit runs by their number, the rest without letter case, so
//   "Program 9" comes before "Program 10" and ISO 8601 times by time.
// Changing a rule invalidates the filter at once. GUI thread (the thread of
// the source model).
class DATACOURT_EXPORT CMultiConditionsSortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CMultiConditionsSortFilterModel(QObject* pParent = nullptr);
    ~CMultiConditionsSortFilterModel() override;

    void setFilterRule(int nRole, const QVariant& value);
    // The text condition of a role, empty when there is none.
    QString filterRule(int nRole) const;
    void clearFilterRules();

    // Natural, case-insensitive order of two texts: negative, 0 or positive.
    static int naturalCompare(const QString& strLeft, const QString& strRight);

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<int, QString> m_mapRules;
};

} // namespace Datacourt
