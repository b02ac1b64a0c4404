// The plug-in as the host sees it: its metadata and casts, init with and
// without "DevicesDB", and the page adapter.
#include "CAbstractManagerUI.h"
#include "CFleetdeck.h"
#include "DeviceManage/DeviceManageFrame.h"

#include <TestSupport.h>

#include <Datacourt/CDatacourt.h>
#include <Keel/CLog.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>
#include <ovixhub/PluginMetaData.h>

#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kPluginFile = QStringLiteral(VLM_PROGRAM_FOLDER "libFleetdeck.so");

// Points the process logger at a file of the test's own and reads it back.
class CLogFile
{
public:
    CLogFile()
    {
        QFile file(m_folder.filePath("log4cxx.properties"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("log4j.rootLogger=DEBUG, capture\n"
                   "log4j.appender.capture=org.apache.log4j.FileAppender\n"
                   "log4j.appender.capture.File=" +
                   m_folder.filePath("test.log").toUtf8() +
                   "\nlog4j.appender.capture.layout=org.apache.log4j.PatternLayout\n"
                   "log4j.appender.capture.layout.ConversionPattern=%p %m%n\n");
        file.close();
        m_bValid = Keel::CLog::InitLog(m_folder.filePath("log4cxx.properties").toStdString());
    }
    ~CLogFile() { Keel::CLog::UninitLog(); }
    bool isValid() const { return m_bValid; }
    QString text() const
    {
        QFile file(m_folder.filePath("test.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_folder;
    bool m_bValid = false;
};

class FleetdeckPluginTest : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        for (QPointer<QWidget>& page : m_pages)
            delete page.data(); // never placed by a host
        m_plugin.destroyManagerUI();
        ProgramFolderTest::TearDown();
    }
    // The page of an adapter, deleted at the end of the test.
    QWidget* keep(ovixhub::IAbstractManagerUI* pUI)
    {
        m_pages.append(pUI->widget());
        return pUI->widget();
    }

    Fleetdeck::CFleetdeck m_plugin;
    QList<QPointer<QWidget>> m_pages;
};

} // namespace

TEST(FleetdeckPluginModuleTest, MetadataNamesTheInterfaceWithoutLoading)
{
    QPluginLoader loader(kPluginFile);
    const QJsonObject meta = loader.metaData();
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("Fleetdeck"));
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), QStringLiteral("CFleetdeck"));
    EXPECT_EQ(
        meta.value(QStringLiteral("MetaData")).toObject().value(QLatin1String(ovixhub::kPluginInterfaceKey)).toString(),
        QStringLiteral(IClientManagerPluginAPI_iid));
}

TEST(FleetdeckPluginModuleTest, InstanceIsTheManagerPlugInAndStaysOneUntilDeleted)
{
    QPluginLoader loader(kPluginFile);
    QObject* pInstance = loader.instance();
    ASSERT_NE(pInstance, nullptr) << qPrintable(loader.errorString());
    auto* pPlugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(pInstance);
    ASSERT_NE(pPlugin, nullptr);
    EXPECT_EQ(pPlugin->pluginName(), "Fleetdeck");
    EXPECT_EQ(pPlugin->getManagerUI(), nullptr);
    EXPECT_EQ(pInstance->qt_metacast("Fleetdeck::CFleetdeck"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("IClientManagerPluginAPI"), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast(IClientManagerPluginAPI_iid), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast("QObject"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("Timeweave::CTimeweave"), nullptr);

    EXPECT_EQ(loader.instance(), pInstance);
    QPointer<QObject> guard(pInstance);
    delete pInstance;
    EXPECT_TRUE(guard.isNull());
    QObject* pNext = loader.instance();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(loader.instance(), pNext);
    delete pNext;
}

TEST_F(FleetdeckPluginTest, WithoutDevicesDBInitFailsWithAFatalLine)
{
    CLogFile log;
    ASSERT_TRUE(log.isValid());
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("DevicesDB")));
    EXPECT_FALSE(m_plugin.init());
    EXPECT_TRUE(log.text().contains(QStringLiteral("FATAL initDatabase error, msg: "))) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("DevicesDB"))) << qPrintable(log.text());
}

TEST_F(FleetdeckPluginTest, WithDevicesDBInitSucceeds)
{
    EXPECT_TRUE(m_plugin.init());
    EXPECT_TRUE(m_plugin.init());
}

TEST_F(FleetdeckPluginTest, KeptAndFurtherPagesAreIndependentAndOutliveTheirAdapters)
{
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    m_plugin.destroyManagerUI(); // nothing kept: nothing happens
    EXPECT_TRUE(m_plugin.deleteManagerUI(nullptr));

    ovixhub::IAbstractManagerUI* pKept = m_plugin.createManagerUI();
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);
    QPointer<QWidget> keptPage(keep(pKept));
    ovixhub::IAbstractManagerUI* pFirst = m_plugin.newManagerUI();
    ovixhub::IAbstractManagerUI* pSecond = m_plugin.newManagerUI();
    QPointer<QWidget> firstPage(keep(pFirst));
    keep(pSecond);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst->widget(), pSecond->widget());
    EXPECT_NE(pFirst->widget(), keptPage.data());
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);

    EXPECT_TRUE(m_plugin.deleteManagerUI(pFirst));
    EXPECT_FALSE(firstPage.isNull());
    EXPECT_TRUE(m_plugin.deleteManagerUI(pSecond));
    m_plugin.destroyManagerUI();
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    EXPECT_FALSE(keptPage.isNull());
}

TEST_F(FleetdeckPluginTest, AdapterAnswersThePageTabAndIgnoresCommands)
{
    ovixhub::IAbstractManagerUI* pUI = m_plugin.createManagerUI();
    ASSERT_NE(pUI, nullptr);
    QWidget* pPage = keep(pUI);
    EXPECT_NE(qobject_cast<Fleetdeck::DeviceManageFrame*>(pPage), nullptr);
    EXPECT_EQ(pUI->pageId(), 7);
    EXPECT_EQ(pUI->title(), QStringLiteral("Device Management"));
    EXPECT_FALSE(pUI->icon().isNull());
    EXPECT_EQ(pUI->icon().size(), QSize(32, 32));
    EXPECT_EQ(pUI->reservedValue(), 0u);
    EXPECT_TRUE(pUI->isClosable());
    EXPECT_FALSE(pPage->styleSheet().isEmpty());
    const QString sheet = pPage->styleSheet();
    for (int iType : {0, 1, 5, 99}) {
        EXPECT_EQ(pUI->handleCommand(iType, 3), 0) << iType;
        pUI->showDetail(iType);
        pUI->resetPage();
    }
    EXPECT_EQ(pUI->widget(), pPage);
    EXPECT_EQ(pPage->styleSheet(), sheet);
}
