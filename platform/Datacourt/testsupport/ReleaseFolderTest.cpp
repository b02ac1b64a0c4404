/*
 * Brings up the release side step by step on top of the content folder and takes it down again
 * after each test. The public listener starts before the port configuration is changed, because
 * its actual port is written there as the schedule port. storeLobbySchedule then saves a program
 * and a loop schedule that refers to it by id.
 */
#include "ReleaseFolderTest.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <gtest/gtest.h>

#include <QImage>

void ReleaseFolderTest::SetUp()
{
    ContentFolderTest::SetUp();
    ASSERT_TRUE(Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->initManager());
    // Drops a connection an earlier test may have left open, so that this test does not carry on
    // with it.
    Datacourt::CReleaseDbConn::Instance()->Close();
    ASSERT_TRUE(Keel::CMessageLoopForNotify::Instance()->Start());
    Datacourt::CErrorInfoMgr::CreateInstance();
    ASSERT_TRUE(m_host.start());
    m_pListener = Datacourt::CUplinqPublicListener::CreateInstance();
    // Port 0 lets the system choose; listenPort gives the real number below.
    ASSERT_TRUE(m_pListener->initListener("127.0.0.1", 0));
    Datacourt::CPortConfigManager* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    ASSERT_TRUE(pPorts->InitManager());
    // The current settings are read first, so that only the address and the schedule port change.
    Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
    config.ipAddress = "127.0.0.1";
    config.schedulePort = m_pListener->listenPort();
    ASSERT_TRUE(pPorts->modifyPortConfig(config));
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
}

void ReleaseFolderTest::TearDown()
{
    // The member would be destroyed only after TearDown, too late for terminals that must stop
    // before m_host does.
    m_terminals.clear();
    Datacourt::CUplinqPublicListener::DeleteInstance();
    m_pListener = nullptr;
    m_host.stop();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
    Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->unInitManager();
    Datacourt::CReleaseDbConn::Instance()->Close();
    ContentFolderTest::TearDown();
}

unsigned ReleaseFolderTest::storeLobbySchedule(const Datacourt::ProgramModuleNameSpace::Page& page)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.programName = "lobby";
    program.PageList.push_back(page);
    EXPECT_TRUE(Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->saveProgram(program, QImage()));
    // Read only after saveProgram, as no id is set here; the schedule below needs it.
    m_nProgram = program.id;
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    schedule.name = "lobby";
    schedule.scheduleType = Datacourt::ScheduleXML::kTypeLoop;
    schedule.loopPrograms.push_back(int(program.id));
    // Stays 0, and is returned so, if writeScheduleFile does not fill it in; the failed
    // expectation does not end the function.
    unsigned nId = 0;
    EXPECT_TRUE(Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->writeScheduleFile(schedule, &nId));
    return nId;
}
