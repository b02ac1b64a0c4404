/*
 * Builds the editor frame, with the material list on the left and the program area on the right,
 * and carries a program through both. Creating and opening end alike: the resource records are
 * reset, the area gets the program, then the list gets its orientation. The saving buttons share
 * saveProgram(), which settles open edits through prepareSave() and answers -1 when nothing may
 * follow. Leaving, scheduling and releasing are only signalled, for others to act on. A page
 * template is loaded by a job that exchanges its input and result with its starter through
 * members.
 */
#include "frame/CProgramEditorMainWidget.h"

#include "area/BusyOverlay.h"
#include "area/CProgramArea.h"
#include "area/MissingMaterialsNotice.h"
#include "dialogs/CProgramConfigDlg.h"
#include "dialogs/GreenHandGuide.h"
#include "frame/CProgramEditorMainWidgetForm.h"
#include "page/CProgramEditCommons.h"
#include "page/CProgramPageScene.h"
#include "properties/CPagePropertyWidget.h"
#include "properties/CWindowPropertyWidget.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/EditingProgramResourceManager.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramType.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/LoomkitWindow.h>
#include <Loomkit/TipDialog.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

// TipDialog picture types of the toolkit.
constexpr int kErrorPicture = 2;
constexpr int kQuestionPicture = 3;
// Used both to look a template up and to fetch its resources; the two calls must name the same
// class.
constexpr int kPageTemplateClass = Datacourt::TemplateResourceType::PageTemplate;
constexpr int kGuideDelayMs = 500;

// Shortens access to the shared library objects. Callers use the instance and do not own it.
template<class T>
T* dataLibrary()
{
    return Keel::CSingleton<T>::Instance();
}

} // namespace

CProgramEditorMainWidget::CProgramEditorMainWidget(QWidget* pParent)
    : QWidget(pParent), m_pGuideTimer(new QTimer(this)), m_pForm(std::make_unique<CProgramEditorMainWidgetForm>())
{
    // The form has to be set up first, because the connections and layouts below use the widgets
    // it creates.
    m_pForm->setupUi(this);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Canvasmith/Canvasmith.qss")));

    connect(m_pForm->editBtn, &QAbstractButton::clicked, this, &CProgramEditorMainWidget::onEditBtnClicked);
    connect(m_pForm->exitBtn, &QAbstractButton::clicked, this, &CProgramEditorMainWidget::onExitBtnClicked);
    connect(m_pForm->createScheduleBtn, &QAbstractButton::clicked, this,
            &CProgramEditorMainWidget::onCreateScheduleBtnClicked);
    connect(m_pForm->insertProgramBtn, &QAbstractButton::clicked, this,
            &CProgramEditorMainWidget::onCreateProgramInsertingClicked);
    connect(m_pForm->quickReleaseBtn, &QAbstractButton::clicked, this,
            &CProgramEditorMainWidget::onCreateProgramQuickReleaseClicked);
    connect(m_pForm->saveBtn, &QAbstractButton::clicked, this, &CProgramEditorMainWidget::onSaveBtnClicked);
    // Only the header buttons exist yet: the canvas keeps the keyboard.
    for (QAbstractButton* pButton : findChildren<QAbstractButton*>())
        pButton->setFocusPolicy(Qt::NoFocus);

    // Created after the loop above, which searches all descendants: placed before it, the buttons
    // inside the list and the area would lose their focus policy too.
    m_pMaterialList = new Datacourt::MultiMaterialWidget(this);
    m_pForm->m_pLeftLayout->addWidget(m_pMaterialList);
    m_pProgramArea = new CProgramArea(this);
    m_pForm->m_pRightLayout->addWidget(m_pProgramArea);

    m_pGuideTimer->setObjectName(QStringLiteral("guideTimer"));
    m_pGuideTimer->setSingleShot(true);
    connect(m_pGuideTimer, &QTimer::timeout, this, &CProgramEditorMainWidget::onOpenGuide);
    // The sender is a shared object. With this frame as receiver, Qt drops the connection when the
    // frame is destroyed.
    connect(CProgramEditCommons::Instance(), &CProgramEditCommons::signalLoadTemplateStart, this,
            &CProgramEditorMainWidget::onLoadPageTemplate);
}

// Defined here, where the form's type is complete, as the unique_ptr needs that to delete it.
CProgramEditorMainWidget::~CProgramEditorMainWidget() = default;

// A fixed identifier that is not translated, in contrast to title().
QString CProgramEditorMainWidget::name()
{
    return QStringLiteral("ProgramEditor");
}

QString CProgramEditorMainWidget::title()
{
    // Translated in the context of QObject and not of this class; moving it to plain tr() would
    // look for the text elsewhere in the translations.
    return QObject::tr("Program Editor");
}

QPixmap CProgramEditorMainWidget::icon()
{
    return QPixmap(QString());
}

QWidget* CProgramEditorMainWidget::widget()
{
    return this;
}

void CProgramEditorMainWidget::refresh()
{
}

// Null once the area has been deleted, so callers have to check the result.
CProgramArea* CProgramEditorMainWidget::programArea() const
{
    return m_pProgramArea.data();
}

Datacourt::MultiMaterialWidget* CProgramEditorMainWidget::materialList() const
{
    return m_pMaterialList.data();
}

// Asks for the settings in mode 0 and starts an empty program with them. Returns false when the
// dialog is left without confirming.
bool CProgramEditorMainWidget::newProgram()
{
    if (!m_pProgramArea)
        return false;
    CProgramConfigDlg dialog(0, ProgramConfigRecord(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const ProgramConfigRecord record = dialog.record();
    // Cleared only after the dialog was accepted, so cancelling leaves the resource records of the
    // current program as they were.
    dataLibrary<Datacourt::EditingProgramResourceManager>()->clearRecord();
    Datacourt::ProgramModuleNameSpace::Program program;
    takeConfig(record, program);
    m_pProgramArea->setProgram(program);
    showProgramInMaterialList(record.width, record.height);
    return true;
}

// Reads the program into a local object first. When that fails, the area, the title and the
// resource records still belong to the program shown before.
bool CProgramEditorMainWidget::openProgram(int id)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    if (!dataLibrary<Datacourt::CProgramBasicInfoManager>()->getProgramInfoByID(program, id)) {
        KEEL_LOG_ERROR("Program editor: program %d cannot be read.", id);
        Loomkit::TipDialog dialog(this);
        dialog.setTitle(QObject::tr("Error"));
        dialog.setText(tr("Fail to open file."));
        dialog.setIcon(Loomkit::TipDialog::getPicturePath(kErrorPicture));
        dialog.setCancelBtnVisible(false);
        dialog.exec();
        return false;
    }
    // Without the area nothing can be shown: the host must not show the page.
    if (!m_pProgramArea) {
        KEEL_LOG_ERROR("Program editor: program %d not opened, the program area is gone.", id);
        return false;
    }
    auto* pResources = dataLibrary<Datacourt::EditingProgramResourceManager>();
    // The old records go before the new program's are added; in the reverse order the clearing
    // would remove those as well.
    pResources->clearRecord();
    pResources->addRecord(program);
    updateProgramTitle(program.programName, program.programType, program.Resolution.resolutionName);
    m_pProgramArea->setProgram(program);
    showProgramInMaterialList(program.Resolution.imageWidth, program.Resolution.imageHeight);
    // Comes last, when the program is already in the area and the list.
    showMissingMaterials(program, this);
    return true;
}

// Shows the name followed by resolution and type in full-width parentheses, as name, U+FF08,
// resolution, hyphen, type, U+FF09. The stored words are turned into types and then into display
// texts, and the name is read as UTF-8.
void CProgramEditorMainWidget::updateProgramTitle(const std::string& strName, const std::string& strType,
                                                  const std::string& strResolution)
{
    using Datacourt::ProgramResolution;
    using Datacourt::ProgramType;
    m_pForm->programNameLabel->setText(QString::fromUtf8(strName.c_str()) + QChar(0xFF08) +
                                       ProgramResolution::type2QString(ProgramResolution::string2Type(strResolution)) +
                                       QLatin1Char('-') + ProgramType::type2QString(ProgramType::string2Type(strType)) +
                                       QChar(0xFF09));
}

void CProgramEditorMainWidget::showProgramInMaterialList(int iWidth, int iHeight)
{
    if (!m_pMaterialList)
        return;
    // A square program counts as landscape. Setting the orientation reloads
    // every group, so the list is read once per opening, not twice.
    m_pMaterialList->setTemplateHorizon(iWidth >= iHeight);
}

// Copies the name, type and size into the program and refreshes the title. The id is left out on
// purpose of the caller's program, which keeps its own id and its pages.
void CProgramEditorMainWidget::takeConfig(const ProgramConfigRecord& record,
                                          Datacourt::ProgramModuleNameSpace::Program& program)
{
    program.programName = record.name;
    program.programType = record.type;
    program.Resolution.resolutionName = record.resolution;
    program.Resolution.imageWidth = record.width;
    program.Resolution.imageHeight = record.height;
    updateProgramTitle(program.programName, program.programType, program.Resolution.resolutionName);
}

void CProgramEditorMainWidget::onEditBtnClicked()
{
    if (!m_pProgramArea)
        return;
    // A copy of the whole program: the dialog changes only the fields in the record, and
    // everything else goes back to the area as it was taken.
    Datacourt::ProgramModuleNameSpace::Program program = m_pProgramArea->program();
    ProgramConfigRecord record;
    record.id = program.id;
    record.name = program.programName;
    record.type = program.programType;
    record.resolution = program.Resolution.resolutionName;
    record.width = program.Resolution.imageWidth;
    record.height = program.Resolution.imageHeight;
    CProgramConfigDlg dialog(1, record, this);
    // The dialog runs its own event loop, in which the area can be deleted, so the pointer is
    // checked a second time.
    if (dialog.exec() != QDialog::Accepted || !m_pProgramArea)
        return;
    record = dialog.record();
    takeConfig(record, program);
    m_pProgramArea->modifyProgram(program);
    // Called after modifyProgram(), when the area already has the new settings.
    m_pProgramArea->loadCapabilities();
}

void CProgramEditorMainWidget::onExitBtnClicked()
{
    if (!m_pProgramArea)
        return;
    // Without changes the exit is signalled at once; otherwise only a confirmed question leads
    // there, and refusing it keeps the editor as it is.
    if (m_pProgramArea->isProgramModified()) {
        Loomkit::TipDialog dialog(this);
        dialog.setTitle(QObject::tr("Notice"));
        dialog.setText(tr("The program has been modified and not saved. Confirm to quit?"));
        dialog.setIcon(Loomkit::TipDialog::getPicturePath(kQuestionPicture));
        dialog.setCancelBtnVisible(true);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    emit signalExitButtonClicked();
}

// Needs a living program area, which saveProgram() checks before calling. The page name is checked
// first because it is the only step that can refuse: a refusal then leaves the edits in the window
// pane and on the canvas undisturbed.
bool CProgramEditorMainWidget::prepareSave()
{
    if (CPagePropertyWidget* pPagePane = m_pProgramArea->pagePropertyWidget()) {
        if (!pPagePane->validatePageName())
            return false;
    }
    if (CWindowPropertyWidget* pWindowPane = m_pProgramArea->windowPropertyWidget())
        pWindowPane->clearEditFocus();
    // A text still being typed on the canvas is stored with the program too.
    if (CProgramPageScene* pScene = m_pProgramArea->getCurrentScene())
        pScene->finishTextEditing();
    return true;
}

// Returns the result of the area's save(), which callers pass on as the program's id, or -1. The
// order of the condition matters, since prepareSave() uses the area unchecked.
int CProgramEditorMainWidget::saveProgram()
{
    if (!m_pProgramArea || !prepareSave())
        return -1;
    return m_pProgramArea->save();
}

// A successful save also leaves the editor; on -1 the user stays in it.
void CProgramEditorMainWidget::onSaveBtnClicked()
{
    if (saveProgram() != -1)
        emit signalExitButtonClicked();
}

void CProgramEditorMainWidget::onCreateScheduleBtnClicked()
{
    // This signal carries no id, while inserting and quick release hand over the id that was just
    // saved.
    if (saveProgram() != -1)
        emit signalCreateSchedule();
}

void CProgramEditorMainWidget::onCreateProgramInsertingClicked()
{
    const int idProgram = saveProgram();
    if (idProgram != -1)
        emit signalCreateProgramInsert(idProgram);
}

void CProgramEditorMainWidget::onCreateProgramQuickReleaseClicked()
{
    const int idProgram = saveProgram();
    if (idProgram != -1)
        emit signalCreateProgramQuickRelease(idProgram);
}

void CProgramEditorMainWidget::showEvent(QShowEvent* pEvent)
{
    auto* pUsers = dataLibrary<Datacourt::CLocalUserManager>();
    if (pUsers->firstRegistration) {
        // Reset before the language is looked at, so the guide gets one chance: with a language
        // other than 0 or 1 it is not started, and later shows do not try again.
        pUsers->firstRegistration = false;
        const int iLanguage = dataLibrary<Frontledger::CClientConfigManager>()->GetClientLanguage();
        if (iLanguage == 0 || iLanguage == 1)
            m_pGuideTimer->start(kGuideDelayMs);
    }
    QWidget::showEvent(pEvent);
}

void CProgramEditorMainWidget::onOpenGuide()
{
    GreenHandGuide guide(Loomkit::GetIndependentWindow(this));
    guide.exec();
    // Takes one cursor off the application's stack of override cursors; when the stack is empty,
    // Qt does nothing.
    QGuiApplication::restoreOverrideCursor();
}

// Runs the load in three steps: reset the shared members, run the job under the busy overlay, then
// read the outcome. An error text means failure, and the page is then not applied.
void CProgramEditorMainWidget::onLoadPageTemplate(int idTemplate)
{
    m_iTemplateId = idTemplate;
    // Both are emptied for each load: an old error text would make a good load look failed, and
    // the page should not start with the windows of the template before.
    m_strTemplateError.clear();
    m_templatePage.WindowsList.clear();
    // Read before the job starts, so the job does not have to touch the area. Without an area the
    // width is 0.
    m_iTemplateProgramWidth = m_pProgramArea ? m_pProgramArea->program().Resolution.imageWidth : 0;
    runWithBusyOverlay(this, &CProgramEditorMainWidget::loadPageTemplateJob, this, busyAnimationPath(),
                       QCoreApplication::translate("Loomkit::CWaitWatcher", "Processing"));
    if (!m_strTemplateError.isEmpty()) {
        KEEL_LOG_ERROR("Program editor: page template %d not loaded: %s", idTemplate,
                       m_strTemplateError.toUtf8().constData());
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strTemplateError, this, false, false, false,
                                                                     false);
        return;
    }
    // Checked again, since the area may have gone while the job was running.
    if (m_pProgramArea)
        m_pProgramArea->applyPageTemplate(m_templatePage);
}

// Has no return value: it leaves the page in m_templatePage or a text in m_strTemplateError. The
// details from the error manager are fetched right after the failed call, before another call
// could replace them.
void CProgramEditorMainWidget::loadPageTemplateJob()
{
    auto* pTemplates = dataLibrary<Datacourt::MultiTemplateManager>();
    Datacourt::Template record;
    if (!pTemplates->getTemplateInfoByID(record, m_iTemplateId, kPageTemplateClass)) {
        m_strTemplateError = tr("FailedToGetProgramTemplate") + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        return;
    }
    // The resources are brought to the local machine before the record is converted into a page.
    pTemplates->loadTemplateResourceToLocal(record, kPageTemplateClass);
    Datacourt::MultiTemplateManager::pageTemplate2Page(record, m_templatePage, 0, m_iTemplateProgramWidth);
}

} // namespace Canvasmith
