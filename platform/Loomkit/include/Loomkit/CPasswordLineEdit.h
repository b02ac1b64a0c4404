// Styled password edit: echo mode Password, no copy or drag of the text.
// GUI thread.
#pragma once
#include <Loomkit/CLineEdit.h>

namespace Loomkit {

class LOOMKIT_EXPORT CPasswordLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CPasswordLineEdit(QWidget* pParent = nullptr);
};

} // namespace Loomkit
