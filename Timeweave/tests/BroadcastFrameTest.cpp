// The broadcast page: playlists driven through their buttons, their export
// into the schedule record, the time texts and the tips dialog.
#include "ui/Broadcast/CBroadcastFrame.h"
#include "ui/Playlist/CPlayProgrameListItem.h"
#include "ui/Playlist/CPlayProgrameListScene.h"
#include "ui/Playlist/CPlaylist.h"
#include "ui/Playlist/CPlaylistFrame.h"
#include "model/CScheduleEditorConfig.h"

#include "TestSupport.h"

#include <ZoneGuard.h>
#include <Datacourt/ScheduleXML.h>
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Datacourt::ScheduleXML::LoopTimeSpan;
using Datacourt::ScheduleXML::ScheduleInfo;
using Timeweave::CBroadcastFrame;
using Timeweave::CPlaylist;
using Timeweave::CPlaylistFrame;
using Timeweave::CScheduleEditorConfig;

namespace {

// A test compares the file with these bytes as a whole, so a rewrite with another layout would
// show as well.
const QByteArray kConfigOn = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Timeweave>\n    <NeedRotationPageInfo>true</NeedRotationPageInfo>\n</Timeweave>\n";
const QByteArray kConfigOff = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Timeweave>\n    <NeedRotationPageInfo>false</NeedRotationPageInfo>\n</Timeweave>\n";

// A moment on one fixed day, read in the machine's zone in force at the call; a ZoneGuard must
// therefore stand before the first use.
QDateTime local(int iHour, int iMinute, int iSecond = 0)
{
    return QDateTime(QDate(2024, 3, 11), QTime(iHour, iMinute, iSecond), Qt::LocalTime);
}

// Each test gets its own page over its own configuration file in a temporary folder, and works the
// page mostly through its named child widgets.
class BroadcastFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        Loomkit::CTestSeams::Instance()->clear();
        ASSERT_TRUE(m_dir.isValid());
        writeConfig(kConfigOff);
        // Constructing the configuration reads nothing; the switch starts off, and a test that
        // wants the file's value calls load itself.
        m_pConfig = std::make_unique<CScheduleEditorConfig>(configPath());
        // The page gets a plain pointer, so m_pConfig has to outlive it: it is declared earlier,
        // and TearDown resets the page first.
        m_pFrame = std::make_unique<CBroadcastFrame>(nullptr, m_pConfig.get());
        m_pFrame->resize(1366, 768);
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    }
    void TearDown() override
    {
        m_pFrame.reset();
        // A toast left open would be counted by a later test that asks VisibleToasts.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
    }

    QString configPath() const { return m_dir.filePath(QStringLiteral("Timeweave.xml")); }
    void writeConfig(const QByteArray& content) const
    {
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // A file that cannot be opened gives an empty array, which makes the content checks fail.
    QByteArray readConfig() const
    {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The live map of the page, not a copy: it changes with each addition and deletion.
    const std::map<int, CPlaylist*>& playlists() const { return m_pFrame->playlistFrame()->playlists(); }
    CPlaylist* playlist(int iNumber) const
    {
        const auto it = playlists().find(iNumber);
        return it == playlists().end() ? nullptr : it->second;
    }
    std::vector<int> numbers() const
    {
        std::vector<int> result;
        for (const auto& numberAndPlaylist : playlists())
            result.push_back(numberAndPlaylist.first);
        return result;
    }
    void clickAdd() const
    {
        // The button itself is clicked, so the limit of 8 and the choice of the start time are
        // exercised too.
        QTest::mouseClick(m_pFrame->findChild<QAbstractButton*>(QStringLiteral("m_pToolButtonAdd")), Qt::LeftButton);
    }
    void clickDelete(int iNumber) const
    {
        CPlaylist* pPlaylist = playlist(iNumber);
        ASSERT_NE(pPlaylist, nullptr) << iNumber;
        QTest::mouseClick(pPlaylist->findChild<QAbstractButton*>(QStringLiteral("m_pToolButtonDelete")),
                          Qt::LeftButton);
        // No event loop runs here, so a widget given to deleteLater would linger; delivering the
        // deferred deletes lets findChildren count only what is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Goes through the playlist's time editor, which lets reversed and empty ranges through as
    // well; it is the export that has to refuse them.
    static void setRange(CPlaylist* pPlaylist, const QDateTime& dtBegin, const QDateTime& dtEnd)
    {
        pPlaylist->findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_pWidgetSelectTime"))
            ->SetDateTimeRange(dtBegin, dtEnd);
    }
    // The ids go in as given, and their order is the order expected in the exported record.
    static void fill(CPlaylist* pPlaylist, const std::vector<int>& vecIds)
    {
        for (int iId : vecIds)
            pPlaylist->scene()->addProgram(iId, QStringLiteral("Program %1").arg(iId));
    }
    static QStringList toasts() { return Loomkit::CTestSeams::Instance()->toasts(); }

    // Members are destroyed in reverse, so the folder goes last, after the page and the
    // configuration that works on a file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<CScheduleEditorConfig> m_pConfig;
    std::unique_ptr<CBroadcastFrame> m_pFrame;
};

// What one release tells: a single notice with a line for each finding.
QStringList oneNotice(const QStringList& listLines)
{
    // All findings are joined into one toast, so two lines become a list with one entry; no
    // finding means no toast at all, not an empty one.
    return listLines.isEmpty() ? QStringList() : QStringList(listLines.join(QLatin1Char('\n')));
}

// Visibility of a playlist's mode-dependent parts, and its mode box.
void expectMode(CPlaylist* pPlaylist, int iMode)
{
    const bool bLimited = iMode == CPlaylist::ModeLimited;
    EXPECT_EQ(pPlaylist->transmissionMode(), iMode);
    auto* pMode = pPlaylist->findChild<QComboBox*>(QStringLiteral("m_pComboBoxTransmissionMode"));
    EXPECT_EQ(pMode->currentText(), QLatin1String(bLimited ? "limited timed broadcast" : "Unlimited timed broadcast"));
    EXPECT_FALSE(pMode->isEnabled());
    // The unlimited list shows neither a time range nor a delete button. isVisibleTo judges a
    // widget relative to the playlist, so the answer does not depend on whether the page around it
    // is shown.
    for (const char* szName : {"m_pWidgetSelectTime", "m_pLabelSelectTime", "m_pToolButtonDelete"})
        EXPECT_EQ(pPlaylist->findChild<QWidget*>(QLatin1String(szName))->isVisibleTo(pPlaylist), bLimited)
            << szName << " of playlist " << pPlaylist->number();
}

} // namespace

// The page starts with the unlimited list already in place, unlike a bare CPlaylistFrame, which
// starts empty.
TEST_F(BroadcastFrameTest, AFreshFrameHoldsOneUnlimitedPlaylistNumberOne)
{
    ASSERT_EQ(numbers(), std::vector<int>{1});
    CPlaylist* pFirst = playlist(1);
    EXPECT_EQ(pFirst->findChild<QLabel*>(QStringLiteral("m_pLablePlayListName"))->text(), QStringLiteral("Playlist 1"));
    expectMode(pFirst, CPlaylist::ModeUnlimited);
    EXPECT_EQ(m_pFrame->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Broadcast list "));
    EXPECT_EQ(m_pFrame->findChild<QLabel*>(QStringLiteral("label_2"))->text(), QStringLiteral("New list "));
    EXPECT_FALSE(m_pFrame->styleSheet().isEmpty());
}

// Seven additions to the initial list reach the maximum of 8; the eighth click adds nothing and
// brings a notice.
TEST_F(BroadcastFrameTest, SevenAdditionsGiveLimitedPlaylistsTwoToEightAndTheNextIsRefused)
{
    // The first limited list starts at the current time, which these two readings enclose. The
    // comparison includes milliseconds, so a start cut down to whole seconds would normally fall
    // before dtBefore.
    const QDateTime dtBefore = QDateTime::currentDateTime();
    for (int i = 0; i < 7; ++i)
        clickAdd();
    const QDateTime dtAfter = QDateTime::currentDateTime();
    ASSERT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_GE(playlist(2)->beginTime(), dtBefore);
    EXPECT_LE(playlist(2)->beginTime(), dtAfter);
    for (int iNumber = 2; iNumber <= 8; ++iNumber) {
        CPlaylist* pPlaylist = playlist(iNumber);
        EXPECT_EQ(pPlaylist->findChild<QLabel*>(QStringLiteral("m_pLablePlayListName"))->text(),
                  QStringLiteral("Playlist %1").arg(iNumber));
        expectMode(pPlaylist, CPlaylist::ModeLimited);
        // Each new playlist follows the one before it.
        if (iNumber > 2) {
            EXPECT_EQ(pPlaylist->beginTime(), playlist(iNumber - 1)->endTime()) << iNumber;
        }
        // With 60 seconds each and every start at the end of the list before, playlist 8 begins 6
        // minutes after playlist 2.
        EXPECT_EQ(pPlaylist->endTime(), pPlaylist->beginTime().addSecs(60));
        auto* pRange = pPlaylist->findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_pWidgetSelectTime"));
        EXPECT_EQ(pRange->GetBeginDateTime(), pPlaylist->beginTime());
        EXPECT_EQ(pRange->GetEndDateTime(), pPlaylist->endTime());
    }

    clickAdd();
    EXPECT_EQ(playlists().size(), 8u);
    EXPECT_EQ(toasts(), QStringList{"The maximum number of supported playlists is 8."});
}

// The caption beside the "+" is part of the same control: a click on it adds a list.
TEST_F(BroadcastFrameTest, AClickOnTheNewListCaptionAddsAListAsThePlusDoes)
{
    auto* pCaption = m_pFrame->findChild<QLabel*>(QStringLiteral("label_2"));
    QTest::mouseClick(pCaption, Qt::LeftButton);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
    QTest::mouseClick(pCaption, Qt::RightButton);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2})) << "only the left button";
    clickAdd();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3}));
}

// Each pass starts from lists 1 to 5, deletes one and adds one. The next number is the highest
// present plus 1: without 3 the highest is 5, giving 6; without 5 it is 4, giving 5 again.
TEST_F(BroadcastFrameTest, NumbersAfterDeletesAndAfterAReset)
{
    const struct
    {
        int iDeleted;
        std::vector<int> vecAfterAdd;
    } cases[] = {
        {3, {1, 2, 4, 5, 6}}, // numbers below the highest are not given again
        {5, {1, 2, 3, 4, 5}}, // the highest is
        {2, {1, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        m_pFrame->resetPlaylists();
        for (int i = 0; i < 4; ++i)
            clickAdd();
        // A copy of the map, since playlists() refers to the live one. Comparing the pointers
        // later shows that the remaining widgets were kept, not rebuilt.
        std::map<int, CPlaylist*> before = playlists();
        clickDelete(c.iDeleted);
        before.erase(c.iDeleted);
        // The others stay as they were, numbers and labels included.
        EXPECT_EQ(playlists(), before) << c.iDeleted;
        for (const auto& numberAndPlaylist : playlists()) {
            EXPECT_EQ(numberAndPlaylist.second->number(), numberAndPlaylist.first);
            EXPECT_EQ(numberAndPlaylist.second->findChild<QLabel*>(QStringLiteral("m_pLablePlayListName"))->text(),
                      QStringLiteral("Playlist %1").arg(numberAndPlaylist.first));
        }
        EXPECT_EQ(m_pFrame->findChildren<CPlaylist*>().size(), 4) << "the deleted playlist is gone";
        clickAdd();
        EXPECT_EQ(numbers(), c.vecAfterAdd) << c.iDeleted;
    }

    m_pFrame->resetPlaylists();
    ASSERT_EQ(numbers(), std::vector<int>{1});
    expectMode(playlist(1), CPlaylist::ModeUnlimited);
    // No deferred deletes are delivered after this reset, so it must take the old playlists out of
    // the page itself.
    EXPECT_EQ(m_pFrame->findChildren<CPlaylist*>().size(), 1);
}

// Each row fills the page, then compares result, notice and record. A refusal does not leave the
// record blank: with a range fault the programs and spans are still written, and only the return
// value tells the record from a good one.
TEST_F(BroadcastFrameTest, ExportWritesTheLoopPartOrRefusesWithItsNotice)
{
    const ZoneGuard zone("CST-8"); // UTC+8: the texts carry the local time as it is
    struct Limited
    {
        QDateTime dtBegin;
        QDateTime dtEnd;
        std::vector<int> vecIds;
    };
    // Ranges may touch but not overlap: 9:00 to 10:00 and 10:00 to 11:00 pass, while a start at
    // 9:59 is refused. An end equal to the start is refused like a reversed range.
    const struct
    {
        const char* szWhat;
        std::vector<int> vecUnlimited;
        std::vector<Limited> vecLimited; // playlists 2, 3, ...
        // False for an empty unlimited list and for range faults; an empty limited list beside a
        // filled unlimited one gives a notice but still true.
        bool bResult;
        // One entry per finding, in the order of the notice: missing programs first, then range
        // faults.
        QStringList listToasts;
        std::vector<int> vecLoopPrograms;
        // Lists without programs are missing here, though their ranges still take part in the
        // overlap check: empty playlist 4 from 9:30 to 11:00 clashes with playlist 2 from 9:00 to
        // 10:00.
        std::vector<LoopTimeSpan> vecSpans;
    } cases[] = {
        {"only the unlimited list", {11, 12}, {}, true, {}, {11, 12}, {}},
        {"the unlimited list empty", {}, {}, false, {"Playlist 1 has no program."}, {}, {}},
        {"touching ranges",
         {11},
         {{local(9, 0), local(10, 0), {21, 22}}, {local(10, 0), local(11, 0), {23}}},
         true,
         {},
         {11},
         {{"20240311T090000+08 ", "20240311T100000+08 ", {21, 22}},
          {"20240311T100000+08 ", "20240311T110000+08 ", {23}}}},
        {"overlapping by a minute",
         {11},
         {{local(9, 0), local(10, 0), {21}}, {local(9, 59), local(11, 0), {22}}},
         false,
         {"The time of playlist 2 overlaps the time of playlist 3."},
         {11},
         {{"20240311T090000+08 ", "20240311T100000+08 ", {21}}, {"20240311T095900+08 ", "20240311T110000+08 ", {22}}}},
        {"an empty list overlapping another",
         {11},
         {{local(9, 0), local(10, 0), {21}}, {local(12, 0), local(13, 0), {22}}, {local(9, 30), local(11, 0), {}}},
         false,
         {"Playlist 4 has no program.", "The time of playlist 2 overlaps the time of playlist 4."},
         {11},
         {{"20240311T090000+08 ", "20240311T100000+08 ", {21}}, {"20240311T120000+08 ", "20240311T130000+08 ", {22}}}},
        {"a limited list without programs is left out",
         {11},
         {{local(9, 0), local(10, 0), {}}},
         true,
         {"Playlist 2 has no program."},
         {11},
         {}},
        {"a reversed range",
         {11},
         {{local(9, 0), local(10, 0), {21}}, {local(11, 0), local(10, 30), {22}}},
         false,
         {"The end time of playlist 3 must be later than its start time."},
         {11},
         {{"20240311T090000+08 ", "20240311T100000+08 ", {21}}, {"20240311T110000+08 ", "20240311T103000+08 ", {22}}}},
        {"an empty range",
         {11},
         {{local(9, 0), local(9, 0), {21}}},
         false,
         {"The end time of playlist 2 must be later than its start time."},
         {11},
         {{"20240311T090000+08 ", "20240311T090000+08 ", {21}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_pFrame->resetPlaylists();
        fill(playlist(1), c.vecUnlimited);
        for (const Limited& limited : c.vecLimited) {
            clickAdd();
            CPlaylist* pPlaylist = playlists().rbegin()->second;
            setRange(pPlaylist, limited.dtBegin, limited.dtEnd);
            fill(pPlaylist, limited.vecIds);
        }
        // Drops notices from building the lists, so only those of the export are compared.
        Loomkit::CTestSeams::Instance()->clear();
        ScheduleInfo info;
        EXPECT_EQ(m_pFrame->exportToSchedule(info), c.bResult);
        EXPECT_EQ(toasts(), oneNotice(c.listToasts));
        // The type is set even when the export is refused.
        EXPECT_EQ(info.scheduleType, "loop");
        EXPECT_EQ(info.loopPrograms, c.vecLoopPrograms);
        EXPECT_EQ(info.loopSpans, c.vecSpans);
    }
}

// Uses a bare frame, without the page's unlimited list. With no playlist there is one general
// line; with two empty limited lists each is named, and a closing line says that nothing is left
// to play, so here the export is refused.
TEST_F(BroadcastFrameTest, APlaylistFrameWithoutPlaylistsOrProgramsRefuses)
{
    const struct
    {
        const char* szWhat;
        std::vector<int> vecModes;
        QStringList listToasts;
    } cases[] = {
        {"no playlist", {}, {"Program playlist cannot be empty ."}},
        {"nothing to play at all",
         {CPlaylist::ModeLimited, CPlaylist::ModeLimited},
         {"Playlist 1 has no program.", "Playlist 2 has no program.", "There is no program information in the list."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Loomkit::CTestSeams::Instance()->clear();
        CPlaylistFrame frame;
        for (int iMode : c.vecModes)
            frame.addPlaylist(iMode);
        ScheduleInfo info;
        EXPECT_FALSE(frame.exportToSchedule(info));
        EXPECT_EQ(toasts(), oneNotice(c.listToasts));
        EXPECT_TRUE(info.loopPrograms.empty());
        EXPECT_TRUE(info.loopSpans.empty());
    }
}

// The default range must reach the record without any edit in the time editor. The zone is UTC+8,
// so the local time can be formatted as it is and given the +08 suffix.
TEST_F(BroadcastFrameTest, ARangeNeverTouchedIsExportedAsCreated)
{
    const ZoneGuard zone("CST-8");
    fill(playlist(1), {11});
    clickAdd();
    CPlaylist* pPlaylist = playlist(2);
    fill(pPlaylist, {21});
    ScheduleInfo info;
    ASSERT_TRUE(m_pFrame->exportToSchedule(info));
    ASSERT_EQ(info.loopSpans.size(), 1u);
    const QString strForm = QStringLiteral("yyyyMMdd'T'hhmmss'+08 '");
    EXPECT_EQ(info.loopSpans[0].beginTime, pPlaylist->beginTime().toString(strForm).toStdString());
    EXPECT_EQ(info.loopSpans[0].endTime, pPlaylist->beginTime().addSecs(60).toString(strForm).toStdString());
    EXPECT_EQ(info.loopSpans[0].programIds, std::vector<int>{21});
}

// The same local range, 8:30 to 9:30, is exported under three zones. In POSIX zone texts the sign
// is inverted, so XST+10 is UTC-10: 8:30 there is 18:30 UTC and 2:30 on the next day at UTC+8.
TEST_F(BroadcastFrameTest, TimeTextsCarryTheTimeAtUtcPlusEight)
{
    const struct
    {
        const char* szZone;
        const char* szBegin;
        const char* szEnd;
    } cases[] = {
        {"CST-8", "20240311T083000+08 ", "20240311T093000+08 "},
        {"UTC0", "20240311T163000+08 ", "20240311T173000+08 "},
        {"XST+10", "20240312T023000+08 ", "20240312T033000+08 "}, // across midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szZone);
        // Stands before the lists are made and local() is called, so that all times of the pass
        // are meant in this zone.
        const ZoneGuard zone(c.szZone);
        m_pFrame->resetPlaylists();
        fill(playlist(1), {11});
        clickAdd();
        setRange(playlist(2), local(8, 30), local(9, 30));
        fill(playlist(2), {21});
        ScheduleInfo info;
        ASSERT_TRUE(m_pFrame->exportToSchedule(info));
        ASSERT_EQ(info.loopSpans.size(), 1u);
        EXPECT_EQ(info.loopSpans[0].beginTime, c.szBegin);
        EXPECT_EQ(info.loopSpans[0].endTime, c.szEnd);
        // 8 date digits, T, 6 time digits, +08 and the blank make 19.
        EXPECT_EQ(info.loopSpans[0].beginTime.size(), 19u);
    }
}

// The file is changed without the configuration noticing, so load must follow each writeConfig;
// the tips depend on the loaded switch, not on the file.
TEST_F(BroadcastFrameTest, TipsShowWhileTheSwitchIsOnAndATickedConfirmTurnsThemOff)
{
    writeConfig(kConfigOff);
    m_pConfig->load();
    bool bShown = false;
    // This handler must not run at all, as no dialog opens with the switch off.
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([&](QDialog*) { bShown = true; });
    m_pFrame->showRotationTips();
    EXPECT_FALSE(bShown);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->dialogTitles().isEmpty());
    Loomkit::CTestSeams::Instance()->clear();

    writeConfig(kConfigOn);
    m_pConfig->load();
    QStringList listTexts;
    // Runs while the dialog is open: it notes the three texts, ticks the box and confirms, all
    // before the checks below.
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([&](QDialog* pDialog) {
        for (const char* szName : {"label_2", "label_3", "label"})
            listTexts << pDialog->findChild<QLabel*>(QLatin1String(szName))->text();
        QTest::mouseClick(pDialog->findChild<QCheckBox*>(QStringLiteral("checkBox")), Qt::LeftButton);
        auto* pConfirm = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetConfirmBtn();
        QTest::mouseClick(pConfirm, Qt::LeftButton);
    });
    m_pFrame->showRotationTips();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->dialogTitles(), QStringList{"tips"});
    EXPECT_EQ(listTexts,
              (QStringList{"1.drag the contents of the list on the left column to the list.",
                           "2. drag on the program to adjust the rotation order", "Next entry no longer prompts "}));
    EXPECT_FALSE(m_pConfig->needRotationPageInfo());
    EXPECT_TRUE(readConfig().contains("<NeedRotationPageInfo>false</NeedRotationPageInfo>"));
    // A second configuration object has no kept value, so it can only take the switch from the
    // file.
    CScheduleEditorConfig afresh(configPath());
    afresh.ensureLoaded();
    EXPECT_FALSE(afresh.needRotationPageInfo());

    // Off for good: the next switch to the page asks nothing.
    Loomkit::CTestSeams::Instance()->clear();
    m_pFrame->showRotationTips();
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->dialogTitles().isEmpty());
}

// Only the tick together with the confirm button may switch the tips off; each row leaves out one
// of the two.
TEST_F(BroadcastFrameTest, ClosingTheTipsAnyOtherWayChangesNothing)
{
    using Dialog = Loomkit::CBaseDialogWithBottom;
    const struct
    {
        const char* szWhat;
        bool bTick;
        std::function<QAbstractButton*(Dialog*)> button; // null: left open
    } cases[] = {
        {"confirm without the tick", false, [](Dialog* p) { return p->GetConfirmBtn(); }},
        {"close button, ticked", true, [](Dialog* p) { return p->GetCloseBtn(); }},
        {"cancel button, ticked", true, [](Dialog* p) { return p->GetCancelBtn(); }},
        {"left open, ticked", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        writeConfig(kConfigOn);
        m_pConfig->load();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextDialogHandler([&](QDialog* pDialog) {
            if (c.bTick)
                QTest::mouseClick(pDialog->findChild<QCheckBox*>(QStringLiteral("checkBox")), Qt::LeftButton);
            // An empty function means that no button is pressed and the handler returns with the
            // dialog still open.
            if (c.button)
                QTest::mouseClick(c.button(static_cast<Dialog*>(pDialog)), Qt::LeftButton);
        });
        m_pFrame->showRotationTips();
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->dialogTitles(), QStringList{"tips"});
        EXPECT_TRUE(m_pConfig->needRotationPageInfo());
        EXPECT_EQ(readConfig(), kConfigOn);
    }
}

// Playlist 3 ends at 10:01 and playlist 2 is moved to end at 13:00, so playlist 4 starts at 13:00
// although 3 has the higher number. Starting at the latest end is what keeps new ranges free of
// overlap.
TEST_F(BroadcastFrameTest, ANewPlaylistStartsWhereTheLatestOneEndsSoNewPlaylistsNeverOverlap)
{
    clickAdd();
    setRange(playlist(2), local(9, 0), local(10, 0));
    clickAdd();
    EXPECT_EQ(playlist(3)->beginTime(), local(10, 0));
    EXPECT_EQ(playlist(3)->endTime(), local(10, 1));
    // The latest end counts, not the highest number.
    setRange(playlist(2), local(12, 0), local(13, 0));
    clickAdd();
    EXPECT_EQ(playlist(4)->beginTime(), local(13, 0));
    auto* pRange = playlist(4)->findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_pWidgetSelectTime"));
    EXPECT_EQ(pRange->GetBeginDateTime(), local(13, 0));
    EXPECT_EQ(pRange->GetEndDateTime(), local(13, 1));
    fill(playlist(1), {11});
    // Every list gets a program, otherwise the export would report the empty ones and the check
    // for no toasts would fail.
    for (int iNumber : {2, 3, 4})
        fill(playlist(iNumber), {20 + iNumber});
    ScheduleInfo info;
    EXPECT_TRUE(m_pFrame->exportToSchedule(info));
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

// Playlist 1 has a program, so the export succeeds; the seven empty lists share one toast of seven
// lines instead of opening seven.
TEST_F(BroadcastFrameTest, AReleaseOfSevenEmptyNewPlaylistsShowsOneNotice)
{
    fill(playlist(1), {11});
    for (int i = 0; i < 7; ++i)
        clickAdd();
    Loomkit::CTestSeams::Instance()->clear();
    ScheduleInfo info;
    EXPECT_TRUE(m_pFrame->exportToSchedule(info)) << "empty limited playlists are left out";
    QStringList listLines;
    for (int iNumber = 2; iNumber <= 8; ++iNumber)
        listLines << QStringLiteral("Playlist %1 has no program.").arg(iNumber);
    EXPECT_EQ(toasts(), QStringList(listLines.join('\n')));
    EXPECT_EQ(Loomkit::CInformationDlg::VisibleToasts().size(), 1);
    EXPECT_EQ(info.loopPrograms, std::vector<int>{11});
    EXPECT_TRUE(info.loopSpans.empty());
}

// A playlist is as high as its programs and one free row to drop on.
TEST_F(BroadcastFrameTest, PlaylistsAreAsHighAsTheirProgramsAndOneFreeRow)
{
    clickAdd();
    CPlaylist* pPlaylist = playlist(2);
    auto* pList = pPlaylist->findChild<QWidget*>(QStringLiteral("m_pFrameProgrameList"));
    auto* pHeader = pPlaylist->findChild<QWidget*>(QStringLiteral("frame"));
    ASSERT_TRUE(pList && pHeader);
    const int iRow = Timeweave::CPlayProgrameListScene::kRowHeight;
    // The expected height is the programs plus one free row, up to 8 rows: 3 programs give 4 rows,
    // while 7 and 8 programs both give 8.
    const struct
    {
        int iPrograms;
        int iRows;
    } cases[] = {{0, 1}, {3, 4}, {7, 8}, {8, 8}};
    // Carries over between the cases, so programs are only added up to the next count: 3, then 4
    // more, then 1.
    int iAdded = 0;
    for (const auto& c : cases) {
        for (; iAdded < c.iPrograms; ++iAdded)
            pPlaylist->scene()->addProgram(30 + iAdded, QStringLiteral("Program %1").arg(iAdded));
        QCoreApplication::processEvents();
        // The border of the list frame, by which its height exceeds that of its rows.
        const int iFrame = pList->height() - pList->contentsRect().height();
        EXPECT_EQ(pList->contentsRect().height(), c.iRows * iRow) << c.iPrograms;
        EXPECT_LE(pPlaylist->height(), pHeader->height() + c.iRows * iRow + iFrame) << c.iPrograms;
    }
    // Two empty playlists fit where one took room for eight rows before.
    clickAdd();
    QCoreApplication::processEvents();
    EXPECT_LE(playlist(3)->height(), pHeader->height() + iRow + 4);
    Timeweave::CPlayProgrameListItem* pEntry = nullptr;
    // The scene may hold other items too, so the cast picks out a program entry; the first one
    // found is enough.
    for (QGraphicsItem* pItem : pPlaylist->scene()->items())
        if (!pEntry)
            pEntry = dynamic_cast<Timeweave::CPlayProgrameListItem*>(pItem);
    ASSERT_NE(pEntry, nullptr);
    pPlaylist->scene()->removeEntry(pEntry);
    QCoreApplication::processEvents();
    // Removing one of the 8 programs leaves 7 and a free row, so the height stays as it was.
    EXPECT_EQ(pList->contentsRect().height(), 8 * iRow) << "seven programs and a free row";
}
