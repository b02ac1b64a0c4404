// A sub-window whose text is edited in place: the event window's title and
// prompts. A multi-line editor in a proxy host shows the text; while not
// editing, presses, moves and releases select and drag the sub-window and a
// double-click starts editing; while editing, everything goes to the editor
// and a double-click (or the host losing the focus) ends it. Every change
// of the text is written to the model (the alarm text while the alarm look
// is loaded). GUI thread.
#pragma once
#include "canvas/CSubWindowBaseItem.h"

namespace Canvasmith {

class CPlainTextEdit;
class CTextWindowProxyWidget;

class CInnerTextEditableItem : public CSubWindowBaseItem
{
    Q_OBJECT
public:
    CInnerTextEditableItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                           CContainSubWindowBaseItem* pParent);

    // Shows the alarm text (true) or the normal text of the sub-window.
    void loadText(bool bAlarm);
    bool isEditing() const { return m_bEditing; }
    QString getText() const { return m_strText; }
    CPlainTextEdit* editor() const { return m_pTextEdit; }
    CTextWindowProxyWidget* proxy() const { return m_pProxyWidget; }

    // The base write, then the editor is placed inside the new rectangle.
    void writeRectToModel(const QRectF& rect) override;
    bool isItemVisible() const override { return isVisible(); }
    void setFontSize(int iFontSize) override;
    void setFontColor(int iFontColor) override;
    // Opaque for the mask and temperature prompts, transparent otherwise.
    void setBackColor(int iBackColor) override;

    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

public slots:
    void onTextChanged();

protected:
    bool sceneEventFilter(QGraphicsItem* pWatched, QEvent* pEvent) override;

private:
    void placeEditor();
    void setEditing(bool bEditing);

    CTextWindowProxyWidget* m_pProxyWidget = nullptr;
    CPlainTextEdit* m_pTextEdit = nullptr;
    QString m_strText;
    bool m_bEditing = false;
    bool m_bAlarmText = false;
};

} // namespace Canvasmith
