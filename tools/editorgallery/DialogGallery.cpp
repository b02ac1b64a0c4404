// Dialog gallery: the program editor's new-program dialog in both modes and
// its beginner guide in both languages, over a plain window the size of the
// screen, in the toolkit's style.
//   editor_dialog_gallery                        interactive: the new-program dialog
//   editor_dialog_gallery --screenshot <folder>  writes one picture of the
//                                                whole screen per state and exits
// Run it under Xvfb at the screen size wanted (e.g. 1920x1080, 1366x768).
#include "EditorGallerySetup.h"
#include "dialogs/CProgramConfigDlg.h"
#include "dialogs/GreenHandGuide.h"

#include <GalleryKit.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Canvasmith;

namespace {

// Takes the screen rather than the backdrop, because a dialog is a window of its own and would be
// absent from a picture of the backdrop. Returns false when the file cannot be written, for
// example when the folder does not exist.
bool grab(const QDir& folder, const QString& strName)
{
    gallerykit::settle(6);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(strName + QStringLiteral(".png")));
}

// Replaces the whole configuration file with a single item holding the language number and has the
// configuration manager load it. Call it before building the widget that is to appear in that
// language: the guide states pass 0 for English and 1 for the CN picture.
void setLanguage(const QTemporaryDir& folder, int nLanguage)
{
    const QString strPath = folder.filePath(QStringLiteral("Setup.xml"));
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("<Setup><ClientConfig><Item key=\"0\" value=\"%1\"/></ClientConfig></Setup>\n")
                       .arg(nLanguage)
                       .toUtf8());
    // Closing flushes the buffered text to disk; the manager reads the file by its path and could
    // otherwise find it empty.
    file.close();
    Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(strPath);
}

// The resolution name is independent of the numbers: "selfDefine" goes with a free size such as
// 800 by 600, while a listed name such as "3840*2160" must be given its own width and height.
ProgramConfigRecord storedProgram(const std::string& strResolution, int nWidth, int nHeight)
{
    ProgramConfigRecord record;
    record.id = 1;
    record.name = "Harbour lobby";
    record.type = "touch";
    record.resolution = strResolution;
    record.width = nWidth;
    record.height = nHeight;
    return record;
}

struct State
{
    QString strName;
    // Returns the widget it opened, still open, because main grabs the screen and then closes that
    // widget.
    std::function<QWidget*(QWidget* pBackdrop)> show;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const CEditorGallerySetup setup(app);
    // A reference into the setup object, which therefore has to outlive every state that rewrites
    // the language file.
    const QTemporaryDir& programFolder = setup.folder();
    Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->initManager();
    setLanguage(programFolder, 0);

    // The editor page stands behind the dialogs.
    QWidget backdrop;
    // The style rule selects this name only. A rule without it would pass down to the dialogs,
    // which are children of the backdrop, and recolour them.
    backdrop.setObjectName(QStringLiteral("backdrop"));
    backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background-color: #2B2D30; }"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    gallerykit::settle(6);

    // Opens with show() instead of exec(), so the caller gets the dialog back while it is open. It
    // lives on the heap and deletes itself on closing, so the pointer must not be used after
    // close().
    const auto dialog = [](int nMode, const ProgramConfigRecord& record, QWidget* pBackdrop) {
        auto* pDlg = new CProgramConfigDlg(nMode, record, pBackdrop);
        pDlg->setAttribute(Qt::WA_DeleteOnClose);
        pDlg->show();
        // Centred after show(), when the dialog has its size. On a 1920 x 1080 backdrop at the
        // origin the centre is (959, 539); a 600 x 400 dialog has its own at (299, 199) and goes
        // to (660, 340).
        pDlg->move(pBackdrop->geometry().center() - pDlg->rect().center());
        return pDlg;
    };
    const std::vector<State> states = {
        {"new_program",
         [&](QWidget* pBackdrop) {
             QWidget* pDlg = dialog(CProgramConfigDlg::NewProgram, ProgramConfigRecord(), pBackdrop);
             // Typed as key events, so the line edit reacts as it does to a user, with its editing
             // signals and any validator, which setText() would bypass.
             QTest::keyClicks(pDlg->findChild<QLineEdit*>(QStringLiteral("programNameLineEdit")),
                              QStringLiteral("Harbour lobby"));
             return pDlg;
         }},
        {"new_program_custom",
         [&](QWidget* pBackdrop) {
             QWidget* pDlg = dialog(CProgramConfigDlg::NewProgram, ProgramConfigRecord(), pBackdrop);
             // Chosen by position, the third entry, so this state depends on the order in which
             // the dialog fills its list.
             pDlg->findChild<QComboBox*>(QStringLiteral("canvasSizeComboBox"))->setCurrentIndex(2);
             return pDlg;
         }},
        {"new_program_empty_name",
         [&](QWidget* pBackdrop) {
             auto* pDlg = dialog(CProgramConfigDlg::NewProgram, ProgramConfigRecord(), pBackdrop);
             gallerykit::settle(6);
             // Confirms with no name entered. The dialog has to stay open after this click, since
             // its pointer is returned to be grabbed and closed.
             pDlg->GetConfirmBtn()->click();
             return pDlg;
         }},
        {"modify_program_custom",
         [&](QWidget* pBackdrop) {
             return dialog(CProgramConfigDlg::ModifyProgram, storedProgram("selfDefine", 800, 600), pBackdrop);
         }},
        {"modify_program_3840",
         [&](QWidget* pBackdrop) {
             return dialog(CProgramConfigDlg::ModifyProgram, storedProgram("3840*2160", 3840, 2160), pBackdrop);
         }},
        {"guide_en",
         [&](QWidget* pBackdrop) {
             // Set again although the run starts with 0, so that this state does not depend on
             // those before it.
             setLanguage(programFolder, 0);
             auto* pGuide = new GreenHandGuide(pBackdrop);
             pGuide->setAttribute(Qt::WA_DeleteOnClose);
             pGuide->show();
             return pGuide;
         }},
        {"guide_CN",
         [&](QWidget* pBackdrop) {
             setLanguage(programFolder, 1);
             auto* pGuide = new GreenHandGuide(pBackdrop);
             pGuide->setAttribute(Qt::WA_DeleteOnClose);
             pGuide->show();
             return pGuide;
         }},
    };

    const QStringList listArgs = app.arguments();
    const int nShot = listArgs.indexOf("--screenshot");
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(nShot + 1));
        for (const State& state : states) {
            QWidget* pShown = state.show(&backdrop);
            // The result is kept until the widget is closed and the loop has settled, so that one
            // state's window does not show up in the next picture.
            const bool bSaved = grab(folder, state.strName);
            pShown->close();
            gallerykit::settle(6);
            if (!bSaved)
                return 1;
        }
        return 0;
    }
    states.front().show(&backdrop);
    return app.exec();
}
