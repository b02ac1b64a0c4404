/*
 * Shows how a caption sits on a terminal's screen. fitToScreen scales the picture and derives the
 * screen area from it, layoutScene places the line in that area, and refreshText gives the line
 * its line count and text. Setters that affect the line's size or place end in layoutScene, which
 * works from the stored margins and content size; these are 0 until fitToScreen has run.
 */
#include "CTextInfoScene.h"

#include "CMarqueeScene.h"

#include "ScrollDirection.h"

#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Dispatchly {

namespace {

// A terminal picture: its proportion and where its screen lies, in the
// picture's own pixels.
struct SPicture
{
    const char* szPath;
    double dWidth;
    double dHeight;
    // Distances from the picture's edges to the screen, not coordinates: dRight and dBottom count
    // from the right and bottom edge.
    double dLeft;
    double dTop;
    double dRight;
    double dBottom;
    double dContentWidth;
    double dContentHeight;
};

// Margins and content must add up to the picture's size: 27 + 509 + 24 = 560 across and 25 + 902 +
// 97 = 1024 down. The landscape values keep the same rule.
const SPicture kPortrait = {":/VLM/Images/Common/TerminalDisplayVertical.png", 560, 1024, 27, 25, 24, 97, 509, 902};
const SPicture kLandscape = {
    ":/VLM/Images/Common/TerminalDisplayHorizontal.png", 1307, 897, 32, 56, 30, 146, 1245, 695};

// Nothing takes the place of a removed break, so "a", a line feed and "b" become "ab".
QString withoutLineBreaks(QString strText)
{
    strText.remove(QLatin1Char('\n'));
    strText.remove(QLatin1Char('\r'));
    strText.remove(QChar::LineSeparator);
    strText.remove(QChar::ParagraphSeparator);
    return strText;
}

} // namespace

CTextInfoScene::CTextInfoScene(QWidget* pParent)
    : QFrame(pParent), m_pLayout(new QVBoxLayout(this)),
      m_pTopSpacer(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding)),
      m_pBottomSpacer(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding)),
      m_pLine(new CMarqueeScene(this))
{
    setAutoFillBackground(true);
    m_pLayout->setSpacing(0);
    // The layout owns both spacers; the pointers are kept so that layoutScene can resize them. Two
    // expanding spacers share the free height and centre the line.
    m_pLayout->addItem(m_pTopSpacer);
    m_pLayout->addWidget(m_pLine);
    m_pLayout->addItem(m_pBottomSpacer);
}

CTextInfoScene::~CTextInfoScene() = default;

void CTextInfoScene::setOrientation(const std::string& strOrientation)
{
    // Only stored here; the picture and margins change with the next fitToScreen.
    m_bPortrait = strOrientation == "vertical";
}

void CTextInfoScene::fitToScreen(const QSize& available)
{
    const SPicture& picture = m_bPortrait ? kPortrait : kLandscape;
    const double dRatio = picture.dWidth / picture.dHeight;
    const int nScaled = static_cast<int>(available.height() * dRatio);
    int nWidth = nScaled;
    int nHeight = available.height();
    // Too narrow for the full height, so the width decides. Landscape in 1000 x 800 would need a
    // width of 1165; the 165 missing pixels take about 113 off the height, which gives 1000 x 686.
    if (available.width() < nScaled) {
        nWidth = available.width();
        nHeight = static_cast<int>(available.height() - (nScaled - available.width()) / dRatio);
    }
    setGeometry((available.width() - nWidth) / 2, (available.height() - nHeight) / 2, nWidth, nHeight);

    QPalette palette = this->palette();
    // The geometry must be set before this, as the picture is scaled to the new size. A brush
    // repeats its pixmap, so a smaller one would show up as tiles.
    const QPixmap pixmap =
        QPixmap(QString::fromLatin1(picture.szPath)).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(pixmap));
    setPalette(palette);

    const double w = width();
    const double h = height();
    m_dLeftMargin = w * picture.dLeft / picture.dWidth;
    m_dTopMargin = h * picture.dTop / picture.dHeight;
    m_dRightMargin = w * picture.dRight / picture.dWidth;
    m_dBottomMargin = h * picture.dBottom / picture.dHeight;
    m_dContentWidth = w * picture.dContentWidth / picture.dWidth;
    m_dContentHeight = h * picture.dContentHeight / picture.dHeight;
    m_pLayout->setContentsMargins(static_cast<int>(m_dLeftMargin), static_cast<int>(m_dTopMargin),
                                  static_cast<int>(m_dRightMargin), static_cast<int>(m_dBottomMargin));
    layoutScene();
}

QRectF CTextInfoScene::screenArea() const
{
    return QRectF(m_dLeftMargin, m_dTopMargin, m_dContentWidth, m_dContentHeight);
}

void CTextInfoScene::setText(const QString& strText)
{
    m_strText = withoutLineBreaks(strText);
    m_pLine->setText(m_strText);
    layoutScene();
}

void CTextInfoScene::setFontSize(int nPointSize)
{
    m_nFontSize = nPointSize;
    m_pLine->setFontSize(nPointSize);
    layoutScene();
}

void CTextInfoScene::setFontColor(const QColor& color)
{
    m_pLine->setFontColor(color);
}

void CTextInfoScene::setBackgroundColor(int nRed, int nGreen, int nBlue, int nAlpha)
{
    m_pLine->setBackgroundColor(QColor(nRed, nGreen, nBlue, nAlpha));
}

void CTextInfoScene::setScrollDirection(unsigned nDirection)
{
    m_nDirection = nDirection;
    m_pLine->setDirection(static_cast<int>(nDirection));
    // The start position depends on the direction, so the direction is set first. The layout
    // follows because scrolling up is the case that can need several lines.
    m_pLine->moveToStart();
    layoutScene();
}

void CTextInfoScene::setScrollSpeed(int nSpeed)
{
    m_pLine->setSpeed(nSpeed);
}

void CTextInfoScene::setPosition(unsigned nType, const CaptionPosition& area)
{
    m_nPositionType = nType;
    m_area = area;
    layoutScene();
}

void CTextInfoScene::setTerminalResolution(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    m_nResolutionWidth = nWidth;
    m_nResolutionHeight = nHeight;
    layoutScene();
}

void CTextInfoScene::layoutScene()
{
    m_pLine->setFitFlags(false, true);
    // With fit height set just above, the 100 is not used; the height comes from the line count.
    m_pLine->fitSize(static_cast<int>(m_dContentWidth), 100);
    // Runs recompute, which caps the height that fitSize has set without a limit.
    m_pLine->setMaxSize(static_cast<int>(m_dContentWidth), static_cast<int>(m_dContentHeight));
    switch (m_nPositionType) {
    case PlaceTop:
        // A fixed spacer of size 0 leaves all the free height to the other one, which pushes the
        // line to the top; PlaceBottom mirrors this.
        m_pTopSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_pBottomSpacer->changeSize(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
        break;
    case PlaceMiddle:
        m_pTopSpacer->changeSize(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
        m_pBottomSpacer->changeSize(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
        break;
    case PlaceBottom:
        m_pTopSpacer->changeSize(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
        m_pBottomSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    case PlaceCustom: {
        // A working layout would move the line back into its column. With both fit flags off,
        // recompute also leaves the fixed size below alone.
        m_pLayout->setEnabled(false);
        m_pLine->setFitFlags(false, false);
        // The resolution is never 0 (setTerminalResolution).
        const double dScaleX = m_dContentWidth / m_nResolutionWidth;
        const double dScaleY = m_dContentHeight / m_nResolutionHeight;
        const int nWidth = static_cast<int>(m_area.width * dScaleX);
        const int nHeight = static_cast<int>(m_area.height * dScaleY);
        m_pLine->setMaxSize(nWidth, nHeight);
        m_pLine->setFixedSize(nWidth, nHeight);
        // The margin is added after scaling because it is already in scene pixels. With a content
        // width of 1245, a left margin of 32 and a resolution width of 1920, x = 960 becomes 622.5
        // + 32, cut to 654.
        m_pLine->move(static_cast<int>(m_area.x * dScaleX + m_dLeftMargin),
                      static_cast<int>(m_area.y * dScaleY + m_dTopMargin));
        refreshText();
        return;
    }
    default: refreshText(); return;
    }
    // PlaceCustom may have switched the layout off. Resized spacers count only after invalidate,
    // and activate applies the result at once, before refreshText reads the line's width.
    m_pLayout->setEnabled(true);
    m_pLayout->invalidate();
    m_pLayout->activate();
    m_pLayout->update();
    refreshText();
}

void CTextInfoScene::refreshText()
{
    int nLines = 1;
    if (!m_strText.isEmpty()) {
        const int nTextWidth = m_pLine->measureText(m_strText);
        // Only text scrolling up is wrapped; a text of 1000 pixels in a line of 300 gives 3 + 1 =
        // 4 lines. The other directions stay at one line.
        if (nTextWidth / m_strText.size() > 0 && m_nDirection == ScrollDirection::Up && m_pLine->width() > 0)
            nLines = nTextWidth / m_pLine->width() + 1;
    }
    // The count comes first because setLineCount only stores it and setText then computes the
    // height from it.
    m_pLine->setLineCount(nLines);
    m_pLine->setText(m_strText);
}

void CTextInfoScene::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The base class handles the event before the signal goes out, so receivers run last.
    QFrame::mouseDoubleClickEvent(pEvent);
    emit SignalTextInfoSceneDoubleClicked();
}

} // namespace Dispatchly
