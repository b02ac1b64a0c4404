// Styled push button (primary look). Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CPushButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QPushButton>

namespace Loomkit {

class LOOMKIT_EXPORT CPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CPushButton(QWidget* pParent = nullptr);
    explicit CPushButton(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
