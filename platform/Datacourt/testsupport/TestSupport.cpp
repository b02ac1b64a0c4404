/*
 * Gives the tests one application object, created on demand, and points each fixture test at its
 * own temporary program folder with new databases.
 */
#include "TestSupport.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>

#include <QApplication>

void ensureApplication()
{
    // QApplication keeps references to these, so they must outlive this call.
    static int s_argc = 1;
    static char s_name[] = "datacourt_tests";
    static char* s_argv[] = {s_name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(s_argc, s_argv);
}

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Datacourt::CDatacourt::setProgramFolder(m_dir.path());
    QString strError;
    ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(dbFolder(), nullptr, &strError)) << qPrintable(strError);
}

void ProgramFolderTest::TearDown()
{
    Datacourt::CDatacourt::setProgramFolder(QString());
}
