#pragma once
// The port form's widgets and layout (private to the form).
#include <QMap>

class QFrame;
class QLabel;
class QWidget;

namespace Datacourt {
class CCheckCorretLineEdit;
}
namespace Loomkit {
class CCheckBox;
class CComboBox;
class CCommandButton;
class CPushButton;
} // namespace Loomkit

namespace Velmora {

struct ProtCOnfigUI
{
    // Builds the widgets on pForm; texts are translated in the context of
    // Velmora::PortConfig.
    void setupUi(QWidget* pForm);
    // Puts each mapped row level with the local row it maps, as the local
    // column is laid out now (run when the mapped fields are shown).
    void alignMappedRows();

    QLabel* labelTitle = nullptr;
    Loomkit::CPushButton* pushButtonClose = nullptr;
    Loomkit::CCheckBox* m_pCheckBoxEnableMap = nullptr;
    Loomkit::CComboBox* m_pComboBoxNetWorkCard = nullptr;
    Loomkit::CCommandButton* m_pPushButtonPortSave = nullptr;
    QFrame* m_pFrameMapPort = nullptr;
    // Every checked field by kind (0..17).
    QMap<int, Datacourt::CCheckCorretLineEdit*> mapEdits;
};

} // namespace Velmora
