/*
 * Shows plain-text tool tips through one shared label window, made on first use and reused
 * afterwards. Each non-empty text is recorded in CTestSeams, then the label is sized, placed and
 * shown, and its timer restarted. The label watches application events to know when to hide early.
 * It is reached through a guarded pointer, which turns null once the label is deleted, so hiding
 * or querying is harmless without one.
 */
#include <Loomkit/CToolTip.h>

#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Loomkit {
namespace {

constexpr int kMaxWidth = 480;

// The tip window: a label that hides on a timer, on a click anywhere, or
// when the widget it belongs to hides.
class CToolTipLabel : public QLabel
{
public:
    CToolTipLabel() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("Loomkit_CToolTip"));
        setTextFormat(Qt::PlainText);
        setMaximumWidth(kMaxWidth);
        setMargin(6);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_StyledBackground);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        // Filtering on the application lets the label see clicks in any of its widgets, not just
        // on the anchor.
        qApp->installEventFilter(this);
    }

    void Show(const QPoint& ptGlobal, const QString& strText, QWidget* pWidget, int nMsec)
    {
        // The old anchor must stop being watched, or its hiding would close a tip that now belongs
        // to another widget. The guarded pointer is null if that widget was deleted.
        if (m_pWidget)
            m_pWidget->removeEventFilter(this);
        m_pWidget = pWidget;
        if (pWidget)
            pWidget->installEventFilter(this);
        setText(strText);
        // One line when it fits: a wrapped label left to itself picks a narrow
        // width and wraps a short message into three lines.
        ensurePolished();
        // The label is reused, so wrapping left on by a longer text must be off before the
        // one-line width is measured. A 300 pixel line stays one line; a 600 pixel line wraps at
        // 480.
        setWordWrap(false);
        const QSize oneLine = sizeHint();
        if (oneLine.width() <= kMaxWidth) {
            resize(oneLine);
        } else {
            setWordWrap(true);
            resize(kMaxWidth, heightForWidth(kMaxWidth));
        }
        move(placement(ptGlobal, pWidget, size()));
        show();
        raise();
        // Starting a running timer restarts it, so a new text gets its full display time.
        m_timer.start(nMsec);
    }

protected:
    // Below the widget (above it when there is no room below), else at the
    // point; always whole on the screen that holds the point.
    static QPoint placement(const QPoint& ptGlobal, const QWidget* pWidget, const QSize& size)
    {
        constexpr int kGap = 2;
        const QScreen* pScreen = QGuiApplication::screenAt(ptGlobal);
        if (!pScreen)
            pScreen = QGuiApplication::primaryScreen();
        QPoint pt = ptGlobal;
        const QRect available = pScreen ? pScreen->availableGeometry() : QRect();
        if (pWidget) {
            const QRect anchor(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
            // QRect::bottom() is the last row inside, hence the + 1. A widget at y 1000 with
            // height 30 puts the tip at 1032; if a 20 pixel tip would pass a screen ending at
            // 1040, it moves to 978.
            pt = QPoint(anchor.left(), anchor.bottom() + 1 + kGap);
            if (available.isValid() && pt.y() + size.height() > available.bottom() + 1)
                pt.setY(anchor.top() - kGap - size.height());
        }
        if (!available.isValid())
            return pt;
        // The outer max wins, so a tip larger than the screen keeps its left and top edges
        // visible.
        pt.setX(std::max(available.left(), std::min(pt.x(), available.right() + 1 - size.width())));
        pt.setY(std::max(available.top(), std::min(pt.y(), available.bottom() + 1 - size.height())));
        return pt;
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // This runs for each application event, so a hidden label leaves at once.
        if (!isVisible())
            return false;
        if ((pWatched == m_pWidget && pEvent->type() == QEvent::Hide) || pEvent->type() == QEvent::MouseButtonPress)
            hide();
        // Events are only observed; the click still reaches its target.
        return false;
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_pWidget;
};

QPointer<CToolTipLabel>& TipLabel()
{
    static QPointer<CToolTipLabel> s_pLabel;
    return s_pLabel;
}

} // namespace

void CToolTip::ShowText(const QPoint& ptGlobal, const QString& strText, QWidget* pWidget, int nMsecDisplay)
{
    // An empty text is a request to hide and is not recorded.
    if (strText.isEmpty()) {
        HideText();
        return;
    }
    CTestSeams::Instance()->recordToolTip(strText);
    QPointer<CToolTipLabel>& pLabel = TipLabel();
    if (!pLabel) {
        pLabel = new CToolTipLabel();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, pLabel.data(), &QObject::deleteLater);
    }
    // A zero or negative time falls back to three seconds.
    pLabel->Show(ptGlobal, strText, pWidget, nMsecDisplay > 0 ? nMsecDisplay : 3000);
}

void CToolTip::HideText()
{
    if (TipLabel())
        TipLabel()->hide();
}

QString CToolTip::CurrentText()
{
    const QPointer<CToolTipLabel>& pLabel = TipLabel();
    return (pLabel && pLabel->isVisible()) ? pLabel->text() : QString();
}

} // namespace Loomkit
