// Horizontal layout that takes ready layout items with a stretch factor; a
// widget item's widget is re-parented into the layout's widget. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QHBoxLayout>

namespace Loomkit {

class LOOMKIT_EXPORT CHBoxLayout : public QHBoxLayout
{
    Q_OBJECT
public:
    CHBoxLayout();
    explicit CHBoxLayout(QWidget* pParent);

    // Takes ownership of pItem; a null item is ignored (and logged).
    void AddItem(QLayoutItem* pItem, int nStretch = 0);
};

} // namespace Loomkit
