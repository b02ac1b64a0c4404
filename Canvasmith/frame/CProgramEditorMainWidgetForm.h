// The designer form of the editor frame ("CProgramEditorMainWidget",
// 857 x 520), built in code: the 48-pixel header with the program title,
// the settings button and the five command buttons, and below it the
// layouts that receive the material list and the program area. Texts are
// translated in the context "CProgramEditorMainWidget".
#pragma once
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CCommandButton;
class CIconToolButton;
class CSecondaryButton;
} // namespace Loomkit

namespace Canvasmith {

class CProgramEditorMainWidgetForm
{
public:
    void setupUi(QWidget* pFrame);
    void retranslateUi(QWidget* pFrame);

    QVBoxLayout* verticalLayout = nullptr;
    QFrame* headerFrame = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* programNameLabel = nullptr;
    Loomkit::CIconToolButton* editBtn = nullptr;
    Loomkit::CSecondaryButton* exitBtn = nullptr;
    Loomkit::CSecondaryButton* saveBtn = nullptr;
    Loomkit::CSecondaryButton* insertProgramBtn = nullptr;
    Loomkit::CSecondaryButton* createScheduleBtn = nullptr;
    Loomkit::CCommandButton* quickReleaseBtn = nullptr;
    QHBoxLayout* m_pBottomLayout = nullptr;
    QVBoxLayout* m_pLeftLayout = nullptr;
    QFrame* line = nullptr;
    QVBoxLayout* m_pRightLayout = nullptr;
};

} // namespace Canvasmith
