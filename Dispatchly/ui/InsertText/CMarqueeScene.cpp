/*
 * Draws a caption whose place follows from a step counter: the offset is step times speed, and
 * textRect turns it into the rectangle paintEvent draws in. Each timer timeout raises the step in
 * OnUpdateTextIndex, which starts over once the text has run its way. Changes of text, font size
 * or limits pass through recompute, which refreshes the cached text width and line height the
 * other methods rely on.
 */
#include "CMarqueeScene.h"

#include "ScrollDirection.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <QTimer>

namespace Dispatchly {

// The timer is created and connected here but not started. The closing recompute gives the line
// height a value before a text is set.
CMarqueeScene::CMarqueeScene(QWidget* pParent) : QFrame(pParent), m_pTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CMarqueeScene"));
    setAutoFillBackground(true);
    connect(m_pTimer, &QTimer::timeout, this, &CMarqueeScene::OnUpdateTextIndex);
    recompute();
}

CMarqueeScene::~CMarqueeScene() = default;

QFont CMarqueeScene::lineFont() const
{
    QFont font;
    // Without a size above 0 the application font keeps its own size.
    if (m_nFontSize > 0)
        font.setPointSize(m_nFontSize);
    return font;
}

int CMarqueeScene::measureText(const QString& strText) const
{
    return QFontMetrics(lineFont()).horizontalAdvance(strText);
}

void CMarqueeScene::recompute()
{
    const QFontMetrics metrics(lineFont());
    m_nTextWidth = metrics.horizontalAdvance(m_strText);
    m_nLineHeight = metrics.height();
    if (m_bFitWidth)
        setFixedWidth(m_nMaxWidth > 0 && m_nMaxWidth < m_nTextWidth ? m_nMaxWidth : m_nTextWidth);
    // The limit caps the height only when above 0: 3 lines of 20 pixels need 60, so a limit of 50
    // gives 50 and a limit of 0 gives 60.
    if (m_bFitHeight) {
        const int nBlock = m_nLineCount * m_nLineHeight;
        setFixedHeight(m_nMaxHeight > 0 && m_nMaxHeight < nBlock ? m_nMaxHeight : nBlock);
    }
    update();
}

void CMarqueeScene::setText(const QString& strText)
{
    m_strText = strText;
    recompute();
}

void CMarqueeScene::setFontSize(int nPointSize)
{
    m_nFontSize = nPointSize;
    recompute();
}

void CMarqueeScene::setMaxSize(int nWidth, int nHeight)
{
    m_nMaxWidth = nWidth;
    m_nMaxHeight = nHeight;
    recompute();
}

void CMarqueeScene::setFontColor(const QColor& color)
{
    m_fontColor = color;
    update();
}

void CMarqueeScene::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    QPalette palette = this->palette();
    palette.setBrush(backgroundRole(), color);
    setPalette(palette);
    update();
}

// Takes no account of the size limits; they apply again at the next recompute.
void CMarqueeScene::fitSize(int nWidth, int nHeight)
{
    m_nLineHeight = QFontMetrics(lineFont()).height();
    setFixedWidth(m_bFitWidth ? m_nTextWidth : nWidth);
    setFixedHeight(m_bFitHeight ? m_nLineCount * m_nLineHeight : nHeight);
}

void CMarqueeScene::setFitFlags(bool bFitWidth, bool bFitHeight)
{
    // The flags are only stored and take effect at the next recompute or fitSize.
    m_bFitWidth = bFitWidth;
    m_bFitHeight = bFitHeight;
}

void CMarqueeScene::setLineCount(int nLines)
{
    m_nLineCount = qMax(1, nLines);
}

void CMarqueeScene::setDirection(int nDirection)
{
    m_nDirection = nDirection;
    update();
}

void CMarqueeScene::setSpeed(int nSpeed)
{
    m_nSpeed = qMax(1, nSpeed);
}

int CMarqueeScene::startStep(int nPixels) const
{
    // The negative step places the text before its run: 203 pixels at speed 5 give step -40, which
    // textRect turns into x = 200 for left.
    return m_nSpeed > 0 ? nPixels / -m_nSpeed : 0;
}

void CMarqueeScene::moveToStart()
{
    if (m_nDirection == ScrollDirection::Left)
        m_nStep = startStep(width());
    else if (m_nDirection == ScrollDirection::Right)
        m_nStep = startStep(m_nTextWidth);
    else
        m_nStep = 0;
    update();
}

void CMarqueeScene::OnUpdateTextIndex()
{
    // This only schedules a repaint, so the paint already sees the step raised below.
    update();
    ++m_nStep;
    const int nMoved = m_nStep * m_nSpeed;
    switch (m_nDirection) {
    case ScrollDirection::Up:
        if (m_nLineCount * m_nLineHeight < nMoved)
            m_nStep = 0;
        break;
    case ScrollDirection::Down:
        if (height() < nMoved)
            m_nStep = 0;
        break;
    case ScrollDirection::Left:
        // The text's left edge lies at -nMoved, so the text is out of sight once nMoved exceeds
        // its width.
        if (m_nTextWidth < nMoved)
            m_nStep = startStep(width());
        break;
    case ScrollDirection::Right:
        if (width() < nMoved)
            m_nStep = startStep(m_nTextWidth);
        break;
    default: break;
    }
}

int CMarqueeScene::blockTop() const
{
    const int nBlock = m_nLineCount * m_nLineHeight;
    // A block of 40 in a height of 100 starts at 30; a block taller than the line starts at 0, so
    // its beginning stays in view.
    return height() / 2 < nBlock / 2 ? 0 : height() / 2 - nBlock / 2;
}

QRect CMarqueeScene::textRect() const
{
    const int nBlock = m_nLineCount * m_nLineHeight;
    const int nTop = blockTop();
    switch (m_nDirection) {
    case ScrollDirection::NoScroll: return QRect(0, nTop, m_nTextWidth, nBlock);
    case ScrollDirection::Up: {
        // The wrapped text's height within the line's width.
        const QFontMetrics metrics(lineFont());
        const QRect bound =
            metrics.boundingRect(rect(), Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere, m_strText);
        return QRect(0, nTop - m_nSpeed * m_nStep, width(), bound.height());
    }
    case ScrollDirection::Down: return QRect(0, nTop + m_nSpeed * m_nStep, width(), nBlock);
    case ScrollDirection::Left: return QRect(-m_nSpeed * m_nStep, nTop, m_nTextWidth, nBlock);
    case ScrollDirection::Right: return QRect(m_nSpeed * m_nStep, nTop, m_nTextWidth, nBlock);
    default: return QRect();
    }
}

void CMarqueeScene::paintEvent(QPaintEvent* pEvent)
{
    QFrame::paintEvent(pEvent);
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    const QRect target = textRect();
    if (target.isNull())
        return;
    painter.setFont(lineFont());
    painter.setPen(m_fontColor);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    // Up is the direction whose rectangle textRect measures with wrapping, so the drawing has to
    // wrap as well.
    if (m_nDirection == ScrollDirection::Up)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    else
        option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(target), m_strText, option);
}

} // namespace Dispatchly
