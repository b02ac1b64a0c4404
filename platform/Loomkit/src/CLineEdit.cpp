/*
 * A line edit that follows Qt's editingFinished with a signal of its own that carries the current
 * text.
 */
#include <Loomkit/CLineEdit.h>

namespace Loomkit {

CLineEdit::CLineEdit(QWidget* pParent) : CLineEdit(QString(), pParent)
{
}

CLineEdit::CLineEdit(const QString& strText, QWidget* pParent) : QLineEdit(strText, pParent)
{
    connect(this, &QLineEdit::editingFinished, this, [this]() { emit SignalEditingFinished(text()); });
}

} // namespace Loomkit
