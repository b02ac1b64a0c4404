/*
 * Builds the editor page's widgets and layouts in code and gives them their texts. setupUi creates
 * the tree from the top down, keeps a plain pointer to each part in the form's fields, and
 * finishes with retranslateUi, which writes through those pointers and so needs setupUi to have
 * run first. The form deletes nothing: Qt's parent chain from pFrame owns the parts, so the
 * pointers dangle once the frame's children are destroyed.
 */
#include "frame/CProgramEditorMainWidgetForm.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CSecondaryButton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

// A template because the header mixes two button classes and each result goes into a field of its
// own type. Each call appends to the layout, so the order of calls is the order on screen from
// left to right.
template<class TButton>
TButton* headerButton(QWidget* pParent, QHBoxLayout* pLayout, const char* pszName)
{
    auto* pButton = new TButton(pParent);
    pButton->setObjectName(QLatin1String(pszName));
    pButton->setMinimumSize(96, 32);
    pLayout->addWidget(pButton);
    return pButton;
}

} // namespace

// Meant for one run per frame: a second would overwrite every pointer and find pFrame already
// holding a layout.
void CProgramEditorMainWidgetForm::setupUi(QWidget* pFrame)
{
    // A name the caller has already set is kept.
    if (pFrame->objectName().isEmpty())
        pFrame->setObjectName(QStringLiteral("CProgramEditorMainWidget"));
    pFrame->resize(857, 520);
    verticalLayout = new QVBoxLayout(pFrame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    headerFrame = new QFrame(pFrame);
    headerFrame->setObjectName(QStringLiteral("headerFrame"));
    // Equal limits pin the height, so extra window height goes to the area below.
    headerFrame->setMinimumHeight(48);
    headerFrame->setMaximumHeight(48);
    headerFrame->setFrameShape(QFrame::StyledPanel);
    headerFrame->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(headerFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(8, 0, 8, 0);
    programNameLabel = new QLabel(headerFrame);
    programNameLabel->setObjectName(QStringLiteral("programNameLabel"));
    horizontalLayout->addWidget(programNameLabel);
    editBtn = new Loomkit::CIconToolButton(headerFrame);
    editBtn->setObjectName(QStringLiteral("editBtn"));
    editBtn->setFixedSize(24, 24);
    horizontalLayout->addWidget(editBtn);
    // The expanding spacer takes the spare width, keeping title and settings button left and the
    // commands right.
    horizontalLayout->addItem(new QSpacerItem(38, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    exitBtn = headerButton<Loomkit::CSecondaryButton>(headerFrame, horizontalLayout, "exitBtn");
    saveBtn = headerButton<Loomkit::CSecondaryButton>(headerFrame, horizontalLayout, "saveBtn");
    insertProgramBtn = headerButton<Loomkit::CSecondaryButton>(headerFrame, horizontalLayout, "insertProgramBtn");
    createScheduleBtn = headerButton<Loomkit::CSecondaryButton>(headerFrame, horizontalLayout, "createScheduleBtn");
    quickReleaseBtn = headerButton<Loomkit::CCommandButton>(headerFrame, horizontalLayout, "quickReleaseBtn");
    verticalLayout->addWidget(headerFrame);

    // Created without parent; addLayout below hangs it into the frame's tree.
    m_pBottomLayout = new QHBoxLayout();
    m_pBottomLayout->setObjectName(QStringLiteral("m_pBottomLayout"));
    m_pBottomLayout->setSpacing(0);
    m_pLeftLayout = new QVBoxLayout();
    m_pLeftLayout->setObjectName(QStringLiteral("m_pLeftLayout"));
    m_pLeftLayout->setSpacing(6);
    m_pBottomLayout->addLayout(m_pLeftLayout);
    line = new QFrame(pFrame);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumWidth(1);
    line->setMaximumWidth(1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_pBottomLayout->addWidget(line);
    m_pRightLayout = new QVBoxLayout();
    m_pRightLayout->setObjectName(QStringLiteral("m_pRightLayout"));
    m_pRightLayout->setSpacing(6);
    m_pBottomLayout->addLayout(m_pRightLayout);
    // Index 2 is the right layout, after the left layout (0) and the line (1); an item inserted
    // before it shifts the index.
    m_pBottomLayout->setStretch(2, 1);
    verticalLayout->addLayout(m_pBottomLayout);

    retranslateUi(pFrame);
}

// Running this again also resets the title label to its placeholder, so the program title must
// then be set anew.
void CProgramEditorMainWidgetForm::retranslateUi(QWidget* pFrame)
{
    const char* const pszContext = "CProgramEditorMainWidget";
    pFrame->setWindowTitle(QCoreApplication::translate(pszContext, "CProgramEditorMainWidget"));
    programNameLabel->setText(QCoreApplication::translate(pszContext, "TextLabel"));
    editBtn->setText(QString());
    exitBtn->setText(QCoreApplication::translate(pszContext, "Exit"));
    saveBtn->setText(QCoreApplication::translate(pszContext, "Save"));
    insertProgramBtn->setText(QCoreApplication::translate(pszContext, "Program Inserting"));
    createScheduleBtn->setText(QCoreApplication::translate(pszContext, "Create Schedule"));
    quickReleaseBtn->setText(QCoreApplication::translate(pszContext, "Quick Release"));
}

} // namespace Canvasmith
