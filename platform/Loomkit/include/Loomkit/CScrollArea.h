// Styled scroll area with the toolkit's scroll bars. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CScrollArea). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QScrollArea>

namespace Loomkit {

class LOOMKIT_EXPORT CScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollArea(QWidget* pParent = nullptr);
};

} // namespace Loomkit
