/*
 * Runs the whole export into a folder that plays the drive and compares what it wrote, reported
 * and logged with what the stored schedule calls for. The fixture stores seven pictures and two
 * programs; its exportSchedule starts one run, processes events until the run ends and returns the
 * signals as an SRun. Failures are brought about through the replaceable write, remove and
 * free-room calls, which are process-wide, so a test that sets one puts the normal call back. A
 * failed run is judged by taking the folder's names and bytes before and after it. The last tests
 * need no fixture and check size texts, unit rounding and the XML reader alone.
 */
#include "export/CExportScheduleObject.h"
#include "export/ExportFiles.h"
#include "export/ExportRoom.h"
#include "export/tests/SmallDrive.h"
#include "export/ExportWalk.h"
#include "export/XmlHelpers.h"

#include <CLogCapture.h>
#include <ContentFolderTest.h>
#include <HostileXml.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/ProgramDocument.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>

#include <QMap>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

using namespace Datacourt;
using namespace Datacourt::ProgramModuleNameSpace;

namespace Dispatchly {

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

// Builds a window of one class; strClass decides which one of the three type fields receives
// strType, and the other two keep their defaults. A class other than "static" or "dynamic" lands
// in otherType, as "clock" and "event" do below.
Windows window(const std::string& strClass, const std::string& strType)
{
    Windows result;
    result.WinMaterialInfo.materialType = strClass;
    if (strClass == "static")
        result.WinMaterialInfo.staticMaterialType = strType;
    else if (strClass == "dynamic")
        result.WinMaterialInfo.dynamicType = strType;
    else
        result.WinMaterialInfo.otherType = strType;
    return result;
}

PlayItem item(int nMaterialId)
{
    PlayItem result;
    result.materialNo = nMaterialId;
    return result;
}

// Hidden and system entries are listed too, so a run's dot folder or a dangling link left behind
// shows up in a comparison. A folder that does not exist gives an empty set, which lets a test
// expect "nothing there" without asking first whether the folder was made. The set drops the
// order, which no caller relies on.
QSet<QString> entriesOf(const QString& strFolder)
{
    const QStringList list =
        QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(list.begin(), list.end());
}

// Name and bytes of every file in the folder.
QMap<QString, QByteArray> contentsOf(const QString& strFolder)
{
    // Meant for a flat folder: a sub-folder cannot be opened as a file and would fail the
    // expectation below. Two of these maps compare equal only when names and bytes both agree,
    // which is how the tests show that a package was left alone.
    QMap<QString, QByteArray> contents;
    for (const QString& strName : entriesOf(strFolder)) {
        QFile file(strFolder + QLatin1Char('/') + strName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(strName);
        contents.insert(strName, file.readAll());
    }
    return contents;
}

// A drive that fills up while the file of this name is written: the file
// takes its first few bytes, then the drive is full (ENOSPC).
QString g_strFillsAt;
// A drive that something else changes once, when the file of this name is
// first written to: g_changeDrive gets the folder the file is in.
QString g_strChangesAt;
// Taken out and emptied by the first matching write, so it runs once for each time it is set. It
// often holds references to a test's locals and must be cleared before they go out of scope.
std::function<void(const QString& strFolder)> g_changeDrive;

// Stands in for ::write and recognises a file by its bare name, since the folder a run writes in
// has a name the test cannot know beforehand. A write to a file that neither global names passes
// straight through, so the function can stay set over a whole series of cases. Both globals are
// plain variables: change them only between runs.
ssize_t fillingDrive(int nFd, const void* pData, size_t nBytes)
{
    const qint64 nRoom = 16;
    // The descriptor is the only thing the call gets; its link under /proc/self/fd yields the
    // file's present path. The path is read before the change below, so a rename made by that
    // change does not alter which names are compared.
    const QString strTarget = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(nFd)).symLinkTarget();
    // The function is moved out before it is called, so a second write to the same file, or a
    // write made inside the change itself, does not start it again. The write that set it off
    // still goes on below, into the descriptor's file, even if that file or its folder has been
    // renamed or removed meanwhile.
    if (QFileInfo(strTarget).fileName() == g_strChangesAt && g_changeDrive)
        std::exchange(g_changeDrive, nullptr)(QFileInfo(strTarget).path());
    struct stat info;
    // With room for 16 bytes, a first write of 100 bytes is cut to 16 and reports 16; the next
    // call finds st_size at 16 and fails with ENOSPC. The caller thus meets both forms of a full
    // drive: a short write, then an error.
    if (QFileInfo(strTarget).fileName() == g_strFillsAt && ::fstat(nFd, &info) == 0) {
        if (info.st_size >= nRoom) {
            errno = ENOSPC;
            return -1;
        }
        nBytes = std::min(nBytes, static_cast<size_t>(nRoom - info.st_size));
    }
    return ::write(nFd, pData, nBytes);
}

// What one run reported.
struct SRun
{
    // Filled by the signal handlers in exportSchedule. Lists and a counter are used instead of
    // flags, so that a second error or a second completion of one run is seen by the tests that
    // expect exactly one.
    QList<int> progress;
    QStringList errors;
    // Notes do not end a run: they come with runs that complete and name a folder that stayed on
    // the drive.
    QStringList notes;
    // needed, free and earlier room of each signalExportEarlierInTheWay
    QList<QList<qint64>> asked;
    int nOver = 0;
    // Turns false at the first progress signal, or at the end, that sees another current
    // directory, and stays false from then on.
    bool bCurrentDirKept = true;
};

} // namespace

// The tests share this stock: pictures "a" to "f" belong to program one and "g" to program two, a
// split that filesOf repeats. m_strPath is what a run gets as its target and m_strExport the
// package folder it makes below it. A test that points m_strPath elsewhere has to set m_strExport
// along with it.
class ExportScheduleTest : public ContentFolderTest
{
protected:
    void SetUp() override
    {
        ContentFolderTest::SetUp();
        // One picture for each place that can name a material, so a package that lacks a file
        // shows which place was missed. The letters are keys for the tests; the exported files are
        // named by the ids.
        for (const char* szName : {"a", "b", "c", "d", "e", "f", "g"})
            m_mapIds[szName] = single<CProgramResourceManager>()->addStaticMaterial(
                writePng(QStringLiteral("%1.png").arg(QLatin1String(szName)), 8, 8), false);
        // An id of 0 reads as "no picture set" on a page, so a failed store would otherwise pass
        // as a page that names less.
        for (int nId : m_mapIds)
            ASSERT_GT(nId, 0);

        // Program one: a background, a static window, a clock, a button, a
        // countdown and a live stream.
        Page page;
        // The page's id becomes the last part of its document's name, page_<program>_1.xml, and is
        // what messages call the page by while it has no name.
        page.id = 1;
        page.PageBasicInfo.backgroundPic = m_mapIds["a"];
        // The background and this static window are the two materials that count in the progress
        // total. The pictures of the clock, the button and the countdown are exported without
        // being counted, and the stream's item gets a document but no file.
        Windows pictures = window("static", "picture");
        pictures.PlayItemList = {item(m_mapIds["b"])};
        Windows clock = window("other", "clock");
        clock.ClockParam.backPicId = m_mapIds["c"];
        Windows button = window("other", "hyperlinkBtn");
        button.HyperlinkBtn.backPicId = m_mapIds["d"];
        Windows countdown = window("other", "countdown");
        countdown.Countdown.backPicId = m_mapIds["e"];
        Windows stream = window("dynamic", "realStream");
        stream.PlayItemList = {item(m_mapIds["f"])};
        page.WindowsList = {pictures, clock, button, countdown, stream};
        m_nFirst = saveProgram("one", page);
        // Program two: a background only.
        Page plain;
        plain.id = 1;
        plain.PageBasicInfo.backgroundPic = m_mapIds["g"];
        m_nSecond = saveProgram("two", plain);
        // Just a path so far: the folder is not made here, so a first export also has to make it.
        // A test that needs something on the drive beforehand makes the folder itself.
        m_strPath = folder() + QStringLiteral("/drive");
        m_strExport = m_strPath + QStringLiteral("/infoData");
    }

    // The id is read from the program after the save, as the store writes it there. A failed save
    // is reported by EXPECT_TRUE rather than ASSERT_TRUE, since an ASSERT cannot leave a function
    // that returns a value; the caller then goes on with whatever id the program holds.
    int saveProgram(const std::string& strName, const Page& page)
    {
        Datacourt::ProgramModuleNameSpace::Program program;
        program.programName = strName;
        program.PageList = {page};
        EXPECT_TRUE(single<CProgramBasicInfoManager>()->saveProgram(program, QImage()));
        return static_cast<int>(program.id);
    }

    // Works on its own copy of the schedule, so the caller's stays unnamed. The name is built from
    // the type word, which is why an error text further down speaks of "schedule loop". A failed
    // write leaves the id at 0.
    unsigned saveSchedule(ScheduleXML::ScheduleInfo schedule)
    {
        schedule.name = "schedule " + schedule.scheduleType;
        unsigned nId = 0;
        EXPECT_TRUE(single<CPlayScheduleEditor>()->writeScheduleFile(schedule, &nId));
        return nId;
    }
    // A default schedule that plays one program; its id.
    int saveDefaultSchedule(int nProgramId)
    {
        ScheduleXML::ScheduleInfo schedule;
        schedule.scheduleType = "defaultSchedule";
        schedule.defaultProgramId = nProgramId;
        return static_cast<int>(saveSchedule(schedule));
    }

    // A small and a big default schedule; the big one exported once to
    // measure the room its package takes on the test's drive (whole units).
    struct STwoSchedules
    {
        int nSmall = 0;
        int nBig = 0;
        // Stays 0 when the measuring export did not complete, so callers assert that it is greater
        // than 0 before they build thresholds on it.
        qint64 nNeeded = 0;
    };
    // Needs a drive with plenty of room, as the big schedule is really exported here. The need is
    // taken from the files that came out, counted by roomOfFolder in the small drive's units, and
    // not from the exporter's own estimate, so the two can be held against each other. The big
    // package is still in place afterwards; tests that want the small one as the earlier export
    // run it next.
    STwoSchedules twoSchedulesMeasured()
    {
        STwoSchedules two;
        two.nSmall = saveDefaultSchedule(m_nSecond);
        two.nBig = saveDefaultSchedule(m_nFirst);
        if (exportSchedule(two.nBig).nOver == 1)
            two.nNeeded = roomOfFolder(m_strExport, CSmallDrive::kUnit);
        return two;
    }

    // The names one program adds to a package: its document, its page's document, and a document
    // and a file for each material. For program one that is 2 + 6 + 5 = 13, for program two 2 + 1
    // + 1 = 4. The schedule's own document is not among them and is added by the callers. An id
    // other than m_nFirst is taken for program two.
    QSet<QString> filesOf(int nProgramId) const
    {
        QSet<QString> files = {QStringLiteral("program_%1.xml").arg(nProgramId),
                               QStringLiteral("page_%1_1.xml").arg(nProgramId)};
        const std::vector<std::string> vecNames = nProgramId == m_nFirst
            ? std::vector<std::string>{"a", "b", "c", "d", "e", "f"}
            : std::vector<std::string>{"g"};
        for (const std::string& strName : vecNames) {
            const int nId = m_mapIds.value(strName);
            files << QStringLiteral("material_%1.xml").arg(nId);
            if (strName != "f") // the live stream gets a document only
                files << QString::number(nId);
        }
        return files;
    }

    // Waits for signalOver or signalError; with bUntilOver, for signalOver.
    SRun exportSchedule(int nScheduleId, bool bUntilOver = false, bool bRemoveEarlierFirst = false)
    {
        // Declared ahead of the exporter, so it outlives it: the handlers below hold a reference
        // to run and may still be called while the exporter goes away.
        SRun run;
        const QString strCurrent = QDir::currentPath();
        CExportScheduleObject exporter;
        // With the exporter as context object, the handlers run on this thread while events are
        // processed, even if the signal is sent from the export's own thread. The run record
        // therefore needs no lock.
        QObject::connect(&exporter, &CExportScheduleObject::signalExportScheduleStateUpdate, &exporter,
                         [&](CExportScheduleThread::ExportScheduleState state) {
                             EXPECT_EQ(2, state.nState);
                             EXPECT_EQ(0, state.nReserved1);
                             EXPECT_EQ(0, state.nReserved2);
                             run.progress << state.nProgress;
                             // The directory is looked at during the run as well, since a change
                             // that is undone before the end would escape a single check
                             // afterwards.
                             run.bCurrentDirKept = run.bCurrentDirKept && QDir::currentPath() == strCurrent;
                         });
        QObject::connect(&exporter, &CExportScheduleObject::signalExportError, &exporter,
                         [&](QString strError) { run.errors << strError; });
        QObject::connect(&exporter, &CExportScheduleObject::signalExportOver, &exporter, [&]() { ++run.nOver; });
        QObject::connect(&exporter, &CExportScheduleObject::signalExportNote, &exporter,
                         [&](QString strNote) { run.notes << strNote; });
        QObject::connect(&exporter, &CExportScheduleObject::signalExportEarlierInTheWay, &exporter,
                         [&](qint64 nNeeded, qint64 nFree, qint64 nEarlier) {
                             run.asked << QList<qint64>{nNeeded, nFree, nEarlier};
                         });
        EXPECT_TRUE(exporter.startExport(nScheduleId, m_strPath, bRemoveEarlierFirst));
        // The limit of a minute turns a run that never reports an end into failed expectations
        // instead of a test that hangs. With bUntilOver an error or a question does not stop the
        // wait, only a completion or the limit does.
        QElapsedTimer timer;
        timer.start();
        // Every run ends with exactly one of the three.
        while (run.nOver == 0 && (bUntilOver || (run.errors.isEmpty() && run.asked.isEmpty())) &&
               timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // One more pass picks up signals queued behind the one that ended the loop, so a second
        // error or a late note is counted and does not go unnoticed.
        QCoreApplication::processEvents();
        run.bCurrentDirKept = run.bCurrentDirKept && QDir::currentPath() == strCurrent;
        return run;
    }

    // What every failed run adds: it changed nothing.
    QString unchanged() const { return QStringLiteral(" Nothing in %1 was changed.").arg(m_strPath); }

    // The store hands out a weak reference, so it is locked only long enough to copy the path out.
    // A material that is gone fails the expectation and gives an empty path. Tests that delete or
    // overwrite the file take the path first and then work on it behind the store's back.
    QString storedFile(int nMaterialId) const
    {
        std::weak_ptr<CProgramResourceInfo> weakInfo;
        single<CProgramResourceManager>()->getResourceInfoByID(weakInfo, nMaterialId);
        const auto pInfo = weakInfo.lock();
        EXPECT_TRUE(pInfo) << nMaterialId;
        return pInfo ? pInfo->getPorgramResourceFilePathQString() : QString();
    }

    QMap<std::string, int> m_mapIds;
    int m_nFirst = 0;
    int m_nSecond = 0;
    QString m_strPath;
    QString m_strExport;
};

// Exports one schedule of each type word that scheduleProgramIds knows and checks the program
// order, the package's names and the progress. The cases run one after another into the same
// folder, so each also has to replace the package of the one before: a name left over from it
// would break the comparison of the sets.
TEST_F(ExportScheduleTest, EachScheduleTypeWritesItsProgramsPagesMaterialsAndFiles)
{
    using ScheduleXML::ScheduleInfo;
    struct SCase
    {
        std::string strType;
        std::function<void(ScheduleInfo&)> fill;
        // In the order scheduleProgramIds must give them. The order matters for that comparison
        // only; the files are compared as a set.
        std::vector<int> vecPrograms;
    };
    const int p1 = m_nFirst;
    const int p2 = m_nSecond;
    const SCase cases[] = {
        {"daily",
         [&](ScheduleInfo& s) {
             s.dailySpans = {{1, p2, "00:00:00", "12:00:00"}};
         },
         {p2}},
        {"weekly",
         [&](ScheduleInfo& s) {
             // Two days with one program each: the expected p1, p2 follows the order of the days.
             s.weeklyDays = {{1, "monday", {{1, p1, "00:00:00", "12:00:00"}}},
                             {2, "friday", {{1, p2, "00:00:00", "01:00:00"}}}};
         },
         {p1, p2}},
        {"selfDefine",
         [&](ScheduleInfo& s) {
             s.selfDefineSpans = {{1, p1, "2026-01-01T00:00:00", "2026-02-01T00:00:00"}};
         },
         {p1}},
        {"loop",
         [&](ScheduleInfo& s) {
             // The playlist holds p2 and the span p1, so the expected order p2, p1 shows that the
             // playlist's ids come before the spans' ids.
             s.loopPrograms = {p2};
             s.loopSpans = {{"00:00:00", "01:00:00", {p1}}};
         },
         {p2, p1}},
        {"defaultSchedule", [&](ScheduleInfo& s) { s.defaultProgramId = p1; }, {p1}},
    };
    for (const SCase& c : cases) {
        ScheduleInfo schedule;
        schedule.scheduleType = c.strType;
        c.fill(schedule);
        const unsigned nId = saveSchedule(schedule);
        ASSERT_GT(nId, 0u);
        ScheduleInfo stored;
        // The schedule is read back from its file and the ids are taken from that copy, so the
        // order is shown to survive storing. The in-memory schedule would prove only the walk.
        ASSERT_TRUE(single<CPlayScheduleEditor>()->readScheduleFile(nId, stored));
        EXPECT_EQ(c.vecPrograms, scheduleProgramIds(stored)) << c.strType;

        const SRun run = exportSchedule(static_cast<int>(nId));
        EXPECT_TRUE(run.errors.isEmpty()) << c.strType << ": " << qPrintable(run.errors.join(", "));
        EXPECT_EQ(1, run.nOver) << c.strType;
        QSet<QString> expected = {QStringLiteral("schedule_%1.xml").arg(nId)};
        // Adding sets merges shared names, so the expectation would hold for programs that use the
        // same material as well.
        for (int nProgram : c.vecPrograms)
            expected += filesOf(nProgram);
        EXPECT_EQ(expected, entriesOf(m_strExport)) << c.strType;
        ASSERT_FALSE(run.progress.isEmpty());
        // The first report is 10 and the last 100, and the values may repeat but not fall;
        // is_sorted accepts equal neighbours.
        EXPECT_EQ(10, run.progress.first()) << c.strType;
        EXPECT_EQ(100, run.progress.last()) << c.strType;
        EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end())) << c.strType;
        EXPECT_TRUE(run.bCurrentDirKept);
    }
    // The schedule document is the stored one, its lines joined.
    QFile written(m_strExport + QStringLiteral("/schedule_5.xml"));
    // The name rests on two things: the fifth schedule saved has the id 5, and its package was
    // exported last and is still in place. A case added or moved in the list above changes both.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_FALSE(text.contains('\n'));
    ScheduleXML::ScheduleInfo parsed;
    // The written text is parsed by the same reader that the export uses, so joining the lines
    // must not have damaged the document.
    EXPECT_EQ(ParseErrorCode::Success, TParseXmlDoc(parsed, text.toStdString(), "PlaySchedule"));
    EXPECT_EQ(p1, parsed.defaultProgramId);
}

// A daily schedule plays program one twice. Its materials count twice in the progress total
// although the package holds each file once, so the progress has to advance on a repeat too or it
// would never reach 100.
TEST_F(ExportScheduleTest, AMaterialUsedTwiceIsCopiedOnceWithoutAnError)
{
    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "daily";
    schedule.dailySpans = {{1, m_nFirst, "00:00:00", "12:00:00"}, {2, m_nFirst, "12:00:00", "23:00:00"}};
    ASSERT_EQ(4, countScheduleMaterials(schedule)); // background and picture, twice
    const SRun run = exportSchedule(static_cast<int>(saveSchedule(schedule)));
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join(", "));
    EXPECT_EQ(1, run.nOver);
    EXPECT_EQ(10, run.progress.first());
    // 55 lies halfway between 10 and 100: with four counted materials of equal share, two of them
    // give 10 + 90 * 2 / 4 = 55. The first pass through the program ends there.
    EXPECT_TRUE(run.progress.contains(55));
    EXPECT_EQ(100, run.progress.last());
    EXPECT_TRUE(QFileInfo::exists(m_strExport + QStringLiteral("/%1").arg(m_mapIds["b"])));
}

// Fills the package folder with what an earlier run or the operator may have left: a plain file, a
// hidden one, a nested folder, a link to a folder and a link to a file. After the export only the
// new package may be there, and what the links point to has to be untouched. The second half makes
// the package folder itself a link, which is refused.
TEST_F(ExportScheduleTest, LeftoversGoAndLinksAreRemovedWithoutFollowingThem)
{
    ASSERT_TRUE(QDir().mkpath(m_strExport + QStringLiteral("/sub/deeper")));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/elsewhere")));
    const QString strKeep = folder() + QStringLiteral("/elsewhere/keep.txt");
    writeFile(QStringLiteral("elsewhere/keep.txt"), "keep");
    writeFile(QStringLiteral("drive/infoData/old.xml"), "old");
    writeFile(QStringLiteral("drive/infoData/.hidden"), "old");
    writeFile(QStringLiteral("drive/infoData/sub/deeper/old.bin"), "old");
    // One link stands at the top of the folder and one deep inside it, so both the first level and
    // the descent into sub-folders meet a link. The one at the top leads to a folder: following it
    // would empty "elsewhere".
    ASSERT_EQ(0, symlink(qPrintable(folder() + QStringLiteral("/elsewhere")), qPrintable(m_strExport + "/dirlink")));
    ASSERT_EQ(0, symlink(qPrintable(strKeep), qPrintable(m_strExport + "/sub/filelink")));

    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = m_nSecond;
    const unsigned nId = saveSchedule(schedule);
    const SRun run = exportSchedule(static_cast<int>(nId));
    EXPECT_EQ(1, run.nOver);
    QSet<QString> expected = filesOf(m_nSecond);
    expected << QStringLiteral("schedule_%1.xml").arg(nId);
    EXPECT_EQ(expected, entriesOf(m_strExport));
    QFile keep(strKeep);
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("keep"), keep.readAll());

    // "infoData" itself a link: refused, its target untouched.
    ASSERT_TRUE(QDir(m_strExport).removeRecursively());
    ASSERT_EQ(0, symlink(qPrintable(folder() + QStringLiteral("/elsewhere")), qPrintable(m_strExport)));
    // The direct call shows that the helper refuses a link by itself; the run after it shows that
    // the operator is told so in words.
    EXPECT_FALSE(clearExportFolder(m_strExport));
    const SRun refused = exportSchedule(static_cast<int>(nId));
    EXPECT_EQ(QStringList{m_strExport + QStringLiteral(" is a symbolic link, which the export does not follow.") +
                          unchanged()},
              refused.errors);
    EXPECT_EQ(0, refused.nOver);
    EXPECT_TRUE(QFileInfo::exists(strKeep));
    // The existence check alone would miss an export written through the link; the exact set also
    // shows that nothing was added to the target.
    EXPECT_EQ(QSet<QString>{QStringLiteral("keep.txt")}, entriesOf(folder() + QStringLiteral("/elsewhere")));
}

// Three ways a schedule cannot be read: an id that was never stored, a document that is not whole
// XML, and a document whose file is gone. Each run ends with one error and no completion. The
// message is compared word for word only for the last, where it carries the system's reason.
TEST_F(ExportScheduleTest, UnknownOrUnreadableSchedulesEndWithAnError)
{
    const SRun unknown = exportSchedule(4711);
    EXPECT_EQ(1, unknown.errors.size());
    EXPECT_EQ(0, unknown.nOver);
    EXPECT_TRUE(unknown.progress.isEmpty());
    // The folder may not exist at all here, which entriesOf reports as empty too.
    EXPECT_TRUE(entriesOf(m_strExport).isEmpty());

    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = m_nSecond;
    const unsigned nId = saveSchedule(schedule);
    ScheduleEditorInfo stored;
    ASSERT_TRUE(single<CPlayScheduleEditor>()->queryByID(nId, stored));
    // The path is built with a double slash, as the stored folder and file name are joined; the
    // expected message below uses cleanPath, so it holds the path with a single one.
    const QString strDocument = QString::fromStdString(stored.folder + "//" + stored.fileName);
    QFile document(strDocument);
    // Overwritten directly on disk, so the store still lists the schedule while its text no longer
    // parses. Neither of the two elements is closed.
    ASSERT_TRUE(document.open(QIODevice::WriteOnly | QIODevice::Truncate));
    document.write("<PlaySchedule><broken>");
    document.close();
    const SRun unreadable = exportSchedule(static_cast<int>(nId));
    EXPECT_EQ(1, unreadable.errors.size());
    EXPECT_EQ(0, unreadable.nOver);

    ASSERT_TRUE(QFile::remove(strDocument));
    const SRun missing = exportSchedule(static_cast<int>(nId));
    EXPECT_EQ(QStringList{QStringLiteral("open schedule xml file error. %1 cannot be read: No such file or directory.")
                              .arg(QDir::cleanPath(strDocument)) +
                          unchanged()},
              missing.errors);
    EXPECT_EQ(0, missing.nOver);
}

// An export that cannot write the whole package fails with its own cause,
// naming the material, page and program as the operator knows them, and
// leaves nothing of its own, so that no terminal takes a half package; the
// operator's other files on the drive stay.
TEST_F(ExportScheduleTest, AnExportThatCannotBeWholeFailsWithItsCauseAndLeavesNothing)
{
    // The path is asked for now and the file removed further down, so the store keeps its entry
    // for "g" and only the file is missing.
    const QString strGone = storedFile(m_mapIds["g"]);
    std::vector<int> vecMaterials;
    Page page = eventWindowPage(QStringLiteral("gone-"), vecMaterials);
    page.PageBasicInfo.pageName = "Welcome";
    // An id well past the last one stored for this page. It has to stay unused, so no material may
    // be stored between here and the last run.
    const int nMissing = vecMaterials.back() + 100;
    page.WindowsList.front().EventParam.maskAudioNo = nMissing;
    const int nGone = saveProgram("gone", page);

    struct Case
    {
        const char* szWhat;
        std::vector<int> vecPrograms;
        QString strError;
    };
    // Each case lists the intact program one before the one that fails, so the failure is met
    // after a program that could be exported in full. The wordings differ on purpose: an unnamed
    // page is called "page 1", a named one by its name in quotes, and a missing program, which has
    // no name left to give, by the schedule that plays it.
    const Case aCases[] = {
        {"a material's file is gone",
         {m_nFirst, m_nSecond},
         QStringLiteral("The file of material \"g.png\" on page 1 of program \"two\" cannot be found.")},
        {"a page names a material not stored",
         {m_nFirst, nGone},
         QStringLiteral("A material on page \"Welcome\" of program \"gone\" is no longer in the material library.")},
        {"a program is not stored",
         {m_nFirst, 4711},
         QStringLiteral("Schedule \"schedule loop\" plays a program that is no longer in the program library.")},
    };
    // The file stays gone for the whole test, but only the first case plays program two, so the
    // others fail for their own reason.
    ASSERT_TRUE(QFile::remove(strGone));
    // The package folder exists and is empty beforehand. The expected listing below therefore
    // still contains "infoData": a failed run neither fills the folder nor takes it away.
    ASSERT_TRUE(QDir().mkpath(m_strExport));
    QFile notes(m_strPath + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("the operator's");
    notes.close();
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        ScheduleXML::ScheduleInfo schedule;
        schedule.scheduleType = "loop";
        schedule.loopPrograms = c.vecPrograms;
        const SRun run = exportSchedule(static_cast<int>(saveSchedule(schedule)));
        EXPECT_EQ(QStringList{c.strError + unchanged()}, run.errors);
        EXPECT_EQ(0, run.nOver);
        EXPECT_TRUE(entriesOf(m_strExport).isEmpty())
            << qPrintable(QStringList(entriesOf(m_strExport).values()).join(", "));
        EXPECT_EQ((QSet<QString>{QStringLiteral("infoData"), QStringLiteral("notes.txt")}), entriesOf(m_strPath))
            << qPrintable(QStringList(entriesOf(m_strPath).values()).join(", "));
    }
}

// A failed export leaves the folder as it found it: the package of an
// earlier export, and a file there that the failing run never names, stay
// byte for byte, and nothing of the failed run is left beside them. When
// the drive fills up the message and the log line name the file and the
// system's error. Only a whole package replaces the earlier one.
TEST_F(ExportScheduleTest, AFailedExportLeavesTheFolderAsItFoundIt)
{
    ScheduleXML::ScheduleInfo first;
    first.scheduleType = "defaultSchedule";
    first.defaultProgramId = m_nFirst;
    const SRun earlier = exportSchedule(static_cast<int>(saveSchedule(first)));
    ASSERT_EQ(1, earlier.nOver) << qPrintable(earlier.errors.join(", "));
    // A file that no export run here writes under this name. It must survive the failed runs and
    // go with the successful one at the end, where the package is replaced as a whole.
    writeFile(QStringLiteral("drive/infoData/schedule_999.xml"), "<PlaySchedule/>");
    const QMap<QString, QByteArray> before = contentsOf(m_strExport);
    // 13 names for program one, the schedule's own document and the foreign file: 15. A smaller
    // earlier package would make the comparisons below weaker than they look.
    ASSERT_EQ(filesOf(m_nFirst).size() + 2, before.size());

    ScheduleXML::ScheduleInfo second;
    second.scheduleType = "defaultSchedule";
    second.defaultProgramId = m_nSecond;
    const unsigned nSecond = saveSchedule(second);
    const QString strPicture = storedFile(m_mapIds["g"]);
    const QString strMoved = folder() + QStringLiteral("/moved.png");
    // A copied material file is named by the bare id and its document material_<id>.xml, so the
    // two can be hit separately.
    const QString strFile = QString::number(m_mapIds["g"]);
    const QString strDocument = QStringLiteral("program_%1.xml").arg(m_nSecond);
    // Something else on the drive changes a folder while the run writes:
    // it goes off the drive and a file takes its name.
    const QString strAside = folder() + QStringLiteral("/aside");
    QString strRunFolder;
    // Renaming a folder leaves open descriptors valid, so the file being written is finished
    // inside the moved folder. The next file made by path meets a plain file where a folder should
    // be, which the system reports as "Not a directory". A failed ASSERT in here leaves this
    // function only and not the test.
    const auto fileInPlaceOf = [&](const QString& strFolder) {
        ASSERT_TRUE(QFile::rename(strFolder, strAside));
        QFile file(strFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Sets the file name and the action together; fillingDrive needs both before it does anything.
    const auto changeAt = [&](const QString& strName, std::function<void(const QString&)> change) {
        g_strChangesAt = strName;
        g_changeDrive = std::move(change);
    };
    // Also notes the run's folder, whose name holds a random part. The expected message can be
    // completed only with what is recorded here.
    const auto loseRunFolderAt = [&](const QString& strName) {
        changeAt(strName, [&](const QString& strFolder) {
            strRunFolder = strFolder;
            fileInPlaceOf(strFolder);
        });
    };
    // Clears the action as well as the name, for a run that ended before the named file was
    // written: a leftover action would go off in the next case.
    const auto undoChange = [&] {
        g_strChangesAt.clear();
        g_changeDrive = nullptr;
    };
    // In these cases this document is written ahead of the program's. That is why a change set off
    // here shows up as an error about the program's document.
    const QString strScheduleDocument = QStringLiteral("schedule_%1.xml").arg(nSecond);
    struct Case
    {
        const char* szWhat;
        // arrange runs just before the export and undo right after it, ahead of the checks. Each
        // undo has to give back exactly what its arrange or its action took, as all cases are held
        // against the same "before".
        std::function<void()> arrange;
        std::function<void()> undo;
        QString strError;  // "<run's folder>" stands for the run's own folder
        QString strLogged; // part of the log's error line
    };
    const Case aCases[] = {
        {"a material's file was moved away", [&] { ASSERT_TRUE(QFile::rename(strPicture, strMoved)); },
         [&] { ASSERT_TRUE(QFile::rename(strMoved, strPicture)); },
         QStringLiteral("The file of material \"g.png\" on page 1 of program \"two\" cannot be found."),
         QStringLiteral("Export: schedule %1, program %2: The file of material \"g.png\" on page 1 of program "
                        "\"two\" cannot be found.")
             .arg(nSecond)
             .arg(m_nSecond)},
        {"the drive fills up while a material file is copied", [&] { g_strFillsAt = strFile; },
         [&] { g_strFillsAt.clear(); },
         QStringLiteral("copy material file error. Material \"g.png\" could not be copied to %1: "
                        "No space left on device.")
             .arg(m_strExport),
         QStringLiteral("\"%1\" cannot be copied to \"").arg(strPicture)},
        {"the drive fills up while a document is written", [&] { g_strFillsAt = strDocument; },
         [&] { g_strFillsAt.clear(); },
         QStringLiteral("write export file error. %1 could not be written to %2: No space left on device.")
             .arg(strDocument, m_strExport),
         QStringLiteral("//%1\" cannot be written: No space left on device").arg(strDocument)},
        {"the run's folder turns into a file before a document is written",
         [&] { loseRunFolderAt(strScheduleDocument); },
         [&] {
             // The moved folder holds what the run had written so far. It has to go, or the next
             // case could not rename a folder to the same name.
             undoChange();
             ASSERT_TRUE(QDir(strAside).removeRecursively());
         },
         QStringLiteral("write export file error. %1 could not be written to %2: the folder <run's folder> cannot be "
                        "made: Not a directory.")
             .arg(strDocument, m_strExport),
         QStringLiteral("//%1\" cannot be written: the folder ").arg(strDocument)},
        {"the run's folder turns into a file before a material file is copied",
         [&] { loseRunFolderAt(QStringLiteral("material_%1.xml").arg(m_mapIds["g"])); },
         [&] {
             // Here the folder was lost while the material's document was written, so the copy of
             // the material's file is the first thing that fails.
             undoChange();
             ASSERT_TRUE(QDir(strAside).removeRecursively());
         },
         QStringLiteral("copy material file error. Material \"g.png\" could not be copied to %1: the folder <run's "
                        "folder> cannot be made: Not a directory.")
             .arg(m_strExport),
         QStringLiteral("\"%1\" cannot be copied to \"").arg(strPicture)},
        {"infoData turns into a file before the new package takes its place",
         [&] { changeAt(strScheduleDocument, [&](const QString&) { fileInPlaceOf(m_strExport); }); },
         [&] {
             // In this case the earlier package itself was moved away. The plain file in its place
             // is removed first so that the folder can take its name again, which lets the
             // comparison below find the package as it was.
             undoChange();
             ASSERT_TRUE(QFile::remove(m_strExport));
             ASSERT_TRUE(QFile::rename(strAside, m_strExport));
         },
         QStringLiteral("%1 could not be replaced: Not a directory.").arg(m_strExport),
         QStringLiteral("Export: \"%1\" cannot be replaced by \"").arg(m_strExport)},
    };
    // Stays in place over all cases. While both names are empty or match nothing it writes like
    // ::write, so the case with the missing picture is not affected by it.
    setExportWriteFunction(&fillingDrive);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        c.arrange();
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        const SRun run = exportSchedule(static_cast<int>(nSecond));
        c.undo();
        // The placeholder is replaced only now, because strRunFolder is filled during the run. In
        // cases without the placeholder the text stays as it is.
        EXPECT_EQ(QStringList{QString(c.strError).replace(QLatin1String("<run's folder>"), strRunFolder) + unchanged()},
                  run.errors);
        EXPECT_EQ(0, run.nOver);
        EXPECT_TRUE(contentsOf(m_strExport) == before)
            << qPrintable(QStringList(contentsOf(m_strExport).keys()).join(", "));
        // "infoData" alone: the run's own folder, which stands beside it while the run writes, is
        // gone too.
        EXPECT_EQ(QSet<QString>{QStringLiteral("infoData")}, entriesOf(m_strPath))
            << qPrintable(QStringList(entriesOf(m_strPath).values()).join(", "));
        EXPECT_TRUE(log.text().contains(c.strLogged)) << qPrintable(log.text());
    }
    setExportWriteFunction(nullptr);

    // The same schedule that failed in each case now goes through, which shows that none of them
    // left anything in its way. The expected set no longer has schedule_999.xml: a whole package
    // replaces the folder's content and does not merge with it.
    const SRun whole = exportSchedule(static_cast<int>(nSecond));
    EXPECT_EQ(1, whole.nOver) << qPrintable(whole.errors.join(", "));
    QSet<QString> expected = filesOf(m_nSecond);
    expected << QStringLiteral("schedule_%1.xml").arg(nSecond);
    EXPECT_EQ(expected, entriesOf(m_strExport));
    EXPECT_EQ(QSet<QString>{QStringLiteral("infoData")}, entriesOf(m_strPath));
}

// Each copied file is read back and checked against its document. A copy
// that cannot be read back says so with the system's reason (the read-back
// follows no link); one whose bytes changed meanwhile says that it changed.
// Either way the run leaves the folder as it found it, the earlier package
// and the stored file byte for byte, and logs the failure once.
TEST_F(ExportScheduleTest, ACopyThatCannotBeReadBackSaysWhyAndOneThatChangedSaysSo)
{
    ASSERT_EQ(1, exportSchedule(saveDefaultSchedule(m_nFirst)).nOver);
    const QMap<QString, QByteArray> before = contentsOf(m_strExport);
    const int nSchedule = saveDefaultSchedule(m_nSecond);
    const QString strStored = storedFile(m_mapIds["g"]);
    // From here on this name hides the fixture's function storedFile(), which is why the path was
    // fetched beforehand. The file is opened again after each case to compare its bytes.
    QFile storedFile(strStored);
    ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
    const QByteArray stored = storedFile.readAll();
    storedFile.close();
    const QString strName = QString::number(m_mapIds["g"]);
    // A root user may read a file whatever its mode says, so the case with mode 0 would not fail
    // for him and is left out.
    const bool bPermissionsHold = ::geteuid() != 0;
    const auto writeTo = [](const QString& strPath, const QByteArray& bytes) {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };

    struct Case
    {
        const char* szWhat;
        // Done to the copy while it is written (its bytes go on into what
        // was its file); the copy's path.
        std::function<void(const QString&)> change;
        QString strError;  // after 'The file of material "g.png" '
        QString strLogged; // the log's error line; "<copy>" stands for the copy's path
        bool bNeedsPermissions;
    };
    // Filled with the package folder and the system's reason. The message speaks of the folder the
    // operator knows, while the log line gives the copy's real path inside the run's folder.
    const QString strReadBack = QStringLiteral("could not be read back from %1: %2.");
    // Ends just before the size, which the two cases about changed bytes add.
    const QString strUnlike =
        QStringLiteral("ERROR Export: material %1 was exported unlike its document: it is ").arg(m_mapIds["g"]);
    const Case aCases[] = {
        {"the copy is gone", [](const QString& strCopy) { ASSERT_TRUE(QFile::remove(strCopy)); },
         strReadBack.arg(m_strExport, QStringLiteral("No such file or directory")),
         QStringLiteral("ERROR Export: \"<copy>\" cannot be read back: No such file or directory"), false},
        {"a folder has the copy's name",
         [](const QString& strCopy) { ASSERT_TRUE(QFile::remove(strCopy) && QDir().mkdir(strCopy)); },
         strReadBack.arg(m_strExport, QStringLiteral("Is a directory")),
         QStringLiteral("ERROR Export: \"<copy>\" cannot be read back: Is a directory"), false},
        {"a link to the stored file has the copy's name",
         [&](const QString& strCopy) { ASSERT_TRUE(QFile::remove(strCopy) && QFile::link(strStored, strCopy)); },
         strReadBack.arg(m_strExport, QStringLiteral("Too many levels of symbolic links")),
         QStringLiteral("ERROR Export: \"<copy>\" cannot be read back: Too many levels of symbolic links"), false},
        {"the copy may not be read",
         [](const QString& strCopy) { ASSERT_EQ(0, ::chmod(QFile::encodeName(strCopy).constData(), 0)); },
         strReadBack.arg(m_strExport, QStringLiteral("Permission denied")),
         QStringLiteral("ERROR Export: \"<copy>\" cannot be read back: Permission denied"), true},
        {"other bytes of the same size take the copy's place",
         [&](const QString& strCopy) {
             // The first copy is moved aside and not overwritten, since the run's descriptor
             // follows the renamed file: the run's bytes go there, and the planted file keeps
             // exactly what is put into it. Writing into the original would mix both.
             ASSERT_TRUE(QFile::rename(strCopy, strCopy + QStringLiteral(".aside")));
             // The size agrees with the document, so only the checksum can tell this file from the
             // right one. The log gives the unchanged size in this case.
             writeTo(strCopy, QByteArray(stored.size(), 'x'));
         },
         QStringLiteral("changed while it was exported."), strUnlike + QStringLiteral("%1 bytes").arg(stored.size()),
         false},
        {"a longer file takes the copy's place",
         [&](const QString& strCopy) {
             // One byte longer, so the size differs as well; the log must state the size found,
             // stored.size() + 1.
             ASSERT_TRUE(QFile::rename(strCopy, strCopy + QStringLiteral(".aside")));
             writeTo(strCopy, stored + "x");
         },
         QStringLiteral("changed while it was exported."),
         strUnlike + QStringLiteral("%1 bytes").arg(stored.size() + 1), false},
    };
    setExportWriteFunction(&fillingDrive);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bNeedsPermissions && !bPermissionsHold)
            continue;
        QString strCopy;
        g_strChangesAt = strName;
        // Goes off at the first write to the copy, when the file exists but is still empty. The
        // copy's path becomes known here and is used for the expected log line below.
        g_changeDrive = [&](const QString& strFolder) {
            strCopy = strFolder + QLatin1Char('/') + strName;
            c.change(strCopy);
        };
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        const SRun run = exportSchedule(nSchedule);
        g_strChangesAt.clear();
        // An action that never went off would still hold references to this round's strCopy and
        // case, so it is dropped before the round ends.
        g_changeDrive = nullptr;
        EXPECT_EQ(QStringList{QStringLiteral("The file of material \"g.png\" ") + c.strError + unchanged()}, run.errors)
            << qPrintable(run.errors.join(", "));
        EXPECT_EQ(0, run.nOver);
        const QString strLogged = QString(c.strLogged).replace(QLatin1String("<copy>"), strCopy);
        // Two counts work together: the first allows one error line that names the copy or its
        // material in whatever words, the second asks for one line that begins as expected. Only
        // when that is the same line do both give 1.
        const QStringList lines = log.text().split(QLatin1Char('\n'));
        // Said once: no other error line names the copy or its material.
        EXPECT_EQ(1,
                  std::count_if(lines.begin(), lines.end(),
                                [&](const QString& strLine) {
                                    return strLine.startsWith(QLatin1String("ERROR ")) &&
                                        (strLine.contains(strCopy) ||
                                         strLine.contains(QStringLiteral("material %1 ").arg(strName)));
                                }))
            << qPrintable(log.text());
        EXPECT_EQ(1,
                  std::count_if(lines.begin(), lines.end(),
                                [&](const QString& strLine) { return strLine.startsWith(strLogged); }))
            << qPrintable(log.text());
        EXPECT_TRUE(contentsOf(m_strExport) == before)
            << qPrintable(QStringList(contentsOf(m_strExport).keys()).join(", "));
        EXPECT_EQ(QSet<QString>{QStringLiteral("infoData")}, entriesOf(m_strPath))
            << qPrintable(QStringList(entriesOf(m_strPath).values()).join(", "));
        // Matters most for the case with the link: a run that wrote or cleaned up through it would
        // have changed or removed the store's own file.
        ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored, storedFile.readAll());
        storedFile.close();
    }
    setExportWriteFunction(nullptr);
}

// A folder the export cannot make is named with the system's reason, in the
// operator's message and in one log line: the path or the parent of it that
// could not be made, or the run's own folder beside "infoData". Permissions
// do not stop a user who may override them (root): those cases run only
// where they hold; the others fail for every user (a part of the path that
// is a file, a name or a whole path too long for the system).
TEST_F(ExportScheduleTest, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    const int nSchedule = saveDefaultSchedule(m_nSecond);
    writeFile(QStringLiteral("file"), "the operator's");
    const QString strLocked = folder() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(strLocked));
    // Mode 0555 allows entering and listing but no new entries, so making a folder inside is what
    // fails.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strLocked).constData(), 0555));
    // Tries the real thing instead of asking for the user id, as rights to override permissions do
    // not hang on the id alone. If the probe folder can be made it is removed at once, since the
    // check at the end expects the locked folder to be empty.
    const QByteArray probe = QFile::encodeName(strLocked + QStringLiteral("/probe"));
    const bool bPermissionsHold = ::mkdir(probe.constData(), 0777) != 0;
    if (!bPermissionsHold) {
        ASSERT_EQ(0, ::rmdir(probe.constData()));
    }
    // A path the system takes, beside which the run's folder
    // (".infoData.new-" and 8 more) is longer than a path may be.
    QString strLong = folder();
    // Fills up exactly nRest bytes with parts of the form "/ddd", each of them nName + 1 bytes
    // long. With 300 bytes left it adds 150 letters and a slash, leaving 149, then 148 letters and
    // a slash, leaving 0. From 202 on a part of 150 is taken, so the last part has at most 200
    // letters and stays below the system's limit of 255 for one name.
    for (int nRest = PATH_MAX - 16 - int(strLong.size()); nRest > 0;) {
        const int nName = nRest >= 202 ? 150 : nRest - 1;
        strLong += QLatin1Char('/') + QString(nName, QLatin1Char('d'));
        nRest -= nName + 1;
    }
    // strLong.size() counts characters while the limit counts bytes; this holds only if both are
    // equal, so a base folder with other than plain letters is noticed here. With 16 bytes to
    // spare "/infoData" (9) still fits, but "/.infoData.new-" and 8 digits (23) do not.
    ASSERT_EQ(PATH_MAX - 16, QFile::encodeName(strLong).size());
    ASSERT_TRUE(QDir().mkpath(strLong));

    struct Case
    {
        const char* szWhat;
        QString strPath;
        // Where the path itself could not be made this is the path or the first parent that
        // failed: for locked/usb/drive it is locked/usb, as nothing beyond it was tried.
        QString strFailed; // the folder named; empty: the run's own
        QString strCause;
        bool bNeedsPermissions;
    };
    const Case aCases[] = {
        {"a part of the path is a file", folder() + QStringLiteral("/file/drive"),
         folder() + QStringLiteral("/file/drive"), QStringLiteral("Not a directory"), false},
        {"a name in the path is too long",
         folder() + QLatin1Char('/') + QString(256, QLatin1Char('n')) + QStringLiteral("/drive"),
         folder() + QLatin1Char('/') + QString(256, QLatin1Char('n')) + QStringLiteral("/drive"),
         QStringLiteral("File name too long"), false},
        {"the run's own folder would make the path too long", strLong, QString(), QStringLiteral("File name too long"),
         false},
        {"a parent may not be written", strLocked + QStringLiteral("/usb/drive"), strLocked + QStringLiteral("/usb"),
         QStringLiteral("Permission denied"), true},
        {"the path may not be written", strLocked, QString(), QStringLiteral("Permission denied"), true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bNeedsPermissions && !bPermissionsHold)
            continue;
        // unchanged() and the expected texts are built from these two fields, so they follow the
        // case. Both have to be set, since the second is derived from the first only here and in
        // SetUp.
        m_strPath = c.strPath;
        m_strExport = m_strPath + QStringLiteral("/infoData");
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        const SRun run = exportSchedule(nSchedule);
        EXPECT_EQ(0, run.nOver);
        // No progress at all: the folder is made before the first report, so the operator does not
        // see a run that starts and then breaks off.
        EXPECT_TRUE(run.progress.isEmpty());
        ASSERT_EQ(1, run.errors.size());
        // The run's own folder ends in eight random hexadecimal digits, so it can be matched only
        // by pattern. The fixed parts are escaped, because the dots in the paths would otherwise
        // match any character.
        const QString strNamed = c.strFailed.isEmpty()
            ? QRegularExpression::escape(m_strPath + QStringLiteral("/.infoData.new-")) + QStringLiteral("[0-9a-f]{8}")
            : QRegularExpression::escape(c.strFailed);
        // Anchored at both ends, so a message with extra text before or behind the expected one
        // does not pass.
        const QRegularExpression expected(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QStringLiteral("Create local folder failure. ")) + strNamed +
            QRegularExpression::escape(QStringLiteral(" could not be made: %1.").arg(c.strCause) + unchanged())));
        EXPECT_TRUE(expected.match(run.errors.at(0)).hasMatch()) << qPrintable(run.errors.at(0));
        // Said once in the log, as the message says it.
        const QRegularExpression logged(QStringLiteral("^ERROR Export: folder \"") + strNamed +
                                        QRegularExpression::escape(QStringLiteral("\" cannot be made: ") + c.strCause) +
                                        QLatin1Char('$'));
        // The first count asks for the exact error line, the second for any line that contains "be
        // made". A second report of the same failure in other words or at another level would
        // raise the second count to 2.
        const QStringList lines = log.text().split(QLatin1Char('\n'));
        EXPECT_EQ(1,
                  std::count_if(lines.begin(), lines.end(),
                                [&](const QString& strLine) { return logged.match(strLine).hasMatch(); }))
            << qPrintable(log.text());
        EXPECT_EQ(1,
                  std::count_if(lines.begin(), lines.end(),
                                [](const QString& strLine) { return strLine.contains(QLatin1String("be made")); }))
            << qPrintable(log.text());
        EXPECT_FALSE(QFileInfo::exists(m_strExport));
        // True for a path that was never made as well as for an existing one that stayed empty;
        // both occur among the cases.
        EXPECT_TRUE(entriesOf(m_strPath).isEmpty());
    }
    // The case one level down could have left "usb" behind, which a look at its own target path
    // would not show.
    EXPECT_TRUE(entriesOf(strLocked).isEmpty());
    QFile file(folder() + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("the operator's"), file.readAll());
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strLocked).constData(), 0755));
}

// The helper builds a page with an event window and returns the ids of the materials it stored for
// it. Each of them has to appear as a document and as a file, and the file's bytes have to equal
// those in the store: names alone would also be right if two files had been swapped.
TEST_F(ExportScheduleTest, AnEventWindowsPicturesIconsAndPromptAudiosAreAllExported)
{
    std::vector<int> vecMaterials;
    const int nProgram = saveProgram("event", eventWindowPage(QStringLiteral("event-"), vecMaterials));
    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = nProgram;
    const unsigned nId = saveSchedule(schedule);
    const SRun run = exportSchedule(static_cast<int>(nId));
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join(", "));
    EXPECT_EQ(1, run.nOver);
    QSet<QString> expected = {QStringLiteral("schedule_%1.xml").arg(nId),
                              QStringLiteral("program_%1.xml").arg(nProgram),
                              QStringLiteral("page_%1_1.xml").arg(nProgram)};
    for (int nMaterial : vecMaterials)
        expected << QStringLiteral("material_%1.xml").arg(nMaterial) << QString::number(nMaterial);
    EXPECT_EQ(expected, entriesOf(m_strExport));
    for (int nMaterial : vecMaterials) {
        std::weak_ptr<CProgramResourceInfo> weakInfo;
        single<CProgramResourceManager>()->getResourceInfoByID(weakInfo, nMaterial);
        const auto pInfo = weakInfo.lock();
        ASSERT_TRUE(pInfo);
        QFile stored(pInfo->getPorgramResourceFilePathQString());
        QFile exported(m_strExport + QStringLiteral("/%1").arg(nMaterial));
        // Opening both files is asserted, since two files that cannot be opened would both read as
        // empty and compare equal.
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && exported.open(QIODevice::ReadOnly)) << nMaterial;
        EXPECT_EQ(stored.readAll(), exported.readAll()) << nMaterial;
    }
}

// Windows whose pictures and audios are not set (0, or -1 for the prompt
// audios) name no material: the export writes what the page names, logs no
// error and completes.
TEST_F(ExportScheduleTest, UnsetPicturesAndAudiosAreNoMaterialsAndLogNoError)
{
    Page page;
    page.id = 1;
    page.PageBasicInfo.backgroundPic = m_mapIds["a"];
    Windows event = window("other", "event");
    // Set by hand, while the three other windows and the remaining fields of this one keep their
    // defaults, so both ways of saying "not set" are on one page.
    event.EventParam.alarmBackPicId = -1;
    page.WindowsList = {window("other", "clock"), window("other", "countdown"), window("other", "hyperlinkBtn"), event};
    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = saveProgram("unset", page);
    const unsigned nId = saveSchedule(schedule);
    // Starts after the program and the schedule were stored, so only what the export logs is
    // looked at.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    const SRun run = exportSchedule(static_cast<int>(nId));
    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join(", "));
    EXPECT_EQ(1, run.nOver);
    const QStringList lines = log.text().split(QLatin1Char('\n'));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const QString& strLine) {
        return strLine.startsWith(QLatin1String("ERROR "));
    })) << qPrintable(log.text());
    // The background is the one counted material, and the progress still reaches 100: places that
    // are not set do not enter the total.
    EXPECT_EQ(100, run.progress.last());
    const QString strBack = QString::number(m_mapIds["a"]);
    // Five names: three documents for the schedule, program and page, and the background's
    // document and file. An id of 0 or -1 taken for a material would add a name such as
    // material_0.xml.
    EXPECT_EQ((QSet<QString>{QStringLiteral("schedule_%1.xml").arg(nId),
                             QStringLiteral("program_%1.xml").arg(schedule.defaultProgramId),
                             QStringLiteral("page_%1_1.xml").arg(schedule.defaultProgramId),
                             QStringLiteral("material_%1.xml").arg(strBack), strBack}),
              entriesOf(m_strExport));
}

// Texts written after they were stored, typed or imported, are exported as
// they are now: each material document states the size and checksum of the
// file exported beside it.
TEST_F(ExportScheduleTest, EditedTextsAreExportedAsTheirDocumentsStateThem)
{
    auto* pStore = single<CProgramResourceManager>();
    // Stored with one letter and then changed to a longer text, so a document that kept the size
    // or checksum of the first version would not fit the exported file.
    const int nTyped = pStore->addTextMaterial(QStringLiteral("O"));
    ASSERT_TRUE(pStore->modifyTextMaterial(unsigned(nTyped), QStringLiteral("Opening hours: 9 to 17 daily.")));
    // The second text comes in as a file and not by typing, which covers the store's other way of
    // taking a text; it is changed in the same way.
    const int nImported = pStore->addStaticMaterial(
        writeFile(QStringLiteral("office.txt"), "Harbour office: open on weekdays from 9 to 5.30pm"), false);
    ASSERT_TRUE(pStore->modifyTextMaterial(unsigned(nImported),
                                           QStringLiteral("Harbour office: open on weekdays from 9 to 5.30pm, Sat 9")));
    Page page;
    page.id = 1;
    Windows texts = window("static", "document");
    texts.PlayItemList = {item(nTyped), item(nImported)};
    page.WindowsList = {texts};
    const SRun run = exportSchedule(saveDefaultSchedule(saveProgram("texts", page)));
    ASSERT_EQ(1, run.nOver) << qPrintable(run.errors.join(", "));
    for (int nId : {nTyped, nImported}) {
        QFile document(m_strExport + QStringLiteral("/material_%1.xml").arg(nId));
        QFile exported(m_strExport + QStringLiteral("/%1").arg(nId));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly) && exported.open(QIODevice::ReadOnly)) << nId;
        MaterialRecord stated;
        ASSERT_TRUE(parseTinyXmlDoc(document.readAll().toStdString(), stated)) << nId;
        const QByteArray bytes = exported.readAll();
        // Both sides come from the package: what the document states is held against the bytes of
        // the exported file, and the store is not asked. The checksum is the SHA-256 in lower-case
        // hexadecimal.
        EXPECT_EQ(qint64(stated.fileSize), bytes.size()) << nId;
        EXPECT_EQ(stated.encryptText, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString())
            << nId;
    }
}

// A text whose file changed behind the store (another length, or the same
// length with other bytes) ends the export with an error that names it, its
// window (by its caption in the editor's window list: every typed text is
// "text.txt"), its page and its program; nothing is written. Each of four
// text windows in turn, the last two after a restart of the store (it keeps
// what it wrote).
TEST_F(ExportScheduleTest, ATextChangedBehindTheStoreFailsTheExportNamingIt)
{
    // The stored text has 29 characters. The first of these has 42, so its size gives it away; the
    // second has 29 again with other digits, so only its checksum does.
    const QByteArray writes[] = {QByteArray("Opening hours: 9 to 17 daily, Sundays too."),
                                 QByteArray("Opening hours: 8 to 16 daily.")};
    for (int nChanged = 1; nChanged <= 4; ++nChanged) {
        // Odd rounds take the text of equal length and even rounds the longer one. With the
        // restart in rounds 3 and 4, both kinds are tried before and after it.
        const QByteArray& written = writes[nChanged % 2];
        SCOPED_TRACE(nChanged);
        Page page;
        page.id = 1;
        page.PageBasicInfo.pageName = "front";
        std::vector<int> vecTexts;
        for (int nWindow = 1; nWindow <= 4; ++nWindow) {
            // Four materials with the same text, and so with the same name and size. Nothing but
            // the window's number can tell in the message which of them changed.
            vecTexts.push_back(
                single<CProgramResourceManager>()->addTextMaterial(QStringLiteral("Opening hours: 9 to 17 daily.")));
            Windows texts = window("static", "document");
            // This number is the first part of the caption in the message, as in "3-Text".
            texts.id = nWindow;
            texts.PlayItemList = {item(vecTexts.back())};
            page.WindowsList.push_back(texts);
        }
        const int nSchedule = saveDefaultSchedule(saveProgram("texts " + std::to_string(nChanged), page));
        if (nChanged > 2) {
            // The restart comes before the file is changed, so the store loads the sound text's
            // record and cannot have taken note of the change while starting.
            ASSERT_TRUE(single<CProgramResourceManager>()->unInitManager());
            ASSERT_TRUE(single<CProgramResourceManager>()->initManager());
        }
        QFile file(storedFile(vecTexts[size_t(nChanged - 1)]));
        // Written straight to the file and not through modifyTextMaterial, which would update the
        // record too and leave nothing to find.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(written), written.size());
        file.close();
        const SRun run = exportSchedule(nSchedule);
        EXPECT_EQ(QStringList{QStringLiteral("The file of material \"text.txt\" in window \"%1-Text\" on page "
                                             "\"front\" of program \"texts %1\" has changed since it was stored.")
                                  .arg(nChanged) +
                              unchanged()},
                  run.errors);
        EXPECT_EQ(0, run.nOver);
        // No run in this test completes, so there is no earlier package and the folder must not
        // appear at all.
        EXPECT_FALSE(QFileInfo::exists(m_strExport));
    }
}

// Texts on several pages whose windows share their numbers, one page without
// a name: the export names the changed text's window and page (the same
// length, or another; before and after a restart of the store) and writes
// nothing.
TEST_F(ExportScheduleTest, AChangedTextAmongSeveralPagesFailsTheExportNamingItsWindowAndPage)
{
    // Window numbers repeat from page to page, so a message that gives only the window would not
    // say which text is meant. szPage is the wording expected for the page.
    struct SText
    {
        int nPage;
        int nWindow;
        const char* szPage;
    };
    // On the last page window 2 is listed before window 1. A message that counted positions
    // instead of using the window's own number would be wrong there. Page 2 has no name and is
    // called by its number.
    const SText texts[] = {{1, 1, "page \"front\""}, {1, 2, "page \"front\""}, {2, 1, "page 2"},
                           {2, 2, "page 2"},         {3, 2, "page \"back\""},  {3, 1, "page \"back\""}};
    // Numbers the programs from 1 to 24 (2 restarts * 2 lengths * 6 texts), so each round has a
    // program name of its own and a message cannot match that of another round.
    int nRound = 0;
    for (bool bRestart : {false, true})
        for (bool bSameLength : {true, false})
            for (size_t nChanged = 0; nChanged < std::size(texts); ++nChanged) {
                const std::string strProgram = "pages " + std::to_string(++nRound);
                SCOPED_TRACE(strProgram);
                Datacourt::ProgramModuleNameSpace::Program program;
                program.programName = strProgram;
                std::vector<int> vecIds;
                for (const SText& text : texts) {
                    vecIds.push_back(
                        single<CProgramResourceManager>()->addTextMaterial(QStringLiteral("Opening hours: 9 to 17.")));
                    // Adds pages until the text's page is there. The texts are listed in the order
                    // of their pages, so the page wanted is the last one, and PageList.back()
                    // below relies on that order.
                    while (int(program.PageList.size()) < text.nPage) {
                        Page page;
                        page.id = int(program.PageList.size()) + 1;
                        page.PageBasicInfo.pageName = page.id == 1 ? "front" : page.id == 3 ? "back" : "";
                        program.PageList.push_back(page);
                    }
                    Windows textWindow = window("static", "document");
                    textWindow.id = text.nWindow;
                    textWindow.PlayItemList = {item(vecIds.back())};
                    program.PageList.back().WindowsList.push_back(textWindow);
                }
                ASSERT_TRUE(single<CProgramBasicInfoManager>()->saveProgram(program, QImage()));
                const int nSchedule = saveDefaultSchedule(static_cast<int>(program.id));
                if (bRestart) {
                    ASSERT_TRUE(single<CProgramResourceManager>()->unInitManager());
                    ASSERT_TRUE(single<CProgramResourceManager>()->initManager());
                }
                // "Opening hours: 8 to 16." is as long as the stored text and differs in its
                // digits; the other version adds " daily" and so changes the length too.
                const QByteArray written(bSameLength ? "Opening hours: 8 to 16." : "Opening hours: 8 to 16 daily.");
                QFile file(storedFile(vecIds[nChanged]));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(file.write(written), written.size());
                file.close();
                const SRun run = exportSchedule(nSchedule);
                // The window's number is filled in first and the two texts together after it, so a
                // "%" in a text could not be taken for a place to fill.
                EXPECT_EQ(
                    QStringList{QStringLiteral("The file of material \"text.txt\" in window \"%1-Text\" on %2 "
                                               "of program \"%3\" has changed since it was stored.")
                                    .arg(texts[nChanged].nWindow)
                                    .arg(QLatin1String(texts[nChanged].szPage), QString::fromStdString(strProgram)) +
                                unchanged()},
                    run.errors);
                EXPECT_EQ(0, run.nOver);
                EXPECT_FALSE(QFileInfo::exists(m_strExport));
            }
}

// A page that names a material the store does not have ends the export with
// an error that names the material and the page; no completion follows.
TEST_F(ExportScheduleTest, APageNamingAMissingMaterialFailsTheExport)
{
    std::vector<int> vecMaterials;
    Page page = eventWindowPage(QStringLiteral("gone-"), vecMaterials);
    // Beyond the last id stored here, so the store has no such material. The page has no name in
    // this test, so the message calls it "page 1".
    const int nMissing = vecMaterials.back() + 100;
    page.WindowsList.front().EventParam.maskAudioNo = nMissing;
    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = saveProgram("gone", page);
    const SRun run = exportSchedule(static_cast<int>(saveSchedule(schedule)));
    EXPECT_EQ(QStringList{QStringLiteral("A material on page 1 of program \"gone\" is no longer in the material "
                                         "library.") +
                          unchanged()},
              run.errors);
    EXPECT_EQ(0, run.nOver);
}

// The export goes through its package before writing and compares what it
// takes with the drive's free room, as the drive counts it (whole units):
// the new package must fit beside the earlier one. Where it fits only once
// the earlier one is gone, the run asks with both sizes; where it does not
// fit at all, it refuses with both. Either way nothing was written. Swept
// byte by byte around both thresholds.
TEST_F(ExportScheduleTest, AnExportThatDoesNotFitTheDriveSaysSoBeforeWriting)
{
    // Starts with 2^40 bytes, far more than the packages take, so the exports that only prepare or
    // measure are not held back.
    CSmallDrive drive(m_strPath, qint64(1) << 40);
    const STwoSchedules two = twoSchedulesMeasured();
    ASSERT_GT(two.nNeeded, 0);

    struct Case
    {
        qint64 nFree;
        const char* szWhere;
    };
    // Five cases from two bytes below to two bytes above the room needed. The cases at the other
    // threshold follow in the first round, as they depend on the earlier package's size.
    std::vector<Case> vecCases;
    for (qint64 nStep = -2; nStep <= 2; ++nStep)
        vecCases.push_back({two.nNeeded + nStep, "around fitting beside the earlier export"});
    std::vector<qint64> vecWithout; // filled once the earlier export's room is known
    // The second round runs the completed list once more from a fresh start, so the cases at the
    // first threshold also run after those at the second.
    for (int nRound = 0; nRound < 2; ++nRound) {
        drive.setCapacity(qint64(1) << 40);
        ASSERT_EQ(1, exportSchedule(two.nSmall).nOver);
        const qint64 nEarlier = roomOfFolder(m_strExport, CSmallDrive::kUnit);
        // Keeps the two thresholds apart: with an earlier package as large as the new one, the
        // second threshold would be no free room at all.
        ASSERT_LT(nEarlier, two.nNeeded);
        if (nRound == 0) {
            // Added ahead of the loop over the cases and in the first round only, so the list does
            // not grow while it is walked and holds 5 + 5 + 1 = 11 cases in both rounds.
            for (qint64 nStep = -2; nStep <= 2; ++nStep)
                vecCases.push_back({two.nNeeded - nEarlier + nStep, "around fitting without the earlier export"});
            vecCases.push_back({0, "a full drive"});
        }
        for (const Case& c : vecCases) {
            SCOPED_TRACE(testing::Message() << c.szWhere << ", free " << c.nFree);
            drive.setCapacity(qint64(1) << 40);
            // A case that completed has left the big package in place. The small one is exported
            // again, so that nEarlier is right for the next case; after a refused case it is still
            // there and nothing needs doing.
            if (!QFileInfo::exists(m_strExport + QStringLiteral("/schedule_%1.xml").arg(two.nSmall))) {
                ASSERT_EQ(1, exportSchedule(two.nSmall).nOver);
            }
            const QMap<QString, QByteArray> before = contentsOf(m_strExport);
            // The capacity is set to what is used now plus the room wanted, which leaves exactly
            // c.nFree bytes free when the run starts.
            drive.setCapacity(drive.used() + c.nFree);
            const SRun run = exportSchedule(two.nBig);
            // Three outcomes. With a need of 100 and an earlier package of 30: 100 free completes,
            // 70 to 99 free makes the run ask, as 70 + 30 is enough, and 69 or less is refused.
            // The need itself counts as enough at both thresholds.
            if (c.nFree >= two.nNeeded) {
                EXPECT_EQ(1, run.nOver) << qPrintable(run.errors.join(", "));
                EXPECT_TRUE(run.asked.isEmpty());
                EXPECT_TRUE(QFileInfo::exists(m_strExport + QStringLiteral("/schedule_%1.xml").arg(two.nBig)));
            } else {
                EXPECT_EQ(0, run.nOver);
                // A run that asks or refuses has not reported progress: the sizes are compared
                // before anything is written.
                EXPECT_TRUE(run.progress.isEmpty());
                EXPECT_TRUE(contentsOf(m_strExport) == before);
                if (c.nFree + nEarlier >= two.nNeeded) {
                    EXPECT_TRUE(run.errors.isEmpty()) << qPrintable(run.errors.join(", "));
                    EXPECT_EQ((QList<QList<qint64>>{{two.nNeeded, c.nFree, nEarlier}}), run.asked);
                } else {
                    QString strNeeded;
                    QString strWithout;
                    // The two sizes lie a byte or two apart at the threshold and would read the
                    // same in MiB or KiB; sizesText then gives both in bytes, and the message has
                    // to do likewise.
                    sizesText(two.nNeeded, c.nFree + nEarlier, strNeeded, strWithout);
                    EXPECT_EQ(QStringList{QStringLiteral("The export needs %1 on the drive, but %2 has only %3 free, "
                                                         "%4 with the earlier export removed.")
                                              .arg(strNeeded, m_strPath, sizeText(c.nFree), strWithout) +
                                          unchanged()},
                              run.errors);
                    EXPECT_TRUE(run.asked.isEmpty());
                }
            }
            // Holds for each outcome: neither a run's own folder nor an earlier package moved
            // aside is left next to the package.
            EXPECT_EQ(QSet<QString>{QStringLiteral("infoData")}, entriesOf(m_strPath));
        }
    }

    // Without an earlier export the new one must fit the free room.
    drive.setCapacity(qint64(1) << 40);
    ASSERT_TRUE(removeExportFolder(m_strExport));
    // With nothing to remove there is just one threshold, so one byte less than needed is refused
    // without a question, and the message leaves out the part about the earlier export.
    for (qint64 nFree : {two.nNeeded - 1, two.nNeeded}) {
        drive.setCapacity(drive.used() + nFree);
        const SRun run = exportSchedule(two.nBig);
        EXPECT_EQ(nFree == two.nNeeded ? 1 : 0, run.nOver) << nFree;
        if (nFree < two.nNeeded) {
            QString strNeeded;
            QString strFree;
            sizesText(two.nNeeded, nFree, strNeeded, strFree);
            EXPECT_EQ(QStringList{QStringLiteral("The export needs %1 on the drive, but %2 has only %3 free.")
                                      .arg(strNeeded, m_strPath, strFree) +
                                  unchanged()},
                      run.errors);
            EXPECT_TRUE(entriesOf(m_strPath).isEmpty());
        }
    }
}

// The operator chose to remove the earlier export first: it goes before
// writing, and a run that fails afterwards says that it is gone. A package
// that does not fit even then is refused and the earlier one stays.
TEST_F(ExportScheduleTest, RemovingTheEarlierExportFirstMakesRoomAndAFailureSaysItIsGone)
{
    CSmallDrive drive(m_strPath, qint64(1) << 40);
    const STwoSchedules two = twoSchedulesMeasured();
    ASSERT_GT(two.nNeeded, 0);
    ASSERT_EQ(1, exportSchedule(two.nSmall).nOver);
    const qint64 nEarlier = roomOfFolder(m_strExport, CSmallDrive::kUnit);
    const QMap<QString, QByteArray> before = contentsOf(m_strExport);
    // Sets the room free from now on, measured from what is used at the moment of the call; call
    // it after the packages are in place.
    const auto freeOf = [&](qint64 nFree) { drive.setCapacity(drive.used() + nFree); };

    // One byte short even once the earlier package is gone. The operator's choice to remove it
    // must not cost him that package for an export that cannot succeed.
    freeOf(two.nNeeded - nEarlier - 1);
    const SRun refused = exportSchedule(two.nBig, false, true);
    EXPECT_EQ(1, refused.errors.size());
    EXPECT_TRUE(refused.errors.value(0).endsWith(unchanged())) << qPrintable(refused.errors.value(0));
    EXPECT_TRUE(contentsOf(m_strExport) == before);

    const QString strDocument = QStringLiteral("program_%1.xml").arg(m_nFirst);
    // The room is enough by the sizes, so the run passes its check and removes the earlier
    // package; only then does the drive turn out to be full. This is the one order of events in
    // which a failure leaves no package behind.
    drive.fillAt(strDocument);
    freeOf(two.nNeeded - nEarlier);
    const SRun failed = exportSchedule(two.nBig, false, true);
    EXPECT_EQ(0, failed.nOver);
    // The usual ending that nothing was changed would be untrue here, so the message says in its
    // place that the earlier export was removed.
    EXPECT_EQ(QStringList{QStringLiteral("write export file error. %1 could not be written to %2: No space left on "
                                         "device. The earlier export in %2 was removed before writing.")
                              .arg(strDocument, m_strExport)},
              failed.errors);
    EXPECT_TRUE(entriesOf(m_strPath).isEmpty());

    // Lifts both limits before the small package is exported again; the successful run then starts
    // from the same state as the failed one.
    drive.fillAt(QString());
    drive.setCapacity(qint64(1) << 40);
    ASSERT_EQ(1, exportSchedule(two.nSmall).nOver);
    freeOf(two.nNeeded - nEarlier);
    const SRun whole = exportSchedule(two.nBig, false, true);
    EXPECT_EQ(1, whole.nOver) << qPrintable(whole.errors.join(", "));
    // The choice was given along with the start, so the run has nothing left to ask.
    EXPECT_TRUE(whole.asked.isEmpty());
    QSet<QString> expected = filesOf(m_nFirst);
    expected << QStringLiteral("schedule_%1.xml").arg(two.nBig);
    EXPECT_EQ(expected, entriesOf(m_strExport));
    EXPECT_EQ(QSet<QString>{QStringLiteral("infoData")}, entriesOf(m_strPath));
}

namespace {

// Entries whose name holds "stuck" cannot be removed.
int removeButStuck(const char* szPath)
{
    // Looks at the whole path and not just the last name, so what lies inside a folder named
    // "stuck" stays as well. errno has to be set, because the export reports the system's reason
    // from it.
    if (QString::fromLocal8Bit(szPath).contains(QLatin1String("stuck"))) {
        errno = EBUSY;
        return -1;
    }
    return ::remove(szPath);
}

// The earlier package moved aside cannot be removed.
int removeButOld(const char* szPath)
{
    // Matches the name an earlier package gets when it is moved aside. Unfinished folders, which
    // have "new" in theirs, can still be removed.
    if (QString::fromLocal8Bit(szPath).contains(QLatin1String(".infoData.old-"))) {
        errno = EBUSY;
        return -1;
    }
    return ::remove(szPath);
}

} // namespace

// Unfinished folders that earlier runs left (".infoData.new-...") go with
// the next export, a link of that name itself and never what it points to;
// nothing else beside them is touched. One that cannot be removed is named.
// An earlier package moved aside (".infoData.old-...") goes with the next
// export while a package is in place; without one it is kept and named.
TEST_F(ExportScheduleTest, UnfinishedFoldersOfEarlierRunsGoAndOneThatStaysIsNamed)
{
    ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = "defaultSchedule";
    schedule.defaultProgramId = m_nSecond;
    const int nId = static_cast<int>(saveSchedule(schedule));
    // Three leftovers side by side: an unfinished folder with a nested and a hidden file, an entry
    // with the name of a package moved aside, and an unfinished "folder" that is really a link.
    // The operator's notes.txt shows that a name of another form is left alone.
    ASSERT_TRUE(QDir().mkpath(m_strPath + QStringLiteral("/.infoData.new-0badf00d/sub")));
    writeFile(QStringLiteral("drive/.infoData.new-0badf00d/sub/page_1_1.xml"), "half");
    writeFile(QStringLiteral("drive/.infoData.new-0badf00d/.hidden"), "half");
    writeFile(QStringLiteral("drive/.infoData.old-12345678"), "kept");
    writeFile(QStringLiteral("drive/notes.txt"), "the operator's");
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/elsewhere")));
    writeFile(QStringLiteral("elsewhere/keep.txt"), "keep");
    ASSERT_EQ(0,
              symlink(qPrintable(folder() + QStringLiteral("/elsewhere")),
                      qPrintable(m_strPath + QStringLiteral("/.infoData.new-11111111"))));

    // No package is in place: the one moved aside is the operator's last, kept and named.
    const SRun run = exportSchedule(nId);
    EXPECT_EQ(1, run.nOver) << qPrintable(run.errors.join(", "));
    // Only what was kept is noted: the unfinished folder and the link went without a word.
    EXPECT_EQ(QStringList{QStringLiteral("An earlier export was left aside on the drive and is kept, as no other is "
                                         "in place: %1/.infoData.old-12345678.")
                              .arg(m_strPath)},
              run.notes);
    EXPECT_EQ((QSet<QString>{QStringLiteral("infoData"), QStringLiteral(".infoData.old-12345678"),
                             QStringLiteral("notes.txt")}),
              entriesOf(m_strPath));
    EXPECT_EQ(QSet<QString>{QStringLiteral("keep.txt")}, entriesOf(folder() + QStringLiteral("/elsewhere")));

    const QString strStuck = m_strPath + QStringLiteral("/.infoData.new-stuck");
    ASSERT_TRUE(QDir().mkpath(strStuck));
    writeFile(QStringLiteral("drive/.infoData.new-stuck/material_1.xml"), "half");
    // Set for this one run and reset right after it, before the checks, so that a failing check
    // cannot leave it in place for later exports.
    setExportRemoveFunction(&removeButStuck);
    const SRun stays = exportSchedule(nId);
    setExportRemoveFunction(nullptr);
    // A leftover that cannot be removed does not fail the export; the new package is whole, and
    // the leftover is reported in a note.
    EXPECT_EQ(1, stays.nOver) << qPrintable(stays.errors.join(", "));
    EXPECT_EQ(
        QStringList{
            QStringLiteral("An unfinished earlier export could not be removed from the drive: %1.").arg(strStuck)},
        stays.notes);
    EXPECT_TRUE(QFileInfo(strStuck).isDir());
    // With a package in place the one moved aside is superseded: it went.
    EXPECT_FALSE(entriesOf(m_strPath).contains(QStringLiteral(".infoData.old-12345678")));

    // The earlier package, once replaced, cannot be removed: named too.
    setExportRemoveFunction(&removeButOld);
    const SRun old = exportSchedule(nId);
    setExportRemoveFunction(nullptr);
    EXPECT_EQ(1, old.nOver) << qPrintable(old.errors.join(", "));
    // Just one note, so the folder that was stuck in the run before went this time: this call does
    // not hold it back.
    ASSERT_EQ(1, old.notes.size());
    const QString strPrefix =
        QStringLiteral("The earlier export could not be removed from the drive: %1/.infoData.old-").arg(m_strPath);
    EXPECT_TRUE(old.notes.at(0).startsWith(strPrefix)) << qPrintable(old.notes.at(0));
    // The prefix ends in ".infoData.old-", which has 14 characters, so starting 14 before its end
    // takes the folder's name with that part. chopped(1) drops the full stop that ends the
    // sentence.
    const QString strOld = old.notes.at(0).mid(strPrefix.size() - 14).chopped(1);
    EXPECT_TRUE(entriesOf(m_strPath).contains(strOld)) << qPrintable(strOld);
    // The next run finds it beside the package in place and removes it
    // (the stuck unfinished folder can go now too).
    const SRun next = exportSchedule(nId);
    EXPECT_EQ(1, next.nOver) << qPrintable(next.errors.join(", "));
    EXPECT_TRUE(next.notes.isEmpty()) << qPrintable(next.notes.join(", "));
    // Here the package that could not be removed has gone too, and no note is given: a failed
    // removal is made good by the next run.
    EXPECT_EQ((QSet<QString>{QStringLiteral("infoData"), QStringLiteral("notes.txt")}), entriesOf(m_strPath));
}

namespace {

// Entries the predicate picks cannot be removed, as on a drive that turned
// read-only under them.
std::function<bool(const QString& strPath)> g_isStuck;

// Asks the predicate with the path decoded into a QString; without a predicate it removes as
// usual, so it can stay set while the cases prepare themselves. EROFS gives the text "Read-only
// file system" that strReason expects.
int removeButPicked(const char* szPath)
{
    if (g_isStuck && g_isStuck(QFile::decodeName(szPath))) {
        errno = EROFS;
        return -1;
    }
    return ::remove(szPath);
}

} // namespace

// Whatever the export cannot remove (the earlier export the operator chose
// to remove first, the run's own folder after a failure, the earlier package
// once replaced, an unfinished folder of an earlier run) is logged in one
// line with the entry that stayed and the system's reason; the run's error
// message gives both too. Nothing else on the drive goes.
TEST_F(ExportScheduleTest, WhatCannotBeRemovedIsNamedWithTheSystemsReason)
{
    const qint64 nPlenty = qint64(1) << 40;
    CSmallDrive drive(m_strPath, nPlenty);
    const STwoSchedules two = twoSchedulesMeasured();
    ASSERT_GT(two.nNeeded, 0);
    const QString strSmallDocument = QStringLiteral("schedule_%1.xml").arg(two.nSmall);
    const QString strBigDocument = QStringLiteral("schedule_%1.xml").arg(two.nBig);
    const QString strProgramDocument = QStringLiteral("program_%1.xml").arg(m_nFirst);
    const QString strStale = m_strPath + QStringLiteral("/.infoData.new-0badf00d");
    // True for a file of this name whose folder's name begins with szFolder. The rest of the
    // folder's name is random, so the full path cannot be compared.
    const auto in = [](const QString& strPath, const char* szFolder, const QString& strName) {
        return QFileInfo(strPath).fileName() == strName &&
            QFileInfo(QFileInfo(strPath).path()).fileName().startsWith(QLatin1String(szFolder));
    };
    const QString strFilled = QStringLiteral("write export file error. %1 could not be written to %2: No space left on "
                                             "device.")
                                  .arg(strProgramDocument, m_strExport);
    const QString strReason = QStringLiteral("Read-only file system");

    // Says what the package folder holds after a case. New is also the one outcome in which the
    // run completes, and the check of nOver relies on that.
    enum class ELeft
    {
        Earlier,   // "infoData" as before
        StuckOnly, // the earlier package's file that could not be removed
        None,      // the earlier package was removed before writing
        New,       // the new package
    };
    struct Case
    {
        const char* szWhat;
        bool bRemoveEarlierFirst; // on a drive where the package fits only then
        QString strFillsAt;
        std::function<void()> arrange;
        // Picks single files and no folders, but a folder that still holds something cannot be
        // removed either, so its parents stay with it.
        std::function<bool(const QString&)> isStuck;
        // "<run's folder>" and "<earlier>" stand for the run's own folder and
        // the earlier package moved aside
        QString strStuck;
        QString strError;
        QString strNote;
        ELeft eLeft;
    };
    const Case aCases[] = {
        {"the earlier export the operator chose to remove first", true, QString(), [] {},
         [&](const QString& strPath) { return strPath == m_strExport + QLatin1Char('/') + strSmallDocument; },
         m_strExport + QLatin1Char('/') + strSmallDocument,
         QStringLiteral("The earlier export could not be removed completely (%1/%2: %3). The earlier export in %1 was "
                        "removed in part.")
             .arg(m_strExport, strSmallDocument, strReason),
         QString(), ELeft::StuckOnly},
        {"the run's own folder after a failure", false, strProgramDocument, [] {},
         [&](const QString& strPath) { return in(strPath, ".infoData.new-", strBigDocument); },
         QStringLiteral("<run's folder>/") + strBigDocument,
         strFilled +
             QStringLiteral(" The unfinished export <run's folder> could not be removed (<run's folder>/%1: %2); %3 "
                            "was not changed.")
                 .arg(strBigDocument, strReason, m_strExport),
         QString(), ELeft::Earlier},
        {"the run's own folder after a failure, the earlier export removed first", true, strProgramDocument, [] {},
         [&](const QString& strPath) { return in(strPath, ".infoData.new-", strBigDocument); },
         QStringLiteral("<run's folder>/") + strBigDocument,
         strFilled +
             QStringLiteral(" The unfinished export <run's folder> could not be removed (<run's folder>/%1: %2). The "
                            "earlier export in %3 was removed before writing.")
                 .arg(strBigDocument, strReason, m_strExport),
         QString(), ELeft::None},
        {"the earlier package once replaced", false, QString(), [] {},
         [&](const QString& strPath) { return in(strPath, ".infoData.old-", strSmallDocument); },
         QStringLiteral("<earlier>/") + strSmallDocument, QString(),
         QStringLiteral("The earlier export could not be removed from the drive: <earlier>."), ELeft::New},
        {"an unfinished folder of an earlier run", false, QString(),
         [&] {
             // The name has the form of a run's own folder, so the next run treats it as a
             // leftover. It is told apart from that run's folder by strStale below.
             ASSERT_TRUE(QDir().mkpath(strStale));
             writeFile(QStringLiteral("drive/.infoData.new-0badf00d/half.xml"), "half");
         },
         [&](const QString& strPath) { return strPath == strStale + QStringLiteral("/half.xml"); },
         strStale + QStringLiteral("/half.xml"), QString(),
         QStringLiteral("An unfinished earlier export could not be removed from the drive: %1.").arg(strStale),
         ELeft::New},
    };
    setExportRemoveFunction(&removeButPicked);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // The small package in place, nothing beside it.
        g_isStuck = nullptr;
        // Limits and predicate are lifted before cleaning up, since the leftovers of the case
        // before could not be removed while it was in force.
        drive.fillAt(QString());
        drive.setCapacity(nPlenty);
        // entriesOf returns a finished set, so removing the entries while walking it does no harm.
        for (const QString& strEntry : entriesOf(m_strPath))
            ASSERT_TRUE(removeExportFolder(m_strPath + QLatin1Char('/') + strEntry));
        ASSERT_EQ(1, exportSchedule(two.nSmall).nOver);
        const QMap<QString, QByteArray> before = contentsOf(m_strExport);
        // The free room becomes the need less the earlier package's size, so the new package fits
        // to the byte once the earlier one is gone and does not fit beside it.
        if (c.bRemoveEarlierFirst)
            drive.setCapacity(drive.used() + two.nNeeded - roomOfFolder(m_strExport, CSmallDrive::kUnit));
        drive.fillAt(c.strFillsAt);
        c.arrange();
        // Comes after the small package and the leftovers are in place, so only the run under test
        // is hindered. The log is captured from here on for the same reason.
        g_isStuck = c.isStuck;
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());

        const SRun run = exportSchedule(two.nBig, false, c.bRemoveEarlierFirst);
        g_isStuck = nullptr;
        QString strRunFolder;
        QString strEarlier;
        // The names of the run's folder and of the package moved aside are random, so they are
        // taken from what is still on the drive. Where nothing of the kind stayed, the text is
        // left empty and the case has no placeholder for it.
        for (const QString& strEntry : entriesOf(m_strPath)) {
            const QString strPath = m_strPath + QLatin1Char('/') + strEntry;
            if (strEntry.startsWith(QLatin1String(".infoData.new-")) && strPath != strStale)
                strRunFolder = strPath;
            else if (strEntry.startsWith(QLatin1String(".infoData.old-")))
                strEarlier = strPath;
        }
        const auto named = [&](const QString& strText) {
            return QString(strText)
                .replace(QLatin1String("<run's folder>"), strRunFolder)
                .replace(QLatin1String("<earlier>"), strEarlier);
        };
        const QString strStuck = named(c.strStuck);
        EXPECT_EQ(c.strError.isEmpty() ? QStringList() : QStringList{named(c.strError)}, run.errors)
            << qPrintable(run.errors.join(", "));
        EXPECT_EQ(c.strNote.isEmpty() ? QStringList() : QStringList{named(c.strNote)}, run.notes)
            << qPrintable(run.notes.join(", "));
        // Completion depends on the new package alone: an earlier one or a leftover that stays
        // gives a note, while a failed write or a failed removal beforehand gives an error.
        EXPECT_EQ(c.eLeft == ELeft::New ? 1 : 0, run.nOver);
        // Logged once, with the entry that stayed and why.
        const QStringList lines = log.text().split(QLatin1Char('\n'));
        // Picks the warnings and errors that speak of removing or emptying, in whatever words, and
        // compares the whole list. A second line about the same entry, from a helper and its
        // caller for instance, would make it longer.
        EXPECT_EQ((QStringList{QStringLiteral("ERROR Export: \"%1\" cannot be removed: %2").arg(strStuck, strReason)}),
                  lines.filter(QRegularExpression(QStringLiteral("^(ERROR|WARN) .*(remov|empt)"))))
            << qPrintable(log.text());
        // What stayed is only what could not be removed; nothing else went.
        EXPECT_TRUE(QFileInfo::exists(strStuck)) << qPrintable(strStuck);
        QSet<QString> expected = {strStuck.mid(m_strPath.size() + 1).section(QLatin1Char('/'), 0, 0)};
        if (c.eLeft != ELeft::None)
            expected << QStringLiteral("infoData");
        EXPECT_EQ(expected, entriesOf(m_strPath)) << qPrintable(QStringList(entriesOf(m_strPath).values()).join(", "));
        switch (c.eLeft) {
        case ELeft::Earlier: EXPECT_TRUE(contentsOf(m_strExport) == before); break;
        case ELeft::StuckOnly:
            // What else was in the earlier package could be removed and is gone; the one file left
            // has its old bytes.
            EXPECT_EQ((QMap<QString, QByteArray>{{strSmallDocument, before.value(strSmallDocument)}}),
                      contentsOf(m_strExport));
            break;
        // Nothing to compare, as the set of names above has already shown that "infoData" is not
        // there.
        case ELeft::None: break;
        case ELeft::New: {
            QSet<QString> package = filesOf(m_nFirst);
            package << strBigDocument;
            EXPECT_EQ(package, entriesOf(m_strExport));
            break;
        }
        }
    }
    // Both calls and the drive's limit reach beyond this test's cases, so they are given back
    // before it ends.
    setExportRemoveFunction(nullptr);
    drive.fillAt(QString());
}

// Checks the two ways a size is put into words and the rounding to whole units, without a drive or
// a store.
TEST(ExportRoom, SizesReadAsTheOperatorReadsThemAndDifferWhenTheyDiffer)
{
    EXPECT_EQ(QStringLiteral("512 bytes"), sizeText(512));
    EXPECT_EQ(QStringLiteral("2.0 MiB"), sizeText(2 * 1024 * 1024));
    QString strFirst;
    QString strSecond;
    sizesText(3 * 1024 * 1024, 2 * 1024 * 1024, strFirst, strSecond);
    EXPECT_EQ(QStringLiteral("3.0 MiB"), strFirst);
    EXPECT_EQ(QStringLiteral("2.0 MiB"), strSecond);
    // One byte apart, both would read "2.0 MiB", so both are given in bytes; the pair before, 3
    // and 2 MiB, differs in the short form and keeps it.
    sizesText(2 * 1024 * 1024 + 1, 2 * 1024 * 1024, strFirst, strSecond);
    EXPECT_EQ(QStringLiteral("2097153 bytes"), strFirst);
    EXPECT_EQ(QStringLiteral("2097152 bytes"), strSecond);
    // Values on both sides of a unit's edge: 0 gives 0, then 1, 511 and 512 give 512, while 513
    // and 1024 give 1024.
    for (qint64 nSize : {0, 1, 511, 512, 513, 1024})
        EXPECT_EQ((nSize + 511) / 512 * 512, roomOfFile(nSize, 512)) << nSize;
}

// Takes the reader through its result codes and then tries its helpers on their own. It also
// covers the empty folder name of makeExportFolder.
TEST(ExportXml, ParseCodesAndSiblingSearch)
{
    ScheduleXML::ScheduleInfo schedule;
    EXPECT_EQ(ParseErrorCode::EmptyText, TParseXmlDoc(schedule, "", "PlaySchedule"));
    // The tags do not match, so libxml2 refuses the text; the document in the next check is well
    // formed and fails only by its root's name.
    EXPECT_EQ(ParseErrorCode::NotParsed, TParseXmlDoc(schedule, "<a><b></a>", "PlaySchedule"));
    EXPECT_EQ(ParseErrorCode::RootMismatch, TParseXmlDoc(schedule, "<Other/>", "PlaySchedule"));

    ScheduleXML::ScheduleInfo info;
    info.scheduleType = "daily";
    info.id = 9;
    // A schedule is written out and read back, so writer and reader have to agree; the id shows
    // that the record was really filled.
    EXPECT_EQ(ParseErrorCode::Success, TParseXmlDoc(schedule, ScheduleXML::toDocument(info), "PlaySchedule"));
    EXPECT_EQ(9u, schedule.id);

    // Three nodes on the stack, linked by hand. The first has the wanted name but is a text node,
    // the second is an element of another name, and only the third fits on both counts, so a
    // search that tests just one of them stops too early.
    xmlNode text{};
    text.type = XML_TEXT_NODE;
    text.name = reinterpret_cast<const xmlChar*>("x");
    xmlNode other{};
    other.type = XML_ELEMENT_NODE;
    other.name = reinterpret_cast<const xmlChar*>("y");
    xmlNode wanted{};
    wanted.type = XML_ELEMENT_NODE;
    wanted.name = reinterpret_cast<const xmlChar*>("x");
    text.next = &other;
    other.next = &wanted;
    xmlNode* pNode = &text;
    EXPECT_TRUE(findSiblingElement(pNode, reinterpret_cast<const xmlChar*>("x")));
    EXPECT_EQ(&wanted, pNode);
    // The pointer is set back to the start, as the search before moved it to its find. A search
    // without a find must leave it there, so that a caller can try another name from the same
    // place.
    pNode = &text;
    EXPECT_FALSE(findSiblingElement(pNode, reinterpret_cast<const xmlChar*>("z")));
    EXPECT_EQ(&text, pNode);

    // Starts with other content, so a text that was appended instead of replaced would show. The
    // letters outside ASCII have to come through with the same bytes.
    std::string strOut = "old";
    utf8ToLocal(strOut, "Grüße");
    EXPECT_EQ("Grüße", strOut);
    QString strFailed = QStringLiteral("old");
    int nError = 0;
    // An empty name is refused with ENOENT, and strFailed, filled beforehand, has to be
    // overwritten with the empty name that could not be made.
    EXPECT_FALSE(makeExportFolder(QString(), strFailed, nError));
    EXPECT_EQ(ENOENT, nError);
    EXPECT_TRUE(strFailed.isEmpty());
}

// The export's reader holds every schedule document to the XML limits before
// libxml2 parses it: hostile texts are refused with their reason as the
// thread's last error, on the main thread and on a worker with a small stack.
TEST(ExportXml, HostileDocumentsAreRefusedOnAnyThread)
{
    for (const DatacourtTest::SHostileXml& text : DatacourtTest::hostileXmlTexts("PlaySchedule")) {
        SCOPED_TRACE(text.szName);
        const Keel::XmlGuard::EXmlRefusal eExpected =
            DatacourtTest::expectedRefusal(text, Keel::XmlGuard::kMaxDocumentBytes);
        for (const bool bWorker : {false, true}) {
            // Starts as Success, so a reading that never took place fails the check below instead
            // of passing as a refusal.
            ParseErrorCode::ErrorCode eCode = ParseErrorCode::Success;
            Keel::Error::ErrorCode error;
            // Clearing, parsing and fetching the error stay together in one function, because the
            // last error belongs to the thread: fetched from the main thread it would say nothing
            // about a worker's parse.
            const auto readOnce = [&] {
                Keel::Error::ClearLastError();
                ScheduleXML::ScheduleInfo schedule;
                eCode = TParseXmlDoc(schedule, text.strText, "PlaySchedule");
                error = Keel::Error::GetLastError();
            };
            if (bWorker)
                DatacourtTest::runOnSmallStack(readOnce);
            else
                readOnce();
            EXPECT_EQ(ParseErrorCode::Refused, eCode) << (bWorker ? "worker" : "main thread");
            EXPECT_EQ(Keel::Error::ErrorCode(Keel::XmlGuard::kErrorCategory, eExpected), error);
        }
    }
}

} // namespace Dispatchly
