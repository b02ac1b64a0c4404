#pragma once
#include <QWidget>

class QLabel;

namespace Loomkit {
class CCheckBox;
class CComboBox;
class CLineEdit;
class CSlider;
} // namespace Loomkit

namespace Fleetdeck {

// The backlight editor of the terminal operation panel: an auto-brightness
// choice, a light-mode list (each item carries its mode number as data) and
// a level slider 0 to 100 with a level field (0 to 100) kept in step.
//
// A minimal editor with the interface the panel uses; the remote
// configuration's full editor takes its place.
//
// signalBackLight(auto, mode, level) follows a change of the light mode, the
// release of the level slider and the end of editing the level field; the
// mode is the current item's number, the level the slider's. setBackLight
// emits nothing. GUI thread.
class BackLightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BackLightWidget(QWidget* pParent = nullptr);
    ~BackLightWidget() override;

    // Checks auto brightness when bAutoLight is true (false leaves the
    // choice as it is), selects the item of iMode when there is one and
    // sets the level.
    void setBackLight(bool bAutoLight, int iMode, int iLevel);

signals:
    void signalBackLight(bool& bAutoLightEnable, int& iLightMode, int& iBackLightLevel);

private:
    void emitBackLight();
    void onLevelEdited();

    Loomkit::CCheckBox* m_pAutoLight = nullptr;
    Loomkit::CComboBox* m_pLightMode = nullptr;
    Loomkit::CSlider* m_pLevelSlider = nullptr;
    Loomkit::CLineEdit* m_pLevelEdit = nullptr;
};

} // namespace Fleetdeck
