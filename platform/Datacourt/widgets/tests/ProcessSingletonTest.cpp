// The process-wide objects of the data library are one object for the
// program and for every plug-in it loads: a module loaded at run time (as
// QPluginLoader loads one) finds the instances this program created.
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <Loomkit/CWaitWatcher.h>

#include <QLibrary>
#include <QString>

#include <gtest/gtest.h>

namespace {

using Probe = void* (*)();

TEST(ProcessSingletonTest, APluginLoadedAtRunTimeSeesTheProgramsInstances)
{
    struct Case
    {
        const char* szProbe;
        void* pProgram;
    };
    const Case aCases[] = {
        {"probePublicListener", Datacourt::CUplinqPublicListener::Instance()},
        {"probeErrorInfoMgr", Datacourt::CErrorInfoMgr::Instance()},
        {"probeUploadProcessPool", Datacourt::CGetUploadProcessThreadPool::Instance()},
        {"probeInformationMgr", Datacourt::CInformationMgr::Instance()},
        {"probeUpgradePool", Datacourt::TerminalUpgradeThreadPool::Instance()},
        {"probeWaitWatcher", Loomkit::CWaitWatcher::Instance()},
    };
    // Never unloaded: an instance the module made would outlive its code.
    QLibrary module(QStringLiteral(VLM_PROGRAM_FOLDER "libdatacourt_singleton_probe.so"));
    ASSERT_TRUE(module.load()) << qPrintable(module.errorString());
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szProbe);
        const auto probe = reinterpret_cast<Probe>(module.resolve(c.szProbe));
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe(), c.pProgram);
    }
}

} // namespace
