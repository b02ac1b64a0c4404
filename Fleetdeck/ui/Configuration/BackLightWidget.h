#pragma once
#include <QWidget>

class QGridLayout;

namespace Loomkit {
class CComboBox;
class CIntValidator;
class CLabel;
class CLineEdit;
class CRadioButton;
class CSlider;
} // namespace Loomkit

namespace Fleetdeck {

// The backlight editor of the device page's operation panel: automatic
// brightness with a light mode from the capability library's default list,
// or a fixed level 0 to 100 on a slider with a level field kept in step.
// Automatic mode shows the light-mode row, manual mode the level row;
// switching between them announces nothing.
//
// signalBackLight(auto, mode, level) carries the current values after a
// committed change: another light mode, the release of the slider, the end
// of editing the level field after a level was typed (Enter and the focus
// leaving it are one end, announced once). Receivers are called directly and only read
// the values. setBackLight shows a terminal's values and emits nothing.
// Owns its form. GUI thread.
class BackLightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BackLightWidget(QWidget* pParent = nullptr);
    ~BackLightWidget() override;

    // autoEnable picks the mode (true automatic, false manual); the item of
    // lightMode becomes current when the list has it; the slider and the
    // field go to level.
    void setBackLight(bool autoEnable, int lightMode, int level);
    // Shows that the terminal's backlight is not known: neither mode
    // chosen (both rows hidden), no light mode, no level. Emits nothing;
    // what the operator then chooses is announced as usual.
    void setBackLightUnknown();
    // Whether the last announced change was chosen over an unknown backlight.
    bool lastAnnouncedFromUnknown() const { return m_bAnnouncedFromUnknown; }

signals:
    void signalBackLight(bool& bAutoLightEnable, int& iLightMode, int& iBackLightLevel);

public slots:
    void onToggled(bool bEnable);
    void onCurrentIndexChanged();
    void onLightValueChangedReleased(int iValue);
    void onLightTextChanged(const QString& strText);
    void onLevelEditingFinished(const QString& strText);

private:
    void setupUi();
    void showAutomatic(bool bAutomatic);
    void connectAnnouncements();

    Loomkit::CIntValidator* m_pValidator = nullptr;
    // No backlight value is known since setBackLightUnknown, up to the next
    // announcement or setBackLight.
    bool m_bUnknown = false;
    bool m_bAnnouncedFromUnknown = false;

    QGridLayout* m_gridLayout = nullptr;
    Loomkit::CRadioButton* m_pRadioButtonAutoEnable = nullptr;
    Loomkit::CRadioButton* m_pRadioBackLight = nullptr;
    Loomkit::CLabel* m_pLightModeLabel = nullptr;
    Loomkit::CComboBox* m_pComboBoxLightMode = nullptr;
    Loomkit::CLabel* m_pBrightLightlabel = nullptr;
    Loomkit::CSlider* m_lightHorizontalSlider = nullptr;
    Loomkit::CLineEdit* m_lightLineEdit = nullptr;
};

} // namespace Fleetdeck
