// Styled check box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CCheckBox). GUI thread.
//
// A two-state box can show a value nobody knows (setValueUnknown: partly
// checked); the operator's click then ticks it, and it is a two-state box
// again. Setting a known state ends it too.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QCheckBox>

namespace Loomkit {

class LOOMKIT_EXPORT CCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CCheckBox(QWidget* pParent = nullptr);
    explicit CCheckBox(const QString& strText, QWidget* pParent = nullptr);

    // Emits stateChanged like any change of the state.
    void setValueUnknown();
    bool isValueUnknown() const { return checkState() == Qt::PartiallyChecked; }

protected:
    void nextCheckState() override;
};

} // namespace Loomkit
