// The plug-in as the host sees it: its metadata and casts, init with and
// without "DevicesDB", and the page adapter.
#include "plugin/CFleetdeck.h"
#include "ui/DeviceManage/DeviceManageFrame.h"

#include <CLogCapture.h>
#include <PluginChecks.h>
#include <TestSupport.h>

#include <Datacourt/CDatacourt.h>
#include <Lanprobe/LanprobeSettings.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The macro and the file name are joined as adjacent literals, so the macro has to end with a path
// separator.
const QString kPluginFile = QStringLiteral(VLM_PROGRAM_FOLDER "libFleetdeck.so");

// Gives each test a fresh plug-in object and undoes what the test leaves behind. The discovery
// settings are copied while the fixture is constructed, before a test body can call init, so
// TearDown can put the earlier values back.
class FleetdeckPluginTest : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        // Adapters do not own their pages, so the fixture deletes them. QPointer turns null when a
        // page has already gone, and deleting null does nothing, so a page is never deleted twice.
        for (QPointer<QWidget>& page : m_pages)
            delete page.data(); // never placed by a host
        m_plugin.destroyManagerUI();
        // The settings outlive the plug-in object; without this the next test would start with the
        // file name that init set here.
        Lanprobe::setSettings(m_lanprobeSettings);
        ProgramFolderTest::TearDown();
    }
    // The page of an adapter, deleted at the end of the test.
    QWidget* keep(ovixhub::IAbstractManagerUI* pUI)
    {
        // Has to be called while the adapter is alive, since the page is reached through it.
        m_pages.append(pUI->widget());
        return pUI->widget();
    }

    Fleetdeck::CFleetdeck m_plugin;
    QList<QPointer<QWidget>> m_pages;
    const Lanprobe::SSettings m_lanprobeSettings = Lanprobe::settings(); // init gives the library its file
};

} // namespace

TEST(FleetdeckPluginModuleTest, MetadataNamesTheInterfaceWithoutLoading)
{
    expectPluginMetadata(kPluginFile, QStringLiteral("Fleetdeck"), QStringLiteral("CFleetdeck"),
                         QStringLiteral(IClientManagerPluginAPI_iid));
}

TEST(FleetdeckPluginModuleTest, InstanceIsTheManagerPlugInAndStaysOneUntilDeleted)
{
    expectManagerPluginInstance(kPluginFile, "Fleetdeck", "Fleetdeck::CFleetdeck", "Timeweave::CTimeweave");
}

TEST_F(FleetdeckPluginTest, WithoutDevicesDBInitFailsWithAFatalLine)
{
    // The capture has to exist before init runs, or the fatal line would be written unseen.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    // Removal fails when the file is not there, so this also proves that the fixture supplied the
    // database and that its absence is what makes init fail.
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("DevicesDB")));
    EXPECT_FALSE(m_plugin.init());
    EXPECT_TRUE(log.text().contains(QStringLiteral("FATAL initDatabase error, msg: "))) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("DevicesDB"))) << qPrintable(log.text());
}

TEST_F(FleetdeckPluginTest, WithDevicesDBInitSucceeds)
{
    EXPECT_TRUE(m_plugin.init());
    // A repeated init must succeed as well: installing the translations and setting the file name
    // again may not upset it.
    EXPECT_TRUE(m_plugin.init());
    // The discovery library keeps its known terminals in the program folder's data.
    EXPECT_EQ((Datacourt::CDatacourt::databaseFolder() + QStringLiteral("LanprobeKnownTerminals.txt")).toStdString(),
              Lanprobe::settings().strKnownFile);
}

// Follows one kept adapter and two further ones through their lives: making or deleting further
// ones must not change what getManagerUI answers, and each page must still exist after its adapter
// is deleted.
TEST_F(FleetdeckPluginTest, KeptAndFurtherPagesAreIndependentAndOutliveTheirAdapters)
{
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    m_plugin.destroyManagerUI(); // nothing kept: nothing happens
    EXPECT_TRUE(m_plugin.deleteManagerUI(nullptr));

    ovixhub::IAbstractManagerUI* pKept = m_plugin.createManagerUI();
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);
    // A QPointer of the test's own shows later whether the page survived, without touching memory
    // that may have been freed.
    QPointer<QWidget> keptPage(keep(pKept));
    ovixhub::IAbstractManagerUI* pFirst = m_plugin.newManagerUI();
    ovixhub::IAbstractManagerUI* pSecond = m_plugin.newManagerUI();
    QPointer<QWidget> firstPage(keep(pFirst));
    keep(pSecond);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst->widget(), pSecond->widget());
    EXPECT_NE(pFirst->widget(), keptPage.data());
    // newManagerUI has run twice by now and must not have replaced the kept adapter.
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);

    EXPECT_TRUE(m_plugin.deleteManagerUI(pFirst));
    EXPECT_FALSE(firstPage.isNull());
    EXPECT_TRUE(m_plugin.deleteManagerUI(pSecond));
    // Frees the kept adapter only; its page is checked below and deleted in TearDown.
    m_plugin.destroyManagerUI();
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    EXPECT_FALSE(keptPage.isNull());
}

TEST_F(FleetdeckPluginTest, AnAdapterWhosePageTheHostDeletedAnswersEmpty)
{
    ovixhub::IAbstractManagerUI* pUI = m_plugin.newManagerUI();
    ASSERT_NE(pUI, nullptr);
    // This page is not passed to keep, because the test deletes it itself while the adapter lives
    // on.
    delete pUI->widget(); // as the host's widget tree does when it ends
    EXPECT_EQ(pUI->widget(), nullptr);
    EXPECT_EQ(pUI->pageId(), 0);
    EXPECT_TRUE(pUI->title().isEmpty());
    EXPECT_TRUE(pUI->icon().isNull());
    // Passes by returning normally: with the page gone there is nothing to activate.
    pUI->resetPage();
    EXPECT_EQ(pUI->handleCommand(1, 3), 0);
    EXPECT_TRUE(m_plugin.deleteManagerUI(pUI));
}

TEST_F(FleetdeckPluginTest, AdapterAnswersThePageTabAndIgnoresCommands)
{
    ovixhub::IAbstractManagerUI* pUI = m_plugin.createManagerUI();
    ASSERT_NE(pUI, nullptr);
    QWidget* pPage = keep(pUI);
    // The cast proves that the adapter hands out the device page itself and not a wrapper widget
    // around it.
    EXPECT_NE(qobject_cast<Fleetdeck::DeviceManageFrame*>(pPage), nullptr);
    EXPECT_EQ(pUI->pageId(), 7);
    EXPECT_EQ(pUI->title(), QStringLiteral("Device Management"));
    EXPECT_FALSE(pUI->icon().isNull());
    EXPECT_EQ(pUI->icon().size(), QSize(32, 32));
    EXPECT_EQ(pUI->reservedValue(), 0u);
    EXPECT_TRUE(pUI->isClosable());
    EXPECT_FALSE(pPage->styleSheet().isEmpty());
    // Remembered so that the end of the test can show that the calls in the loop neither replaced
    // the page nor changed its style.
    const QString sheet = pPage->styleSheet();
    // Samples small and large command types, with 0 as the lower edge; each has to be answered
    // with 0.
    for (int iType : {0, 1, 5, 99}) {
        EXPECT_EQ(pUI->handleCommand(iType, 3), 0) << iType;
        pUI->showDetail(iType);
        pUI->resetPage();
    }
    EXPECT_EQ(pUI->widget(), pPage);
    EXPECT_EQ(pPage->styleSheet(), sheet);
}
