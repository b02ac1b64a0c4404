// Styled spin box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CSpinBox). GUI thread.
//
// A value can be marked unknown (setValueUnknown): the box then shows no
// text and offers no steps, since a step from an unknown value would be a
// value nobody chose; a value typed and committed by the operator, or
// setValue after setValueUnknown(false), makes it known again.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QSpinBox>

namespace Loomkit {

class LOOMKIT_EXPORT CSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CSpinBox(QWidget* pParent = nullptr);

    // Emits nothing. While unknown, value() is below minimum() as set.
    void setValueUnknown(bool bUnknown);
    bool isValueUnknown() const { return m_bValueUnknown; }

protected:
    QString textFromValue(int nValue) const override;
    StepEnabled stepEnabled() const override;

private:
    bool m_bValueUnknown = false;
};

} // namespace Loomkit
