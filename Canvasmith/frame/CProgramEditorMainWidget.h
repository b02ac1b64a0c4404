// The program editor as the host sees it: the page widget that the Control
// Panel embeds. A header with the program's title, the settings button and
// the commands Exit, Save, Program Inserting, Create Schedule and Quick
// Release; the data library's material list on the left and the program
// area on the right.
//
// The host starts a program through newProgram (the new-program dialog) or
// openProgram (a stored program) and shows the page when either answers
// true; the four signals below tell it where to go next. Their names and
// argument types are part of the plug-in protocol: the host connects them by
// signature.
//
// Owns the form, the program area and the material list (children, watched
// by guards: every operation first checks that they still exist), the guide
// timer and the page record of the page-template load. Created without
// parent by the app-UI object; once placed it belongs to the host's widget
// tree. Everything runs on the GUI thread except loadPageTemplateJob, which
// runs on Qt's pool behind the modal busy overlay and touches only the
// template id, page, program width and error (read by the GUI thread after
// the job has finished).
#pragma once
#include <Datacourt/ProgramRecords.h>
#include <ovixhub/IProgramEditorAbstractWidget.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;

namespace Datacourt {
class MultiMaterialWidget;
}

namespace Canvasmith {

class CProgramArea;
class CProgramEditorMainWidgetForm;
struct ProgramConfigRecord;

class CProgramEditorMainWidget : public QWidget, public ovixhub::IProgramEditorAbstractWidget
{
    Q_OBJECT
public:
    explicit CProgramEditorMainWidget(QWidget* pParent = nullptr);
    ~CProgramEditorMainWidget() override;

    // --- ovixhub::IAbstractWidget -----------------------------------------
    // "ProgramEditor", "Program Editor", a null picture and the frame itself.
    QString name() override;
    QString title() override;
    QPixmap icon() override;
    QWidget* widget() override;
    void refresh() override;

    // --- ovixhub::IProgramEditorAbstractWidget ----------------------------
    // Runs the new-program dialog; true when it was accepted and the new,
    // empty program is loaded.
    bool newProgram() override;
    // Loads the stored program; false (after an error box) when it cannot be
    // read or when the program area is gone.
    bool openProgram(int id) override;

    // The children, or null once destroyed.
    CProgramArea* programArea() const;
    Datacourt::MultiMaterialWidget* materialList() const;

signals:
    // The operator leaves the editor: after a successful Save, or by Exit.
    void signalExitButtonClicked();
    // "Create Schedule" after a successful save.
    void signalCreateSchedule();
    // "Program Inserting" after a successful save, with the stored id.
    void signalCreateProgramInsert(int idProgram);
    // "Quick Release" after a successful save, with the stored id.
    void signalCreateProgramQuickRelease(int idProgram);

public slots:
    void onEditBtnClicked();
    void onExitBtnClicked();
    void onSaveBtnClicked();
    void onCreateScheduleBtnClicked();
    void onCreateProgramInsertingClicked();
    void onCreateProgramQuickReleaseClicked();
    // Runs the beginner guide modally (the guide timer's timeout).
    void onOpenGuide();
    // Loads a dropped page template into the current page behind the busy
    // overlay; a template that cannot be read leaves the page unchanged and
    // shows why in a toast.
    void onLoadPageTemplate(int idTemplate);

protected:
    // Starts the guide timer once after a first registration.
    void showEvent(QShowEvent* pEvent) override;

private:
    void updateProgramTitle(const std::string& strName, const std::string& strType, const std::string& strResolution);
    // The name, type and resolution the configuration dialog gave, into the
    // program and the title.
    void takeConfig(const ProgramConfigRecord& record, Datacourt::ProgramModuleNameSpace::Program& program);
    void showProgramInMaterialList(int iWidth, int iHeight);
    // The checks of Save before the program area stores the program: the
    // page name is valid and a window value still being typed is committed.
    bool prepareSave();
    // prepareSave and the save; the stored id or -1.
    int saveProgram();
    // On the pool thread: reads the template into m_templatePage.
    void loadPageTemplateJob();

    QTimer* m_pGuideTimer = nullptr;
    std::unique_ptr<CProgramEditorMainWidgetForm> m_pForm;
    QPointer<CProgramArea> m_pProgramArea;
    QPointer<Datacourt::MultiMaterialWidget> m_pMaterialList;
    int m_iTemplateId = -1;
    int m_iTemplateProgramWidth = 0;
    QString m_strTemplateError;
    Datacourt::ProgramModuleNameSpace::Page m_templatePage;
};

} // namespace Canvasmith
