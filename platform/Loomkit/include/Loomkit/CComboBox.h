// Styled combo box. AddItem adds a text with its own tool tip and data.
// GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QComboBox>

namespace Loomkit {

class LOOMKIT_EXPORT CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget* pParent = nullptr);

    void AddItem(const QString& strText, const QString& strToolTip = QString(), const QVariant& data = QVariant());
};

} // namespace Loomkit
