// What the material store records of a material's file, and what a release
// package states of it: every road that writes the file (a typed text, its
// edits, an imported text and its edits) leaves the recorded size of the
// bytes written, kept across a restart, and the package's material document
// states the size and checksum of the file it sends; a file changed behind
// the store's back (longer, or the same length with other bytes) makes the
// package fail, naming the material.
#include "ContentFolderTest.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/PageMaterials.h>
#include <Datacourt/ProgramDocument.h>
#include <Datacourt/PublishPackage.h>

#include <Keel/CSingleton.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace Datacourt;
using namespace Datacourt::ProgramModuleNameSpace;

namespace {

CProgramResourceManager* store()
{
    return Keel::CSingleton<CProgramResourceManager>::Instance();
}

QString storedPath(int nId)
{
    std::weak_ptr<CProgramResourceInfo> weak;
    store()->getResourceInfoByID(weak, nId);
    const auto pInfo = weak.lock();
    return pInfo ? pInfo->getPorgramResourceFilePathQString() : QString();
}

QByteArray storedBytes(int nId)
{
    QFile file(storedPath(nId));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stored program of one page ("front") with a text window per material
// (ids from 1, in order), each playing its material.
unsigned storeProgramOf(const std::vector<int>& vecMaterials, const std::string& strName)
{
    Program program;
    program.programName = strName;
    Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    page.PageBasicInfo.pageName = "front";
    for (int nMaterial : vecMaterials) {
        Windows text;
        text.id = int(page.WindowsList.size()) + 1;
        text.WinMaterialInfo.materialType = "static";
        text.WinMaterialInfo.staticMaterialType = "document";
        PlayItem item;
        item.id = 1;
        item.materialNo = nMaterial;
        text.PlayItemList.push_back(item);
        page.WindowsList.push_back(text);
    }
    program.PageList.push_back(page);
    EXPECT_TRUE(Keel::CSingleton<CProgramBasicInfoManager>::Instance()->saveProgram(program, QImage()));
    return program.id;
}

// The package's document and file of the material.
bool packaged(const PublishPackage& package, int nId, MaterialRecord& record, const PublishFile*& pFile)
{
    pFile = nullptr;
    bool bDocument = false;
    for (const PublishFile& file : package.files) {
        if (file.id != uint32_t(nId))
            continue;
        if (file.kind == PublishFile::MaterialDoc)
            bDocument = parseTinyXmlDoc(file.data, record);
        if (file.kind == PublishFile::MaterialFile)
            pFile = &file;
    }
    return bDocument && pFile;
}

class MaterialFileTest : public ContentFolderTest
{ };

// How a text is changed behind the store: the same length with other bytes
// or longer, in the same run or after a restart of the store.
struct STextChange
{
    const char* szName;
    bool bRestart;
    bool bSameLength;
};
void PrintTo(const STextChange& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class MaterialTextChangeTest : public MaterialFileTest, public ::testing::WithParamInterface<STextChange>
{ };

} // namespace

TEST_F(MaterialFileTest, EveryWriteOfATextRecordsTheSizeOfTheBytesWrittenAndTheReleaseStatesIt)
{
    const QByteArray imported = "Harbour office: open on weekdays from nine to five";
    const int nImported = store()->addStaticMaterial(writeFile(QStringLiteral("office.txt"), imported), false);
    ASSERT_GT(nImported, 0);
    const int nTyped = store()->addTextMaterial(QStringLiteral("O"));
    ASSERT_GT(nTyped, 0);
    const unsigned nImportedProgram = storeProgramOf({nImported}, "office");
    const unsigned nTypedProgram = storeProgramOf({nTyped}, "hours");

    struct SStep
    {
        const char* szWhat;
        int nId;
        unsigned nProgram;
        QString strText; // written by modifyTextMaterial; empty: as imported or added
    };
    const SStep steps[] = {
        {"imported", nImported, nImportedProgram, QString()},
        {"imported, then edited longer", nImported, nImportedProgram,
         QStringLiteral("Harbour office: open on weekdays from nine to half past five")},
        {"imported, then edited shorter", nImported, nImportedProgram, QStringLiteral("Closed")},
        {"typed: its first key", nTyped, nTypedProgram, QString()},
        {"typed on", nTyped, nTypedProgram, QStringLiteral("Opening hours: 9 to 17 daily.")},
        {"typed with characters of several bytes", nTyped, nTypedProgram,
         QStringLiteral("\u00d6ffnungszeiten: t\u00e4glich \u2013 9 bis 17")},
        {"emptied", nTyped, nTypedProgram, QStringLiteral("")},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.szWhat);
        if (!step.strText.isNull()) {
            ASSERT_TRUE(store()->modifyTextMaterial(unsigned(step.nId), step.strText));
        }
        const QByteArray bytes = storedBytes(step.nId);
        if (!step.strText.isNull()) {
            EXPECT_EQ(bytes, step.strText.toUtf8());
        }
        MaterialRecord record;
        ASSERT_TRUE(store()->getMaterialInfoByID(record, step.nId));
        EXPECT_EQ(qint64(record.fileSize), bytes.size());

        PublishPackage package;
        ASSERT_TRUE(package.buildProgram(step.nProgram)) << package.strCause;
        MaterialRecord stated;
        const PublishFile* pFile = nullptr;
        ASSERT_TRUE(packaged(package, step.nId, stated, pFile));
        EXPECT_EQ(qint64(stated.fileSize), bytes.size());
        EXPECT_EQ(pFile->length, uint64_t(bytes.size()));
        EXPECT_EQ(stated.encryptText,
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString());
    }

    // The sizes are the stored ones, not only those of this run.
    ASSERT_TRUE(store()->unInitManager());
    ASSERT_TRUE(store()->initManager());
    for (int nId : {nImported, nTyped}) {
        MaterialRecord record;
        ASSERT_TRUE(store()->getMaterialInfoByID(record, nId));
        EXPECT_EQ(qint64(record.fileSize), storedBytes(nId).size()) << nId;
    }
}
// Each way a file can change behind the store, after each road that writes
// it, in the same run and after a restart of the store (the size and the
// checksum are stored): the package is refused and its cause names the
// material; nothing of the store changes.
TEST_F(MaterialFileTest, AFileChangedBehindTheStoreFailsTheReleaseNamingTheMaterial)
{
    struct SCase
    {
        const char* szWhat;
        QByteArray written; // over the stored file, in place
    };
    const SCase cases[] = {
        {"longer", "Opening hours: 9 to 17 daily, and on Sundays"},
        {"shorter", "Opening"},
        {"the same length, other bytes", "Opening hours: 8 to 16 daily."},
        {"emptied", ""},
    };
    const QString strText = QStringLiteral("Opening hours: 9 to 17 daily.");
    enum Road
    {
        Typed,
        Edited,
        Imported
    };
    const std::pair<Road, const char*> roads[] = {
        {Typed, "typed"}, {Edited, "typed, then edited"}, {Imported, "imported"}};
    int nRound = 0;
    for (bool bRestart : {false, true})
        for (const auto& road : roads)
            for (const SCase& c : cases) {
                const std::string strWhat =
                    std::string(road.second) + ", " + c.szWhat + (bRestart ? ", after a restart" : "");
                SCOPED_TRACE(strWhat);
                const std::string strProgram = "hours " + std::to_string(++nRound);
                int nId = -1;
                if (road.first == Imported) {
                    nId = store()->addStaticMaterial(
                        writeFile(QStringLiteral("hours %1.txt").arg(nRound), strText.toUtf8()), false);
                } else {
                    nId = store()->addTextMaterial(road.first == Edited ? QStringLiteral("O") : strText);
                    if (road.first == Edited) {
                        ASSERT_TRUE(store()->modifyTextMaterial(unsigned(nId), strText));
                    }
                }
                ASSERT_GT(nId, 0);
                MaterialRecord record;
                ASSERT_TRUE(store()->getMaterialInfoByID(record, nId));
                const unsigned nProgram = storeProgramOf({nId}, strProgram);
                if (bRestart) {
                    ASSERT_TRUE(store()->unInitManager());
                    ASSERT_TRUE(store()->initManager());
                }
                {
                    QFile file(storedPath(nId));
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    ASSERT_EQ(file.write(c.written), c.written.size());
                }
                PublishPackage package;
                EXPECT_FALSE(package.buildProgram(nProgram));
                EXPECT_TRUE(package.files.empty());
                EXPECT_EQ(package.strCause,
                          "The file of material \"" + record.materialName +
                              "\" in window \"1-Text\" on page \"front\" of program \"" + strProgram +
                              "\" has changed since it was stored.");
                EXPECT_EQ(GetLastErrorCode(), ErrMaterialChanged);
                EXPECT_EQ(storedBytes(nId), c.written);
            }
}

// A material whose file was removed, or that the library no longer holds:
// the package is refused with the text the editor shows for the program, the
// file named when the library still knows it.
TEST_F(MaterialFileTest, AReleaseOfAProgramWhoseMaterialIsGoneFailsNamingTheFile)
{
    const struct
    {
        const char* szProgram;
        bool bRecordToo; // the library's record is removed as well as the file
        const char* szCause;
    } cases[] = {
        {"removed file", false,
         "The file of material \"text.txt\" on page \"front\" of program \"removed file\" cannot be found."},
        {"removed material", true,
         "A material on page \"front\" of program \"removed material\" is no longer in the material library."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szProgram);
        const int nId = store()->addTextMaterial(QStringLiteral("Opening hours: 9 to 17 daily."));
        ASSERT_GT(nId, 0);
        const unsigned nProgram = storeProgramOf({nId}, c.szProgram);
        if (c.bRecordToo)
            ASSERT_TRUE(store()->deleteMaterialByID(nId));
        else
            ASSERT_TRUE(QFile::remove(storedPath(nId)));
        PublishPackage package;
        EXPECT_FALSE(package.buildProgram(nProgram));
        EXPECT_TRUE(package.files.empty());
        EXPECT_EQ(package.strCause, c.szCause);
        EXPECT_EQ(GetLastErrorCode(), ErrMaterialNotFound);
        Program program;
        ASSERT_TRUE(Keel::CSingleton<CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, int(nProgram)));
        EXPECT_EQ(missingProgramMaterials(program), QStringList{QString::fromUtf8(c.szCause)});
    }
}

// Texts on several pages whose windows share their numbers (every page has
// a "1-Text"), one window playing two texts, one page without a name: the
// text changed behind the store (the same length, or another) is named by
// its window and its page, in the same run and after a restart of the
// store; nothing is packaged.
TEST_P(MaterialTextChangeTest, AChangedTextAmongSeveralPagesIsNamedByItsWindowAndPage)
{
    struct SText
    {
        int nPage;          // place in the program, from 1
        int nWindow;        // the window's number on its page
        const char* szPage; // as the cause names it
    };
    const SText texts[] = {{1, 1, "page \"front\""}, {1, 2, "page \"front\""}, {1, 3, "page \"front\""},
                           {2, 1, "page 2"},         {2, 2, "page 2"},         {2, 2, "page 2"},
                           {3, 5, "page \"back\""},  {3, 1, "page \"back\""}};
    const bool bRestart = GetParam().bRestart;
    const bool bSameLength = GetParam().bSameLength;
    for (size_t nChanged = 0; nChanged < std::size(texts); ++nChanged) {
        const std::string strProgram = "pages " + std::to_string(nChanged + 1);
        SCOPED_TRACE(strProgram + ": text " + std::to_string(nChanged));
        Program program;
        program.programName = strProgram;
        std::vector<int> vecIds;
        for (const SText& text : texts) {
            vecIds.push_back(store()->addTextMaterial(QStringLiteral("Opening hours: 9 to 17 daily.")));
            ASSERT_GT(vecIds.back(), 0);
            while (int(program.PageList.size()) < text.nPage) {
                Page page;
                page.id = int(program.PageList.size()) + 1;
                page.PageBasicInfo.initDefault();
                page.PageBasicInfo.pageName = page.id == 1 ? "front" : page.id == 3 ? "back" : "";
                program.PageList.push_back(page);
            }
            Page& page = program.PageList.back();
            if (page.WindowsList.empty() || page.WindowsList.back().id != text.nWindow) {
                Windows window;
                window.id = text.nWindow;
                window.WinMaterialInfo.materialType = "static";
                window.WinMaterialInfo.staticMaterialType = "document";
                page.WindowsList.push_back(window);
            }
            PlayItem item;
            item.id = int(page.WindowsList.back().PlayItemList.size()) + 1;
            item.materialNo = vecIds.back();
            page.WindowsList.back().PlayItemList.push_back(item);
        }
        ASSERT_TRUE(Keel::CSingleton<CProgramBasicInfoManager>::Instance()->saveProgram(program, QImage()));
        if (bRestart) {
            ASSERT_TRUE(store()->unInitManager());
            ASSERT_TRUE(store()->initManager());
        }
        const int nId = vecIds[nChanged];
        QByteArray changed = storedBytes(nId);
        if (bSameLength)
            changed[0] = 'x';
        else
            changed.append(" Closed on Sundays.");
        {
            QFile file(storedPath(nId));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(changed), changed.size());
        }
        PublishPackage package;
        EXPECT_FALSE(package.buildProgram(program.id));
        EXPECT_TRUE(package.files.empty());
        EXPECT_EQ(package.strCause,
                  "The file of material \"text.txt\" in window \"" + std::to_string(texts[nChanged].nWindow) +
                      "-Text\" on " + texts[nChanged].szPage + " of program \"" + strProgram +
                      "\" has changed since it was stored.");
        EXPECT_EQ(GetLastErrorCode(), ErrMaterialChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, MaterialTextChangeTest,
                         ::testing::Values(STextChange{"SameLength", false, true}, STextChange{"Longer", false, false},
                                           STextChange{"SameLengthAfterARestart", true, true},
                                           STextChange{"LongerAfterARestart", true, false}),
                         [](const ::testing::TestParamInfo<STextChange>& info) {
                             return std::string(info.param.szName);
                         });

// Every text typed into a window is named "text.txt": of four text windows,
// the one whose text changed behind the store is named by its caption in
// the editor's window list, whichever it is, and no other.
TEST_F(MaterialFileTest, AChangedTypedTextIsNamedByItsWindow)
{
    std::vector<int> vecTexts;
    for (const char* szText : {"Opening hours", "Prices", "Timetable", "Contact"})
        vecTexts.push_back(store()->addTextMaterial(QString::fromLatin1(szText)));
    const unsigned nProgram = storeProgramOf(vecTexts, "four texts");
    for (size_t nChanged = 0; nChanged < vecTexts.size(); ++nChanged) {
        SCOPED_TRACE(nChanged);
        const int nId = vecTexts[nChanged];
        const QByteArray stored = storedBytes(nId);
        QByteArray changed = stored;
        changed[0] = 'x';
        QFile file(storedPath(nId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(changed), changed.size());
        file.close();

        PublishPackage package;
        EXPECT_FALSE(package.buildProgram(nProgram));
        EXPECT_EQ(QString::fromStdString(package.strCause),
                  QStringLiteral("The file of material \"text.txt\" in window \"%1-Text\" on page \"front\" of "
                                 "program \"four texts\" has changed since it was stored.")
                      .arg(nChanged + 1));
        EXPECT_EQ(GetLastErrorCode(), ErrMaterialChanged);

        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(stored), stored.size());
    }
    PublishPackage package;
    EXPECT_TRUE(package.buildProgram(nProgram)) << package.strCause;
}
