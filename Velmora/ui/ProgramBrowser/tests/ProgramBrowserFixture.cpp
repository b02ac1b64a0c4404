/*
 * Gives a test a program store in a temporary folder and puts the shared state back afterwards.
 * SetUp() creates the databases and makes dialogs answer without being shown; the test may then
 * seed the folder, start the store and add programs. TearDown() stops the store if it was started
 * and resets the seams and the folder. Store and seams are shared by the whole process, so what is
 * left behind would reach the next test.
 */
#include "ProgramBrowserFixture.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <WaitUntil.h>

void ProgramStoreTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Datacourt::CDatacourt::setProgramFolder(m_dir.path());
    QString strError;
    ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError))
        << qPrintable(strError);
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
}

void ProgramStoreTest::TearDown()
{
    // m_bStarted is set only after initManager() has succeeded, so a store that failed to start is
    // not stopped.
    if (m_bStarted)
        store()->unInitManager();
    QCoreApplication::processEvents();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    Datacourt::CDatacourt::setProgramFolder(QString());
}

Datacourt::CProgramBasicInfoManager* ProgramStoreTest::store()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

void ProgramStoreTest::seed(const QStringList& arguments)
{
    QProcess seeder;
    seeder.start(QStringLiteral(VLM_CONTENTSEED), QStringList{m_dir.path(), QStringLiteral("seed")} + arguments);
    // A failed start and a run of over 60 seconds both end here. ASSERT_TRUE returns from seed()
    // only; the calling test goes on.
    ASSERT_TRUE(seeder.waitForFinished(60000)) << qPrintable(seeder.errorString());
    ASSERT_EQ(0, seeder.exitCode()) << seeder.readAllStandardError().constData();
}

void ProgramStoreTest::seedMixed45()
{
    // Four resolutions against three dates repeat every 12 programs: Program 1 and Program 5 share
    // 1920*1080 but have the 2017 and 2018 dates.
    seed({QStringLiteral("45"), QStringLiteral("--resolution"), QStringLiteral("1920*1080"),
          QStringLiteral("--resolution"), QStringLiteral("1080*1920"), QStringLiteral("--resolution"),
          QStringLiteral("3840*2160"), QStringLiteral("--resolution"), QStringLiteral("2160*3840"),
          QStringLiteral("--date"), QStringLiteral("2017-06-01T10:00:00"), QStringLiteral("--date"),
          QStringLiteral("2018-01-01T00:00:00"), QStringLiteral("--date"), QStringLiteral("2019-03-15T12:30:00")});
}

void ProgramStoreTest::startStore()
{
    ASSERT_TRUE(store()->initManager());
    m_bStarted = true;
    QCoreApplication::processEvents(); // the start's reload notice
}

unsigned ProgramStoreTest::addProgram(const std::string& strName, const std::string& strResolution, int nWidth,
                                      int nHeight)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.programName = strName;
    program.Resolution = {strResolution, nWidth, nHeight};
    Datacourt::ProgramModuleNameSpace::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    program.PageList.push_back(page);
    // EXPECT is used because ASSERT cannot return from a function with a result. The id is read
    // after the save, which fills it in.
    EXPECT_TRUE(store()->saveProgram(program, QImage()));
    return program.id;
}

bool ProgramStoreTest::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, vlmtest::kHangBoundMs);
}
