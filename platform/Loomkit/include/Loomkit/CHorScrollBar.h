// Styled slim horizontal scroll bar. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CHorScrollBar). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QScrollBar>

namespace Loomkit {

class LOOMKIT_EXPORT CHorScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CHorScrollBar(QWidget* pParent = nullptr);
};

} // namespace Loomkit
