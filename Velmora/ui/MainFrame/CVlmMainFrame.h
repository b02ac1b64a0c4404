#pragma once
#include <QMainWindow>

class QTabWidget;

namespace Velmora {

// The main window: one tab per manager plug-in, in load order.
// GUI thread only.
class CVlmMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CVlmMainFrame(QWidget* parent = nullptr);
    ~CVlmMainFrame() override;

protected:
    // Closing the main window ends the event loop.
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* m_pTabWidget;
};

} // namespace Velmora
