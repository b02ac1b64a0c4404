// Toast: a small frameless notice at the lower right of the program's
// active window (for a dialog: of the window the dialog belongs to; the
// screen's available area when no window of the program is shown) that
// closes itself after a few seconds, longer for a longer text. Several toasts
// stack upwards without overlapping; a toast never takes the focus and shows
// its text as plain text. A toast is transient for the window it reports on
// (the one it stands beside; without one, the program's shown main window),
// so the window manager keeps it above that window whatever its size or
// state. A word wider than the notice's line (a long name or path) is
// broken where the line ends, never cut off. Every text is recorded in
// CTestSeams. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QFrame>

namespace Loomkit {

class LOOMKIT_EXPORT CInformationDlg : public QFrame
{
    Q_OBJECT
public:
    // Shows a toast and returns at once. Flags (callers pass false):
    // bShowCloseBtn adds a close button, bKeepOpen keeps it until closed,
    // bAtParent places it at the lower right of the parent's window instead
    // of the active window, bBeep rings the bell. Without an active window the
    // parent's shown window, else its screen, is used: the toast outlives it, deletes itself when closed and closes when the
    // application quits.
    static CInformationDlg* ShowInformationAtScreenRightBottom(const QString& strText, QWidget* pParent = nullptr,
                                                               bool bShowCloseBtn = false, bool bKeepOpen = false,
                                                               bool bAtParent = false, bool bBeep = false);
    // The toasts currently shown, oldest first.
    static QList<CInformationDlg*> VisibleToasts();

    QString GetText() const;
    // How long a toast of this text stays: 4 s, more for a longer text (at most 15 s).
    static int ShowMs(const QString& strText);

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    CInformationDlg(const QString& strText, bool bShowCloseBtn);
    static void Relayout();
    // The window a toast reports on: the active (or parent's shown) window, or
    // the window that dialog belongs to; null when neither is shown.
    static QWidget* ReportedWindow(QWidget* pParent);
    static QWidget* ShownMainWindow();
    void BelongTo(QWidget* pOwner);
    // Where toasts stack: the reported-on window within its screen's free area
    // (the parent's or the primary screen's whole free area without a window).
    static QRect NoticeArea(QWidget* pWindow, QWidget* pParent);

    QString m_strText;
    QRect m_rectArea;
};

} // namespace Loomkit
