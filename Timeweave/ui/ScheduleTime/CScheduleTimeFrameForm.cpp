/*
 * Builds the whole widget tree of the settings page in one constructor: a header row with the
 * method, interval and date controls, a side panel for the selected block, a strip with the
 * selection controls and an empty area for the schedule. Each widget is created under the passed
 * frame or one of its panels, so Qt's parent ownership deletes them and the form keeps plain
 * pointers. Only looks, sizes and positions are set here; no combo entries are filled and no
 * signals are connected. The small helpers let a widget be created, named and stored in one
 * expression.
 */
#include "ui/ScheduleTime/CScheduleTimeFrameForm.h"

#include "ui/ScheduleTime/CProgramItemFrame.h"

#include <Datacourt/CRangeDateEdit.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CTimeEdit.h>
#include <Loomkit/CToolPushButton.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Timeweave {

namespace {

// Hands the same pointer back with its own type, so the result can go straight into a typed
// member. Each object name given below equals the member's name; a style sheet or findChild that
// selects by name depends on it.
template<class T>
T* withName(T* pWidget, const char* szName)
{
    pWidget->setObjectName(QLatin1String(szName));
    return pWidget;
}

QFrame* styledPanel(QWidget* pParent, const char* szName)
{
    auto* pFrame = withName(new QFrame(pParent), szName);
    pFrame->setFrameShape(QFrame::StyledPanel);
    return pFrame;
}

// A point size of 0 or less keeps the size the label inherits, since QFont accepts only positive
// sizes. The "Playtime settings" label passes 0 for this reason, "Program information" passes 9.
QLabel* boldLabel(const QString& strText, QWidget* pParent, const char* szName, int nPointSize)
{
    auto* pLabel = withName(new QLabel(strText, pParent), szName);
    QFont font = pLabel->font();
    font.setBold(true);
    if (nPointSize > 0)
        font.setPointSize(nPointSize);
    pLabel->setFont(font);
    return pLabel;
}

} // namespace

// Needs a non-null frame that has no layout yet: the grid layout installs itself on the frame, and
// Qt refuses a second one.
CScheduleTimeFrameForm::CScheduleTimeFrameForm(QFrame* pFrame)
{
    pFrame->setObjectName(QStringLiteral("ScheduleTimeFrame"));
    pFrame->resize(1280, 835);
    pFrame->setLineWidth(0);
    pFrame->setWindowTitle(tr("ScheduleEditorFrame"));
    gridLayout = withName(new QGridLayout(pFrame), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    m_pFrameHeader = styledPanel(pFrame, "m_pFrameHeader");
    m_pFrameHeader->setMaximumHeight(50);
    auto* pHeader = new QHBoxLayout(m_pFrameHeader);
    pHeader->setContentsMargins(9, 4, 9, 4);
    label = withName(new QLabel(tr("collocation method"), m_pFrameHeader), "label");
    m_pComboBoxCollocaMethod = withName(new Loomkit::CComboBox(m_pFrameHeader), "m_pComboBoxCollocaMethod");
    m_pComboBoxCollocaMethod->setFixedSize(136, 32);
    m_pLableTimeInterval = withName(new QLabel(tr("time interval "), m_pFrameHeader), "m_pLableTimeInterval");
    m_pcomboBoxTimeInterval = withName(new Loomkit::CComboBox(m_pFrameHeader), "m_pcomboBoxTimeInterval");
    m_pcomboBoxTimeInterval->setFixedSize(136, 32);
    m_plabelSeletTime = withName(new QLabel(tr("Selection time"), m_pFrameHeader), "m_plabelSeletTime");
    m_pDataTimeEdit = withName(new ziduzodir::CRangeDateEdit(m_pFrameHeader), "m_pDataTimeEdit");
    // As wide as both dates need in the font and style they are shown in
    // (wider than the designed 215 pixels): a width fixed here, before the
    // page's style sheet, let a narrow header cut their last digit off.
    m_pDataTimeEdit->setMinimumHeight(32);
    // The list order is the order from left to right. Its type is spelled out because the pointers
    // have different classes and would not deduce to one.
    for (QWidget* pWidget :
         std::initializer_list<QWidget*>{label, m_pComboBoxCollocaMethod, m_pLableTimeInterval, m_pcomboBoxTimeInterval,
                                         m_plabelSeletTime, m_pDataTimeEdit})
        pHeader->addWidget(pWidget);
    // Takes up the spare width, so the controls stay together at the left.
    pHeader->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The panel is 238 wide (its body 229) unless the labels' font needs more
    // room beside the 136-pixel time boxes: it takes its body's width.
    frameRight = styledPanel(pFrame, "frameRight");
    frameRight->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* pRight = new QHBoxLayout(frameRight);
    pRight->setContentsMargins(0, 0, 0, 0);
    pRight->setSpacing(0);
    // Sits beside the body, not inside it, so the button stays reachable when the body is hidden.
    // Being checkable, it remembers its state between clicks.
    m_btnShrink = withName(new Loomkit::CToolPushButton(frameRight), "m_btnShrink");
    m_btnShrink->setFixedSize(9, 60);
    m_btnShrink->setIconSize(QSize(9, 60));
    m_btnShrink->setCheckable(true);
    frame = styledPanel(frameRight, "frame");
    frame->setMinimumWidth(229);
    // Fixed makes the width follow the layout's size hint, with 229 as the floor; spare page width
    // goes to the other grid column.
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* pBody = new QGridLayout(frame);
    pBody->setHorizontalSpacing(6);
    pBody->setVerticalSpacing(16);
    // At the minimum width of 229 the side margins of 7 and 9 leave 213, less the frame's border.
    // After a 136-wide time box and the spacing of 6, about 71 remain for the labels before the
    // body has to grow.
    pBody->setContentsMargins(7, 8, 9, 9);
    labelProgramInfo = boldLabel(tr("Program information "), frame, "labelProgramInfo", 9);
    m_pFrameProgrameItem = withName(new CProgramItemFrame(frame), "m_pFrameProgrameItem");
    m_pFrameProgrameItem->setFixedSize(190, 150);
    label_3 = withName(new QLabel(tr("Name:"), frame), "label_3");
    m_pLabelName = withName(new QLabel(frame), "m_pLabelName");
    // A long program name is cut; it never widens the panel.
    m_pLabelName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labelPlaySetting = boldLabel(tr("Playtime settings"), frame, "labelPlaySetting", 0);
    label_6 = withName(new QLabel(tr("start time"), frame), "label_6");
    m_pTimeEditSatrt = withName(new Loomkit::CTimeEdit(frame), "m_pTimeEditSatrt");
    m_pTimeEditSatrt->setFixedSize(136, 32);
    label_7 = withName(new QLabel(tr("End time"), frame), "label_7");
    m_pTimeEditEnd = withName(new Loomkit::CTimeEdit(frame), "m_pTimeEditEnd");
    m_pTimeEditEnd->setMinimumSize(136, 32);
    pBody->addWidget(labelProgramInfo, 0, 0, 1, 2);
    pBody->addWidget(m_pFrameProgrameItem, 1, 0, 1, 2);
    pBody->addWidget(label_3, 2, 0);
    pBody->addWidget(m_pLabelName, 2, 1);
    pBody->addWidget(labelPlaySetting, 3, 0, 1, 2);
    pBody->addWidget(label_6, 4, 0);
    pBody->addWidget(m_pTimeEditSatrt, 4, 1);
    pBody->addWidget(label_7, 5, 0);
    pBody->addWidget(m_pTimeEditEnd, 5, 1);
    // Row 6 holds nothing and takes the spare height, which keeps rows 0 to 5 packed at the top.
    pBody->setRowStretch(6, 1);
    pRight->addWidget(m_btnShrink);
    pRight->addWidget(frame);

    frame_2 = styledPanel(pFrame, "frame_2");
    frame_2->setFixedHeight(40);
    auto* pFooter = new QHBoxLayout(frame_2);
    pFooter->setContentsMargins(68, 0, 9, 0);
    checkBoxSelectAll = withName(new Loomkit::CCheckBox(tr("Select All"), frame_2), "checkBoxSelectAll");
    pushButtonDelete = withName(new Loomkit::CToolPushButton(frame_2), "pushButtonDelete");
    pushButtonDelete->setText(tr("Delete"));
    pushButtonDelete->setFixedSize(80, 32);
    pFooter->addWidget(checkBoxSelectAll);
    pFooter->addWidget(pushButtonDelete);
    // 860 is only a preferred width: an expanding spacer can also shrink, so it doesn't force the
    // page to be that wide.
    pFooter->addSpacerItem(new QSpacerItem(860, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Gets no layout and no children here; it is the bare area that takes all spare space of the
    // page.
    m_pFrameSchedule = styledPanel(pFrame, "m_pFrameSchedule");
    m_pFrameSchedule->setFrameShadow(QFrame::Raised);
    m_pFrameSchedule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Column 0 stacks the header, the selection strip and the schedule area, so the strip lies
    // above the schedule. The side panel spans all three rows in column 1 and so has the full page
    // height.
    gridLayout->addWidget(m_pFrameHeader, 0, 0);
    gridLayout->addWidget(frameRight, 0, 1, 3, 1);
    gridLayout->addWidget(frame_2, 1, 0);
    gridLayout->addWidget(m_pFrameSchedule, 2, 0);
}

} // namespace Timeweave
