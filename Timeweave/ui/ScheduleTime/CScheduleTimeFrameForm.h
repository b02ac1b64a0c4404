/*
 * Declares the holder for the settings page's widgets, which the constructor creates in one go and
 * the owner then reads through public pointers. It has no behaviour of its own after construction.
 */
#pragma once
#include <QCoreApplication>

// Forward declarations suffice for the pointers; code that calls into a widget has to include that
// widget's header itself.
class QFrame;
class QGridLayout;
class QLabel;

namespace Loomkit {
class CCheckBox;
class CComboBox;
class CTimeEdit;
class CToolPushButton;
} // namespace Loomkit

namespace ziduzodir {
class CRangeDateEdit;
}

namespace Timeweave {

class CProgramItemFrame;

// The widgets of the play-time settings, built on the settings frame; the
// frame's widget tree owns them. Texts are translated in the frame's context.
class CScheduleTimeFrameForm
{
    // The class is no QObject, so this macro supplies its tr().
    Q_DECLARE_TR_FUNCTIONS(Timeweave::CScheduleTimeFrame)
public:
    // Expects a frame without a layout.
    explicit CScheduleTimeFrameForm(QFrame* pFrame);

    // The pointers are valid only while the frame and its children live; deleting the form deletes
    // no widget.
    QGridLayout* gridLayout = nullptr;
    QFrame* m_pFrameHeader = nullptr;
    QLabel* label = nullptr;
    Loomkit::CComboBox* m_pComboBoxCollocaMethod = nullptr;
    QLabel* m_pLableTimeInterval = nullptr;
    Loomkit::CComboBox* m_pcomboBoxTimeInterval = nullptr;
    QLabel* m_plabelSeletTime = nullptr;
    ziduzodir::CRangeDateEdit* m_pDataTimeEdit = nullptr;
    QFrame* frameRight = nullptr;
    Loomkit::CToolPushButton* m_btnShrink = nullptr;
    QFrame* frame = nullptr;
    QLabel* labelProgramInfo = nullptr;
    CProgramItemFrame* m_pFrameProgrameItem = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* m_pLabelName = nullptr;
    QLabel* labelPlaySetting = nullptr;
    QLabel* label_6 = nullptr;
    Loomkit::CTimeEdit* m_pTimeEditSatrt = nullptr;
    QLabel* label_7 = nullptr;
    Loomkit::CTimeEdit* m_pTimeEditEnd = nullptr;
    QFrame* frame_2 = nullptr;
    Loomkit::CCheckBox* checkBoxSelectAll = nullptr;
    Loomkit::CToolPushButton* pushButtonDelete = nullptr;
    QFrame* m_pFrameSchedule = nullptr;
};

} // namespace Timeweave
