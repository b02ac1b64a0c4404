// Styled horizontal scroll bar with step arrows. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CComplexHorScrollBar). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QScrollBar>

namespace Loomkit {

class LOOMKIT_EXPORT CComplexHorScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CComplexHorScrollBar(QWidget* pParent = nullptr);
};

} // namespace Loomkit
