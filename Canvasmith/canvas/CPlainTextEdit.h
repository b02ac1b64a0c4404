// The in-place multi-line editor of text windows and editable text
// sub-windows: a plain-text editor with the toolkit's scroll bars that is
// editable when built, becomes editable again on a double-click (selecting
// no word), stops being editable when it loses the keyboard focus and then
// emits signalEditingFinished once, and whose first Ctrl+V replaces the
// whole text. Its owner (a canvas item, through a proxy host) decides what
// an edit means. GUI thread.
#pragma once
#include <QPlainTextEdit>

namespace Canvasmith {

class CPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CPlainTextEdit(QWidget* pParent = nullptr);
    ~CPlainTextEdit() override;

    bool isFirstPaste() const { return m_bFirstPaste; }

signals:
    // The editor lost the focus while editable; it is read-only now.
    void signalEditingFinished();

protected:
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    bool isEditable() const { return textInteractionFlags() == Qt::TextEditorInteraction; }

    bool m_bFirstPaste = true;
};

} // namespace Canvasmith
