// The Control Panel with the real schedule editor plug-in (libTimeweave.so,
// linked into the test program folder by its build) next to the stand-in
// release page: the editor is placed once, Exit goes home after one
// question, every visit starts from a reset page; without its database the
// plug-in is refused.
#include "ui/ControlPanel/ControlPanelFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/tests/TestLogCapture.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QFile>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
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

class ControlPanelScheduleEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(programStore()->initManager());
        Loomkit::CTestSeams::Instance()->clear();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        plugins()->UnInit();
        programStore()->unInitManager();
        Loomkit::CTestSeams::Instance()->clear();
    }
    void start()
    {
        plugins()->LoadManagerPlugins({"libTestDispatchly.so"});
        plugins()->LoadAppPlugins({"libTimeweave.so"});
        m_pPanel = std::make_unique<ControlPanelFrame>();
        m_pPanel->resize(1258, 638);
        m_pPanel->show();
    }
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        return m_pPanel->findChild<T*>(QLatin1String(szName));
    }
    int stackPage() const { return child<QStackedWidget>("stackedWidgetMainControl")->currentIndex(); }
    void click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
    QListView* programList() const { return child<QListView>("programResourceList"); }

    VelmoraTest::CTestLogCapture m_log;
    QTemporaryDir m_dir;
    std::unique_ptr<ControlPanelFrame> m_pPanel;
};

unsigned addProgram(const std::string& strName)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.programName = strName;
    program.Resolution = {"1920*1080", 1920, 1080};
    Datacourt::ProgramModuleNameSpace::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    program.PageList.push_back(page);
    EXPECT_TRUE(programStore()->saveProgram(program, QImage()));
    return program.id;
}

} // namespace

TEST_F(ControlPanelScheduleEditorTest, CreateSchedulePlacesTheRealEditorOnceAndExitGoesHomeAfterOneQuestion)
{
    addProgram("Morning");
    addProgram("Evening");
    start();
    QCoreApplication::processEvents();
    auto* pCreate = child("toolButtonCreateSchedule");
    QWidget* pPage = nullptr;
    for (int nVisit = 0; nVisit < 3; ++nVisit) {
        click(pCreate);
        ASSERT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor) << nVisit;
        QLayout* pLayout = child("createScheduleWidget")->layout();
        ASSERT_NE(pLayout, nullptr);
        ASSERT_EQ(pLayout->count(), 1);
        QWidget* pPlaced = pLayout->itemAt(0)->widget();
        EXPECT_EQ(pPlaced->objectName(), QStringLiteral("ScheduleEditorFrame"));
        if (pPage) {
            EXPECT_EQ(pPlaced, pPage);
        }
        pPage = pPlaced;
        EXPECT_TRUE(pPage->isVisible());
        ASSERT_NE(programList(), nullptr);
        EXPECT_EQ(programList()->model()->rowCount(), 2);
        // Every visit starts without a selection.
        EXPECT_TRUE(programList()->selectionModel()->selectedIndexes().isEmpty()) << nVisit;
        const QRect row = programList()->visualRect(programList()->model()->index(1, 0));
        QTest::mouseClick(programList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        ASSERT_EQ(programList()->selectionModel()->selectedIndexes().size(), 1);

        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        click(pPage->findChild<QPushButton*>(QStringLiteral("pushButtonExit")));
        EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome) << nVisit;
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), nVisit + 1);
    }
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());
}

TEST_F(ControlPanelScheduleEditorTest, WithoutItsDatabaseThePlugInIsRefusedAndTheButtonSaysSo)
{
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("ScheduleEditorDB")));
    start();
    EXPECT_EQ(plugins()->findAppPlugin("Timeweave"), nullptr);
    const QString log = m_log.text();
    const int nCheck =
        log.indexOf(QStringLiteral("FATAL Timeweave: database check failed: database \"ScheduleEditorDB\" not found"));
    const int nUnload = log.indexOf(QStringLiteral("FATAL Failed to initialize plugin, libTimeweave.so"));
    EXPECT_GE(nCheck, 0) << qPrintable(log);
    EXPECT_GT(nUnload, nCheck) << qPrintable(log);

    click(child("toolButtonCreateSchedule"));
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("The schedule editor is not installed.")});
}
