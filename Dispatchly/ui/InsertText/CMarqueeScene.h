#pragma once
#include <QColor>
#include <QFrame>
#include <QString>

class QTimer;

namespace Dispatchly {

// The caption line of the preview: draws the caption text in its font size
// and colours and moves it by `speed` pixels per timer tick, up, down, left
// or right (ScrollDirection values). Text metrics are computed only when
// text, font size or size limits change. The speed is never below 1, so the
// start positions and restarts never divide by zero. GUI thread.
class CMarqueeScene : public QFrame
{
    Q_OBJECT
public:
    explicit CMarqueeScene(QWidget* pParent = nullptr);
    ~CMarqueeScene() override;

    void setText(const QString& strText);
    QString text() const { return m_strText; }
    void setFontSize(int nPointSize);
    int fontSize() const { return m_nFontSize; }
    // Limits of the fit rules; 0 means none.
    void setMaxSize(int nWidth, int nHeight);
    void setFontColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    // Fixed width: the text width with fit width, else nWidth; fixed height:
    // line count x line height with fit height, else nHeight.
    void fitSize(int nWidth, int nHeight);
    void setFitFlags(bool bFitWidth, bool bFitHeight);
    void setLineCount(int nLines);
    int lineCount() const { return m_nLineCount; }
    void setDirection(int nDirection);
    int direction() const { return m_nDirection; }
    // Pixels per tick; values below 1 are taken as 1.
    void setSpeed(int nSpeed);
    int speed() const { return m_nSpeed; }
    int step() const { return m_nStep; }
    int textWidth() const { return m_nTextWidth; }
    int lineHeight() const { return m_nLineHeight; }
    // Pixel width of a text in the line's font.
    int measureText(const QString& strText) const;
    // Step 0; left starts just right of the line, right just left of it.
    void moveToStart();
    // Where the text is drawn at the present step (up: the wrapped block).
    QRect textRect() const;
    // The step timer (child); its timeout drives OnUpdateTextIndex.
    QTimer* timer() const { return m_pTimer; }

public slots:
    void OnUpdateTextIndex();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QFont lineFont() const;
    void recompute();
    int blockTop() const;
    // nPixels / -speed, truncated toward zero.
    int startStep(int nPixels) const;

    int m_nStep = 0;
    int m_nTextWidth = 0;
    int m_nLineHeight = 0;
    int m_nLineCount = 1;
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
    QString m_strText;
    int m_nFontSize = 0;
    QColor m_fontColor{Qt::white};
    QColor m_backgroundColor{Qt::black};
    bool m_bFitWidth = false;
    bool m_bFitHeight = false;
    int m_nSpeed = 5;
    QTimer* m_pTimer = nullptr;
    int m_nDirection = 0;
};

} // namespace Dispatchly
