#pragma once
#include <QDialog>

namespace Velmora {

class CLockDlg;

// The screen lock: a nearly transparent modal overlay over the window it is
// given as parent, showing a padlock and how to unlock (all that shows on a
// desktop that cannot draw the overlay translucent). The caller runs it with
// exec(); it accepts only when its unlock form verified the logged-in user's
// password. A mouse press opens the form inside the overlay, centred on the
// part of the overlay that the screen shows, and gives it the keyboard; the
// form is part of the overlay's own window, so no window manager can stack
// the overlay above it. One form at a time: a press while it is open gives
// it the keyboard back. A cancelled form goes; the next press opens a fresh
// one. Escape and close requests do not end the lock. GUI thread only.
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
    // The overlay's part that its screen shows, in the overlay's coordinates.
    QRect shownArea() const;
    void onFormFinished(int nResult);

    CLockDlg* m_pLockDlg = nullptr;
};

} // namespace Velmora
