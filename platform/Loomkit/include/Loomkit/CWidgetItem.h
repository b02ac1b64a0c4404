// Layout item for a widget with an alignment, added with CHBoxLayout::AddItem.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QWidgetItem>

namespace Loomkit {

class LOOMKIT_EXPORT CWidgetItem : public QWidgetItem
{
public:
    explicit CWidgetItem(QWidget* pWidget, Qt::Alignment eAlignment = Qt::Alignment());
};

} // namespace Loomkit
