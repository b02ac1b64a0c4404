#pragma once
#include <QCoreApplication>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Loomkit {
class CCommandButton;
class CSecondaryButton;
} // namespace Loomkit

namespace Timeweave {

class CScheduleTimeFrame;

// The widgets of the schedule editor page, built on the page; the page's
// widget tree owns them. Texts are translated in the page's context.
class CScheduleEditorFrameForm
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleEditorFrame)
public:
    explicit CScheduleEditorFrameForm(QFrame* pPage);

    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frameHeader = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    Loomkit::CSecondaryButton* pushButtonExit = nullptr;
    Loomkit::CCommandButton* pushButtonRelease = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QFrame* frameLeft = nullptr;
    CScheduleTimeFrame* frameCenter = nullptr;
};

} // namespace Timeweave
