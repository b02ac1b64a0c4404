#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QAbstractButton>

namespace Datacourt {

// An on/off switch of 40 by 20 pixels (a rounded track with a knob, red
// and knob right while on). A click toggles it and emits toggled(bool);
// setToggle sets the state from code without emitting anything, so a form
// can show a terminal's state without sending it back. setUnknown shows a
// state nobody knows (a dim track, the knob in the middle): neither on nor
// off, until setToggle or a click, which turns it on. GUI thread.
class DATACOURT_EXPORT CSwitchControlButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CSwitchControlButton(QWidget* pParent = nullptr);
    ~CSwitchControlButton() override;

    // Sets the state without emitting toggled, clicked or any other signal.
    void setToggle(bool bOn);
    bool isToggled() const { return isChecked(); }
    // Emits nothing; isToggled() is false while unknown.
    void setUnknown();
    bool isUnknown() const { return m_bUnknown; }
    // Whether the last click turned it on from unknown (a form that asks
    // first puts it back with setUnknown when the operator declines).
    bool leftUnknown() const { return m_bLeftUnknown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void nextCheckState() override;

private:
    bool m_bUnknown = false;
    bool m_bLeftUnknown = false;
};

} // namespace Datacourt
