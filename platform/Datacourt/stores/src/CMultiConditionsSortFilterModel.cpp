/*
 * Filters rows by text rules kept per role, and sorts them by number or by natural text order.
 * Changing the rules invalidates the filter, after which Qt asks filterAcceptsRow about the source
 * rows again. Sorting uses lessThan, which falls back to naturalCompare unless both values convert
 * to numbers.
 */
#include "Datacourt/CMultiConditionsSortFilterModel.h"

namespace Datacourt {

CMultiConditionsSortFilterModel::CMultiConditionsSortFilterModel(QObject* pParent) : QSortFilterProxyModel(pParent)
{
}

CMultiConditionsSortFilterModel::~CMultiConditionsSortFilterModel() = default;

void CMultiConditionsSortFilterModel::setFilterRule(int nRole, const QVariant& value)
{
    const QString strText = value.toString();
    // An empty text would match everything, so it removes the rule instead of storing it.
    if (strText.isEmpty())
        m_mapRules.remove(nRole);
    else
        m_mapRules.insert(nRole, strText);
    invalidateFilter();
}

QString CMultiConditionsSortFilterModel::filterRule(int nRole) const
{
    return m_mapRules.value(nRole);
}

void CMultiConditionsSortFilterModel::clearFilterRules()
{
    m_mapRules.clear();
    invalidateFilter();
}

bool CMultiConditionsSortFilterModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    if (m_mapRules.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(nSourceRow, 0, sourceParent);
    // Rules combine with AND: one role whose text lacks its rule rejects the row. Only column 0 is
    // looked at.
    for (auto it = m_mapRules.cbegin(); it != m_mapRules.cend(); ++it) {
        if (!index.data(it.key()).toString().contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool CMultiConditionsSortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftValue = left.data(sortRole());
    const QVariant rightValue = right.data(sortRole());
    bool bLeftNumber = false, bRightNumber = false;
    const double dLeft = leftValue.toDouble(&bLeftNumber);
    const double dRight = rightValue.toDouble(&bRightNumber);
    // Both sides must be numbers: 9 then sorts before 10, while plain text order would put "10"
    // first.
    if (bLeftNumber && bRightNumber)
        return dLeft < dRight;
    return naturalCompare(leftValue.toString(), rightValue.toString()) < 0;
}

int CMultiConditionsSortFilterModel::naturalCompare(const QString& strLeft, const QString& strRight)
{
    int i = 0, j = 0;
    while (i < strLeft.size() && j < strRight.size()) {
        if (strLeft[i].isDigit() && strRight[j].isDigit()) {
            // Compare the digit runs by value: skip leading zeros, then the
            // longer run is larger, then the first differing digit decides.
            int iEnd = i, jEnd = j;
            while (iEnd < strLeft.size() && strLeft[iEnd].isDigit())
                ++iEnd;
            while (jEnd < strRight.size() && strRight[jEnd].isDigit())
                ++jEnd;
            int iStart = i, jStart = j;
            // The last digit is never skipped, so "000" still compares as "0".
            while (iStart + 1 < iEnd && strLeft[iStart] == QLatin1Char('0'))
                ++iStart;
            while (jStart + 1 < jEnd && strRight[jStart] == QLatin1Char('0'))
                ++jStart;
            // For "file9" and "file10" the runs are 1 and 2 digits long, giving -1, so "file9"
            // comes first.
            if (iEnd - iStart != jEnd - jStart)
                return (iEnd - iStart) - (jEnd - jStart);
            for (; iStart < iEnd; ++iStart, ++jStart) {
                if (strLeft[iStart] != strRight[jStart])
                    return strLeft[iStart].unicode() - strRight[jStart].unicode();
            }
            i = iEnd;
            j = jEnd;
            continue;
        }
        const QChar left = strLeft[i].toCaseFolded();
        const QChar right = strRight[j].toCaseFolded();
        if (left != right)
            return left.unicode() - right.unicode();
        ++i;
        ++j;
    }
    // Counts what is left, not total length, so leading zeros have no effect here: "a007" and "a7"
    // both leave 0, and the plain comparison then puts "a007" first. "Play" against "Play 2" gives
    // -2.
    const int nRest = (strLeft.size() - i) - (strRight.size() - j);
    return nRest != 0 ? nRest : QString::compare(strLeft, strRight);
}

} // namespace Datacourt
