#pragma once
// The Control Panel's form: the stack with the home page and the three
// host pages. Built in code; object names are those the style sheet and
// the tests look for. Private to the Control Panel.
class QFrame;
class QGridLayout;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CIconToolButton;
}

namespace Velmora {

class CControlPanelFrameForm
{
public:
    void setupUi(QFrame* pPage);

    QVBoxLayout* verticalLayout = nullptr;
    QStackedWidget* stackedWidgetMainControl = nullptr;
    QWidget* controlPanelWidget = nullptr;
    QFrame* frame = nullptr;
    Loomkit::CIconToolButton* toolButtonCreateProgram = nullptr;
    Loomkit::CIconToolButton* toolButtonCreateSchedule = nullptr;
    Loomkit::CIconToolButton* toolButtonInsertText = nullptr;
    QWidget* programManageWidget = nullptr;
    QWidget* createProgramWidget = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* createScheduleWidget = nullptr;
    QWidget* insertTextWidget = nullptr;
};

} // namespace Velmora
