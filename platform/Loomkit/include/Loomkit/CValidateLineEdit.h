// Line edit that marks text its validator does not accept: the dynamic
// property "invalid" (style sheet: [invalid="true"]) follows the input, and
// SignalValidChanged(bool) reports each change. GUI thread.
#pragma once
#include <Loomkit/CLineEdit.h>

namespace Loomkit {

class LOOMKIT_EXPORT CValidateLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CValidateLineEdit(QWidget* pParent = nullptr);
    bool IsValid() const;

signals:
    void SignalValidChanged(bool bValid);

private:
    void UpdateValid();
    bool m_bValid = true;
};

} // namespace Loomkit
