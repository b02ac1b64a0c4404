/*
 * Switches a page stack between a home view and editors supplied by plug-ins, and turns button
 * clicks and program browser signals into editor calls or release commands. Plug-ins are looked up
 * on first need, and their widgets are checked, connected and placed before their stack page is
 * shown. Release actions meet in RunReleaseCommand; quick release and set-default first pass
 * through ShowReleaseFrame, which stores a schedule and sends on its id. A missing plug-in ends
 * the action with a log entry and a message, and the current stack page stays.
 */
#include "ControlPanelFrame.h"

#include "ControlPanelFrameForm.h"
#include "controller/Plugin/CPluginManager.h"
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWarningDlg.h>
#include <ovixhub/IAbstractAppUI.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/IClientManagerPluginAPI.h>
#include <ovixhub/IProgramEditorAbstractWidget.h>

#include <QGridLayout>
#include <QIcon>
#include <QMetaType>
#include <QStackedWidget>

namespace Velmora {

namespace {

const char kProgramEditorPlugin[] = "Canvasmith";
const char kScheduleEditorPlugin[] = "Timeweave";
const char kReleasePlugin[] = "Dispatchly";

// Release page commands.
enum EReleaseCommand
{
    CommandReleaseSchedule = 1,
    CommandQuickRelease = 2,
    CommandInsertProgram = 3,
    CommandInsertText = 4,
    CommandSetDefault = 5
};

// Connects by text signature after removing the same connection, so that
// repeating a step never doubles it.
void reconnect(const QObject* pSender, const char* szSignal, const QObject* pReceiver, const char* szMethod)
{
    // The result is ignored: on the first call there is nothing to disconnect, which is no
    // failure.
    QObject::disconnect(pSender, szSignal, pReceiver, szMethod);
    if (!QObject::connect(pSender, szSignal, pReceiver, szMethod))
        KEEL_LOG_ERROR("Failed to connect %s of %s", szSignal, pSender->metaObject()->className());
}

// Places pWidget alone on pHost in a margin-less grid, unless the host
// already has its layout.
void placeOnce(QWidget* pHost, QWidget* pWidget)
{
    // The test looks at the host's layout and not at pWidget, so the first widget placed stays. A
    // host passed here must come without a layout, or nothing is ever placed on it.
    if (pHost->layout())
        return;
    auto* pLayout = new QGridLayout(pHost);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the widget to an installed layout also makes pHost its parent, which is how a
    // plug-in's widget joins this page's widget tree.
    pLayout->addWidget(pWidget, 0, 0, 1, 1);
}

// The widget of an application plug-in's UI object, or null when the
// plug-in, its UI object or its widget is missing.
ovixhub::IAbstractWidget* appWidget(ovixhub::IClientAppPluginAPI* pPlugin)
{
    ovixhub::IAbstractAppUI* pUI = pPlugin ? pPlugin->getAppUI() : nullptr;
    return pUI ? pUI->abstractWidget() : nullptr;
}

CPluginManager* plugins()
{
    return Keel::CSingleton<CPluginManager>::Instance();
}

} // namespace

// The form has to be set up before the other steps, since InitButtons and the connections below
// use the widgets it creates.
ControlPanelFrame::ControlPanelFrame(QWidget* parent) : CBaseFrame(parent), m_pForm(new CControlPanelFrameForm)
{
    m_pForm->setupUi(this);
    InitButtons();
    // The schedule editor's signal carries an ovixhub::ID; both spellings
    // must be known for the text-signature connection.
    qRegisterMetaType<ovixhub::ID>("ID");
    qRegisterMetaType<ovixhub::ID>("ovixhub::ID");

    // These connections are made once per object and between types known here, so they use checked
    // function pointers and need no reconnect.
    connect(m_pForm->toolButtonCreateProgram, &QToolButton::clicked, this, &ControlPanelFrame::onCreateProgram);
    connect(m_pForm->toolButtonCreateSchedule, &QToolButton::clicked, this, &ControlPanelFrame::onCreateSchedule);
    connect(m_pForm->toolButtonInsertText, &QToolButton::clicked, this, &ControlPanelFrame::onInsertText);
    CProgramMultiPageWidget* pBrowser = m_pForm->programManageWidget;
    // The browser's signals carry the program id that the slots pass on to the editor or to the
    // release page.
    connect(pBrowser, &CProgramMultiPageWidget::signalEditProgram, this, &ControlPanelFrame::onEditProgram);
    connect(pBrowser, &CProgramMultiPageWidget::signalCutinProgram, this, &ControlPanelFrame::onInsertProgram);
    connect(pBrowser, &CProgramMultiPageWidget::signalQuickReleaseProgram, this,
            &ControlPanelFrame::onProgramQuickRelease);
    connect(pBrowser, &CProgramMultiPageWidget::signalSetDefaultProgram, this, &ControlPanelFrame::onSetDefaultProgram);
}

// Defined here, where CControlPanelFrameForm is a complete type, because the unique_ptr has to
// delete it. The release page object goes back to the plug-in that made it instead of being
// deleted directly.
ControlPanelFrame::~ControlPanelFrame()
{
    // The page widget stays: it is part of this page's widget tree.
    if (m_pReleasePlugin)
        m_pReleasePlugin->deleteManagerUI(m_pReleasePage);
}

int ControlPanelFrame::GetFrameID()
{
    return 9;
}

QString ControlPanelFrame::GetFrameTitle()
{
    return tr("Control Panel");
}

QPixmap ControlPanelFrame::GetFramePixmap()
{
    return QPixmap(QStringLiteral(":/VLM/Images/MainFrame/ControlPanel.png"));
}

void ControlPanelFrame::OnFrameActivated()
{
    // The page keeps whatever stack page the operator left it on.
}

// Gives the home buttons their pictures and translated texts, which the form leaves unset, and
// then applies the page's style sheet.
void ControlPanelFrame::InitButtons()
{
    const struct
    {
        Loomkit::CIconToolButton* pButton;
        const char* szPicture;
        QString strText;
    } buttons[] = {
        {m_pForm->toolButtonCreateProgram, ":/VLM/Images/MainFrame/CreateProgram.png", tr("Create Program")},
        {m_pForm->toolButtonCreateSchedule, ":/VLM/Images/MainFrame/CreateSchedule.png", tr("Create Schedule")},
        {m_pForm->toolButtonInsertText, ":/VLM/Images/MainFrame/InsertText.png", tr("Insert Text")},
    };
    for (const auto& button : buttons) {
        button.pButton->setIcon(QIcon(QPixmap(QLatin1String(button.szPicture))));
        button.pButton->setIconSize(QSize(120, 120));
        button.pButton->setText(button.strText);
    }
    // A style sheet set on the page also reaches its child widgets, including plug-in widgets
    // placed on it later.
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/VLM/ControlPanel.qss")));
}

// Takes the whole translated sentence to show, not just a module name.
void ControlPanelFrame::TellModuleMissing(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
}

// Finds the plug-in and its editor once and keeps both pointers. A failed lookup leaves the
// pointer null, so the next call tries again and can succeed if the plug-in has been loaded
// meanwhile.
ovixhub::IProgramEditorAbstractWidget* ControlPanelFrame::PlaceProgramEditor()
{
    if (!m_pEditorPlugin)
        m_pEditorPlugin = plugins()->findAppPlugin(kProgramEditorPlugin);
    // The plug-in hands out a general widget interface. If that object is not a program editor,
    // the cast gives null and the call ends in the "has no editor widget" branch.
    if (m_pEditorPlugin && !m_pProgramEditor)
        m_pProgramEditor = dynamic_cast<ovixhub::IProgramEditorAbstractWidget*>(appWidget(m_pEditorPlugin));
    QWidget* pEditor = m_pProgramEditor ? m_pProgramEditor->widget() : nullptr;
    if (!pEditor) {
        KEEL_LOG_ERROR("Program editor not available: plug-in %s %s", kProgramEditorPlugin,
                       m_pEditorPlugin ? "has no editor widget" : "is not loaded");
        TellModuleMissing(tr("The program editor is not installed."));
        return nullptr;
    }
    // These run on every call, also for an editor placed long ago, and rely on reconnect to keep a
    // single connection per pair.
    reconnect(pEditor, SIGNAL(signalExitButtonClicked()), this, SLOT(onExitBtnClicked()));
    reconnect(pEditor, SIGNAL(signalCreateSchedule()), this, SLOT(onCreateSchedule()));
    reconnect(pEditor, SIGNAL(signalCreateProgramInsert(int)), this, SLOT(onInsertProgram(int)));
    reconnect(pEditor, SIGNAL(signalCreateProgramQuickRelease(int)), this, SLOT(onProgramQuickRelease(int)));
    // indexOf gives -1 for a widget not yet in the layout, so the editor is added once. placeOnce
    // would not work here: this host gets its layout from the form, and placeOnce would return at
    // once.
    if (m_pForm->gridLayout_2->indexOf(pEditor) < 0)
        m_pForm->gridLayout_2->addWidget(pEditor, 0, 0, 1, 1);
    return m_pProgramEditor;
}

void ControlPanelFrame::onCreateProgram()
{
    // The editor is placed on its still hidden page first. The stack switches only when newProgram
    // reports success, so otherwise the operator stays on the current page.
    ovixhub::IProgramEditorAbstractWidget* pEditor = PlaceProgramEditor();
    if (pEditor && pEditor->newProgram())
        m_pForm->stackedWidgetMainControl->setCurrentIndex(PageProgramEditor);
}

void ControlPanelFrame::onEditProgram(int idProgram)
{
    // Follows the same path as onCreateProgram, but loads an existing program; if openProgram
    // returns false, the stack does not move.
    ovixhub::IProgramEditorAbstractWidget* pEditor = PlaceProgramEditor();
    if (pEditor && pEditor->openProgram(idProgram))
        m_pForm->stackedWidgetMainControl->setCurrentIndex(PageProgramEditor);
}

// Serves both the home button and the program editor's signalCreateSchedule.
void ControlPanelFrame::onCreateSchedule()
{
    // The schedule editor hands out an emptied editor each time it is asked.
    ovixhub::IAbstractWidget* pAbstract = appWidget(plugins()->findAppPlugin(kScheduleEditorPlugin));
    QWidget* pEditor = pAbstract ? pAbstract->widget() : nullptr;
    if (!pEditor) {
        KEEL_LOG_ERROR("Schedule editor not available: plug-in %s or its editor widget is missing",
                       kScheduleEditorPlugin);
        TellModuleMissing(tr("The schedule editor is not installed."));
        return;
    }
    reconnect(pEditor, SIGNAL(signalReturnClicked(bool)), this, SLOT(onReturnClicked(bool)));
    // The signature must match the slot's parameter spelling, ovixhub::ID, as the text is compared
    // and not the type.
    reconnect(pEditor, SIGNAL(signalScheduleEditorID(ovixhub::ID)), this, SLOT(onScheduleEditorRelease(ovixhub::ID)));
    placeOnce(m_pForm->createScheduleWidget, pEditor);
    m_pForm->stackedWidgetMainControl->setCurrentIndex(PageScheduleEditor);
}

// Creates the release page on first use and reuses it afterwards, renewing its connections on each
// call. It neither places nor shows the page, so ShowReleaseFrame can also use it as a mere
// availability check.
ovixhub::IAbstractManagerUI* ControlPanelFrame::PrepareReleasePage(bool bRelayReleaseFinished)
{
    if (!m_pReleasePlugin)
        m_pReleasePlugin = plugins()->findManagerPlugin(kReleasePlugin);
    // The page is made once and kept until the destructor gives it back. If none was made, the
    // pointer stays null and the next call asks again.
    if (m_pReleasePlugin && !m_pReleasePage)
        m_pReleasePage = m_pReleasePlugin->newManagerUI();
    QWidget* pPage = m_pReleasePage ? m_pReleasePage->widget() : nullptr;
    if (!pPage) {
        KEEL_LOG_ERROR("Release page not available: plug-in %s %s", kReleasePlugin,
                       m_pReleasePlugin ? "made no page" : "is not loaded");
        TellModuleMissing(tr("Release management is not installed."));
        return nullptr;
    }
    reconnect(pPage, SIGNAL(signalReturnClicked(bool)), this, SLOT(onReturnClicked(bool)));
    // This joins signal to signal, so the task id is passed on unchanged without a slot in
    // between.
    if (bRelayReleaseFinished)
        reconnect(pPage, SIGNAL(signalReleaseFinished(int)), this, SIGNAL(signalReleaseFinished(int)));
    return m_pReleasePage;
}

// Shared last step of all release actions. Insert text is the one command that does not ask for
// the relay of signalReleaseFinished.
void ControlPanelFrame::RunReleaseCommand(int nType, int nId)
{
    ovixhub::IAbstractManagerUI* pPage = PrepareReleasePage(nType != CommandInsertText);
    if (!pPage)
        return;
    // The command goes first, so the page has already received it when the stack switches to it.
    pPage->handleCommand(nType, nId);
    // Despite its name, insertTextWidget hosts the release page for every command, not just for
    // text.
    placeOnce(m_pForm->insertTextWidget, pPage->widget());
    m_pForm->stackedWidgetMainControl->setCurrentIndex(PageRelease);
}

void ControlPanelFrame::onScheduleEditorRelease(ovixhub::ID iId)
{
    // handleCommand takes an int, hence the cast from the ID type of the editor's signal.
    RunReleaseCommand(CommandReleaseSchedule, static_cast<int>(iId));
}

void ControlPanelFrame::onInsertProgram(int idProgram)
{
    RunReleaseCommand(CommandInsertProgram, idProgram);
}

void ControlPanelFrame::onInsertText()
{
    // No program or schedule exists for a text yet, so the id is 0.
    RunReleaseCommand(CommandInsertText, 0);
}

void ControlPanelFrame::onProgramQuickRelease(int idProgram)
{
    ShowReleaseFrame(idProgram, false);
}

void ControlPanelFrame::onSetDefaultProgram(int idProgram)
{
    ShowReleaseFrame(idProgram, true);
}

// Builds a schedule in memory, checks that release management is there, writes the schedule and
// then sends the command. Both kinds share the general fields and differ in the schedule type, in
// where the program id goes and in the command.
void ControlPanelFrame::ShowReleaseFrame(int idProgram, bool bDefault)
{
    const char* szKind = bDefault ? "default-program" : "quick-release";
    auto* pStore = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    // The new id follows the highest stored one: with a maximum of 41 the schedule gets id 42 and
    // the name "Schedule_42".
    schedule.id = pStore->queryMaxID() + 1;
    schedule.name = "Schedule_" + std::to_string(schedule.id);
    // For program 7, a set-default stores 7 as defaultProgramId, while a quick release stores a
    // loop list holding just 7.
    if (bDefault) {
        schedule.scheduleType = Datacourt::ScheduleXML::kTypeDefault;
        schedule.defaultProgramId = idProgram;
    } else {
        schedule.scheduleType = Datacourt::ScheduleXML::kTypeLoop;
        schedule.loopPrograms.push_back(idProgram);
    }
    schedule.programType = "normal";
    schedule.orgNo = 1;
    schedule.approveState = "approved";
    schedule.shareProperty = "public";

    // Without release management a written schedule could never be sent.
    if (!PrepareReleasePage(true))
        return;
    // Filled in by writeScheduleFile. The command uses this id, the one the store reports, and not
    // the one proposed above.
    unsigned nWrittenId = 0;
    // An id of 0 or less is refused before anything is written, so no schedule without a real
    // program reaches the store.
    if (idProgram <= 0) {
        KEEL_LOG_ERROR("Refused a %s schedule for the invalid program id %d", szKind, idProgram);
    } else if (!pStore->writeScheduleFile(schedule, &nWrittenId)) {
        KEEL_LOG_ERROR("Failed to write the %s schedule %u of program %d", szKind, schedule.id, idProgram);
    } else {
        // This prepares the release page a second time, which costs little: the page is reused and
        // its connections are replaced, not doubled.
        RunReleaseCommand(bDefault ? CommandSetDefault : CommandQuickRelease, static_cast<int>(nWrittenId));
        return;
    }
    // Reached by the invalid id and by the failed write, for a set-default too; the log tells the
    // cases apart.
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Create program quick release fail."), this, false,
                                                                 false, false, false);
}

// The program editor's exit leads home without a question, unlike onReturnClicked.
void ControlPanelFrame::onExitBtnClicked()
{
    m_pForm->stackedWidgetMainControl->setCurrentIndex(PageHome);
}

void ControlPanelFrame::onReturnClicked(bool bShowTip)
{
    // The question is asked only when the sender wants it, since a false bShowTip skips the
    // dialog. An answer of 0 keeps the current page; any other result goes home.
    if (bShowTip &&
        Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"),
                                               tr("Exit will return to the control panel, Are you sure to exit?"), this,
                                               QPixmap()) == 0)
        return;
    m_pForm->stackedWidgetMainControl->setCurrentIndex(PageHome);
}

} // namespace Velmora
