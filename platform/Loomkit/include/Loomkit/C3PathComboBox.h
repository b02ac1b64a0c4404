// File chooser field (a CPathComboBox choosing an existing file). GUI thread.
#pragma once
#include <Loomkit/CPathComboBox.h>

namespace Loomkit {

class LOOMKIT_EXPORT C3PathComboBox : public CPathComboBox
{
    Q_OBJECT
public:
    explicit C3PathComboBox(QWidget* pParent = nullptr);
};

} // namespace Loomkit
