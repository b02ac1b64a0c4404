#pragma once
#include "CaptionPosition.h"

#include <QFrame>
#include <QString>

#include <string>

class QSpacerItem;
class QVBoxLayout;

namespace Dispatchly {

class CMarqueeScene;

// The caption preview: a picture of a landscape or portrait terminal scaled
// into the screen, with the caption line (CMarqueeScene, child) inside its
// screen area at the top, middle, bottom or in a custom rectangle. Owns the
// line and the layout's two spacers. A custom rectangle is mapped from the
// terminal's resolution (setTerminalResolution; 1920 x 1080 until set,
// never 0). GUI thread.
class CTextInfoScene : public QFrame
{
    Q_OBJECT
public:
    explicit CTextInfoScene(QWidget* pParent = nullptr);
    ~CTextInfoScene() override;

    // Portrait exactly for "vertical".
    void setOrientation(const std::string& strOrientation);
    bool isPortrait() const { return m_bPortrait; }
    // Sizes and centres itself in the available size with the picture's
    // proportion (560 : 1024 portrait, 1307 : 897 landscape), sets the
    // picture and the screen area's margins and lays out.
    void fitToScreen(const QSize& available);
    void setText(const QString& strText);
    // The caption text with its line breaks removed.
    QString text() const { return m_strText; }
    void setFontSize(int nPointSize);
    void setFontColor(const QColor& color);
    void setBackgroundColor(int nRed, int nGreen, int nBlue, int nAlpha);
    void setScrollDirection(unsigned nDirection);
    void setScrollSpeed(int nSpeed);
    void setPosition(unsigned nType, const CaptionPosition& area);
    // Width and height of the terminal a custom rectangle refers to;
    // values that are not above 0 are ignored.
    void setTerminalResolution(int nWidth, int nHeight);

    int contentHeight() const { return static_cast<int>(m_dContentHeight); }
    int contentWidth() const { return static_cast<int>(m_dContentWidth); }
    // The screen area inside the picture, in the scene's pixels.
    QRectF screenArea() const;
    CMarqueeScene* captionLine() const { return m_pLine; }

signals:
    void SignalTextInfoSceneDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void layoutScene();
    void refreshText();

    QVBoxLayout* m_pLayout = nullptr;
    QSpacerItem* m_pTopSpacer = nullptr;
    QSpacerItem* m_pBottomSpacer = nullptr;
    CMarqueeScene* m_pLine = nullptr;
    unsigned m_nPositionType = PlaceTop;
    CaptionPosition m_area;
    bool m_bPortrait = false;
    unsigned m_nDirection = 0;
    QString m_strText;
    int m_nFontSize = 0;
    double m_dLeftMargin = 0;
    double m_dTopMargin = 0;
    double m_dRightMargin = 0;
    double m_dBottomMargin = 0;
    double m_dContentWidth = 0;
    double m_dContentHeight = 0;
    int m_nResolutionWidth = 1920;
    int m_nResolutionHeight = 1080;
};

} // namespace Dispatchly
