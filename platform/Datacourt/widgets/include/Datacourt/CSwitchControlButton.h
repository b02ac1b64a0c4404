#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QAbstractButton>

namespace Datacourt {

// An on/off switch of 40 by 20 pixels (a rounded track with a knob, red
// and knob right while on). A click toggles it and emits toggled(bool);
// setToggle sets the state from code without emitting anything, so a form
// can show a terminal's state without sending it back. GUI thread.
class DATACOURT_EXPORT CSwitchControlButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CSwitchControlButton(QWidget* pParent = nullptr);
    ~CSwitchControlButton() override;

    // Sets the state without emitting toggled, clicked or any other signal.
    void setToggle(bool bOn);
    bool isToggled() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

} // namespace Datacourt
