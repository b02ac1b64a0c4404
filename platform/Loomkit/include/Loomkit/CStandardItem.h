// Row item of the toolkit's standard models (a QStandardItem with its own type).
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QStandardItem>

namespace Loomkit {

class LOOMKIT_EXPORT CStandardItem : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 1;

    CStandardItem();
    explicit CStandardItem(const QString& strText);
    CStandardItem(const QIcon& icon, const QString& strText);

    int type() const override;
    QStandardItem* clone() const override;
};

} // namespace Loomkit
