#include <Loomkit/CInformationDlg.h>

#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>

namespace Loomkit {
namespace {
constexpr int kMargin = 12;
constexpr int kSpacing = 8;
constexpr int kShowMs = 4000;
// Longer texts stay longer: about the time it takes to read them.
constexpr int kReadBaseMs = 3000;
constexpr int kReadMsPerChar = 70;
constexpr int kShowMaxMs = 15000;
constexpr int kTextWidth = 320;

// The text as the label shows it: a piece between two line-break places
// that is wider than a line (a long name or path) gets a zero-width space
// between each two of its characters, so that the label breaks it where the
// line ends instead of cutting it off.
QString BreakableText(const QString& strText, const QFontMetrics& metrics, int nLineWidth)
{
    QString strShown;
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, strText);
    int nStart = 0;
    while (nStart < strText.size()) {
        int nEnd = lineBreaks.toNextBoundary();
        if (nEnd <= nStart)
            nEnd = strText.size();
        const QString strPiece = strText.mid(nStart, nEnd - nStart);
        if (metrics.horizontalAdvance(strPiece.trimmed()) <= nLineWidth) {
            strShown += strPiece;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, strPiece);
            int nFrom = 0;
            for (int nTo = characters.toNextBoundary(); nTo > nFrom; nTo = characters.toNextBoundary()) {
                if (nFrom > 0)
                    strShown += QChar(0x200B);
                strShown += strPiece.mid(nFrom, nTo - nFrom);
                nFrom = nTo;
            }
        }
        nStart = nEnd;
    }
    return strShown;
}

QList<QPointer<CInformationDlg>>& Toasts()
{
    static QList<QPointer<CInformationDlg>> s_listToasts;
    return s_listToasts;
}
} // namespace

CInformationDlg::CInformationDlg(const QString& strText, bool bShowCloseBtn)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_strText(strText)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("m_pInformationDlg"));

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(16, 12, bShowCloseBtn ? 6 : 16, 12);
    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(QIcon(QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picInformation.svg")).pixmap(20, 20));
    auto* pText = new QLabel(this);
    pText->setObjectName(QStringLiteral("m_pTextLabel"));
    pText->setTextFormat(Qt::PlainText);
    pText->setWordWrap(true);
    pText->setMaximumWidth(kTextWidth);
    pText->ensurePolished(); // the font the text is measured with
    pText->setText(BreakableText(strText, pText->fontMetrics(), kTextWidth));
    pLayout->addWidget(pIcon, 0, Qt::AlignTop);
    pLayout->addWidget(pText, 1);
    if (bShowCloseBtn) {
        auto* pClose = new CIconToolButton(this);
        pClose->setIcon(QIcon(QStringLiteral(":/Loomkit/Dialog/Images/Dialog/close.svg")));
        pClose->setIconSize(QSize(12, 12));
        pClose->setFocusPolicy(Qt::NoFocus);
        connect(pClose, &QAbstractButton::clicked, this, &QWidget::close);
        pLayout->addWidget(pClose, 0, Qt::AlignTop);
    }
    setMinimumWidth(240);
}

CInformationDlg* CInformationDlg::ShowInformationAtScreenRightBottom(const QString& strText, QWidget* pParent,
                                                                     bool bShowCloseBtn, bool bKeepOpen, bool bAtParent,
                                                                     bool bBeep)
{
    CTestSeams::Instance()->recordToast(strText);
    // Not a child of pParent: callers often close or delete the parent right
    // after the notice, and the notice must outlive it.
    auto* pToast = new CInformationDlg(strText, bShowCloseBtn);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, pToast, &QWidget::close);
    QWidget* pOwner = nullptr;
    if (bAtParent && pParent) {
        pOwner = pParent->window();
        pToast->m_rectArea = pOwner->frameGeometry();
    } else {
        pOwner = ReportedWindow(pParent);
        pToast->m_rectArea = NoticeArea(pOwner, pParent);
        if (!pOwner)
            pOwner = ShownMainWindow();
    }
    pToast->BelongTo(pOwner);
    pToast->adjustSize();
    Toasts().append(pToast);
    Relayout();
    pToast->show();
    if (!bKeepOpen)
        QTimer::singleShot(ShowMs(strText), pToast, &QWidget::close);
    if (bBeep)
        QApplication::beep();
    return pToast;
}

int CInformationDlg::ShowMs(const QString& strText)
{
    return qBound(kShowMs, kReadBaseMs + int(strText.trimmed().size()) * kReadMsPerChar, kShowMaxMs);
}

QWidget* CInformationDlg::ReportedWindow(QWidget* pParent)
{
    // The window the operator works in: the program's active window, else
    // the parent's shown window.
    QWidget* pWindow = QApplication::activeWindow();
    if (!pWindow && pParent && pParent->window()->isVisible())
        pWindow = pParent->window();
    // A dialog's toasts go to the window it belongs to: at a dialog's own
    // lower right they would sit mid-screen, under the next question box.
    while (pWindow && pWindow->parentWidget())
        pWindow = pWindow->parentWidget()->window();
    return pWindow;
}

QWidget* CInformationDlg::ShownMainWindow()
{
    // The largest shown plain window of the program: no dialog, tool window (a toast) or pop-up.
    QWidget* pMain = nullptr;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (!pWidget->isVisible() || pWidget->windowType() != Qt::Window)
            continue;
        const QSize size = pWidget->size();
        if (!pMain || size.width() * size.height() > pMain->width() * pMain->height())
            pMain = pWidget;
    }
    return pMain;
}

void CInformationDlg::BelongTo(QWidget* pOwner)
{
    // Transient for its window, the window manager keeps the toast above it
    // in every state: a frameless window that exactly covers the screen is
    // otherwise stacked over every other window of the program.
    if (!pOwner || !pOwner->windowHandle())
        return;
    winId();
    windowHandle()->setTransientParent(pOwner->windowHandle());
}

QRect CInformationDlg::NoticeArea(QWidget* pWindow, QWidget* pParent)
{
    // Beside the reported-on window, on the screen's free area.
    QScreen* pScreen = pWindow ? pWindow->screen() : (pParent ? pParent->screen() : QGuiApplication::primaryScreen());
    const QRect rectScreen = pScreen ? pScreen->availableGeometry() : QRect();
    if (!pWindow)
        return rectScreen;
    const QRect rectWindow = pWindow->frameGeometry().intersected(rectScreen);
    return rectWindow.isEmpty() ? rectScreen : rectWindow;
}

QList<CInformationDlg*> CInformationDlg::VisibleToasts()
{
    QList<CInformationDlg*> listToasts;
    for (const QPointer<CInformationDlg>& pToast : Toasts()) {
        if (pToast)
            listToasts << pToast.data();
    }
    return listToasts;
}

QString CInformationDlg::GetText() const
{
    return m_strText;
}

void CInformationDlg::closeEvent(QCloseEvent* pEvent)
{
    Toasts().removeAll(this);
    Relayout();
    QFrame::closeEvent(pEvent);
}

void CInformationDlg::Relayout()
{
    // Newest at the bottom, older ones pushed upwards, per screen area.
    QHash<QString, int> mapBottom;
    const QList<CInformationDlg*> listToasts = VisibleToasts();
    for (int i = listToasts.size() - 1; i >= 0; --i) {
        CInformationDlg* pToast = listToasts.at(i);
        const QRect& rectArea = pToast->m_rectArea;
        const QString strKey = QStringLiteral("%1,%2,%3,%4")
                                   .arg(rectArea.x())
                                   .arg(rectArea.y())
                                   .arg(rectArea.width())
                                   .arg(rectArea.height());
        const int nBottom = mapBottom.value(strKey, rectArea.bottom() - kMargin);
        const QSize size = pToast->size();
        pToast->move(rectArea.right() - kMargin - size.width() + 1, nBottom - size.height() + 1);
        mapBottom.insert(strKey, nBottom - size.height() - kSpacing);
    }
}

} // namespace Loomkit
