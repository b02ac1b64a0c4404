// Styled icon-only tool button. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CIconToolButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QToolButton>

namespace Loomkit {

class LOOMKIT_EXPORT CIconToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CIconToolButton(QWidget* pParent = nullptr);
};

} // namespace Loomkit
