// Styled line edit. SignalEditingFinished(text) follows editingFinished()
// with the current text. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QLineEdit>

namespace Loomkit {

class LOOMKIT_EXPORT CLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget* pParent = nullptr);
    explicit CLineEdit(const QString& strText, QWidget* pParent = nullptr);

signals:
    void SignalEditingFinished(const QString& strText);
};

} // namespace Loomkit
