#pragma once
#include <QDialog>

namespace Velmora {

class CLockDlg;

// The screen lock: a nearly transparent modal overlay over the window it is
// given as parent, showing a padlock and how to unlock (all that shows on a
// desktop that cannot draw the overlay translucent). The caller runs it with exec(); it accepts only when an
// unlock dialog (opened by a mouse press on the overlay) verified the
// logged-in user's password. Escape and close requests do not end it.
// The unlock dialogs are children of the locked window, which owns them.
// GUI thread only.
class CLockWnd : public QDialog
{
    Q_OBJECT
public:
    explicit CLockWnd(QWidget* parent = nullptr);
    ~CLockWnd() override;

    // Ignored: only a verified password ends the lock.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window the lock covers: the parent's top-level window, else itself.
    QWidget* lockedWindow();

    CLockDlg* m_pLockDlg = nullptr;
};

} // namespace Velmora
