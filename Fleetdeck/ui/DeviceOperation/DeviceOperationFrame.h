#pragma once
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace Datacourt {
class CSwitchControlButton;
}

namespace Loomkit {
class CIconToolButton;
class CSecondaryButton;
class CSlider;
class CSpinBox;
} // namespace Loomkit

namespace Fleetdeck {

class BackLightWidget;

// The narrow panel beside the device list that operates the selected
// terminals. It talks to no terminal: each control becomes one signal with
// an operation code, and the page runs the batch job. Disruptive
// operations are asked first (the toolkit's question box); a declined
// switch goes back without a signal. The page's setters show a terminal's
// state and emit nothing. Only the volume box takes the keyboard focus (a
// typed volume); the other controls leave it where it is. Below its header
// the rows scroll where the panel is lower than they are. Owns its form.
// GUI thread.
//
// Signals:
// - signalDeviceControl(code): 1 play, 2 stop, 4 stop of the inserted
//   program, 5 power on, 6 shut down, 7 reboot, 8 restore defaults;
// - signalDeviceControlWithState(code, state): a plan switch (1 power,
//   2 volume, 3 input source) was turned on or off;
// - signalPlanControl(code): the "Set" button of plan 1, 2 or 3;
// - signalDevicePlayVolumeChanged(value): once per change, 0 to 100: a
//   click, a hold or a drag on the slider, and a click, a hold or a held
//   step key on the spin box's arrows, is one change sent on the release
//   (a hold steps at the toolkit's repeat rate meanwhile); a key or the
//   wheel on the slider and the wheel on the spin box send at once; a
//   gesture that loses its control (the focus gone, the window blocked by a
//   modal dialog that takes the release, the control hidden) ends with the
//   one step its press proves and stops the control's steps before it is
//   sent; a press on the slider's groove never goes past the pointer; a
//   value shown during a gesture that is the one it began from changes
//   nothing of it; a value typed into the spin box is sent on Enter or when
//   it loses the focus, never per digit;
//   the gesture rule of the stepping controls is in
//   docs/remote-configuration.md ("The stepping gesture");
// - signalVolumeGestureHeld(held): true when a gesture of the volume
//   controls begins (the terminals ticked then are the ones its value is
//   for), false when it has ended, after its value if it sent one;
// - signalBackLight(auto, mode, level): relayed from the backlight editor;
// - signalDefaultPlay(enable): the default-play switch.
class DeviceOperationFrame : public QFrame
{
    Q_OBJECT
public:
    explicit DeviceOperationFrame(QWidget* pParent = nullptr);
    ~DeviceOperationFrame() override;

    // Enables or disables every control; a plan's "Set" button is enabled
    // only while the flag is set and its switch is on (the input plan's
    // button follows the flag alone).
    void setOperationEnabled(bool bEnabled);
    void setVolumeValue(int iValue);
    // Sets the switch and enables its "Set" button by the same value.
    void setPowerSwitch(bool bOn);
    void setVolumeSwitch(bool bOn);
    void setBackLight(bool bAutoLight, int iMode, int iLevel);
    void setDefaultPlayEnable(bool bEnabled);
    // The terminal's settings could not be read: the volume, the backlight
    // and the three switches show no value (an empty box, no slider
    // position, neither on nor off) and nothing is sent for them until the
    // operator sets one; the setters above show known values again. A
    // volume gesture in progress stops there and sends nothing.
    void showSettingsUnknown();
    // Ends a volume gesture in progress as one that lost its control and
    // sends its value (the terminals it was for are about to change).
    void endVolumeGesture();

    // The settings the operator sends, as takeBackRefused names them.
    enum Setting
    {
        PowerSwitch,
        VolumeSwitch,
        DefaultPlaySwitch,
        Volume,
        BackLight
    };
    // A terminal refused what the operator last sent for a setting: a
    // switch shows again what it showed before the click (bSent is the
    // state that was sent), and a switch, the volume or the backlight that
    // had no value before the operator set it shows none again (a refused
    // volume or backlight that was known keeps the operator's value).
    // Emits nothing; calling it again changes nothing more.
    void takeBackRefused(Setting eSetting, bool bSent = false);

    // Lines added under the question of an asked operation: which terminals
    // it will reach (the page knows them), asked anew at each question.
    void setReachDescriber(std::function<QString()> fnDescribe);
    // Shown under the title, so that the operator sees where the panel's
    // values go before one is sent: how many terminals, how many of them
    // are not in view (on other pages), and how many ticked ones the search
    // hides, which get nothing. The page keeps it up to date.
    void showReach(int nReached, int nNotInView, int nHidden);

signals:
    void signalDeviceControl(int iControlType);
    void signalDeviceControlWithState(int iControlType, bool bState);
    void signalPlanControl(int iControlType);
    void signalDevicePlayVolumeChanged(int iValue);
    void signalVolumeGestureHeld(bool bHeld);
    void signalBackLight(bool& bAutoLightEnable, int& iLightMode, int& iBacksLightLevel);
    void signalDefaultPlay(bool bEnable);

public slots:
    void onDevControl();
    void onSwitchControl(bool bState);
    void onSwitchPlanControl();
    void onSliderValueChanged(int iValue);
    void onSpinBoxValueChanged(int iValue);
    void onDefaultPlayEnable(bool bEnabled);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void setupUi();
    void connectControls();
    bool confirmed();
    // A declined switch goes back to what it showed before the click.
    static void putBack(Datacourt::CSwitchControlButton* pSwitch, bool bState);
    // Shows a volume, or none (bUnknown), and drops digits typed but not
    // committed: what the box no longer shows is never sent. Emits nothing.
    void showVolume(bool bUnknown, int iValue = 0);
    bool filterVolumeGesture(QWidget* pControl, QEvent* pEvent);
    // Hands an event to a volume control past this filter.
    void deliver(QWidget* pControl, QEvent* pEvent);
    bool isPressHeld(const QWidget* pControl) const;
    static QString hiddenLineText(int nHidden);

    // The code of the last switch, plan or button operation.
    int m_iControlType = 0;
    // The volume control held by the pointer or a step key, or null: its
    // steps are sent on the release, as one change from the value it had at
    // the press.
    QWidget* m_pHeldVolumeControl = nullptr;
    bool m_bDelivering = false; // an event is being handed to the control
    int m_iVolumeAtPress = 0;
    // The last volume sent was chosen over an unknown one.
    bool m_bVolumeSentFromUnknown = false;
    std::function<QString()> m_fnDescribeReach;

    QLabel* m_pTitle = nullptr;
    QWidget* m_pReachBox = nullptr;        // showReach's lines, under the header
    QLabel* m_pReachLabel = nullptr;       // whom the values go to
    QLabel* m_pReachHiddenLabel = nullptr; // ticked ones the search hides; its room is kept
    QScrollArea* m_pRowsArea = nullptr;    // every row below the header
    Loomkit::CIconToolButton* m_pPowerOnButton = nullptr;
    Loomkit::CIconToolButton* m_pShutDownButton = nullptr;
    Loomkit::CIconToolButton* m_pRebootButton = nullptr;
    Loomkit::CSecondaryButton* m_pPlayButton = nullptr;
    Loomkit::CSecondaryButton* m_pStopButton = nullptr;
    Loomkit::CSecondaryButton* m_pStopInsertButton = nullptr;
    Loomkit::CSlider* m_pVolumeSlider = nullptr;
    Loomkit::CSpinBox* m_pVolumeSpinBox = nullptr;
    BackLightWidget* m_backLightWidget = nullptr;
    Datacourt::CSwitchControlButton* m_powerSwitchButton = nullptr;
    Loomkit::CSecondaryButton* m_powerPlanButton = nullptr;
    Datacourt::CSwitchControlButton* m_volumeSwitchButton = nullptr;
    Loomkit::CSecondaryButton* m_volumnPlanButton = nullptr;
    Loomkit::CSecondaryButton* m_pRestoreButton = nullptr;
    Datacourt::CSwitchControlButton* m_defalutPlayEnableButton = nullptr;
    QLabel* m_pInputSwitchLabel = nullptr;
    Datacourt::CSwitchControlButton* m_inputSwitchButton = nullptr;
    Loomkit::CSecondaryButton* m_inputPlanButton = nullptr;
};

} // namespace Fleetdeck
