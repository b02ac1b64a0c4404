/*
 * A layout item for a widget that takes its alignment at construction.
 */
#include <Loomkit/CWidgetItem.h>

namespace Loomkit {

CWidgetItem::CWidgetItem(QWidget* pWidget, Qt::Alignment eAlignment) : QWidgetItem(pWidget)
{
    setAlignment(eAlignment);
}

} // namespace Loomkit
