// Toast: a small frameless notice at the lower right of the program's
// active window (for a dialog: of the window the dialog belongs to; the
// screen's available area when no window of the program is shown) that
// closes itself after a few seconds, longer for a longer text. Several toasts
// stack upwards without overlapping; a toast never takes the focus and shows
// its text as plain text. Every text is recorded in CTestSeams. GUI thread.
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
    // Where toasts stack: the active (or parent's) window within its screen's free area.
    static QRect NoticeArea(QWidget* pParent);

    QString m_strText;
    QRect m_rectArea;
};

} // namespace Loomkit
