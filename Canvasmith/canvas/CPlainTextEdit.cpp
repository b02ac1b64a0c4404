/*
 * An in-place plain-text editor whose text interaction flags are its only editing state: a
 * double-click turns them on, losing the focus turns them off and reports the end of the edit. Key
 * presses pass to Qt except Ctrl+V, which treats the first paste apart from later ones.
 */
#include "canvas/CPlainTextEdit.h"

#include <Loomkit/CHorScrollBar.h>
#include <Loomkit/CVerScrollBar.h>

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

namespace Canvasmith {

CPlainTextEdit::CPlainTextEdit(QWidget* pParent) : QPlainTextEdit(pParent)
{
    setVerticalScrollBar(new Loomkit::CVerScrollBar(this));
    setHorizontalScrollBar(new Loomkit::CHorScrollBar(this));
    ensureCursorVisible();
    setContextMenuPolicy(Qt::NoContextMenu);
    setCursorWidth(8);
}

CPlainTextEdit::~CPlainTextEdit() = default;

void CPlainTextEdit::mouseDoubleClickEvent(QMouseEvent*)
{
    // No base handling: a double-click makes the editor editable and selects
    // no word.
    if (!isEditable()) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        viewport()->setCursor(Qt::IBeamCursor);
    }
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void CPlainTextEdit::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->modifiers() == Qt::ControlModifier && pEvent->key() == Qt::Key_V) {
        if (m_bFirstPaste) {
            // The first paste replaces whatever the editor held.
            paste();
            // clear() also drops the undo history, so undo cannot bring back the replaced text.
            clear();
            m_bFirstPaste = false;
        }
        paste();
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}

void CPlainTextEdit::focusInEvent(QFocusEvent* pEvent)
{
    if (isEditable())
        viewport()->setCursor(Qt::IBeamCursor);
    QPlainTextEdit::focusInEvent(pEvent);
}

void CPlainTextEdit::focusOutEvent(QFocusEvent* pEvent)
{
    if (isEditable()) {
        // The flags change before the signal, so slots find a read-only editor and a second focus
        // loss emits nothing.
        setTextInteractionFlags(Qt::NoTextInteraction);
        emit signalEditingFinished();
    }
    QPlainTextEdit::focusOutEvent(pEvent);
}

} // namespace Canvasmith
