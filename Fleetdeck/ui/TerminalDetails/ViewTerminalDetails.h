#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

#include <QString>

#include <memory>

class QImage;
class QLabel;

namespace Fleetdeck {

// The panel that slides in over the device page with one terminal's
// details: a fresh screenshot on the left (asked for on every showing,
// with a loading animation until it or the time-out arrives) and eight
// facts on the right. Pictures and time-outs for other terminals are
// ignored. Owns its form and the loading animation. GUI thread.
//
// Signal: signalGetScreenShot on every showing (connected to
// onStartGetScreenShot once a terminal is set).
class ViewTerminalDetails : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    ViewTerminalDetails(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~ViewTerminalDetails() override;

    void setDeviceId(const int& idDevice);
    int deviceId() const { return m_idDevice; }
    // Fills the facts of the terminal set; a terminal no longer in the
    // registry leaves the previous facts.
    void refreshDetails();
    // The loading animation (tests look at it).
    QLabel* loadingLabel() const { return m_pLoadingLabel; }

signals:
    void signalGetScreenShot();

public slots:
    void onStartGetScreenShot();
    void onScreenShotFinish(int idDevice, const QString& qstrScreenShotPath);
    void onScreenShotFailed(int idDevice);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void setupUi();
    void showPicture(const QImage& image);

    struct SForm;
    std::unique_ptr<SForm> ui;
    int m_idDevice = -1;
    QLabel* m_pLoadingLabel = nullptr;
};

} // namespace Fleetdeck
