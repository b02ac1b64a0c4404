// Styled tool button with its text beside the icon. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CToolPushButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QToolButton>

namespace Loomkit {

class LOOMKIT_EXPORT CToolPushButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CToolPushButton(QWidget* pParent = nullptr);
};

} // namespace Loomkit
