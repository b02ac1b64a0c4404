/*
 * Builds the widget tree of the Control Panel in code: a page stack whose first page holds a
 * button row above a browser area, followed by three pages for plug-in widgets. The form keeps
 * plain pointers into that tree, and Qt's parent widgets own the objects. The order in which pages
 * are added fixes their stack index, which the frame's EPage values rely on.
 */
#include "ControlPanelFrameForm.h"

#include <Loomkit/CIconToolButton.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Velmora {

namespace {

// Sets what the home buttons have in common; icon and text come later from
// ControlPanelFrame::InitButtons.
Loomkit::CIconToolButton* makeHomeButton(const char* szName, QWidget* pParent)
{
    auto* pButton = new Loomkit::CIconToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setFixedSize(160, 120);
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A click does not take the keyboard focus away from the widget that has it.
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

QWidget* makeStackPage(const char* szName, QStackedWidget* pStack)
{
    auto* pPage = new QWidget;
    pPage->setObjectName(QLatin1String(szName));
    // addWidget appends the page and makes the stack its parent, so the order of calls gives the
    // indexes: home 0, program editor 1, schedule editor 2, release 3.
    pStack->addWidget(pPage);
    return pPage;
}

} // namespace

void CControlPanelFrameForm::setupUi(QFrame* pPage)
{
    // A name the caller has already set is kept, since style sheet rules may refer to it.
    if (pPage->objectName().isEmpty())
        pPage->setObjectName(QStringLiteral("ControlPanelFrame"));
    // This is just a starting size; the layouts follow when the page is resized.
    pPage->resize(1258, 638);

    verticalLayout = new QVBoxLayout(pPage);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    stackedWidgetMainControl = new QStackedWidget(pPage);
    stackedWidgetMainControl->setObjectName(QStringLiteral("stackedWidgetMainControl"));
    verticalLayout->addWidget(stackedWidgetMainControl);

    controlPanelWidget = makeStackPage("controlPanelWidget", stackedWidgetMainControl);
    auto* pHomeLayout = new QVBoxLayout(controlPanelWidget);
    pHomeLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pHomeLayout->setSpacing(0);
    pHomeLayout->setContentsMargins(14, 0, 14, 8);

    frame = new QFrame(controlPanelWidget);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // The height fits the buttons exactly: 120 pixels plus the 16 pixel margins above and below
    // make 152.
    frame->setFixedHeight(152);
    auto* pButtonLayout = new QHBoxLayout(frame);
    pButtonLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pButtonLayout->setSpacing(64);
    pButtonLayout->setContentsMargins(0, 16, 0, 16);
    // This spacer and its twin after the buttons expand equally, which keeps the row centred. The
    // buttons and their gaps take 3 x 160 + 2 x 64 = 608 pixels.
    pButtonLayout->addItem(new QSpacerItem(220, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toolButtonCreateProgram = makeHomeButton("toolButtonCreateProgram", frame);
    toolButtonCreateSchedule = makeHomeButton("toolButtonCreateSchedule", frame);
    toolButtonInsertText = makeHomeButton("toolButtonInsertText", frame);
    pButtonLayout->addWidget(toolButtonCreateProgram);
    pButtonLayout->addWidget(toolButtonCreateSchedule);
    pButtonLayout->addWidget(toolButtonInsertText);
    pButtonLayout->addItem(new QSpacerItem(220, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pHomeLayout->addWidget(frame);

    programManageWidget = new QWidget(controlPanelWidget);
    programManageWidget->setObjectName(QStringLiteral("programManageWidget"));
    pHomeLayout->addWidget(programManageWidget);

    createProgramWidget = makeStackPage("createProgramWidget", stackedWidgetMainControl);
    // This layout is kept as a member because the frame adds the program editor to it directly.
    gridLayout_2 = new QGridLayout(createProgramWidget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    // This host and the next are left without a layout on purpose: placeOnce creates one with the
    // first widget and places nothing where a layout already exists.
    createScheduleWidget = makeStackPage("createScheduleWidget", stackedWidgetMainControl);
    insertTextWidget = makeStackPage("insertTextWidget", stackedWidgetMainControl);

    // The stack opens on the home page.
    stackedWidgetMainControl->setCurrentIndex(0);
}

} // namespace Velmora
