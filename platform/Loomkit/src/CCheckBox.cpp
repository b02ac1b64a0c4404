#include <Loomkit/CCheckBox.h>

namespace Loomkit {

CCheckBox::CCheckBox(QWidget* pParent) : CCheckBox(QString(), pParent)
{
}

CCheckBox::CCheckBox(const QString& strText, QWidget* pParent) : QCheckBox(strText, pParent)
{
    // Three states only while the value is unknown.
    connect(this, &QCheckBox::stateChanged, this, [this](int nState) {
        if (nState != Qt::PartiallyChecked)
            setTristate(false);
    });
}

void CCheckBox::setValueUnknown()
{
    setCheckState(Qt::PartiallyChecked); // makes the box three-state for now
}

void CCheckBox::nextCheckState()
{
    // The operator never chooses "unknown": from it a click ticks the box.
    if (isValueUnknown())
        setCheckState(Qt::Checked);
    else
        QCheckBox::nextCheckState();
}

} // namespace Loomkit
