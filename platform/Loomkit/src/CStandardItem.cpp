/*
 * A QStandardItem with its own type value, by which code can tell it from other items.
 */
#include <Loomkit/CStandardItem.h>

namespace Loomkit {

CStandardItem::CStandardItem() = default;
CStandardItem::CStandardItem(const QString& strText) : QStandardItem(strText)
{
}
CStandardItem::CStandardItem(const QIcon& icon, const QString& strText) : QStandardItem(icon, strText)
{
}

int CStandardItem::type() const
{
    return Type;
}

// Without this override, a model cloning its item prototype would get plain QStandardItem objects.
// The caller owns the copy.
QStandardItem* CStandardItem::clone() const
{
    auto* pItem = new CStandardItem();
    *pItem = *this;
    return pItem;
}

} // namespace Loomkit
