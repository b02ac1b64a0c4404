#pragma once
#include <QDateTime>
#include <QFrame>

class QPushButton;
class QTimer;

namespace Velmora {

// The title bar's user area: the account name with the login time in its
// tool tip, and the button that opens the account menu. The login time is
// read once, when the frame is built (after the login); the name, tool tip
// and menu button appear at the first tick of a one-second timer and are
// refreshed at every tick. Owns its widgets and timer. GUI thread only.
class CTimeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CTimeFrame(QWidget* pParent = nullptr);
    ~CTimeFrame() override;

    // The flat button showing the account name (no action of its own).
    QPushButton* GetNameButton() const { return m_pTmrLbl; }
    // The button that carries the account menu; hidden until the first tick.
    QPushButton* GetMenuButton() const { return m_pushButton; }
    // The login time as "yyyy-MM-dd hh:mm:ss"; empty without a logged-in user.
    QString GetLoginTimeText() const { return m_strLoginTime; }

public slots:
    void OnProcessState();

private:
    void setupUi();
    void readLoginTime();

    QTimer* m_pTimer = nullptr;
    QDateTime m_dtLastTick;
    QString m_strShown;
    QString m_strLoginTime;
    QPushButton* m_pTmrLbl = nullptr;
    QPushButton* m_pushButton = nullptr;
};

} // namespace Velmora
