// Styled command button (accented action button). Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CCommandButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QPushButton>

namespace Loomkit {

class LOOMKIT_EXPORT CCommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CCommandButton(QWidget* pParent = nullptr);
    explicit CCommandButton(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
