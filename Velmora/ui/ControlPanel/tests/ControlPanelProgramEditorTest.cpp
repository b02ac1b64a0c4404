// The Control Panel with the real program editor plug-in (libCanvasmith.so,
// linked into the test program folder by its build), the real schedule
// editor and the stand-in release page, over the data library as the
// running program starts it. End to end: a program is created through the
// new-program dialog, a picture imported through the material list and
// dropped on the canvas, a text window drawn and text typed into it; Save
// stores it with its text and a thumbnail and goes home, where the browser
// lists it; Edit reopens it unmodified, Quick Release writes its
// one-program schedule and Create Schedule opens the schedule editor.
#include "ui/ControlPanel/ControlPanelFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/tests/plugins/TestJournal.h"
#include "ui/ProgramCards/CProgramThumbnailListDelegate.h"
#include "ui/VLMApplication/CInitLogicalObject.h"
#include "tests/TestProgramFolder.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CTestSeams.h>
#include <ovixhub/IAbstractAppUI.h>
#include <ovixhub/IAbstractWidget.h>
#include <ovixhub/IClientAppPluginAPI.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Velmora;

namespace {

CPluginManager* plugins()
{
    return Keel::CSingleton<CPluginManager>::Instance();
}

Datacourt::CProgramBasicInfoManager* programStore()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

// Item type code of every window item on a page canvas.
constexpr int kWindowItemType = 1;

class ControlPanelProgramEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(m_startup.startMainThreadSynch());
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
        VelmoraTest::JournalClear();
        plugins()->LoadManagerPlugins({"libTestDispatchly.so"});
        plugins()->LoadAppPlugins({"libCanvasmith.so", "libTimeweave.so"});
        m_pPanel = std::make_unique<ControlPanelFrame>();
        m_pPanel->resize(1600, 900);
        m_pPanel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPanel.get()));
    }
    void TearDown() override
    {
        m_pPanel.reset();
        plugins()->UnInit();
        m_startup.stopMainThreadSynch();
        VelmoraTest::stopManagersTheStartUpKeeps();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
        Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
        Loomkit::CTestSeams::Instance()->clear();
    }

    template<class T = QWidget>
    T* child(const char* szName) const
    {
        return m_pPanel->findChild<T*>(QLatin1String(szName));
    }
    int stackPage() const { return child<QStackedWidget>("stackedWidgetMainControl")->currentIndex(); }
    void click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
    static QWidget* editor()
    {
        ovixhub::IClientAppPluginAPI* pPlugin = plugins()->findAppPlugin("Canvasmith");
        return pPlugin ? pPlugin->getAppUI()->abstractWidget()->widget() : nullptr;
    }
    static QAbstractButton* editorButton(const char* szName)
    {
        return editor()->findChild<QAbstractButton*>(QLatin1String(szName));
    }
    // The canvas of the shown page.
    static QGraphicsView* pageView()
    {
        for (QGraphicsView* pView : editor()->findChildren<QGraphicsView*>())
            if (pView->isVisible() && pView->scene())
                return pView;
        return nullptr;
    }
    static int windowItems()
    {
        int count = 0;
        for (QGraphicsItem* pItem : pageView()->scene()->items())
            count += pItem->type() == kWindowItemType ? 1 : 0;
        return count;
    }
    static void answerNewProgramDialog(const QString& strName)
    {
        Loomkit::CTestSeams::Instance()->setNextDialogHandler([strName](QDialog* pDialog) {
            auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("programNameLineEdit"));
            auto* pBase = qobject_cast<Loomkit::CBaseDialogWithBottom*>(pDialog);
            ASSERT_TRUE(pEdit && pBase);
            QTest::keyClicks(pEdit, strName);
            QTest::mouseClick(pBase->GetConfirmBtn(), Qt::LeftButton);
        });
    }
    QListView* cardView() const { return child<QListView>("programThumbnailListView"); }
    void clickCardButton(int nRow, int nButton)
    {
        if (!cardView()->isVisible())
            click(child("displayModeBtn"));
        ASSERT_TRUE(cardView()->isVisible());
        auto* pDelegate = qobject_cast<CProgramThumbnailListDelegate*>(cardView()->itemDelegate());
        ASSERT_NE(pDelegate, nullptr);
        const QRect rect = cardView()->visualRect(cardView()->model()->index(nRow, 0));
        QTest::mouseClick(cardView()->viewport(), Qt::LeftButton, {},
                          rect.topLeft() + pDelegate->buttonRect(nButton).center());
    }

    QTemporaryDir m_dir;
    CInitLogicalObject m_startup;
    std::unique_ptr<ControlPanelFrame> m_pPanel;
};

} // namespace

TEST_F(ControlPanelProgramEditorTest, AProgramIsCreatedEditedSavedReopenedAndHandedOn)
{
    ASSERT_NE(editor(), nullptr) << "the real plug-in is loaded";

    // Create Program: the dialog, then the editor page.
    answerNewProgramDialog(QStringLiteral("Lobby"));
    click(child("toolButtonCreateProgram"));
    ASSERT_EQ(stackPage(), ControlPanelFrame::PageProgramEditor);
    EXPECT_TRUE(editor()->isVisible());
    QGraphicsView* pView = pageView();
    ASSERT_NE(pView, nullptr);

    // A picture imported through the material list and dropped on the canvas.
    const QString strPicture = m_dir.filePath(QStringLiteral("red.png"));
    QImage red(320, 180, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(strPicture));
    auto* pList = editor()->findChild<Datacourt::MultiMaterialWidget*>();
    ASSERT_NE(pList, nullptr);
    Loomkit::CTestSeams::Instance()->setNextFileName(strPicture);
    click(pList->importButton());
    QAbstractItemModel* pModel = pList->treeView()->model();
    const QModelIndex materials = pModel->index(0, 0);
    ASSERT_EQ(pModel->rowCount(materials), 1);
    std::unique_ptr<QMimeData> drag(pModel->mimeData({pModel->index(0, 0, materials)}));
    const QPoint dropPoint = pView->mapFromScene(QPointF(100, 100));
    QDragEnterEvent enter(dropPoint, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(dropPoint, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &drop);
    EXPECT_EQ(windowItems(), 1);

    // A text window drawn with its tool, and text typed into it on the
    // canvas (the new window edits with the keyboard focus).
    click(editorButton("textWindowBtn"));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->mapFromScene(QPointF(1500, 800)));
    EXPECT_EQ(windowItems(), 2);
    QApplication::setActiveWindow(m_pPanel.get());
    pView->setFocus();
    QTest::keyClicks(pView, QStringLiteral("Welcome"));

    // Save: stored with a thumbnail of the first page, home again, listed.
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    click(editorButton("saveBtn"));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().contains(QStringLiteral("Save program success.")));
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome);
    const auto programs = programStore()->getAllProgramBasicInfo();
    ASSERT_EQ(programs.size(), 1u);
    const unsigned idProgram = programs.front().lock()->id();
    EXPECT_EQ(child<QTableView>("programTableView")->model()->rowCount(), 1);
    EXPECT_EQ(cardView()->model()->rowCount(), 1);
    // The text window's play item holds the typed text.
    Datacourt::ProgramModuleNameSpace::Program stored;
    ASSERT_TRUE(programStore()->getProgramInfoByID(stored, int(idProgram)));
    ASSERT_EQ(stored.PageList.size(), 1u);
    QStringList texts;
    for (const auto& window : stored.PageList.front().WindowsList) {
        if (Datacourt::ProgramWindowType::winMaterialInfo2WindowType(window.WinMaterialInfo) !=
            Datacourt::ProgramWindowType::Document)
            continue;
        for (const auto& item : window.PlayItemList) {
            QString strText;
            EXPECT_TRUE(Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getDocumentTextByID(
                strText, item.materialNo));
            texts.append(strText);
        }
    }
    EXPECT_EQ(texts, QStringList(QStringLiteral("Welcome")));
    const QImage thumbnail(
        m_dir.filePath(QStringLiteral("ProgramResources/Screenshots/Program_%1.png").arg(idProgram)));
    ASSERT_FALSE(thumbnail.isNull());
    // The picture shows in the thumbnail.
    int redPixels = 0;
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            const QColor colour = thumbnail.pixelColor(x, y);
            redPixels += colour.red() > 200 && colour.green() < 80 && colour.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(redPixels, 100);

    // Edit: the same windows, unmodified (Exit asks nothing).
    clickCardButton(0, CProgramThumbnailListDelegate::ButtonEdit);
    ASSERT_EQ(stackPage(), ControlPanelFrame::PageProgramEditor);
    EXPECT_EQ(windowItems(), 2);
    Loomkit::CTestSeams::Instance()->clear();
    click(editorButton("exitBtn"));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome);

    // Quick Release: saved again, one-program schedule, release page.
    clickCardButton(0, CProgramThumbnailListDelegate::ButtonEdit);
    VelmoraTest::JournalClear();
    click(editorButton("quickReleaseBtn"));
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    ASSERT_TRUE(Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->readScheduleFile(1, schedule));
    EXPECT_EQ(schedule.scheduleType, "loop");
    EXPECT_EQ(schedule.loopPrograms, std::vector<int>{int(idProgram)});
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageRelease);
    bool bReleased = false;
    for (const std::string& entry : VelmoraTest::JournalEntries())
        bReleased |= entry == "Dispatchly.handleCommand 2 1";
    EXPECT_TRUE(bReleased);

    // Create Schedule: saved again, the schedule editor's page.
    QMetaObject::invokeMethod(editor(), "signalExitButtonClicked");
    clickCardButton(0, CProgramThumbnailListDelegate::ButtonEdit);
    click(editorButton("createScheduleBtn"));
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor);
    EXPECT_EQ(programStore()->getAllProgramBasicInfo().size(), 1u);
}
