/*
 * Line edit with a tool button inside each end, both hidden at first. Clicks are passed on as
 * signals of the line edit. Showing, hiding or resizing runs UpdateButtons(), which places the
 * buttons and reserves text margins so that text does not run under them.
 */
#include <Loomkit/CFancyLineEdit.h>

#include <QToolButton>

namespace Loomkit {
namespace {
constexpr int kButtonSize = 20;
constexpr int kPadding = 4;

QToolButton* MakeSideButton(QWidget* pParent, const char* szName)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setCursor(Qt::PointingHandCursor);
    // Keeps the keyboard focus in the text field when the button is clicked.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(true);
    pButton->setIconSize(QSize(16, 16));
    pButton->setFixedSize(kButtonSize, kButtonSize);
    pButton->hide();
    return pButton;
}
} // namespace

CFancyLineEdit::CFancyLineEdit(QWidget* pParent) : CLineEdit(pParent)
{
    m_pLeftBtn = MakeSideButton(this, "m_pLeftBtn");
    m_pRightBtn = MakeSideButton(this, "m_pRightBtn");
    connect(m_pLeftBtn, &QToolButton::clicked, this, &CFancyLineEdit::SignalLeftButtonClicked);
    connect(m_pRightBtn, &QToolButton::clicked, this, &CFancyLineEdit::SignalRightButtonClicked);
}

void CFancyLineEdit::SetLeftButtonIcon(const QIcon& icon)
{
    m_pLeftBtn->setIcon(icon);
}

void CFancyLineEdit::SetRightButtonIcon(const QIcon& icon)
{
    m_pRightBtn->setIcon(icon);
}

void CFancyLineEdit::SetLeftButtonVisible(bool bVisible)
{
    m_pLeftBtn->setVisible(bVisible);
    // Must follow setVisible(), because the margins depend on which buttons are shown.
    UpdateButtons();
}

void CFancyLineEdit::SetRightButtonVisible(bool bVisible)
{
    m_pRightBtn->setVisible(bVisible);
    UpdateButtons();
}

void CFancyLineEdit::SetLeftButtonToolTip(const QString& strTip)
{
    m_pLeftBtn->setToolTip(strTip);
}

void CFancyLineEdit::SetRightButtonToolTip(const QString& strTip)
{
    m_pRightBtn->setToolTip(strTip);
}

QToolButton* CFancyLineEdit::GetLeftButton() const
{
    return m_pLeftBtn;
}

QToolButton* CFancyLineEdit::GetRightButton() const
{
    return m_pRightBtn;
}

void CFancyLineEdit::resizeEvent(QResizeEvent* pEvent)
{
    CLineEdit::resizeEvent(pEvent);
    UpdateButtons();
}

// In a field of 200 by 30 the buttons sit at y 5, the left one at x 4 and the right one at x 176.
// A shown button reserves 24 pixels.
void CFancyLineEdit::UpdateButtons()
{
    const int nTop = (height() - kButtonSize) / 2;
    m_pLeftBtn->move(kPadding, nTop);
    m_pRightBtn->move(width() - kPadding - kButtonSize, nTop);
    // isVisibleTo() also counts a button whose line edit is not on screen yet; isVisible() would
    // give no margin then.
    const int nLeft = m_pLeftBtn->isVisibleTo(this) ? kButtonSize + kPadding : 0;
    const int nRight = m_pRightBtn->isVisibleTo(this) ? kButtonSize + kPadding : 0;
    setTextMargins(nLeft, 0, nRight, 0);
}

} // namespace Loomkit
