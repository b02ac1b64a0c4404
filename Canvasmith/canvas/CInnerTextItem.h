// A sub-window that shows one painted text (date, weekday, time, remaining
// time, the event window's numbers) in its font size and colour, wrapped
// and cut at its edges, never shrunk. Its font scales with its area when
// it or its window is resized, between 10 and 400. GUI thread.
#pragma once
#include "canvas/CSubWindowBaseItem.h"

namespace Canvasmith {

class CInnerTextItem : public CSubWindowBaseItem
{
    Q_OBJECT
public:
    enum
    {
        Type = 2
    };

    CInnerTextItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                   CContainSubWindowBaseItem* pParent);

    void setText(const QString& strText);
    QString getText() const { return m_strText; }
    int getFontSize() const { return m_iFontSize; }
    int getFontColor() const { return m_iFontColor; }
    // The size the model signalled; bInformation has no visible effect.
    void setFontSizeAndTips(int iFontSize, bool bInformation);

    void startScale() override;
    void resizeTo(QRectF& rect) override;
    bool canScale(const QRectF& rect) const override;
    bool isItemVisible() const override { return isVisible(); }
    void applyScale(const QRectF& rect) override;
    void setFontSize(int iFontSize) override;
    void setFontColor(int iFontColor) override;
    void setBackColor(int iBackColor) override;

    int type() const override { return Type; }
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

private:
    void scaleFont();

    int m_iStartFontSize = 0;
    int m_iFontSize = 30;
    QString m_strText;
    int m_iFontColor = 0;
    bool m_bCentered = false;
};

} // namespace Canvasmith
