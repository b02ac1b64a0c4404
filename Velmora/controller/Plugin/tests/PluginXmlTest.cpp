/*
 * Checks ReadPluginXml in three ways: small documents with the lists expected from them, unusable
 * files with the reason expected in the log, and the shipped list against the built libraries. The
 * first two write their documents into a temporary folder, since the reader takes a path and not a
 * text. The last one uses MetaDataNamesInterface, so an entry without a library, or one listed
 * under the wrong kind, fails.
 */
#include "controller/Plugin/PluginXml.h"
#include <CLogCapture.h>
#include "controller/Plugin/PluginFileCheck.h"

#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Velmora::ReadPluginXml;
using Velmora::SPluginFileLists;
using Files = std::vector<std::string>;

namespace {

struct SPluginXmlCase
{
    // Printed when a row fails, since all rows run in one test.
    const char* what;
    const char* document;
    int edition;
    Files appFiles;
    Files managerFiles;
};

// In the three rows about skipped elements a valid entry comes last, so they also show that
// reading goes on after a skipped one. The last row leaves the list and the root unclosed, and
// even its complete entry must not be returned.
const SPluginXmlCase kCases[] = {
    {"lite list by edition 0",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin>"
     "<Plugin id='2' type='application'>libB.so</Plugin></LitePluginList>"
     "<ServerPluginList><Plugin id='3' type='manager'>libS.so</Plugin></ServerPluginList></Plugins>",
     0,
     {"libB.so"},
     {"libA.so"}},
    {"server list by edition 1",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin></LitePluginList>"
     "<ServerPluginList><Plugin id='3' type='manager'>libS.so</Plugin></ServerPluginList></Plugins>",
     1,
     {},
     {"libS.so"}},
    {"the last list of the edition wins",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'>libOld.so</Plugin></LitePluginList>"
     "<LitePluginList><Plugin id='1' type='manager'>libNew.so</Plugin></LitePluginList></Plugins>",
     0,
     {},
     {"libNew.so"}},
    {"any other edition loads nothing",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin></LitePluginList></Plugins>",
     2,
     {},
     {}},
    {"attributes in the wrong order are skipped",
     "<Plugins><LitePluginList><Plugin type='manager' id='1'>libA.so</Plugin>"
     "<Plugin id='2' type='manager'>libB.so</Plugin></LitePluginList></Plugins>",
     0,
     {},
     {"libB.so"}},
    {"type is case-sensitive; unknown and empty types are skipped",
     "<Plugins><LitePluginList><Plugin id='1' type='Manager'>libA.so</Plugin>"
     "<Plugin id='2' type='tool'>libB.so</Plugin><Plugin id='3' type=''>libC.so</Plugin>"
     "<Plugin id='4' type='application'>libD.so</Plugin></LitePluginList></Plugins>",
     0,
     {"libD.so"},
     {}},
    {"elements without content and other elements are skipped",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'/><Other id='2' type='manager'>libX.so</Other>"
     "<Plugin id='3' type='manager'>libA.so</Plugin></LitePluginList></Plugins>",
     0,
     {},
     {"libA.so"}},
    {"blanks inside the content stay part of the file name",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'> libA.so\n</Plugin></LitePluginList></Plugins>",
     0,
     {},
     {" libA.so\n"}},
    {"document order is kept within each list",
     "<Plugins><LitePluginList><Plugin id='1' type='application'>libApp1.so</Plugin>"
     "<Plugin id='2' type='manager'>libMan1.so</Plugin><Plugin id='3' type='application'>libApp2.so</Plugin>"
     "<Plugin id='4' type='manager'>libMan2.so</Plugin></LitePluginList></Plugins>",
     0,
     {"libApp1.so", "libApp2.so"},
     {"libMan1.so", "libMan2.so"}},
    {"another root loads nothing",
     "<Plugin><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin></LitePluginList></Plugin>",
     0,
     {},
     {}},
    {"a document that does not parse loads nothing",
     "<Plugins><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin>",
     0,
     {},
     {}},
};

} // namespace

TEST(PluginXml, ReadsTheEditionsList)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Plugin.xml");
    for (const SPluginXmlCase& c : kCases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.document);
        // Writes the buffered text out before the reader opens the same path; the next row
        // truncates the file and uses it again.
        file.close();
        const SPluginFileLists lists = ReadPluginXml(path.toStdString(), c.edition);
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(lists.appFiles, c.appFiles) << c.what;
        EXPECT_EQ(lists.managerFiles, c.managerFiles) << c.what;
    }
}

TEST(PluginXml, MissingFileLoadsNothing)
{
    const SPluginFileLists lists = ReadPluginXml("/nonexistent/Plugin.xml", 0);
    EXPECT_TRUE(lists.appFiles.empty());
    EXPECT_TRUE(lists.managerFiles.empty());
}

TEST(PluginXml, AFileThatCannotBeUsedIsLoggedWithItsReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct
    {
        const char* szFile;
        const char* szContent; // null: no file
        const char* szReason;
    } cases[] = {
        {"missing.xml", nullptr, "No such file or directory"},
        {"truncated.xml", "<Plugins><LitePluginList><Plugin id='1' type='manager'>libA.so</Plugin>", "(line 1)"},
        {"empty.xml", "", "Document is empty"},
        {"other-root.xml", "<Plugin/>", "has no Plugins root element"},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QLatin1String(c.szFile));
        // The file object lives only in this block, so its text is written and the file closed
        // before the reader runs.
        if (c.szContent) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.szContent);
        }
        // A new capture for each case, so a message from an earlier one cannot satisfy the checks.
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        const SPluginFileLists lists = ReadPluginXml(path.toStdString(), 0);
        EXPECT_TRUE(lists.appFiles.empty() && lists.managerFiles.empty()) << c.szFile;
        EXPECT_TRUE(log.text().contains(QLatin1String(c.szReason))) << c.szFile << ": " << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(path)) << c.szFile;
    }
}

TEST(PluginXml, TheShippedListNamesOnlyBuiltPlugins)
{
    // The folder macro must end with a slash, as file names are appended to it directly.
    const QString folder = QStringLiteral(VLM_PROGRAM_FOLDER);
    for (int edition : {0, 1}) {
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        const SPluginFileLists lists = ReadPluginXml((folder + QStringLiteral("Plugin.xml")).toStdString(), edition);
        // A missing or unusable list would give two empty lists, and the loops below would then
        // pass without checking a single file. The empty log rules that out.
        EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
        // Pairs each list with the interface its plug-ins must name; the pointers refer to lists,
        // which lives for the whole round.
        const std::pair<const Files*, const char*> kinds[] = {
            {&lists.appFiles, "com.vlm.IClientAppPluginAPI/1.1.3"},
            {&lists.managerFiles, "com.vlm.IClientManagerPluginAPI/1.1.3"}};
        for (const auto& kind : kinds) {
            for (const std::string& file : *kind.first) {
                // Qt reads the metadata from the file without loading the library, so no plug-in
                // code runs here.
                const QPluginLoader loader(folder + QString::fromStdString(file));
                EXPECT_TRUE(Velmora::MetaDataNamesInterface(loader, kind.second)) << file << " is not built";
            }
        }
    }
}
