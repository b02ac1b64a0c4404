// The plug-in as the host sees it: its metadata, its instance and casts,
// and init with and without the schedule editor's database.
#include "model/CScheduleEditorConfig.h"
#include "plugin/CTimeweave.h"

#include "TestSupport.h"

#include <PluginChecks.h>

#include <Datacourt/CDatacourt.h>
#include <ovixhub/IAbstractAppUI.h>
#include <ovixhub/IAbstractWidget.h>
#include <ovixhub/IClientAppPluginAPI.h>

#include <QFile>
#include <QPluginLoader>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Loads the built plug-in library through QPluginLoader to check its metadata, casts and single
// instance, then uses the plug-in class directly to check init and the app UI. The fixture gives
// each init test a plug-in object of its own, but the configuration behind them is one object for
// the process, so what one test loads the next one sees. The last test reads the English
// translation file on its own.
const QString kPluginFile = QStringLiteral(VLM_PROGRAM_FOLDER "libTimeweave.so");

} // namespace

TEST(TimeweavePluginTest, MetadataNamesTheInterfaceWithoutLoading)
{
    expectPluginMetadata(kPluginFile, QStringLiteral("Timeweave"), QStringLiteral("CTimeweave"),
                         QStringLiteral(IClientAppPluginAPI_iid));
}

TEST(TimeweavePluginTest, InstanceIsTheApplicationPlugInAndStaysOneUntilDeleted)
{
    QPluginLoader loader(kPluginFile);
    QObject* pInstance = loader.instance();
    ASSERT_NE(pInstance, nullptr) << qPrintable(loader.errorString());
    auto* pPlugin = qobject_cast<ovixhub::IClientAppPluginAPI*>(pInstance);
    ASSERT_NE(pPlugin, nullptr);
    EXPECT_EQ(pPlugin->pluginName(), "Timeweave");
    EXPECT_EQ(pPlugin->getAppUI(), nullptr);
    // Names are matched as text here. The class name and "QObject" give the object's own address,
    // and both interface names give that of the interface base, which may differ with multiple
    // inheritance, hence the comparison as void pointers.
    EXPECT_EQ(pInstance->qt_metacast("Timeweave::CTimeweave"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("IClientAppPluginAPI"), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast(IClientAppPluginAPI_iid), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast("QObject"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("Canvasmith::CCanvasmith"), nullptr);

    // Deleted before the unload because the destructor's code lives in the library. Both pInstance
    // and pPlugin dangle from here on.
    delete pInstance;
    EXPECT_TRUE(loader.unload()) << qPrintable(loader.errorString());
    expectOneInstanceUntilDeleted(kPluginFile);
}

namespace {

class TimeweaveInitTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The application comes first because a QWidget cannot exist without one. m_plugin is a
        // member, so it is already constructed before this runs.
        ensureApplication();
        ProgramFolderTest::SetUp();
    }
    void TearDown() override
    {
        // The page must go before destroyAppUI: afterwards getAppUI answers null and the page
        // could no longer be reached through it.
        if (auto* pUI = m_plugin.getAppUI()) {
            if (ovixhub::IAbstractWidget* pWidget = pUI->abstractWidget())
                delete pWidget->widget(); // never placed by a host
        }
        m_plugin.destroyAppUI();
        ProgramFolderTest::TearDown();
    }
    static Timeweave::CScheduleEditorConfig& config() { return Timeweave::CScheduleEditorConfig::instance(); }

    Timeweave::CTimeweave m_plugin;
};

} // namespace

TEST_F(TimeweaveInitTest, WithoutItsDatabaseInitFailsBeforeReadingTheConfiguration)
{
    // Asserted because init would succeed with the file still there; remove also fails when there
    // was no file to begin with.
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("ScheduleEditorDB")));
    EXPECT_FALSE(m_plugin.initDataBase());
    EXPECT_FALSE(m_plugin.init());
    // Holds only while nothing in the process has loaded the configuration, so this test has to
    // run before those that init with the database.
    EXPECT_FALSE(config().isLoaded());
    EXPECT_EQ(m_plugin.getAppUI(), nullptr);
}

TEST_F(TimeweaveInitTest, WithItsDatabaseInitReadsTheConfigurationOncePerProcess)
{
    EXPECT_TRUE(m_plugin.init());
    EXPECT_TRUE(config().isLoaded());
    // The program folder of the tests has no Timeweave.xml: the switch is
    // kept in memory only, and a second read would turn it off again.
    config().setNeedRotationPageInfo(true);
    EXPECT_TRUE(m_plugin.init());
    // A second plug-in object shows that the single read belongs to the process and not to one
    // object.
    Timeweave::CTimeweave other;
    EXPECT_TRUE(other.init());
    EXPECT_TRUE(config().needRotationPageInfo());
}

TEST_F(TimeweaveInitTest, CreateAppUIKeepsOneObjectUntilDestroyAppUI)
{
    ASSERT_TRUE(m_plugin.init());
    ovixhub::IAbstractAppUI* pUI = m_plugin.createAppUI();
    ASSERT_NE(pUI, nullptr);
    EXPECT_EQ(m_plugin.getAppUI(), pUI);
    ovixhub::IAbstractWidget* pWidget = pUI->abstractWidget();
    ASSERT_NE(pWidget, nullptr);
    EXPECT_EQ(pWidget->name(), QStringLiteral("ScheduleEditor"));
    // A QPointer turns null when its widget is deleted, so it can tell after destroyAppUI whether
    // the page survived.
    QPointer<QWidget> page(pWidget->widget());

    // The page is the host's once placed; the app-UI object never deletes it.
    m_plugin.destroyAppUI();
    EXPECT_EQ(m_plugin.getAppUI(), nullptr);
    EXPECT_FALSE(page.isNull());
    // TearDown finds no app UI any more, so the page is deleted here.
    delete page.data();
}

TEST(TimeweaveTranslationTest, TheEnglishFileCarriesThePlayTimeSettingsAndCalendarTexts)
{
    ensureApplication();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Timeweave/Translations/Timeweave_en.qm")));
    const std::pair<const char*, const char*> texts[] = {
        {"Timeweave::CScheduleTimeFrame", "Maximum configurable %1 day."},
        {"Timeweave::CScheduleTimeFrame", "collocation method"},
        {"Timeweave::CScheduleTimeScene", "The maximum number of programs that can be scheduled per day is %1."},
        {"Timeweave::CScheduleTimeItem", "Time cannot overlap."},
        {"Timeweave::CScheduleTimeGraphicsView", "The editable days range from [%1 - %2] days."},
    };
    // QTranslator::translate gives an empty string for an entry the file lacks, whereas tr() would
    // fall back to the source text and hide the gap.
    for (const auto& text : texts)
        EXPECT_EQ(translator.translate(text.first, text.second), QLatin1String(text.second)) << text.second;
}
