// Styled secondary button (outlined, less prominent). Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CSecondaryButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QPushButton>

namespace Loomkit {

class LOOMKIT_EXPORT CSecondaryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CSecondaryButton(QWidget* pParent = nullptr);
    explicit CSecondaryButton(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
