// Styled radio button. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CRadioButton). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QRadioButton>

namespace Loomkit {

class LOOMKIT_EXPORT CRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit CRadioButton(QWidget* pParent = nullptr);
    explicit CRadioButton(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
