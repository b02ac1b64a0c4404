/*
 * Path combo box set to pick one existing file.
 */
#include <Loomkit/C3PathComboBox.h>

namespace Loomkit {

C3PathComboBox::C3PathComboBox(QWidget* pParent) : CPathComboBox(pParent)
{
    SetFileMode(QFileDialog::ExistingFile);
}

} // namespace Loomkit
