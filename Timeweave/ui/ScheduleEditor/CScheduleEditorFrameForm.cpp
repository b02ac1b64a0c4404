/*
 * Builds the editor page's fixed widget tree in one constructor: a header row with caption and two
 * buttons above a row with a left frame and the schedule settings. It only creates, names and lays
 * out; the page that passes itself in connects the buttons and fills the left frame afterwards.
 */
#include "ui/ScheduleEditor/CScheduleEditorFrameForm.h"

#include "ui/ScheduleTime/CScheduleTimeFrame.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CSecondaryButton.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Timeweave {

namespace {

// Returns the pointer it was given, with its type kept, so that a widget can be created, named and
// stored in one expression. Style sheet selectors can refer to these object names.
template<class T>
T* named(T* pWidget, const char* szName)
{
    pWidget->setObjectName(QLatin1String(szName));
    return pWidget;
}

} // namespace

CScheduleEditorFrameForm::CScheduleEditorFrameForm(QFrame* pPage)
{
    pPage->setObjectName(QStringLiteral("ScheduleEditorFrame"));
    pPage->resize(1104, 720);
    pPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Constructed on the page, this becomes the page's own layout. A widget takes only one, so the
    // page must not have a layout yet.
    verticalLayout = named(new QVBoxLayout(pPage), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frameHeader = named(new QFrame(pPage), "frameHeader");
    frameHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    frameHeader->setFixedHeight(48);
    frameHeader->setFrameShape(QFrame::StyledPanel);
    frameHeader->setFrameShadow(QFrame::Raised);
    horizontalLayout = named(new QHBoxLayout(frameHeader), "horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(11, 11, 11, 11);
    label = named(new QLabel(frameHeader), "label");
    label->setFixedSize(24, 24);
    label_2 = named(new QLabel(tr("create schedule"), frameHeader), "label_2");
    pushButtonExit = named(new Loomkit::CSecondaryButton(tr("Exit"), frameHeader), "pushButtonExit");
    pushButtonExit->setMinimumSize(96, 32);
    pushButtonRelease = named(new Loomkit::CCommandButton(tr("Release"), frameHeader), "pushButtonRelease");
    pushButtonRelease->setMinimumSize(96, 32);
    horizontalLayout->addWidget(label);
    horizontalLayout->addWidget(label_2);
    // The expanding spacer takes the spare width and keeps the two buttons at the right edge.
    horizontalLayout->addSpacerItem(new QSpacerItem(734, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(pushButtonExit);
    horizontalLayout->addWidget(pushButtonRelease);
    verticalLayout->addWidget(frameHeader);

    // Created without a parent; addLayout() below hands it to the vertical layout.
    horizontalLayout_2 = named(new QHBoxLayout, "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    frameLeft = named(new QFrame(pPage), "frameLeft");
    // With the left width fixed, a wider page gives its extra width to the centre.
    frameLeft->setFixedWidth(238);
    frameLeft->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    frameCenter = named(new CScheduleTimeFrame(pPage), "frameCenter");
    frameCenter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    frameCenter->setFrameShape(QFrame::StyledPanel);
    frameCenter->setFrameShadow(QFrame::Raised);
    horizontalLayout_2->addWidget(frameLeft);
    horizontalLayout_2->addWidget(frameCenter);
    verticalLayout->addLayout(horizontalLayout_2);
}

} // namespace Timeweave
