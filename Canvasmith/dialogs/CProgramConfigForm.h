// The new-program dialog's form: three captions, the name field, the type
// and canvas-size combos and the two size boxes, built in code on the
// dialog's content widget. Captions and the window title are translated in
// the context "CProgramConfigDlg". GUI thread.
#pragma once

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace Loomkit {
class CComboBox;
class CLineEdit;
class CSpinBox;
} // namespace Loomkit

namespace Canvasmith {

class CProgramConfigForm
{
public:
    // Builds the widgets as children of the content widget.
    void setupUi(QWidget* pContent);
    void retranslateUi(QWidget* pContent);

    QGridLayout* gridLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* programNameTitle = nullptr;
    Loomkit::CLineEdit* programNameLineEdit = nullptr;
    QLabel* programTypeTitle = nullptr;
    Loomkit::CComboBox* programTypeComboBox = nullptr;
    QLabel* canvasSizeTitle = nullptr;
    Loomkit::CComboBox* canvasSizeComboBox = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    Loomkit::CSpinBox* canvasWidthSpinBox = nullptr;
    Loomkit::CSpinBox* canvasHeightSpinBox = nullptr;
};

} // namespace Canvasmith
