// The designer form of the program area ("CProgramArea", 895 x 529), built
// in code: the toolbar, the tab strip, the centre area that holds the page
// stack, and the layouts that receive the window list and the property
// area. Texts are translated in the context "CProgramArea".
#pragma once
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CCheckBox;
class CIconToolButton;
class CToolPushButton;
} // namespace Loomkit

namespace Canvasmith {

class CPageTabWidget;

class CProgramAreaForm
{
public:
    void setupUi(QWidget* pArea);
    void retranslateUi(QWidget* pArea);

    QGridLayout* gridLayout = nullptr;
    QWidget* widget = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    Loomkit::CIconToolButton* textWindowBtn = nullptr;
    Loomkit::CIconToolButton* emptyWindowBtn = nullptr;
    Loomkit::CIconToolButton* buttonWindowBtn = nullptr;
    QFrame* line = nullptr;
    Loomkit::CIconToolButton* alignLeftBtn = nullptr;
    Loomkit::CIconToolButton* alignCenterBtn = nullptr;
    Loomkit::CIconToolButton* alignRightBtn = nullptr;
    Loomkit::CIconToolButton* alignTopBtn = nullptr;
    Loomkit::CIconToolButton* alignMiddleBtn = nullptr;
    Loomkit::CIconToolButton* alignBottomBtn = nullptr;
    QFrame* line_2 = nullptr;
    Loomkit::CIconToolButton* undoBtn = nullptr;
    Loomkit::CIconToolButton* redoBtn = nullptr;
    QFrame* line_3 = nullptr;
    Loomkit::CIconToolButton* displayActualSizeBtn = nullptr;
    Loomkit::CIconToolButton* displayByWindowSizeBtn = nullptr;
    QFrame* line_4 = nullptr;
    Loomkit::CCheckBox* autoAdsorptionCheckBox = nullptr;
    Loomkit::CToolPushButton* previewBtn = nullptr;
    Loomkit::CIconToolButton* saveToTemplateBtn = nullptr;
    CPageTabWidget* pageTabWidget = nullptr;
    QWidget* centerWidget = nullptr;
    QVBoxLayout* bottomLayout = nullptr;
    QHBoxLayout* rightLayout = nullptr;
    QFrame* line_5 = nullptr;
};

} // namespace Canvasmith
