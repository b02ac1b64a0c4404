#include "controller/Client/CPublicClientController.h"
#include "controller/Plugin/CPluginManager.h"
#include "plugins/TestJournal.h"
#include <CLogCapture.h>

#include <Loomkit/LoomkitPath.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QFile>
#include <QTemporaryDir>
#include <QPluginLoader>
#include <gtest/gtest.h>

#include <iterator>

using namespace Velmora;
using Journal = std::vector<std::string>;

namespace {

// The stand-in plug-ins lie in the program folder (the test binary's); each
// test gives the manager a plug-in list of its own, since test processes
// run in parallel.
class PluginManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(m_listFolder.isValid());
        // The file does not exist yet; a test that wants plug-ins writes it before InitOnce.
        CPluginManager::setPluginListPath(pluginXmlPath());
        // Tests compare the whole journal, so entries from an earlier test in the same process
        // would break them.
        VelmoraTest::JournalClear();
        m_pManager = Keel::CSingleton<CPluginManager>::Instance();
    }
    void TearDown() override
    {
        // Stops whatever the test left running, so the next one starts with no plug-ins. After a
        // test that stopped them itself this does nothing.
        m_pManager->UnInitOnce();
        // The temporary folder goes away with the fixture, so its path must not stay set.
        CPluginManager::setPluginListPath(QString());
        // Drops the edition a test may have set; otherwise the next test would read another list.
        CPublicClientController::DeleteInstance();
    }
    QString pluginXmlPath() const { return m_listFolder.filePath(QStringLiteral("Plugin.xml")); }
    // Adds the root element, so callers pass only the list elements.
    void writePluginXml(const QByteArray& lists)
    {
        QFile file(pluginXmlPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file object flushes and closes on return, so the text is on disk when InitOnce reads
        // it.
        file.write("<?xml version=\"1.0\"?>\n<Plugins>\n" + lists + "</Plugins>\n");
    }
    static bool isLoaded(const char* file)
    {
        // Qt shares one record per library file, so a fresh loader on the same path sees whether
        // the library is loaded in this process, and asking does not load it.
        return QPluginLoader(Loomkit::GetTargetPathFile(QString::fromLatin1(file))).isLoaded();
    }
    // Names come in the order the manager returns its plug-ins, and the tests compare that order
    // too.
    std::vector<std::string> managerNames() const
    {
        std::vector<ovixhub::IClientManagerPluginAPI*> plugins;
        m_pManager->getManagerPlugins(plugins);
        std::vector<std::string> names;
        for (auto* plugin : plugins)
            names.push_back(plugin->pluginName());
        return names;
    }

    // Created with the fixture, before SetUp runs, so its text covers all that the test does.
    KeelTest::CLogCapture m_log;
    QTemporaryDir m_listFolder;
    CPluginManager* m_pManager = nullptr;
};

// An application stands first and the kinds are mixed, so loading in plain document order would
// give another journal than the expected one. One plug-in of each kind refuses its init, and the
// failing manager sits between good ones to show that loading goes on after it.
const QByteArray kLiteList = "<LitePluginList>\n"
                             "  <Plugin id=\"1\" type=\"application\">libTestCanvasmith.so</Plugin>\n"
                             "  <Plugin id=\"2\" type=\"manager\">libTestFleetdeck.so</Plugin>\n"
                             "  <Plugin id=\"3\" type=\"manager\">libTestFailingManager.so</Plugin>\n"
                             "  <Plugin id=\"4\" type=\"application\">libTestTimeweave.so</Plugin>\n"
                             "  <Plugin id=\"5\" type=\"manager\">libTestDispatchly.so</Plugin>\n"
                             "  <Plugin id=\"6\" type=\"manager\">libTestTapsuite.so</Plugin>\n"
                             "  <Plugin id=\"7\" type=\"application\">libTestFailingApp.so</Plugin>\n"
                             "</LitePluginList>\n";

} // namespace

// Managers load in document order, then applications in theirs: entries 2, 3, 5, 6, then 1, 4, 7.
// Each plug-in gets its user interface right after its own init and before the next plug-in
// starts. After a failed init there is no create call.
TEST_F(PluginManagerTest, LoadsManagersBeforeApplicationsAndSkipsFailures)
{
    writePluginXml(kLiteList);
    m_pManager->InitOnce();

    const Journal expected = {
        "Fleetdeck.init",
        "Fleetdeck.createManagerUI",
        "FailingManager.init",
        "Dispatchly.init",
        "Dispatchly.createManagerUI",
        "Tapsuite.init",
        "Tapsuite.createManagerUI",
        "Canvasmith.init",
        "Canvasmith.createAppUI",
        "Timeweave.init",
        "Timeweave.createAppUI",
        "FailingApp.init",
    };
    EXPECT_EQ(VelmoraTest::JournalEntries(), expected);
    EXPECT_EQ(managerNames(), (std::vector<std::string>{"Fleetdeck", "Dispatchly", "Tapsuite"}));

    // A plug-in whose init failed is unloaded; the others stay loaded.
    EXPECT_FALSE(isLoaded("libTestFailingManager.so"));
    EXPECT_FALSE(isLoaded("libTestFailingApp.so"));
    EXPECT_TRUE(isLoaded("libTestDispatchly.so"));

    const QString log = m_log.text();
    // The line break in the pattern shows that the message ends with the file name.
    EXPECT_TRUE(log.contains("FATAL Failed to initialize plugin, libTestFailingManager.so\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("FATAL Failed to initialize plugin, libTestFailingApp.so\n"));
    EXPECT_TRUE(log.contains("INFO Start load plugin [libTestCanvasmith.so].\n"));
    EXPECT_TRUE(log.contains("INFO Start load plugin [libTestTimeweave.so].\n"));

    // A second start neither reloads nor duplicates.
    VelmoraTest::JournalClear();
    m_pManager->InitOnce();
    EXPECT_TRUE(VelmoraTest::JournalEntries().empty());
}

// Managers and applications are looked up apart, so the name of one kind is not found among the
// other. Names must match in full: a lower-case letter or a trailing blank misses. FailingManager
// was in the list, but a plug-in that refused its init is not kept and so cannot be found.
TEST_F(PluginManagerTest, FindsPluginsByExactName)
{
    writePluginXml(kLiteList);
    m_pManager->InitOnce();

    ovixhub::IClientManagerPluginAPI* dispatchly = m_pManager->findManagerPlugin("Dispatchly");
    ASSERT_NE(dispatchly, nullptr);
    ASSERT_NE(dispatchly->getManagerUI(), nullptr);
    // The same id that PageTableTest maps to Dispatchly; the plug-in and the table have to agree.
    EXPECT_EQ(dispatchly->getManagerUI()->pageId(), 10);
    EXPECT_EQ(m_pManager->findManagerPlugin("dispatchly"), nullptr);
    EXPECT_EQ(m_pManager->findManagerPlugin("Canvasmith"), nullptr);
    EXPECT_EQ(m_pManager->findManagerPlugin("FailingManager"), nullptr);

    ovixhub::IClientAppPluginAPI* editor = m_pManager->findAppPlugin("Canvasmith");
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->getAppUI(), nullptr);
    EXPECT_EQ(m_pManager->findAppPlugin("Canvasmith "), nullptr);
    EXPECT_EQ(m_pManager->findAppPlugin("Fleetdeck"), nullptr);
}

// Applications go down before managers, the reverse of the start, but within each kind the load
// order is kept: Canvasmith before Timeweave, and Fleetdeck, Dispatchly, Tapsuite. Each user
// interface is destroyed before its plug-in's uninit. The two plug-ins that refused their init get
// no call here.
TEST_F(PluginManagerTest, ShutdownTakesApplicationsDownFirst)
{
    writePluginXml(kLiteList);
    m_pManager->InitOnce();
    // Removes the start-up entries, so the journal below holds the shutdown alone.
    VelmoraTest::JournalClear();

    m_pManager->UnInitOnce();
    const Journal expected = {
        "Canvasmith.destroyAppUI",    "Canvasmith.uninit", "Timeweave.destroyAppUI",      "Timeweave.uninit",
        "Fleetdeck.destroyManagerUI", "Fleetdeck.uninit",  "Dispatchly.destroyManagerUI", "Dispatchly.uninit",
        "Tapsuite.destroyManagerUI",  "Tapsuite.uninit",
    };
    EXPECT_EQ(VelmoraTest::JournalEntries(), expected);
    EXPECT_TRUE(managerNames().empty());
    EXPECT_EQ(m_pManager->findAppPlugin("Canvasmith"), nullptr);

    // A second stop does nothing.
    VelmoraTest::JournalClear();
    m_pManager->UnInitOnce();
    EXPECT_TRUE(VelmoraTest::JournalEntries().empty());
}

// The lite list and the first server list both name Fleetdeck, and only the last server list names
// Tapsuite. Picking the wrong edition, picking the first server list or merging the lists would
// therefore show in the names.
TEST_F(PluginManagerTest, EditionChoosesTheLastListOfItsKind)
{
    writePluginXml(
        "<LitePluginList><Plugin id=\"1\" type=\"manager\">libTestFleetdeck.so</Plugin></LitePluginList>\n"
        "<ServerPluginList><Plugin id=\"1\" type=\"manager\">libTestFleetdeck.so</Plugin></ServerPluginList>\n"
        "<ServerPluginList><Plugin id=\"1\" type=\"manager\">libTestTapsuite.so</Plugin></ServerPluginList>\n");
    // Has to come before InitOnce, which chooses the list. The other tests set no edition and get
    // the lite list.
    CPublicClientController::CreateInstance()->m_nEdition = 1;
    m_pManager->InitOnce();
    EXPECT_EQ(managerNames(), (std::vector<std::string>{"Tapsuite"}));
}

// Calls the load functions directly, so no list file is needed. The names fail at different steps:
// two are paths, one file is missing, two have metadata for the other kind, and two have fitting
// metadata but an object that does not fit.
TEST_F(PluginManagerTest, RefusesPathsAndLibrariesOfTheWrongInterface)
{
    m_pManager->LoadManagerPlugins({"../tests/libTestFleetdeck.so", "/tmp/libTestFleetdeck.so", "libNoSuchPlugin.so",
                                    "libTestCanvasmith.so", "libTestMislabelledManager.so"});
    m_pManager->LoadAppPlugins({"libTestMislabelledApp.so", "libTestDispatchly.so"});
    EXPECT_TRUE(managerNames().empty());
    EXPECT_EQ(m_pManager->findAppPlugin("Mislabelled"), nullptr);

    const QString log = m_log.text();
    // The two kinds word a wrong object differently: the manager side logs a failed cast, the
    // application side a failed initialization.
    for (const char* line : {"FATAL Failed to load library,  ../tests/libTestFleetdeck.so\n",
                             "FATAL Failed to load library,  /tmp/libTestFleetdeck.so\n",
                             "FATAL Failed to load library,  libNoSuchPlugin.so\n",
                             // The metadata names another interface: never loaded.
                             "FATAL Failed to load library,  libTestCanvasmith.so\n",
                             "FATAL Failed to load library,  libTestDispatchly.so\n",
                             "FATAL Failed to cast to IClientManagerPluginAPI, libTestMislabelledManager.so\n",
                             "FATAL Failed to initialize plugin, libTestMislabelledApp.so\n"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();
    // Both had to be loaded before their objects could be looked at, so they must have been
    // unloaded again.
    EXPECT_FALSE(isLoaded("libTestMislabelledManager.so"));
    EXPECT_FALSE(isLoaded("libTestMislabelledApp.so"));
}

// The nine entries cover every EPluginState. The applications stand last, so document order and
// load order are the same and the statuses can be compared index by index.
TEST_F(PluginManagerTest, ReportsWhatBecameOfEachPlugin)
{
    // vlmtestjournal is a shared library of the program folder without
    // plug-in metadata; TestCanvasmith names the application interface.
    writePluginXml("<LitePluginList>\n"
                   "  <Plugin id=\"1\" type=\"manager\">libNoSuchPlugin.so</Plugin>\n"
                   "  <Plugin id=\"2\" type=\"manager\">libTestCanvasmith.so</Plugin>\n"
                   "  <Plugin id=\"3\" type=\"manager\">libTestMislabelledManager.so</Plugin>\n"
                   "  <Plugin id=\"4\" type=\"manager\">libTestFailingManager.so</Plugin>\n"
                   "  <Plugin id=\"5\" type=\"manager\">libTestFleetdeck.so</Plugin>\n"
                   "  <Plugin id=\"6\" type=\"manager\">libvlmtestjournal.so</Plugin>\n"
                   "  <Plugin id=\"7\" type=\"manager\">../libTestFleetdeck.so</Plugin>\n"
                   "  <Plugin id=\"8\" type=\"application\">libTestTimeweave.so</Plugin>\n"
                   "  <Plugin id=\"9\" type=\"application\">libTestFailingApp.so</Plugin>\n"
                   "</LitePluginList>\n");
    m_pManager->InitOnce();

    struct Expected
    {
        const char* file;
        bool bManager;
        EPluginState state;
        const char* reason; // a part of the reason
    };
    // A path shares the state MissingLibrary with a file that is not there; only the reason tells
    // the two apart. Likewise WrongInterface covers both wrong metadata and a wrong object.
    const Expected expected[] = {
        {"libNoSuchPlugin.so", true, EPluginState::MissingLibrary, "no such file in the program folder"},
        {"libTestCanvasmith.so", true, EPluginState::WrongInterface,
         "its metadata names \"com.vlm.IClientAppPluginAPI/1.1.3\", not \"com.vlm.IClientManagerPluginAPI/1.1.3\""},
        {"libTestMislabelledManager.so", true, EPluginState::WrongInterface, "its object does not implement"},
        {"libTestFailingManager.so", true, EPluginState::RefusedByInit, "its init() returned false"},
        {"libTestFleetdeck.so", true, EPluginState::Loaded, ""},
        {"libvlmtestjournal.so", true, EPluginState::NotLoadable, "libvlmtestjournal.so"},
        {"../libTestFleetdeck.so", true, EPluginState::MissingLibrary, "not a plain file name"},
        {"libTestTimeweave.so", false, EPluginState::Loaded, ""},
        {"libTestFailingApp.so", false, EPluginState::RefusedByInit, "its init() returned false"},
    };
    const std::vector<SPluginStatus>& statuses = m_pManager->pluginStatuses();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(statuses.size(), std::size(expected));
    for (size_t i = 0; i < statuses.size(); ++i) {
        // Adds the file name to a failure, which would otherwise show only values.
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(statuses[i].file, expected[i].file);
        EXPECT_EQ(statuses[i].bManager, expected[i].bManager);
        EXPECT_EQ(statuses[i].state, expected[i].state);
        // Searching for a part cannot prove that a reason is empty, so loaded plug-ins get a check
        // of their own.
        if (expected[i].state == EPluginState::Loaded)
            EXPECT_TRUE(statuses[i].reason.empty()) << statuses[i].reason;
        else
            EXPECT_NE(statuses[i].reason.find(expected[i].reason), std::string::npos) << statuses[i].reason;
    }

    // One report, after every plug-in was loaded, naming each outcome.
    const QString log = m_log.text();
    // The two are Fleetdeck and Timeweave. A plug-in that was not started makes the report a
    // warning; with all of them loaded it is plain information, as the next test shows.
    const QString head = QStringLiteral("WARN Plug-ins after start-up: 2 of 9 loaded; ");
    EXPECT_EQ(log.count(head), 1) << log.toStdString();
    const int at = log.indexOf(head);
    EXPECT_GT(at, log.lastIndexOf(QLatin1String("libTestFailingApp.so\n"), at));
    // Cuts out the report's single line, so the parts below cannot match a message logged
    // elsewhere.
    const QString report = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    // The separators belong to the patterns: a loaded entry must be followed directly by a
    // semicolon, which shows that no reason is printed for it.
    for (const char* part :
         {"; libNoSuchPlugin.so (manager) missing library: no such file in the program folder",
          "; libTestCanvasmith.so (manager) wrong interface: its metadata names",
          "; libTestFailingManager.so (manager) refused by init: its init() returned false",
          "; libTestFleetdeck.so (manager) loaded;",
          "; libvlmtestjournal.so (manager) not loadable: ", "; libTestTimeweave.so (application) loaded;",
          "; libTestFailingApp.so (application) refused by init: its init() returned false"})
        EXPECT_TRUE(report.contains(QLatin1String(part))) << part << "\n" << report.toStdString();

    // Stopping forgets the report with the plug-ins.
    m_pManager->UnInitOnce();
    EXPECT_TRUE(m_pManager->pluginStatuses().empty());
}

// The pattern holds the complete line with its line break, so a reason or a trailing separator
// after the last entry would fail it.
TEST_F(PluginManagerTest, AllLoadedIsReportedAsInformation)
{
    writePluginXml("<LitePluginList><Plugin id=\"1\" type=\"manager\">libTestFleetdeck.so</Plugin></LitePluginList>\n");
    m_pManager->InitOnce();
    const QString log = m_log.text();
    EXPECT_TRUE(log.contains(
        QLatin1String("INFO Plug-ins after start-up: 1 of 1 loaded; libTestFleetdeck.so (manager) loaded\n")))
        << log.toStdString();
}

TEST_F(PluginManagerTest, MissingPluginListLoadsNothing)
{
    // SetUp does not create the file; removing it makes the precondition plain.
    QFile::remove(pluginXmlPath());
    m_pManager->InitOnce();
    EXPECT_TRUE(managerNames().empty());
    EXPECT_TRUE(VelmoraTest::JournalEntries().empty());
}
