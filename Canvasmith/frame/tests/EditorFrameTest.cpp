// The editor frame against a store in its own program folder: new and
// stored programs, the title, the five header commands with the checks of
// Save before each, the exit question, the beginner guide's start after a
// first registration and the page-template load.
#include "EditorFrameFixture.h"

#include "area/CProgramArea.h"
#include "model/CPageDataContainer.h"
#include "page/CProgramEditCommons.h"
#include "page/CProgramPageScene.h"

#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/EditingProgramResourceManager.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QDialog>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;
using Program = Datacourt::ProgramModuleNameSpace::Program;

template<class T>
T* dataLibrary()
{
    return Keel::CSingleton<T>::Instance();
}

Program storedProgram(int id)
{
    Program program;
    // A failed lookup is reported with its id and the test goes on with the program as the lookup
    // left it.
    EXPECT_TRUE(dataLibrary<Datacourt::CProgramBasicInfoManager>()->getProgramInfoByID(program, id)) << id;
    return program;
}

// The escapes are the UTF-8 bytes of the full-width parentheses. The literal is split after the
// opening one because a hex escape takes in every hex digit that follows, so "\x88" and "1920" in
// one literal would be read as a single number.
const QString kLobbyTitle = QString::fromUtf8("Lobby\xEF\xBC\x88"
                                              "1920*1080-Normal\xEF\xBC\x89");

} // namespace

TEST_F(CProgramEditorFrameTest, ServesTheHostItsNameTitleAndItself)
{
    // The getters are called through the host's interface, while the signals are looked up in the
    // frame's own meta-object, where an unknown signature gives -1.
    ovixhub::IProgramEditorAbstractWidget* pWidget = m_pFrame.get();
    EXPECT_EQ(pWidget->name(), QStringLiteral("ProgramEditor"));
    EXPECT_EQ(pWidget->title(), QStringLiteral("Program Editor"));
    EXPECT_TRUE(pWidget->icon().isNull());
    EXPECT_EQ(pWidget->widget(), m_pFrame.get());
    // The host connects the four signals by these signatures.
    for (const char* pszSignal : {"signalExitButtonClicked()", "signalCreateSchedule()",
                                  "signalCreateProgramInsert(const int)", "signalCreateProgramQuickRelease(const int)"})
        EXPECT_GE(m_pFrame->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(pszSignal).constData()), 0)
            << pszSignal;
    // With no focus policy a click on a header button leaves the keyboard focus in the field being
    // edited, so the commands cannot count on a focus change to finish the typing.
    for (QAbstractButton* pButton : m_pFrame->findChild<QWidget*>("headerFrame")->findChildren<QAbstractButton*>())
        EXPECT_EQ(pButton->focusPolicy(), Qt::NoFocus) << qPrintable(pButton->objectName());
}

TEST_F(CProgramEditorFrameTest, ACancelledDialogChangesNothingAndAnAcceptedOneStartsTheProgram)
{
    answerProgramDialog(QString());
    EXPECT_FALSE(m_pFrame->newProgram());
    // This is the text the label holds before a program has been opened.
    EXPECT_EQ(titleText(), QStringLiteral("TextLabel"));
    EXPECT_EQ(m_pFrame->programArea()->pageCount(), 0);

    const int idMaterial = addPictureMaterial(QStringLiteral("kept.png"), 64, 64);
    // A record from before the new program shows that starting one empties the list: it is added
    // here and must be gone after the dialog is accepted.
    dataLibrary<Datacourt::EditingProgramResourceManager>()->addRecord(idMaterial);
    ASSERT_TRUE(createProgram(QStringLiteral("Lobby")));
    // One title comes from the cancelled dialog above and one from the accepted one.
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->dialogTitles().size(), 2);
    EXPECT_EQ(titleText(), kLobbyTitle);
    const Program& program = m_pFrame->programArea()->program();
    // The program has not been stored yet, so it carries id 0.
    EXPECT_EQ(program.id, 0);
    EXPECT_EQ(program.programName, "Lobby");
    EXPECT_EQ(program.Resolution.imageWidth, 1920);
    EXPECT_EQ(program.Resolution.imageHeight, 1080);
    EXPECT_EQ(m_pFrame->programArea()->pageCount(), 1);
    EXPECT_TRUE(dataLibrary<Datacourt::EditingProgramResourceManager>()->records().empty());

    // A later cancel keeps the program under edit.
    answerProgramDialog(QString());
    EXPECT_FALSE(m_pFrame->newProgram());
    EXPECT_EQ(titleText(), kLobbyTitle);
    EXPECT_EQ(m_pFrame->programArea()->program().programName, "Lobby");
}

TEST_F(CProgramEditorFrameTest, AStoredProgramOpensUnmodifiedAndAnUnknownIdKeepsThePreviousContent)
{
    // Height exceeds width here, which is why the material list must report no landscape templates
    // below.
    const int id = storeProgram("Hall", 1080, 1920, "1080*1920");
    ASSERT_TRUE(m_pFrame->openProgram(id));
    EXPECT_EQ(titleText(),
              QString::fromUtf8("Hall\xEF\xBC\x88"
                                "1080*1920-Normal\xEF\xBC\x89"));
    EXPECT_EQ(m_pFrame->programArea()->program().id, id);
    EXPECT_FALSE(m_pFrame->programArea()->isProgramModified());
    EXPECT_FALSE(m_pFrame->materialList()->isTemplateHorizon());

    // The failure is shown in a question box, whose answer has to be queued before the call. The
    // id asked for lies 100 above that of the one program this test stores.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    EXPECT_FALSE(m_pFrame->openProgram(id + 100));
    EXPECT_EQ(questions(), QStringList(QStringLiteral("Error\nFail to open file.")));
    EXPECT_EQ(titleText(),
              QString::fromUtf8("Hall\xEF\xBC\x88"
                                "1080*1920-Normal\xEF\xBC\x89"));
    EXPECT_EQ(m_pFrame->programArea()->program().id, id);
}

TEST_F(CProgramEditorFrameTest, ASquareProgramCountsAsLandscapeForTheMaterialList)
{
    // Landscape means a width of at least the height. The cases sit on that border: 1000x1000 and
    // 1081x1080 count as landscape, while 1080x1081 misses it by one pixel.
    const struct
    {
        int iWidth;
        int iHeight;
        bool bLandscape;
    } cases[] = {{1080, 1920, false}, {1000, 1000, true}, {1081, 1080, true}, {1080, 1081, false}};
    for (const auto& c : cases) {
        // The name is made from the size, so each case stores a program under a name of its own.
        const int id =
            storeProgram(std::to_string(c.iWidth) + "x" + std::to_string(c.iHeight), c.iWidth, c.iHeight, "selfDefine");
        ASSERT_TRUE(m_pFrame->openProgram(id));
        EXPECT_EQ(m_pFrame->materialList()->isTemplateHorizon(), c.bLandscape) << c.iWidth << "x" << c.iHeight;
    }
}

TEST_F(CProgramEditorFrameTest, WithoutTheProgramAreaNothingOpensAndTheButtonsDoNothing)
{
    const int id = storeProgram("Hall", 1920, 1080, "1920*1080");
    // The area is deleted behind the frame's back, so the frame has to notice its absence at each
    // entry point. The empty title list below shows that newProgram gives up before it opens a
    // dialog.
    delete m_pFrame->programArea();
    EXPECT_FALSE(m_pFrame->openProgram(id));
    EXPECT_FALSE(m_pFrame->newProgram());
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->dialogTitles().isEmpty());
    QSignalSpy exits(m_pFrame.get(), &CProgramEditorMainWidget::signalExitButtonClicked);
    for (const char* pszButton :
         {"editBtn", "exitBtn", "saveBtn", "insertProgramBtn", "createScheduleBtn", "quickReleaseBtn"})
        click(pszButton);
    EXPECT_EQ(exits.count(), 0);
    // The one id left is that of "Hall", so no button stored anything.
    EXPECT_EQ(storedIds().size(), 1u);
}

// Each command button: a bad page name stops it before anything is stored;
// a good one stores the program and emits the button's signal once.
TEST_F(CProgramEditorFrameTest, EveryCommandChecksThePageNameThenSavesAndSignalsTheStoredId)
{
    // The signals are kept as SIGNAL strings so that one table can hold signals with different
    // arguments; bCarriesId tells whether the first argument is the stored id.
    const struct
    {
        const char* pszButton;
        const char* pszSignal;
        bool bCarriesId;
    } buttons[] = {{"saveBtn", SIGNAL(signalExitButtonClicked()), false},
                   {"insertProgramBtn", SIGNAL(signalCreateProgramInsert(int)), true},
                   {"createScheduleBtn", SIGNAL(signalCreateSchedule()), false},
                   {"quickReleaseBtn", SIGNAL(signalCreateProgramQuickRelease(int)), true}};
    for (const auto& button : buttons) {
        ASSERT_TRUE(createProgram(QStringLiteral("Program %1").arg(QLatin1String(button.pszButton))));
        // For saveBtn both spies watch the same signal. That does no harm to the sum checked for
        // bad names, which must be 0, and after a good name each spy is checked by itself.
        QSignalSpy spy(m_pFrame.get(), button.pszSignal);
        QSignalSpy exits(m_pFrame.get(), &CProgramEditorMainWidget::signalExitButtonClicked);
        const std::vector<int> before = storedIds();
        // The refused names are an empty one, one of blanks alone, one with a leading blank, one
        // with a trailing blank and one with two blanks in a row.
        for (const char* pszName : {"", "   ", " Lead", "Trail ", "Two  blanks"}) {
            ASSERT_NE(typePageName(QString::fromLatin1(pszName)), nullptr);
            click(button.pszButton);
            EXPECT_EQ(storedIds(), before) << button.pszButton << " '" << pszName << "'";
            EXPECT_EQ(spy.count() + exits.count(), 0) << button.pszButton << " '" << pszName << "'";
        }
        typePageName(QStringLiteral("Main page"));
        // Whatever the refused names left in the seams is dropped, so the toast list can be
        // compared as a whole after the good name. Running without dialogs is then switched on
        // again, in the same order as in SetUp.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        click(button.pszButton);
        const std::vector<int> after = storedIds();
        // Programs from earlier passes stay in the store, so the count is compared with the one
        // taken in this pass.
        ASSERT_EQ(after.size(), before.size() + 1) << button.pszButton;
        EXPECT_EQ(toasts(), QStringList(QStringLiteral("Save program success."))) << button.pszButton;
        ASSERT_EQ(spy.count(), 1) << button.pszButton;
        if (button.bCarriesId) {
            // The last listed id is taken as that of the program just stored, which relies on the
            // store listing the newest program last.
            EXPECT_EQ(spy.at(0).at(0).toInt(), after.back()) << button.pszButton;
        }
        EXPECT_EQ(exits.count(), std::string(button.pszButton) == "saveBtn" ? 1 : 0) << "only Save leaves";
        EXPECT_EQ(storedProgram(after.back()).PageList.at(0).PageBasicInfo.pageName, "Main page");
    }
}

TEST_F(CProgramEditorFrameTest, AValueStillBeingTypedIsStoredByEveryCommand)
{
    for (const char* pszButton : {"saveBtn", "insertProgramBtn", "createScheduleBtn", "quickReleaseBtn"}) {
        ASSERT_TRUE(createProgram(QLatin1String(pszButton)));
        CProgramPageScene* pScene = m_pFrame->programArea()->getCurrentScene();
        pScene->createWindowOfType(QPointF(10, 10), ProgramWindowType::Picture);
        // The page holds one window, so index 0 selects it, and the position field has to be
        // visible before it can be typed into.
        m_pFrame->programArea()->getCurrentPageDataContainer()->setSelectedWindows({0});
        auto* pX = m_pFrame->findChild<QSpinBox*>(QStringLiteral("windowPositionXSpinBox"));
        ASSERT_TRUE(pX && pX->isVisible());
        // A widget reports focus only while its window is active, so the frame is activated before
        // the field is given focus.
        QApplication::setActiveWindow(m_pFrame.get());
        pX->setFocus();
        ASSERT_TRUE(pX->hasFocus());
        pX->selectAll();
        // No Return follows and the header button takes no focus, so the command itself has to see
        // that the typed value reaches the program before it is saved.
        QTest::keyClicks(pX, "300");
        click(pszButton);
        const std::vector<int> ids = storedIds();
        ASSERT_FALSE(ids.empty());
        const Program program = storedProgram(ids.back());
        // The size is asserted because the next check reads the first window.
        ASSERT_EQ(program.PageList.at(0).WindowsList.size(), 1u) << pszButton;
        // The store keeps uniform coordinates: 300 of 1920 pixels.
        EXPECT_EQ(program.PageList.at(0).WindowsList.at(0).Position.positionX, 300) << pszButton;
    }
}

TEST_F(CProgramEditorFrameTest, ExitAsksOnlyForChangesAndStaysOnARefusal)
{
    ASSERT_TRUE(createProgram());
    QSignalSpy exits(m_pFrame.get(), &CProgramEditorMainWidget::signalExitButtonClicked);
    // A new program counts as unchanged until something is done on it.
    click("exitBtn");
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(questions().isEmpty());

    // Adding a window is the change that makes the next exit ask.
    m_pFrame->programArea()->getCurrentScene()->createWindowOfType(QPointF(10, 10), ProgramWindowType::Picture);
    ASSERT_EQ(m_pFrame->programArea()->getCurrentPageDataContainer()->getWindowCount(), 1);
    const QString strQuestion = QStringLiteral("Notice\nThe program has been modified and not saved. Confirm to quit?");
    // iExits is the running total, not the count per answer: the exit above made it 1, answer 0
    // leaves it at 1, and answer 1 raises it to 2.
    const struct
    {
        int iAnswer;
        int iExits;
    } answers[] = {{0, 1}, {1, 2}};
    for (const auto& answer : answers) {
        // The seams are cleared in each pass so that the list holds just the question of this
        // click.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(answer.iAnswer);
        click("exitBtn");
        EXPECT_EQ(questions(), QStringList(strQuestion));
        EXPECT_EQ(exits.count(), answer.iExits) << answer.iAnswer;
    }
    // Leaving neither saves nor resets the area.
    EXPECT_TRUE(storedIds().empty());
    EXPECT_EQ(m_pFrame->programArea()->getCurrentPageDataContainer()->getWindowCount(), 1);
}

TEST_F(CProgramEditorFrameTest, TheSettingsDialogRenamesTheProgram)
{
    ASSERT_TRUE(createProgram());
    // The handler is queued before the click, because the edit button opens the dialog during that
    // click.
    answerProgramDialog(QStringLiteral("Foyer"));
    click("editBtn");
    EXPECT_EQ(titleText(),
              QString::fromUtf8("Foyer\xEF\xBC\x88"
                                "1920*1080-Normal\xEF\xBC\x89"));
    EXPECT_EQ(m_pFrame->programArea()->program().programName, "Foyer");
    EXPECT_TRUE(m_pFrame->programArea()->isProgramModified());

    // An empty name rejects the settings dialog, so the name from the first rename must stay.
    answerProgramDialog(QString());
    click("editBtn");
    EXPECT_EQ(m_pFrame->programArea()->program().programName, "Foyer");
}

TEST_F(CProgramEditorFrameTest, TheGuideStartsOnTheFirstShowingAfterAFirstRegistrationForLanguagesZeroAndOne)
{
    auto* pTimer = m_pFrame->findChild<QTimer*>(QStringLiteral("guideTimer"));
    ASSERT_NE(pTimer, nullptr);
    EXPECT_TRUE(pTimer->isSingleShot());
    auto* pConfig = dataLibrary<Frontledger::CClientConfigManager>();
    pConfig->LoadConfigXml(folder() + QStringLiteral("/Setup.xml"));
    auto* pUsers = dataLibrary<Datacourt::CLocalUserManager>();
    // The guide needs both the flag and language 0 or 1: language 6 with the flag set starts
    // nothing, and neither does language 0 or 1 without it.
    const struct
    {
        int iLanguage;
        bool bFirstRegistration;
        bool bGuide;
    } cases[] = {{0, true, true}, {1, true, true}, {6, true, false}, {0, false, false}, {1, false, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(
            pConfig->SaveConfigXml(Frontledger::CClientConfigManager::KeyLanguage, QString::number(c.iLanguage)));
        // A timer still running from an earlier showing would make the check below pass or fail
        // for the wrong reason.
        pTimer->stop();
        // Showing a visible widget again delivers no show event, so the frame is hidden first and
        // the flag is set before it is shown.
        m_pFrame->hide();
        pUsers->firstRegistration = c.bFirstRegistration;
        m_pFrame->show();
        EXPECT_EQ(pTimer->isActive(), c.bGuide) << c.iLanguage << " " << c.bFirstRegistration;
        // The flag goes even when the language gets no guide, so a later change of language does
        // not bring the guide up for this registration.
        EXPECT_FALSE(pUsers->firstRegistration) << "the flag is cleared in every case";
        if (c.bGuide) {
            EXPECT_EQ(pTimer->interval(), 500);
            // A second showing starts nothing.
            pTimer->stop();
            m_pFrame->hide();
            m_pFrame->show();
            EXPECT_FALSE(pTimer->isActive());
        }
    }
}

TEST_F(CProgramEditorFrameTest, TheGuideRunsModallyAndLeavesNoOverrideCursor)
{
    QString strShown;
    // The guide blocks the call below until it is closed, so the check is queued first and runs
    // inside the guide's own event loop. Its reject() is what lets the test continue.
    QTimer::singleShot(0, [&strShown] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal)
            return;
        strShown = QLatin1String(pModal->metaObject()->className());
        // An override cursor is set while the guide is open, so that the null check at the end
        // proves it is taken off when the guide closes.
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        qobject_cast<QDialog*>(pModal)->reject();
    });
    // Invoking the signal by name fires it at once, without starting the timer or waiting for its
    // interval.
    QMetaObject::invokeMethod(m_pFrame->findChild<QTimer*>(QStringLiteral("guideTimer")), "timeout");
    // An empty string here means that no modal window was up when the queued check ran.
    EXPECT_EQ(strShown, QStringLiteral("Canvasmith::GreenHandGuide"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CProgramEditorFrameTest, APageTemplateFillsTheCurrentPageAndAnUnknownOneShowsWhyAndChangesNothing)
{
    ASSERT_TRUE(createProgram());
    // The container is held from here on, so the counts below show that a template is loaded into
    // this same page object rather than into a new one.
    const auto pPage = m_pFrame->programArea()->getCurrentPageDataContainer();
    m_pFrame->programArea()->getCurrentScene()->createWindowOfType(QPointF(10, 10), ProgramWindowType::Picture);
    ASSERT_EQ(m_pFrame->programArea()->getCurrentPageDataContainer()->getWindowCount(), 1);

    // No template has been added in this test yet, so the load has to fail; the page keeps its one
    // window.
    emit CProgramEditCommons::Instance()->signalLoadTemplateStart(4711);
    EXPECT_EQ(pPage->getWindowCount(), 1);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().first().startsWith(QStringLiteral("FailedToGetProgramTemplate")))
        << qPrintable(toasts().first());
    // A toast longer than the bare key must have more text after it.
    EXPECT_GT(toasts().first().size(), QStringLiteral("FailedToGetProgramTemplate").size())
        << "with the store's reason";

    Datacourt::ProgramModuleNameSpace::Page templatePage = pPage->toPage();
    // The template is the current page with its window doubled, the copy getting an id and a layer
    // of its own. With two windows in the template and one on the page, a count of 2 after the
    // load means the content was replaced; appending would give 3.
    templatePage.WindowsList.push_back(templatePage.WindowsList.front());
    templatePage.WindowsList.back().id = 2;
    templatePage.WindowsList.back().layerNo = 2;
    int idTemplate = 0;
    ASSERT_TRUE(
        dataLibrary<Datacourt::MultiTemplateManager>()->addPageTemplate(templatePage, nullptr, "Two", 0, &idTemplate));
    emit CProgramEditCommons::Instance()->signalLoadTemplateStart(idTemplate);
    EXPECT_EQ(pPage->getWindowCount(), 2);
    // The toast counted here is the one from the failed load, so a successful load adds none.
    EXPECT_EQ(toasts().size(), 1);
}

} // namespace Canvasmith
