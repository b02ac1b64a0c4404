#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

namespace Velmora {

// The login dialog shown before the main window. After a successful login
// it emits SignalInit and shows the start-up progress that arrives through
// OnUpdateProgressBar: it accepts at 100 and rejects at -1.
// (This form logs nobody in yet: it hands over to the start-up at once.)
// GUI thread only.
class CUserLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CUserLoginDialog(QWidget* parent = nullptr);
    ~CUserLoginDialog() override;

signals:
    void SignalInit();

public slots:
    void OnUpdateProgressBar(int nProgress);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* m_pProgressBar;
    QLabel* m_pLabelStatus;
    bool m_bInitRequested = false;
};

} // namespace Velmora
