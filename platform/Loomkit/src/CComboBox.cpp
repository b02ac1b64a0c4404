#include <Loomkit/CComboBox.h>

#include <QListView>

namespace Loomkit {

CComboBox::CComboBox(QWidget* pParent) : QComboBox(pParent)
{
    // A plain list view lets the style sheet style the pop-up items.
    setView(new QListView(this));
}

void CComboBox::AddItem(const QString& strText, const QString& strToolTip, const QVariant& data)
{
    addItem(strText, data);
    if (!strToolTip.isEmpty())
        setItemData(count() - 1, strToolTip, Qt::ToolTipRole);
}

} // namespace Loomkit
