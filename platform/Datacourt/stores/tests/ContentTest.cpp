/*
 * Drives the stores for programs, schedules, materials and page templates through their
 * singletons, and checks the conversion tables and the checksum cache beside them. A typical test
 * saves a record, reads it back by the id it was given and compares the two. Faults are made
 * behind a store's back, by SQL on its database or by writing its files; where the index itself is
 * altered or a restart is tested, unInitManager comes first and initManager after. Refusals are
 * checked by the return value and mostly also by the thread's last error code. The threaded tests
 * join their workers before looking at results.
 */
#include "ContentFolderTest.h"
#include "TestVideo.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CMaterialChecksums.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/ColorConvert.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/EditingProgramResourceManager.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramType.h>
#include <Datacourt/ProgramDocument.h>
#include <Datacourt/ProgramWindowType.h>

#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <ctime>
#include <set>
#include <thread>

using namespace Datacourt;
using namespace Datacourt::ProgramModuleNameSpace;

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

// Processes GUI-thread events until the condition holds (at most 5 s).
template<class F>
bool waitFor(F condition)
{
    // The test occupies the GUI thread, so calls queued to that thread arrive only while events
    // are processed here. The condition is asked once more after the loop, so one met in the last
    // round still counts.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ContentTest : public ContentFolderTest
{ };

// Builds the same two-page program on each call, so a test can compare against a fresh one. The
// program id is left unset; the store assigns it on saving.
Program sampleProgram()
{
    Program program;
    program.programName = "Lobby \xe5\xa4\xa7\xe5\x8e\x85"; // UTF-8 name
    program.programType = "touch";
    program.Resolution = {"1080*1920", 1080, 1920};
    for (int nPage = 1; nPage <= 2; ++nPage) {
        Page page;
        page.id = nPage;
        page.PageBasicInfo.initDefault();
        page.PageBasicInfo.pageName = "page " + std::to_string(nPage);
        // Material 7 is used by the page backgrounds alone, since the windows use 100 and above.
        // The reference counts in the page template test depend on this.
        page.PageBasicInfo.backgroundPic = 7;
        // 1080 / 1920, which is 9/16 and so exact in binary; it can be compared for equality after
        // passing through text.
        page.scaleRatio = 0.5625;
        int nLayer = 0;
        // One window for each type from Empty to Event except WindowTemplate, 18 on each page;
        // other tests check that number. Layers count the windows added, so skipping a type leaves
        // no gap in them, while the window id follows the type number.
        for (int nType = ProgramWindowType::Empty; nType <= ProgramWindowType::Event; ++nType) {
            if (nType == ProgramWindowType::WindowTemplate)
                continue;
            Windows window;
            window.id = nType + 1;
            window.layerNo = ++nLayer;
            window.Position = TinyXMLNameSpace::Position(10 * nType, 20, 300, 400);
            window.WinMaterialInfo =
                ProgramWindowType::windowType2WinMaterialInfo(static_cast<ProgramWindowType::Type>(nType));
            // The fields from here on are filled whatever the window type is, so each window
            // carries lists, durations and event data through writing and reading.
            PlayItem item;
            item.id = 1;
            item.materialNo = 100 + nType;
            item.PlayDuration = {"selfDefine", 15};
            item.CharactersEffect.scrollDirection = "left";
            window.PlayItemList.push_back(item);
            // The password holds a blank and the characters XML must escape, so it comes back
            // unchanged only if writing and reading treat them alike.
            window.EventParam.EventResourceList.push_back({"v6", "", "fe80::1", 8000, "admin", "pa ss<&>", "7,17"});
            window.Countdown.endTime = "20270101T000000+08";
            window.AppWindow.WindowInfoList.push_back({1, 55});
            page.WindowsList.push_back(window);
        }
        program.PageList.push_back(page);
    }
    return program;
}

// Keeps each notification and whether it arrived on the GUI thread. The vectors have no lock: this
// relies on the calls coming on the thread that also reads them. An instance must be unregistered
// before it goes out of scope.
struct RecordingObserver : CProgramBasicInfoManagerObserver
{
    std::vector<Param> received;
    std::vector<bool> onGuiThread;
    void OnProgramInfoChanged(const Param& param) override
    {
        received.push_back(param);
        onGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    }
    // Looks for a kind and program anywhere in what was received; order and repeats do not matter.
    bool has(int nKind, unsigned nId) const
    {
        for (const Param& p : received)
            if (p.kind == nKind && p.programId == nId)
                return true;
        return false;
    }
};

} // namespace

TEST_F(ContentTest, ProgramSavedOnPoolThreadReloadsEqualAndNotifiesOnGuiThread)
{
    auto* pStore = single<CProgramBasicInfoManager>();
    RecordingObserver observer;
    pStore->RegisterObserver(&observer);

    Program program = sampleProgram();
    QImage thumbnail(64, 36, QImage::Format_RGB32);
    thumbnail.fill(Qt::blue);
    bool bSaved = false;
    // Joined at once, so nothing runs in parallel: the thread only makes the save come from
    // outside the GUI thread. After the join, bSaved and the id written into program can be read
    // without a lock.
    std::thread([&] { bSaved = pStore->saveProgram(program, thumbnail); }).join();
    ASSERT_TRUE(bSaved);
    ASSERT_NE(program.id, 0u);

    Program loaded;
    ASSERT_TRUE(pStore->getProgramInfoByID(loaded, static_cast<int>(program.id)));
    // Equal including the id, because saving stored the new id in program as well.
    EXPECT_TRUE(loaded == program);
    EXPECT_EQ(loaded.PageList[0].WindowsList.size(), 18u);
    EXPECT_EQ(loaded.PageList[0].WindowsList[0].EventParam.EventResourceList[0].passWord, "pa ss<&>");
    EXPECT_TRUE(
        QFileInfo(folder() + QStringLiteral("/ProgramResources/Screenshots/Program_%1.png").arg(program.id)).isFile());

    auto pInfo = pStore->getProgramBasicInfoByID(program.id).lock();
    ASSERT_TRUE(pInfo);
    EXPECT_EQ(pInfo->getProgramNameQString(), QString::fromUtf8("Lobby \xe5\xa4\xa7\xe5\x8e\x85"));
    EXPECT_EQ(pInfo->getProgramResolution(), "1080*1920");
    EXPECT_TRUE(QDateTime::fromString(pInfo->getProgramModTimeQString(), Qt::ISODate).isValid());
    EXPECT_TRUE(pStore->isProgramExist(program.programName, false, 0));
    // With the flag set, the program with the given id is left out of the search, so a program
    // does not clash with its own name when it is saved again.
    EXPECT_FALSE(pStore->isProgramExist(program.programName, true, static_cast<int>(program.id)));

    program.PageList.pop_back();
    ASSERT_TRUE(pStore->saveProgram(program, QImage()));
    // Read into the same object as before. It equals the one-page program only if the two pages
    // already in it are replaced, not added to.
    ASSERT_TRUE(pStore->getProgramInfoByID(loaded, static_cast<int>(program.id)));
    EXPECT_TRUE(loaded == program);
    EXPECT_FALSE(loaded == sampleProgram());

    // A fresh sample has no id yet, so it counts as a second program under a taken name and not as
    // a new version of the first.
    Program other = sampleProgram(); // same name refused
    EXPECT_FALSE(pStore->saveProgram(other, QImage()));
    EXPECT_EQ(GetLastErrorCode(), ErrProgramNameExists);

    ASSERT_TRUE(pStore->deleteProgramByID(program.id));
    EXPECT_FALSE(QFileInfo::exists(CProgramBasicInfoManager::thumbnailPath(program.id)));
    EXPECT_FALSE(pStore->getProgramInfoByID(loaded, static_cast<int>(program.id)));

    // Notifications are delivered later, through the event loop. Deletion is the last of the
    // three, so once it has arrived the added and modified ones can be checked without waiting.
    ASSERT_TRUE(waitFor([&] { return observer.has(CProgramBasicInfoManagerObserver::Delete, program.id); }));
    EXPECT_TRUE(observer.has(CProgramBasicInfoManagerObserver::Add, program.id));
    EXPECT_TRUE(observer.has(CProgramBasicInfoManagerObserver::Modify, program.id));
    for (bool bGui : observer.onGuiThread)
        EXPECT_TRUE(bGui);
    // The observer is a local object; it must be out of the store's list before the test returns.
    EXPECT_TRUE(pStore->SyncUnregisterObserver(&observer));
}

TEST_F(ContentTest, ProgramMarkedForSplitPagesIsStoredWithItsPages)
{
    auto* pStore = single<CProgramBasicInfoManager>();
    Program program = sampleProgram();
    // The mark is not stored: the loaded program comes back unmarked, yet equal to the marked one
    // with its 18 windows, so the comparison does not count the mark either.
    program.PageList.setCreateSplitPage(true);
    ASSERT_TRUE(pStore->saveProgram(program, QImage()));
    Program loaded;
    ASSERT_TRUE(pStore->getProgramInfoByID(loaded, static_cast<int>(program.id)));
    EXPECT_FALSE(loaded.PageList.isCreateSplitPage());
    EXPECT_EQ(loaded.PageList[0].WindowsList.size(), 18u);
    EXPECT_TRUE(loaded == program);
    ASSERT_TRUE(pStore->deleteProgramByID(program.id));
}

namespace {

// Puts a document into the Document column the way another writer would.
bool storeDocument(unsigned nId, const std::string& strDocument)
{
    sqlite3* pDb = nullptr;
    // Opened without the create flag, so a wrong path fails here instead of making an empty
    // database.
    bool bOk = sqlite3_open_v2(CDatacourt::databasePath("Velmo").toUtf8().constData(), &pDb, SQLITE_OPEN_READWRITE,
                               nullptr) == SQLITE_OK;
    sqlite3_stmt* pStmt = nullptr;
    // Each step runs only if the ones before it succeeded. The finalize and close below run in any
    // case; both accept null.
    bOk = bOk &&
        sqlite3_prepare_v2(pDb, "UPDATE Program SET Document = ? WHERE ID = ?", -1, &pStmt, nullptr) == SQLITE_OK;
    // The length is given in bytes, so the text is bound as it is. An empty document is bound as
    // empty text and not as NULL, because the pointer is not null.
    bOk =
        bOk && sqlite3_bind_text(pStmt, 1, strDocument.data(), int(strDocument.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    // A step that matches no row also ends with SQLITE_DONE, so true means that the statement ran,
    // not that the program exists.
    bOk = bOk && sqlite3_bind_int64(pStmt, 2, nId) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_DONE;
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    return bOk;
}

// Runs one statement on a database the way another writer would.
bool runStatement(const char* szDatabase, const char* szStatement)
{
    sqlite3* pDb = nullptr;
    bool bOk = sqlite3_open_v2(CDatacourt::databasePath(szDatabase).toUtf8().constData(), &pDb, SQLITE_OPEN_READWRITE,
                               nullptr) == SQLITE_OK;
    bOk = bOk && sqlite3_exec(pDb, szStatement, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed even after a failed open, since SQLite usually hands out a connection then too and it
    // has to be released.
    sqlite3_close(pDb);
    return bOk;
}

// The single number a query answers; -1 when it cannot be read.
int countRows(const char* szDatabase, const char* szQuery)
{
    sqlite3* pDb = nullptr;
    int nCount = -1;
    sqlite3_stmt* pStmt = nullptr;
    // The conditions run from left to right and stop at the first failure, which leaves nCount at
    // -1. A query that gives no row therefore also answers -1, not 0.
    if (sqlite3_open_v2(CDatacourt::databasePath(szDatabase).toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(pDb, szQuery, -1, &pStmt, nullptr) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_ROW)
        nCount = sqlite3_column_int(pStmt, 0);
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    return nCount;
}

// The CRC-32 of PNG chunks (ISO 3309).
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 nCrc = 0xffffffffu;
    for (char c : bytes) {
        // The cast stops sign extension: where char is signed, the byte 0x89 would otherwise enter
        // as 0xffffff89 and disturb the upper bits.
        nCrc ^= uchar(c);
        // Shifts out one bit at a time, lowest first. 0 - (nCrc & 1) is all ones when that bit is
        // 1 and zero when it is 0, so the polynomial is applied or masked away without a branch.
        for (int nBit = 0; nBit < 8; ++nBit)
            nCrc = (nCrc >> 1) ^ (0xedb88320u & (0u - (nCrc & 1u)));
    }
    return ~nCrc;
}

// Writes a file at a full path and answers the path.
QString writeAt(const QString& strPath, const QByteArray& data)
{
    // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value; after
    // a failure the path is still returned. Existing content is replaced.
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size()) << strPath.toStdString();
    return strPath;
}

} // namespace

TEST_F(ContentTest, StoredDocumentIsReadByteForByte)
{
    auto* pStore = single<CProgramBasicInfoManager>();
    Program program = sampleProgram();
    ASSERT_TRUE(pStore->saveProgram(program, QImage()));
    const std::string strEmoji = "\xf0\x9f\x98\x80"; // outside the 16-bit plane
    // Copied after saving, so it carries the stored id and can be compared as a whole with what is
    // loaded. The saved program has another name, which shows that the answer comes from the
    // replaced document.
    Program named = program;
    named.programName = "Caf\xc3\xa9 " + strEmoji + " <&>";
    const std::string strWritten = genTinyXmlDoc(named, "v2.0");
    std::string strReferenced = strWritten;
    // U+1F600 is the same character as the four bytes it replaces, so both documents must give the
    // same name.
    strReferenced.replace(strReferenced.find(strEmoji), strEmoji.size(), "&#x1F600;");
    const struct
    {
        const char* szWhy;
        std::string strDocument;
        int nError; // 0: read, giving named
    } cases[] = {
        {"as written", strWritten, 0},
        {"with a character reference", strReferenced, 0},
        {"empty", "", ErrBadDocument},
        {"another root", "<Page version=\"v2.0\"/>", ErrBadDocument},
        {"cut short", strWritten.substr(0, strWritten.size() / 2), ErrBadDocument},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(storeDocument(program.id, c.strDocument)) << c.szWhy;
        Program loaded;
        // Success is expected exactly where no error is named; the error cases must fail and not
        // give a partly filled program as a good one.
        EXPECT_EQ(pStore->getProgramInfoByID(loaded, static_cast<int>(program.id)), c.nError == 0) << c.szWhy;
        if (c.nError == 0) {
            EXPECT_EQ(loaded.programName, named.programName) << c.szWhy;
            EXPECT_EQ(loaded.id, program.id) << c.szWhy;
            EXPECT_TRUE(loaded == named) << c.szWhy;
        } else {
            EXPECT_EQ(GetLastErrorCode(), c.nError) << c.szWhy;
        }
    }
    Program missing;
    // An id without a row is told apart from a row with a bad document by its own error code.
    EXPECT_FALSE(pStore->getProgramInfoByID(missing, static_cast<int>(program.id) + 100));
    EXPECT_EQ(GetLastErrorCode(), ErrProgramNotFound);
    ASSERT_TRUE(pStore->deleteProgramByID(program.id));
}

TEST_F(ContentTest, ReleasingProgramIsNotDeletedAndSaysWhy)
{
    auto* pStore = single<CProgramBasicInfoManager>();
    Program program = sampleProgram();
    ASSERT_TRUE(pStore->saveProgram(program, QImage()));
    // The query captures this flag by reference; being atomic, it can be read on whichever thread
    // the store asks from.
    std::atomic<bool> bReleasing{true};
    pStore->setReleaseQuery([&](unsigned nId) { return nId == program.id && bReleasing; });
    // Cleared so that the code checked next must come from isProgramReleasing: the question alone
    // already records why it said yes.
    ClearLastError();
    EXPECT_TRUE(pStore->isProgramReleasing(program.id));
    EXPECT_EQ(GetLastErrorCode(), ErrProgramReleasing);
    EXPECT_FALSE(pStore->deleteProgramByID(program.id));
    EXPECT_EQ(GetLastErrorCode(), ErrProgramReleasing);
    EXPECT_EQ(CErrorInfoMgr().GetErrorInfo(), QStringLiteral("The program is being released."));
    // The same deletion now succeeds, so the refused attempt left the program in place.
    bReleasing = false;
    EXPECT_TRUE(pStore->deleteProgramByID(program.id));
    // The query refers to locals of this test and must not stay in the store after they are gone.
    pStore->setReleaseQuery(nullptr);
}

TEST_F(ContentTest, ScheduleWhoseRowIsRefusedKeepsTheDocumentsAsTheyWere)
{
    auto* pStore = single<CPlayScheduleEditor>();
    ScheduleXML::ScheduleInfo kept;
    kept.name = "kept";
    kept.scheduleType = ScheduleXML::kTypeLoop;
    kept.loopPrograms = {3};
    unsigned nKept = 0;
    ASSERT_TRUE(pStore->writeScheduleFile(kept, &nKept));
    // The id is known only after writing; the document read back carries it, so the expected value
    // needs it too.
    kept.id = nKept;
    ScheduleEditorInfo row;
    ASSERT_TRUE(pStore->queryByID(nKept, row));
    const QString strFolder = QString::fromStdString(row.folder);
    // Makes the database refuse any new row in the schedule table, while the folder of documents
    // stays writable. The write then fails at the row, which is the point where a document could
    // be left without one.
    ASSERT_TRUE(runStatement("ScheduleEditorDB",
                             "CREATE TRIGGER refuse BEFORE INSERT ON Schedule "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    struct Case
    {
        const char* szWhat;
        unsigned nId;
    };
    // Id 0 asks for a new schedule, the kept id for a replacement. Both are expected to meet the
    // trigger, which fires on INSERT, so a replacement has to reach the table that way as well.
    for (const Case& c : {Case{"a new schedule", 0u}, Case{"a replaced schedule", nKept}}) {
        ScheduleXML::ScheduleInfo info;
        info.id = c.nId;
        info.name = "refused";
        info.scheduleType = ScheduleXML::kTypeLoop;
        info.loopPrograms = {4};
        EXPECT_FALSE(pStore->writeScheduleFile(info)) << c.szWhat;
        EXPECT_EQ(GetLastErrorCode(), ErrDatabaseStatement) << c.szWhat;
        // The joined listing equals one file name only if the folder holds that file and nothing
        // else, so neither a new document nor a temporary visible file remains.
        EXPECT_EQ(QDir(strFolder).entryList(QDir::Files).join(' ').toStdString(), row.fileName) << c.szWhat;
        ScheduleXML::ScheduleInfo read;
        // The name alone would not show an overwritten document; this compares the content, where
        // loopPrograms must still be 3 and not 4.
        ASSERT_TRUE(pStore->readScheduleFile(nKept, read)) << c.szWhat;
        EXPECT_TRUE(read == kept) << c.szWhat;
    }
}

TEST_F(ContentTest, SchedulesOfEveryTypeRoundTripByIdAndAreDeleted)
{
    auto* pStore = single<CPlayScheduleEditor>();
    // An empty table gives 0 and not an error.
    EXPECT_EQ(pStore->queryMaxID(), 0u);
    for (const char* szType : {"daily", "weekly", "selfDefine", "loop", "defaultSchedule"}) {
        ScheduleXML::ScheduleInfo info;
        info.name = std::string("schedule ") + szType;
        info.scheduleType = szType;
        // The parts of the different schedule types are filled in each round, so one block of data
        // serves all five types.
        info.dailySpans = {{1, 3, "08:00:00", "12:00:00"}};
        info.weeklyDays = {{1, "monday", {{1, 4, "00:00:00", "23:59:59"}}}};
        info.loopPrograms = {3, 4, 5};
        info.loopSpans = {{"09:00:00", "10:00:00", {3, 4}}};
        info.selfDefineSpans = {{1, 6, "2027-01-01T00:00:00", "2027-01-02T00:00:00"}};
        info.defaultProgramId = 9;
        unsigned nId = 0;
        ASSERT_TRUE(pStore->writeScheduleFile(info, &nId)) << szType;
        EXPECT_EQ(pStore->queryMaxID(), nId);
        ScheduleEditorInfo row;
        ASSERT_TRUE(pStore->queryByID(nId, row));
        EXPECT_EQ(row.fileName, "schedule_" + std::to_string(nId) + ".xml");
        // The two parts are joined without a separator, so the stored folder has to end with one.
        QFile file(QString::fromStdString(row.folder + row.fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("<PlaySchedule version=\"v2.0\">"));
        ScheduleXML::ScheduleInfo read;
        ASSERT_TRUE(pStore->readScheduleFile(nId, read));
        info.id = nId;
        EXPECT_TRUE(read == info) << szType;
    }
    EXPECT_EQ(pStore->queryAll().size(), 5u);
    // Counts on the ids having run from 1 to 5, as the table was empty at the start and five
    // schedules were written.
    ASSERT_TRUE(pStore->deleteScheduleEditorInfoByID(5));
    ScheduleEditorInfo row;
    EXPECT_FALSE(pStore->queryByID(5, row));
    EXPECT_EQ(GetLastErrorCode(), ErrScheduleNotFound);

    ScheduleXML::ScheduleInfo bad;
    bad.scheduleType = "yearly";
    EXPECT_FALSE(pStore->writeScheduleFile(bad));
    ScheduleXML::ScheduleInfo empty;
    EXPECT_FALSE(ScheduleXML::fromDocument("<Program/>", empty));
}

TEST_F(ContentTest, MaterialsImportWithDurationThumbnailAndLookups)
{
    auto* pStore = single<CProgramResourceManager>();
    const QString strPng = writePng(QStringLiteral("logo.png"), 320, 200);
    const QString strWav = writeWav(QStringLiteral("chime.wav"), 1500);
    // The content is no real package and is still accepted, so an app is recognised by its suffix
    // here, unlike a video, whose content has to be readable.
    const QString strApk = writeFile(QStringLiteral("player.apk"), QByteArray("PK\x03\x04 not really", 16));

    const int nPic = pStore->addStaticMaterial(strPng, false);
    const int nWav = pStore->addStaticMaterial(strWav, false);
    const int nApk = pStore->addStaticMaterial(strApk, false);
    const int nText = pStore->addTextMaterial(QStringLiteral("Welcome \u00e9"));
    const QString strVideo = folder() + QStringLiteral("/clip.avi");
    ASSERT_TRUE(writeTestVideo(strVideo.toStdString(), 25)); // 2.5 s
    const int nVideo = pStore->addStaticMaterial(strVideo, false);
    ASSERT_GT(nVideo, 0) << qPrintable(CErrorInfoMgr().GetErrorInfo());
    ASSERT_GT(nPic, 0);
    ASSERT_GT(nWav, 0) << qPrintable(CErrorInfoMgr().GetErrorInfo());
    ASSERT_GT(nApk, 0);
    ASSERT_GT(nText, 0);

    struct Case
    {
        int nId;
        int nType;
        int nDuration;
        bool bThumbnail;
    };
    // Durations are whole seconds and the half is not cut off: 1500 ms of sound gives 2, and 2.5 s
    // of video gives 3. Kinds without a running time give 0.
    for (const Case& c : {Case{nPic, MaterialType::Picture, 0, true}, Case{nWav, MaterialType::Audio, 2, false},
                          Case{nApk, MaterialType::App, 0, false}, Case{nVideo, MaterialType::Video, 3, true},
                          Case{nText, MaterialType::Document, 0, false}}) {
        // The store hands out weak references, so an entry has to be locked before use; an empty
        // lock means that there is no such material.
        std::weak_ptr<CProgramResourceInfo> weak;
        pStore->getResourceInfoByID(weak, c.nId);
        auto pInfo = weak.lock();
        ASSERT_TRUE(pInfo) << c.nId;
        EXPECT_EQ(pInfo->getProgramResourceType(), c.nType);
        EXPECT_EQ(pInfo->getProgramResourceDuration(), c.nDuration);
        EXPECT_TRUE(QFileInfo(pInfo->getPorgramResourceFilePathQString()).isFile());
        // Compared with the flag and not just required, so a thumbnail that should not exist fails
        // as well.
        EXPECT_EQ(QFileInfo(pInfo->getPorgramResourceThumbnailPath()).isFile(), c.bThumbnail);
    }
    std::weak_ptr<CProgramResourceInfo> weak;
    // The path asked for is that of the imported source file.
    pStore->getResourceInfoByPath(weak, strPng);
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(weak.lock()->id(), nPic);
    EXPECT_EQ(weak.lock()->getNameIncludeSuffixQString(), QStringLiteral("logo.png"));
    EXPECT_TRUE(pStore->isMaterialNameExist(QStringLiteral("logo"), QStringLiteral("png")));
    EXPECT_EQ(pStore->getFirstBackgroundPictureInfo().lock()->id(), nPic);
    // The variable still refers to the picture found before, so a failed lookup has to reset it
    // and not merely leave it alone.
    pStore->getResourceInfoByID(weak, 9999);
    EXPECT_FALSE(weak.lock());

    // A second import of the same name gets its own name and file.
    const int nPic2 = pStore->addStaticMaterial(strPng, true);
    pStore->getResourceInfoByID(weak, nPic2);
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(weak.lock()->getNameIncludeSuffixQString(), QStringLiteral("logo (1).png"));

    QString strText;
    ASSERT_TRUE(pStore->getDocumentTextByID(strText, nText));
    EXPECT_EQ(strText, QStringLiteral("Welcome \u00e9"));
    ASSERT_TRUE(pStore->modifyTextMaterial(static_cast<unsigned>(nText), QStringLiteral("Bye")));
    ASSERT_TRUE(pStore->getDocumentTextByID(strText, nText));
    EXPECT_EQ(strText, QStringLiteral("Bye"));

    MaterialRecord record;
    ASSERT_TRUE(pStore->getMaterialInfoByID(record, nWav));
    EXPECT_EQ(record.materialType, "audio");
    EXPECT_EQ(record.duration, 2);
    MaterialRecord read;
    // Writing the record as a document and parsing it again must lose nothing, apart from how the
    // store itself keeps it.
    ASSERT_TRUE(parseTinyXmlDoc(genTinyXmlDoc(record, "v2.0"), read));
    EXPECT_TRUE(read == record);
    EXPECT_EQ(CMaterialEncrypt::genEncrpty(strApk.toStdString()).size(), 64u);

    // Still there after a restart of the store.
    ASSERT_TRUE(pStore->unInitManager());
    ASSERT_TRUE(pStore->initManager());
    // Looked up again because the restart builds the entries anew; the duration of 2 now comes
    // from what was kept on disk.
    pStore->getResourceInfoByID(weak, nWav);
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(weak.lock()->getProgramResourceDuration(), 2);
}

TEST_F(ContentTest, MaterialsOverTheLimitsOrOfUnknownKindAreRefused)
{
    auto* pStore = single<CProgramResourceManager>();
    // One pixel wider than allowed and one pixel high, so the side limit is reached with a tiny
    // picture.
    const QString strWide = writePng(QStringLiteral("wide.png"), ProgramResourceFunction::kMaxPictureSide + 1, 1);
    QString strMessage;
    // Mind the sense of the result: false means that the picture is refused, with the reason in
    // strMessage, and true means that it is within the limits.
    EXPECT_FALSE(ProgramResourceFunction::isPicResOverLimit(strWide, strMessage));
    EXPECT_FALSE(strMessage.isEmpty());
    EXPECT_EQ(pStore->addStaticMaterial(strWide, false), -1);
    EXPECT_EQ(GetLastErrorCode(), ErrPictureTooWide);
    EXPECT_TRUE(ProgramResourceFunction::isPicResOverLimit(writePng(QStringLiteral("ok.png"), 10, 10), strMessage));

    EXPECT_EQ(pStore->addStaticMaterial(writeFile(QStringLiteral("a.exe"), "x"), false), -1);
    EXPECT_EQ(GetLastErrorCode(), ErrMaterialType);
    // A known suffix gets past the kind check, so this refusal comes from the content, while the
    // .exe before it is refused for its kind.
    EXPECT_EQ(pStore->addStaticMaterial(writeFile(QStringLiteral("broken.mp4"), "not a video"), false), -1);
    EXPECT_EQ(GetLastErrorCode(), ErrMediaUnreadable);
    EXPECT_EQ(pStore->addStaticMaterial(QStringLiteral("/nonexistent/x.png"), false), -1);
    // None of the refused imports left an entry behind.
    EXPECT_TRUE(pStore->getAllResourceInfo().empty());
}

// A picture whose header is whole but whose pixels are cut short cannot be
// drawn: the import refuses it as unreadable wherever it is cut (every
// length short of the whole file; for PNG, short of its closing chunk) and
// stores nothing; the whole file is taken. A file whose header claims more
// pixels than allowed is refused for that by its header, before anything is
// decoded.
TEST_F(ContentTest, APictureCutShortIsRefusedWhereverItIsCut)
{
    auto* pStore = single<CProgramResourceManager>();
    // Noise, so that the coded pixels are long enough to be cut in many places.
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 7) % 256, (x * 5 + y * 53) % 256));
    // A PNG ends with an empty closing chunk of 12 bytes: 4 for the length, 4 for the type and 4
    // for the checksum. A cut inside it loses no pixel and is not tested. For JPEG even the loss
    // of the last byte must be refused.
    const struct
    {
        const char* szSuffix;
        int nClosing; // bytes after the last pixel data: a cut there may leave every pixel
    } formats[] = {{"png", 12}, {"jpg", 0}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.szSuffix);
        QByteArray whole;
        QBuffer buffer(&whole);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format.szSuffix));
        const QString strName = QStringLiteral("cut.") + QLatin1String(format.szSuffix);
        // Starts with an empty file. For a PNG of 500 bytes the lengths run from 0 to 487, the
        // longest lacking one byte of the last chunk before the closing one.
        for (int nCut = 0; nCut < whole.size() - format.nClosing; ++nCut) {
            SCOPED_TRACE(nCut);
            // ASSERT stops at the first wrong length, which the trace names, instead of reporting
            // hundreds of failures alike.
            ASSERT_EQ(pStore->addStaticMaterial(writeFile(strName, whole.left(nCut)), false), -1);
            ASSERT_EQ(GetLastErrorCode(), ErrPictureUnreadable);
        }
        EXPECT_TRUE(pStore->getAllResourceInfo().empty());
        const int nId = pStore->addStaticMaterial(
            writeFile(QStringLiteral("whole.") + QLatin1String(format.szSuffix), whole), false);
        EXPECT_GT(nId, 0);
        // Removed again because the next format expects an empty store after its cuts.
        ASSERT_TRUE(pStore->deleteMaterialByID(nId));
    }

    // A PNG whose header says 60000 by 60000 pixels (its checksum made
    // anew), cut in its pixels: decoding it would take 14 GB.
    QByteArray bomb;
    QBuffer buffer(&bomb);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "png"));
    const int nHeader = 12; // the header chunk's type; its size fields follow
    // Confirms the offset before anything is patched: 8 bytes of signature and 4 of chunk length
    // come before the type.
    ASSERT_EQ(bomb.mid(nHeader, 4), QByteArray("IHDR"));
    // Writes big-endian by default, which is the byte order of PNG, and overwrites the bytes at
    // the buffer's position.
    QDataStream patch(&buffer);
    // Width and height are the first two fields after the type, at bytes 16 and 20.
    buffer.seek(nHeader + 4);
    patch << quint32(60000) << quint32(60000);
    // The header's data is 13 bytes long, so its checksum stands at 12 + 4 + 13 = 29. It covers
    // type and data, 17 bytes, and has to be computed after the new sizes are in; a wrong one
    // would make the header itself unreadable.
    buffer.seek(nHeader + 4 + 13);
    patch << crc32Of(bomb.mid(nHeader, 4 + 13));
    EXPECT_EQ(pStore->addStaticMaterial(writeFile(QStringLiteral("bomb.png"), bomb.left(bomb.size() / 2)), false), -1);
    // The file is both too large and cut short. This code, and not the one for an unreadable
    // picture, shows that the size was judged first.
    EXPECT_EQ(GetLastErrorCode(), ErrPictureTooWide);
    EXPECT_TRUE(pStore->getAllResourceInfo().empty());
}

// The picture check on several worker threads at once, each judging whole
// and spoiled JPEGs in turn: a JPEG whose coded data is noise (the decoder
// only warns of it) is refused, a whole one taken, whatever the decoders of
// the other threads warn of meanwhile.
TEST_F(ContentTest, JpegChecksOnSeveralThreadsEachJudgeTheirOwnPicture)
{
    QImage picture(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 7) % 256, (x * 5 + y * 53) % 256));
    QByteArray whole;
    QBuffer buffer(&whole);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "jpg"));
    // The start-of-scan marker; the coded pixels follow its short header.
    const int nScan = whole.indexOf("\xff\xda");
    ASSERT_GT(nScan, 0);
    // Noise below 0x80 after the scan header, up to the end-of-image marker.
    QByteArray spoiled = whole;
    // In JPEG data the byte 0xff begins a marker. Masking with 0x7f keeps the noise from forming
    // one, so the file keeps its structure and just its pixels are spoiled. The last two bytes,
    // the end marker, stay.
    for (int i = nScan + 16; i < spoiled.size() - 2; ++i)
        spoiled[i] = char((i * 97 + 13) & 0x7f);
    const QString strWhole = writeFile(QStringLiteral("whole.jpg"), whole);
    const QString strSpoiled = writeFile(QStringLiteral("spoiled.jpg"), spoiled);
    constexpr int kThreads = 4;
    constexpr int kChecks = 40;
    // The workers only count; the one check is made after the joins, on the test's own thread.
    std::atomic<int> nWrong{0};
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread)
        threads.emplace_back([&, nThread] {
            for (int i = 0; i < kChecks; ++i) {
                // Neighbouring threads are out of step: at the same i, thread 0 takes the whole
                // picture when thread 1 takes the spoiled one. Good and bad files are thus decoded
                // side by side, and a warning credited to the wrong thread gives a wrong answer.
                const bool bSpoiled = (i + nThread) % 2 == 1;
                const int nRefusal = ProgramResourceFunction::limitRefusal(bSpoiled ? strSpoiled : strWhole);
                if (nRefusal != (bSpoiled ? ErrPictureUnreadable : ErrNone))
                    ++nWrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
}

// The index of a client that kept no checksums (its table has no column for
// them): its rows are read as they were, the table gets the column, and a
// file written from then on has its checksum kept across a restart, so a
// change of the same length behind the store is still found.
TEST_F(ContentTest, AnIndexWithoutChecksumsIsReadAndKeepsThemFromThenOn)
{
    auto* pStore = single<CProgramResourceManager>();
    const int nText = pStore->addTextMaterial(QStringLiteral("Opening hours: 9 to 17 daily."));
    ASSERT_GT(nText, 0);
    // The store is stopped before its table is changed from outside and must read the table afresh
    // afterwards.
    ASSERT_TRUE(pStore->unInitManager());
    ASSERT_TRUE(runStatement("Velmo", "ALTER TABLE Material DROP COLUMN Checksum"));
    const char szColumns[] = "SELECT COUNT(*) FROM pragma_table_info('Material') WHERE name = 'Checksum'";
    // Makes sure the column is really gone; otherwise the check after the restart would prove
    // nothing.
    ASSERT_EQ(countRows("Velmo", szColumns), 0);

    ASSERT_TRUE(pStore->initManager());
    EXPECT_EQ(countRows("Velmo", szColumns), 1);
    EXPECT_EQ(countRows("Velmo", "SELECT COUNT(*) FROM Material"), 1);
    MaterialRecord record;
    ASSERT_TRUE(pStore->getMaterialDocument(record, nText));
    EXPECT_EQ(record.materialName, "text.txt");
    // The length of the text in bytes. The two later texts also have 29, so size never gives a
    // change away in this test.
    EXPECT_EQ(record.fileSize, 29u);

    ASSERT_TRUE(pStore->modifyTextMaterial(unsigned(nText), QStringLiteral("Opening hours: 8 to 16 daily.")));
    // Restarted so that the checksum compared below comes from the index and not from memory. The
    // read that follows shows that the untouched file is still accepted.
    ASSERT_TRUE(pStore->unInitManager());
    ASSERT_TRUE(pStore->initManager());
    ASSERT_TRUE(pStore->getMaterialDocument(record, nText));
    std::weak_ptr<CProgramResourceInfo> weak;
    pStore->getResourceInfoByID(weak, nText);
    ASSERT_TRUE(weak.lock());
    // Changes the file without the store knowing. With the length unchanged, the kept checksum is
    // what tells the contents apart.
    writeAt(weak.lock()->getPorgramResourceFilePathQString(), "Opening hours: 7 to 15 daily.");
    EXPECT_FALSE(pStore->getMaterialDocument(record, nText));
    EXPECT_EQ(GetLastErrorCode(), ErrMaterialChanged);
}

// An import killed after its row was made and before its file was recorded
// leaves that row, part of the file and perhaps the thumbnail; the next start
// removes them and keeps every finished material.
TEST_F(ContentTest, AnImportCutShortIsRemovedAtTheNextStart)
{
    auto* pStore = single<CProgramResourceManager>();
    const int nKept = pStore->addStaticMaterial(writePng(QStringLiteral("kept.png"), 12, 12), false);
    ASSERT_GT(nKept, 0);
    std::weak_ptr<CProgramResourceInfo> weak;
    pStore->getResourceInfoByID(weak, nKept);
    ASSERT_TRUE(weak.lock());
    // The paths are copied out now, because the entry they come from belongs to the store that is
    // about to be stopped.
    const QString strKeptFile = weak.lock()->getPorgramResourceFilePathQString();
    const QString strMaterials = QFileInfo(strKeptFile).absolutePath();
    const QString strThumbnails = QFileInfo(weak.lock()->getPorgramResourceThumbnailPath()).absolutePath();
    ASSERT_TRUE(pStore->unInitManager());

    // What the import had written when it was killed, by how far it got.
    struct Cut
    {
        const char* szFile;      // in the material folder; null: not begun
        const char* szThumbnail; // in the thumbnail folder; null: not made
    };
    // From a row alone to a row with file and thumbnail. %1 takes the row's id, so a leftover can
    // be found from its row even though the row names no file.
    const Cut cuts[] = {{nullptr, nullptr}, {"M%1.png", nullptr}, {"M%1.png", "T%1.png"}, {"M%1.wav", nullptr}};
    std::vector<QString> vecLeft;
    for (const Cut& cut : cuts) {
        ASSERT_TRUE(runStatement("Velmo",
                                 "INSERT INTO Material (Name, Type, FileName, SourcePath, Thumbnail, Duration,"
                                 " Size) VALUES ('cut.png', 1, '', '/media/cut.png', '', 0, 0)"));
        // The rows are inserted one after another and get the ids following the kept one. &cut -
        // cuts is the position in the array: with the kept id 1, the third cut has id 4 and leaves
        // M4.png and T4.png.
        const int nId = nKept + 1 + int(&cut - cuts);
        if (cut.szFile)
            vecLeft.push_back(writeAt(strMaterials + '/' + QString::fromLatin1(cut.szFile).arg(nId), "\x89PN"));
        if (cut.szThumbnail)
            vecLeft.push_back(writeAt(strThumbnails + '/' + QString::fromLatin1(cut.szThumbnail).arg(nId), "x"));
    }

    ASSERT_TRUE(pStore->initManager());
    for (const QString& strLeft : vecLeft)
        EXPECT_FALSE(QFileInfo::exists(strLeft)) << strLeft.toStdString();
    // The kept material's row is the only one left; the four cut ones are gone from the table and,
    // by the next check, from the list.
    EXPECT_EQ(countRows("Velmo", "SELECT COUNT(*) FROM Material"), 1);
    EXPECT_EQ(pStore->getAllResourceInfo().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(strKeptFile));
    // The next import is whole and listed.
    const int nNext = pStore->addStaticMaterial(writePng(QStringLiteral("next.png"), 8, 8), false);
    ASSERT_GT(nNext, 0);
    EXPECT_EQ(pStore->getAllResourceInfo().size(), 2u);
}

TEST_F(ContentTest, ConcurrentScheduleWritersEachLearnTheirOwnId)
{
    auto* pStore = single<CPlayScheduleEditor>();
    constexpr int kThreads = 4;
    // Sized beforehand, so each thread writes to its own element without a lock and nothing is
    // moved meanwhile.
    std::vector<unsigned> ids(kThreads, 0);
    std::vector<std::thread> threads;
    // t is captured by value; by reference, a thread could see the number of a later round.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ScheduleXML::ScheduleInfo info;
            info.name = "writer " + std::to_string(t);
            info.scheduleType = "loop";
            EXPECT_TRUE(pStore->writeScheduleFile(info, &ids[t]));
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ScheduleXML::ScheduleInfo read;
        ASSERT_TRUE(pStore->readScheduleFile(ids[t], read));
        // Distinct ids alone would not be enough: two writers could have been given each other's.
        // The name shows that each id belongs to the schedule its thread wrote.
        EXPECT_EQ(read.name, "writer " + std::to_string(t));
    }
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), size_t(kThreads));
}

TEST_F(ContentTest, ConcurrentImportsGetDistinctIdsAndFiles)
{
    auto* pStore = single<CProgramResourceManager>();
    const QString strPng = writePng(QStringLiteral("same.png"), 16, 16);
    constexpr int kThreads = 4;
    constexpr int kEach = 6;
    // One list per thread, all created beforehand, so the threads can append without a lock.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                ids[t].push_back(pStore->addStaticMaterial(strPng, false));
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads importing 6 times give 24 materials from one source. Sets drop repeats, so a
    // shared id or a shared file would make one of them smaller than 24.
    std::set<int> uniqueIds;
    std::set<QString> files;
    for (const auto& list : ids)
        for (int nId : list) {
            ASSERT_GT(nId, 0);
            uniqueIds.insert(nId);
            std::weak_ptr<CProgramResourceInfo> weak;
            pStore->getResourceInfoByID(weak, nId);
            ASSERT_TRUE(weak.lock());
            files.insert(weak.lock()->getPorgramResourceFilePathQString());
        }
    EXPECT_EQ(uniqueIds.size(), size_t(kThreads * kEach));
    EXPECT_EQ(files.size(), size_t(kThreads * kEach));
}

TEST_F(ContentTest, PageTemplateAppliedToPage)
{
    auto* pStore = single<MultiTemplateManager>();
    // Copied out of the temporary program, which is gone at the end of this line.
    Page page = sampleProgram().PageList[0];
    QImage thumbnail(32, 18, QImage::Format_RGB32);
    thumbnail.fill(Qt::green);
    int nId = 0;
    ASSERT_TRUE(pStore->addPageTemplate(page, &thumbnail, "template111111", 1, &nId));
    Template record;
    ASSERT_TRUE(pStore->getTemplateInfoByID(record, nId, TemplateResourceType::PageTemplate));
    EXPECT_EQ(record.direction, 1);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(record.thumbnailPath)).isFile());
    EXPECT_TRUE(pStore->loadTemplateResourceToLocal(record, TemplateResourceType::PageTemplate));
    // An id counts within its kind of template: the same number asked for as a window template
    // finds nothing.
    EXPECT_FALSE(pStore->getTemplateInfoByID(record, nId, TemplateResourceType::WindowTemplate));

    // Read again, because the failed lookup before it was given the same record to fill.
    ASSERT_TRUE(pStore->getTemplateInfoByID(record, nId, TemplateResourceType::PageTemplate));
    Page applied;
    // The new page takes 3 as its id. 1080 is set against the page's longer side of 1920 and gives
    // a scale of 0.5625; the windows keep their stored positions, so the scale is recorded and not
    // applied to them.
    ASSERT_TRUE(MultiTemplateManager::pageTemplate2Page(record, applied, 3, 1080));
    EXPECT_EQ(applied.id, 3);
    EXPECT_DOUBLE_EQ(applied.scaleRatio, 1080.0 / 1920.0);
    EXPECT_TRUE(applied.WindowsList == page.WindowsList);
    EXPECT_TRUE(applied.PageBasicInfo == page.PageBasicInfo);

    EditingProgramResourceManager editing;
    // Removing a use that was never recorded must do nothing, and in particular must not leave a
    // count below zero.
    editing.delRecord(0);
    editing.delRecord(42);
    editing.addRecord(sampleProgram());
    EXPECT_EQ(editing.recordCount(7), 2); // background of both pages
    // Takes away one use and not the whole entry: the other page still shows the picture.
    editing.delRecord(7);
    EXPECT_EQ(editing.recordCount(7), 1);
    editing.clearRecord();
    EXPECT_TRUE(editing.records().empty());
}

TEST(ContentConverters, Tables)
{
    // The last row is a size outside the table; it gives -1 and is therefore not turned back into
    // a name below.
    const std::pair<const char*, int> resolutions[] = {{"1920*1080", 0}, {"1080*1920", 1},  {"3840*2160", 2},
                                                       {"2160*3840", 3}, {"selfDefine", 4}, {"all", 5},
                                                       {"800*600", -1}};
    for (const auto& row : resolutions) {
        EXPECT_EQ(ProgramResolution::string2Type(row.first), row.second) << row.first;
        if (row.second >= 0) {
            EXPECT_EQ(ProgramResolution::type2String(row.second), row.first);
        }
    }
    int w = 0, h = 0;
    EXPECT_TRUE(ProgramResolution::type2ResolutionValue(w, h, 3));
    EXPECT_EQ(w, 2160);
    EXPECT_EQ(h, 3840);
    // Type 4 is the self-defined resolution, which has no fixed width and height to give.
    EXPECT_FALSE(ProgramResolution::type2ResolutionValue(w, h, 4));

    EXPECT_EQ(ProgramType::string2Type("normal"), ProgramType::Normal);
    EXPECT_EQ(ProgramType::string2Type("touch"), 1);
    // Program types are matched by exact case, unlike file suffixes, where "MP4" is accepted
    // below.
    EXPECT_EQ(ProgramType::string2Type("Touch"), ProgramType::Unknown);
    EXPECT_EQ(ProgramType::type2String(ProgramType::Decode), "decode");

    // Turning a type into material information and back must give the same type. Empty is left out
    // here and checked separately below, from information with nothing filled in.
    for (int nType = ProgramWindowType::Button; nType <= ProgramWindowType::Event; ++nType) {
        const auto type = static_cast<ProgramWindowType::Type>(nType);
        EXPECT_EQ(ProgramWindowType::winMaterialInfo2WindowType(ProgramWindowType::windowType2WinMaterialInfo(type)),
                  type);
        EXPECT_FALSE(ProgramWindowType::type2QString(type).isEmpty());
    }
    EXPECT_EQ(ProgramWindowType::winMaterialInfo2WindowType(WinMaterialInfo()), ProgramWindowType::Empty);
    EXPECT_EQ(ProgramWindowType::materialType2WindowType(MaterialType::App), ProgramWindowType::App);
    EXPECT_EQ(ProgramWindowType::materialType2WindowType(MaterialType::NvrChannel), ProgramWindowType::Event);
    EXPECT_EQ(ProgramWindowType::materialType2WindowType(MaterialType::Video), ProgramWindowType::Video);
    EXPECT_EQ(MaterialType::suffix2Type("MP4"), MaterialType::Video);
    EXPECT_EQ(MaterialType::suffix2Type("apk"), MaterialType::App);

    // Red stands in the highest of three bytes, then green and blue. White is 0xFFFFFF, 16777215,
    // so no opacity is carried in the number.
    EXPECT_EQ(Color2Int(QColor(Qt::white)), 16777215);
    EXPECT_EQ(Color2Int(QColor(255, 0, 0)), 0xFF0000);
    EXPECT_EQ(Int2Color(0x123456), QColor(0x12, 0x34, 0x56));
}

// A material's checksum is computed once per version of its file and kept
// once the file has settled: a file changed after its checksum was kept
// (even with the same size and an old modification time put back, or
// replaced by another file) gives the new content's checksum; a file changed
// just now is read every time; an unreadable file gives none and is not kept.
TEST(MaterialChecksums, FollowEveryChangeOfTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("material.bin"));
    const std::string strFile = strPath.toStdString();
    auto sha256 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    };
    int nComputed = 0;
    int64_t nNow = 0;
    // The cache gets its way of computing and its clock from outside. Both work on locals by
    // reference, so the test can count the computations and move the time without waiting.
    CMaterialChecksums checksums(
        [&](const std::string& strTarget) {
            ++nComputed;
            QFile file(QString::fromStdString(strTarget));
            return file.open(QIODevice::ReadOnly) ? sha256(file.readAll()) : std::string();
        },
        [&] { return nNow; });
    struct SCase
    {
        const char* szName;
        QByteArray content;
        bool bByRename;
        int nHoursBack;       // the modification time put back
        int64_t nClockOffset; // the clock against the wall clock, seconds
        int nComputations;    // for two checksums in a row
    };
    // The order matters: all rows go through one cache and one path, so each checksum kept before
    // is a chance for a wrong answer. The second row has the size of the first, the fourth the
    // size and age of the third, under the same name but as another file.
    const SCase cases[] = {
        {"settled file", QByteArray(100000, 'a'), false, 1, 60, 1},
        {"same size, other bytes, another old time", QByteArray(100000, 'b'), false, 2, 60, 1},
        {"longer", QByteArray(200000, 'c'), false, 2, 60, 1},
        {"replaced by another file", QByteArray(200000, 'd'), true, 2, 60, 1},
        {"changed just now", QByteArray(200000, 'e'), false, 0, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const QString strTarget = c.bByRename ? folder.filePath(QStringLiteral("other.bin")) : strPath;
        {
            // The block closes the file before it is renamed or read for its checksum.
            QFile file(strTarget);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.content), c.content.size());
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * c.nHoursBack),
                                         QFileDevice::FileModificationTime));
        }
        if (c.bByRename) {
            // QFile::rename does not overwrite an existing file, so the old one has to go first.
            ASSERT_TRUE(QFile::remove(strPath));
            ASSERT_TRUE(QFile::rename(strTarget, strPath));
        }
        // 60 seconds ahead, the file just written looks settled and its checksum may be kept; with
        // no offset it looks changed just now and may not.
        nNow = int64_t(std::time(nullptr)) + c.nClockOffset;
        nComputed = 0;
        EXPECT_EQ(checksums.checksum(strFile), sha256(c.content));
        EXPECT_EQ(checksums.checksum(strFile), sha256(c.content));
        // Two equal answers from one computation mean that the second came from the cache; two
        // computations mean that nothing was kept.
        EXPECT_EQ(nComputed, c.nComputations);
    }
    ASSERT_TRUE(QFile::remove(strPath));
    nComputed = 0;
    EXPECT_EQ(checksums.checksum(strFile), std::string());
    EXPECT_EQ(checksums.checksum(strFile), std::string());
    // A failure is not remembered: each request tries the file again, so a file that becomes
    // readable later is not shut out.
    EXPECT_EQ(nComputed, 2);
    EXPECT_EQ(CMaterialEncrypt::genEncrpty(strFile), std::string());
}
