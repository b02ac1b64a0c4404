#include <Loomkit/CSpinBox.h>

#include <QLineEdit>
#include <QSignalBlocker>

namespace Loomkit {

CSpinBox::CSpinBox(QWidget* pParent) : QSpinBox(pParent)
{
    // Connected first: other receivers already see the value known.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int nValue) {
        if (m_bValueUnknown && nValue > minimum())
            setValueUnknown(false);
    });
}

void CSpinBox::setValueUnknown(bool bUnknown)
{
    if (bUnknown == m_bValueUnknown)
        return;
    const QSignalBlocker blocker(this);
    // Unknown is one below the range, where no typed value can land.
    m_bValueUnknown = bUnknown;
    if (bUnknown) {
        setMinimum(minimum() - 1);
        setValue(minimum());
    } else {
        setMinimum(minimum() + 1);
    }
    lineEdit()->setText(textFromValue(value()));
}

QString CSpinBox::textFromValue(int nValue) const
{
    return m_bValueUnknown && nValue == minimum() ? QString() : QSpinBox::textFromValue(nValue);
}

QAbstractSpinBox::StepEnabled CSpinBox::stepEnabled() const
{
    return m_bValueUnknown ? StepNone : QSpinBox::stepEnabled();
}

} // namespace Loomkit
