// The capability holder and the capability files that ship with the editor.
#include "CTestProgramContext.h"
#include "model/CapabilityManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Canvasmith;
using namespace Skillgrid::TinyCapability;

namespace {

using Words = std::vector<std::string>;

// Material kinds of the size table, in the files' order.
const std::vector<WinMaterialInfo> kSizeRows = {
    {"static", "picture", "", ""},     {"static", "audio", "", ""},       {"static", "video", "", ""},
    {"static", "document", "", ""},    {"static", "ppt", "", ""},         {"static", "doc", "", ""},
    {"static", "excel", "", ""},       {"static", "pdf", "", ""},         {"static", "web", "", ""},
    {"static", "app", "", ""},         {"dynamic", "", "call", ""},       {"dynamic", "", "dynamicPic", ""},
    {"dynamic", "", "realStream", ""}, {"dynamic", "", "capturePic", ""}, {"dynamic", "", "picUrl", ""},
    {"other", "", "", "clock"},        {"other", "", "", "weather"},      {"other", "", "", "countdown"},
    {"other", "", "", "localInput"},   {"other", "", "", "hyperlinkBtn"}, {"other", "", "", "event"},
};

// Reduces a size list to its material kinds, keeping order and duplicates, so that comparing the
// result with an expected vector also checks the order of the rows.
std::vector<WinMaterialInfo> kindsOf(const WinSizeList& sizes)
{
    std::vector<WinMaterialInfo> kinds;
    for (const WinSize& size : sizes)
        kinds.push_back(size.WinMaterialInfo);
    return kinds;
}

// Builds an expected list from the full table by leaving out the named kinds; the order of the
// rest stays. rowsWithout({"app", "picUrl"}) drops 2 of the 21 rows and gives 19. A name that
// matches no row is ignored without notice, so a misspelt one leaves the full list.
std::vector<WinMaterialInfo> rowsWithout(const std::vector<std::string>& left)
{
    std::vector<WinMaterialInfo> rows;
    for (const WinMaterialInfo& row : kSizeRows) {
        // Each row of kSizeRows fills just one of the three kind fields, so joining them gives
        // that field: "" + "call" + "" is "call". The const reference keeps the joined temporary
        // alive to the end of the loop body.
        const std::string& kind = row.staticMaterialType + row.dynamicType + row.otherType;
        if (std::find(left.begin(), left.end(), kind) == left.end())
            rows.push_back(row);
    }
    return rows;
}

// The pointer leads into the list passed in, so that list has to outlive it; null means that no
// row has this kind.
const WinSize* findSize(const WinSizeList& sizes, const WinMaterialInfo& kind)
{
    for (const WinSize& size : sizes)
        if (size.WinMaterialInfo == kind)
            return &size;
    return nullptr;
}

// Both calls have to give the same object, and the getters called before the check must not read
// files again: the count stays at 6. The instance is shared with the other tests, so the count has
// to hold whichever of them ran before.
TEST(CapabilityManagerTest, OneHolderReadsEachFileOnce)
{
    CapabilityManager* pFirst = CapabilityManager::Instance();
    CapabilityManager* pSecond = CapabilityManager::Instance();
    EXPECT_EQ(pFirst, pSecond);
    pSecond->getPageCap();
    pSecond->getProgramDynamicCap();
    EXPECT_EQ(pFirst->filesRead(), 6);
}

// Changes copies of three records, then fetches the records afresh and expects the shipped values.
// The local variables are declared by value, so the test checks that a copy shares no lists with
// the holder.
TEST(CapabilityManagerTest, CopiesLeaveTheHolderAsItWas)
{
    ProgramDynamicCap copy = CapabilityManager::Instance()->getProgramDynamicCap();
    ASSERT_FALSE(copy.ProgramCapList.empty());
    copy.ProgramCapList[0].maxWinNum = 99;
    copy.ProgramCapList.pop_back();
    WinDynamicCap winCopy = CapabilityManager::Instance()->getWinDynamicCap();
    winCopy.MuteWinList.clear();
    Page pageCopy = CapabilityManager::Instance()->getPageCap();
    pageCopy = Page();

    const ProgramDynamicCap again = CapabilityManager::Instance()->getProgramDynamicCap();
    EXPECT_EQ(again.ProgramCapList.size(), 3u);
    EXPECT_EQ(again.ProgramCapList[0].maxWinNum, 16);
    EXPECT_EQ(CapabilityManager::Instance()->getWinDynamicCap().MuteWinList.size(), 19u);
    EXPECT_TRUE(CapabilityManager::Instance()->getPageCap().isLoaded());
}

// Program types 1 and 3 allow the full size table, while the decode type lacks "app" and "picUrl".
// Each type is checked at four base resolutions with the same rows, so the sizes 21, 19 and 21 at
// the end follow from the row comparison and state it in plain numbers.
TEST(CapabilityManagerTest, ProgramDynamicCapabilityHoldsThreeProgramTypes)
{
    const ProgramDynamicCap cap = CapabilityManager::Instance()->getProgramDynamicCap();
    ASSERT_TRUE(cap.isLoaded());
    EXPECT_EQ(cap.version(), "2.0");
    ASSERT_EQ(cap.ProgramCapList.size(), 3u);
    const struct
    {
        int nId;
        const char* szType;
        bool bTouch;
        std::vector<WinMaterialInfo> rows;
    } expected[] = {{1, "normal", false, kSizeRows},
                    {2, "decode", false, rowsWithout({"app", "picUrl"})},
                    {3, "touch", true, kSizeRows}};
    for (std::size_t i = 0; i < 3; ++i) {
        const ProgramCap& programCap = cap.ProgramCapList[i];
        EXPECT_EQ(programCap.id, expected[i].nId);
        EXPECT_EQ(programCap.programType, expected[i].szType);
        EXPECT_EQ(programCap.maxPageNum, 32);
        EXPECT_EQ(programCap.maxTotalMaterialNum, 512);
        EXPECT_EQ(programCap.maxWinNum, 16);
        EXPECT_EQ(programCap.maxMaterialNum, 256);
        EXPECT_EQ(programCap.isSupportTouch, expected[i].bTouch);
        // The check is fatal because the loop below indexes four entries and would read past the
        // end of a shorter list.
        ASSERT_EQ(programCap.WinCapList.size(), 4u);
        // The order is part of the expectation: entry j of each list has to be this resolution.
        const std::pair<int, int> bases[] = {{1920, 1080}, {1080, 1920}, {3840, 2160}, {2160, 3840}};
        for (std::size_t j = 0; j < 4; ++j) {
            const WinCap& winCap = programCap.WinCapList[j];
            EXPECT_EQ(winCap.BaseRes.resWidth, bases[j].first);
            EXPECT_EQ(winCap.BaseRes.resHeight, bases[j].second);
            EXPECT_EQ(kindsOf(winCap.WinSizeList), expected[i].rows) << programCap.programType << " " << j;
            for (const WinSize& size : winCap.WinSizeList) {
                // The flags are checked apart from the numbers, so a row without its default size
                // fails even though this loop does not compare default sizes.
                EXPECT_TRUE(size.hasWidth && size.hasHeight && size.hasDefaultSize);
                EXPECT_EQ(size.maxWidth, 1920);
                EXPECT_EQ(size.maxHeight, 1920);
            }
        }
    }
    EXPECT_EQ(cap.ProgramCapList[0].WinCapList[0].WinSizeList.size(), 21u);
    EXPECT_EQ(cap.ProgramCapList[1].WinCapList[0].WinSizeList.size(), 19u);
    EXPECT_EQ(cap.ProgramCapList[2].WinCapList[0].WinSizeList.size(), 21u);
}

// Goes through the test context instead of the holder: setProgram names a program type and a
// resolution, and getWinSizeList then has to give the sizes for that resolution. The same kind
// differs by resolution, which shows the choice: a clock defaults to 1067 x 340 at 1080 x 1920 and
// to 800 x 605 at 1920 x 1080, with the same minimum of 200 x 150.
TEST(CapabilityManagerTest, ProgramResolutionPicksTheWinCapWithItsDefaultSizes)
{
    struct Case
    {
        int nWidth, nHeight;
        WinMaterialInfo kind;
        int nDefaultWidth, nDefaultHeight, nMinWidth, nMinHeight, nMaxWinNum;
    };
    const Case cases[] = {
        {1080, 1920, {"static", "video", "", ""}, 1137, 360, 120, 120, 4},
        {1080, 1920, {"other", "", "", "clock"}, 1067, 340, 200, 150, 1},
        {1920, 1080, {"static", "video", "", ""}, 800, 800, 120, 120, 4},
        {1920, 1080, {"other", "", "", "clock"}, 800, 605, 200, 150, 1},
        {1080, 1920, {"other", "", "", "localInput"}, 800, 1137, 360, 1137, 4},
        {3840, 2160, {"other", "", "", "weather"}, 300, 889, 200, 150, 1},
        {2160, 3840, {"other", "", "", "hyperlinkBtn"}, 356, 100, 120, 100, 16},
        {1920, 1080, {"static", "app", "", ""}, 1920, 1920, 1920, 1920, 1},
    };
    CTestProgramContext context;
    for (const Case& c : cases) {
        // One context serves the cases in turn, so each call has to replace the earlier
        // resolution.
        ASSERT_TRUE(context.setProgram("normal", c.nWidth, c.nHeight));
        const auto sizes = context.getWinSizeList(); // a copy: the row found lives in it
        const WinSize* pSize = findSize(sizes, c.kind);
        ASSERT_NE(pSize, nullptr) << c.nWidth << " " << c.kind.staticMaterialType << c.kind.otherType;
        EXPECT_EQ(pSize->defaultWidth, c.nDefaultWidth) << c.nWidth << " " << c.kind.otherType;
        EXPECT_EQ(pSize->defaultHeight, c.nDefaultHeight) << c.nWidth << " " << c.kind.otherType;
        EXPECT_EQ(pSize->minWidth, c.nMinWidth);
        EXPECT_EQ(pSize->minHeight, c.nMinHeight);
        EXPECT_EQ(pSize->maxWinNum, c.nMaxWinNum);
    }
    // This is the program's own limit of 16, not the limit of a single kind, which is 1 in the
    // last case.
    EXPECT_EQ(context.getMaxWinNum(), 16);
}

// The window list is separate from the program lists and has other numbers: video needs at least
// 640 x 640 or, in portrait, 1137 x 360, where the program list in the test above has a minimum of
// 120 x 120. The second half checks the exclusions by index, so their order in the file matters.
TEST(CapabilityManagerTest, WindowDynamicCapabilityHoldsSizesAndExclusions)
{
    const WinDynamicCap cap = CapabilityManager::Instance()->getWinDynamicCap();
    ASSERT_TRUE(cap.isLoaded());
    ASSERT_EQ(cap.WinCapList.size(), 4u);
    for (std::size_t j = 0; j < 4; ++j) {
        const WinCap& winCap = cap.WinCapList[j];
        const bool bPortrait = winCap.BaseRes.resWidth < winCap.BaseRes.resHeight;
        // The resolutions alternate, so entries 1 and 3 are the portrait ones.
        EXPECT_EQ(bPortrait, j % 2 == 1);
        EXPECT_EQ(kindsOf(winCap.WinSizeList), rowsWithout({"event"}));
        for (const WinMaterialInfo& kind :
             {WinMaterialInfo{"static", "video", "", ""}, WinMaterialInfo{"dynamic", "", "realStream", ""}}) {
            const WinSize* pSize = findSize(winCap.WinSizeList, kind);
            ASSERT_NE(pSize, nullptr);
            EXPECT_EQ(pSize->minWidth, bPortrait ? 1137 : 640);
            EXPECT_EQ(pSize->minHeight, bPortrait ? 360 : 640);
        }
        const WinSize* pApp = findSize(winCap.WinSizeList, {"static", "app", "", ""});
        ASSERT_NE(pApp, nullptr);
        EXPECT_EQ(std::make_pair(pApp->minWidth, pApp->minHeight), std::make_pair(120, 120));
        EXPECT_EQ(std::make_pair(pApp->defaultWidth, pApp->defaultHeight), std::make_pair(800, 800));
    }

    // 15 pairs with app at 0 to 14, three audio pairs at 15 to 17 and one group with a size at 18
    // make 19. The count is fatal because the checks below index up to 18.
    ASSERT_EQ(cap.MuteWinList.size(), 19u);
    const WinMaterialInfo app{"static", "app", "", ""};
    const std::vector<WinMaterialInfo> appPartners = {
        {"static", "picture", "", ""},     {"static", "audio", "", ""},       {"static", "video", "", ""},
        {"static", "document", "", ""},    {"static", "pdf", "", ""},         {"static", "web", "", ""},
        {"dynamic", "", "call", ""},       {"dynamic", "", "dynamicPic", ""}, {"dynamic", "", "realStream", ""},
        {"dynamic", "", "capturePic", ""}, {"other", "", "", "clock"},        {"other", "", "", "weather"},
        {"other", "", "", "countdown"},    {"other", "", "", "localInput"},   {"other", "", "", "hyperlinkBtn"}};
    for (std::size_t i = 0; i < appPartners.size(); ++i) {
        EXPECT_FALSE(cap.MuteWinList[i].hasSize) << i;
        EXPECT_EQ(cap.MuteWinList[i].WinMaterialInfos, (std::vector<WinMaterialInfo>{app, appPartners[i]})) << i;
    }
    const WinMaterialInfo video{"static", "video", "", ""};
    const WinMaterialInfo audio{"static", "audio", "", ""};
    const WinMaterialInfo stream{"dynamic", "", "realStream", ""};
    const WinMaterialInfo input{"other", "", "", "localInput"};
    EXPECT_EQ(cap.MuteWinList[15].WinMaterialInfos, (std::vector<WinMaterialInfo>{video, audio}));
    EXPECT_EQ(cap.MuteWinList[16].WinMaterialInfos, (std::vector<WinMaterialInfo>{audio, stream}));
    EXPECT_EQ(cap.MuteWinList[17].WinMaterialInfos, (std::vector<WinMaterialInfo>{audio, input}));
    EXPECT_FALSE(cap.MuteWinList[17].hasSize);
    // The last entry joins three kinds under a size of 4, where the pairs checked for hasSize have
    // none.
    EXPECT_TRUE(cap.MuteWinList[18].hasSize);
    EXPECT_EQ(cap.MuteWinList[18].size, 4);
    EXPECT_EQ(cap.MuteWinList[18].WinMaterialInfos, (std::vector<WinMaterialInfo>{video, stream, input}));
}

// Elements are addressed by their path in the page record, with the parts joined by "/". The test
// compares numeric ranges, word lists and a few single limits.
TEST(CapabilityManagerTest, PageCapabilityGivesTheRangesAndWordsThePanesRead)
{
    const Page page = CapabilityManager::Instance()->getPageCap();
    ASSERT_TRUE(page.isLoaded());
    EXPECT_EQ(page.element("PageBasicInfo/pageName").max, 64);
    EXPECT_EQ(page.element("PageBasicInfo/playDurationMode").opt, (Words{"selfDefine", "auto", "loop"}));

    struct Range
    {
        const char* szPath;
        int nMin, nMax;
    };
    // The prefixes end with "/", so a path is prefix plus rest: clock + "YmdParam/fontSize" is
    // "WindowsList/Windows/ClockParam/YmdParam/fontSize".
    const std::string item = "WindowsList/Windows/PlayItemList/PlayItem/";
    const std::string event = "WindowsList/Windows/EventParam/";
    const std::string people = event + "PeopleCounting/";
    const std::string clock = "WindowsList/Windows/ClockParam/";
    const std::vector<std::pair<std::string, std::pair<int, int>>> ranges = {
        {"PageBasicInfo/playDuration", {10, 604800}},
        {"PageBasicInfo/playCount", {1, 999999}},
        {item + "PlayDuration/duration", {10, 604800}},
        {item + "CharactersEffect/fontSize", {10, 400}},
        {item + "CharactersEffect/backTransparent", {0, 255}},
        {item + "CharactersEffect/scrollSpeed", {1, 9}},
        {item + "pageTime", {10, 60}},
        {clock + "YmdParam/fontSize", {30, 400}},
        {clock + "WeekParam/fontSize", {30, 400}},
        {clock + "HmsParam/fontSize", {30, 400}},
        {"WindowsList/Windows/Countdown/TimeFontCfg/fontSize", {30, 400}},
        {event + "Title/fontSize", {10, 400}},
        {people + "Prompt/fontSize", {10, 400}},
        {people + "InsidePeopleTitle/fontSize", {10, 400}},
        {people + "InsidePeopleNumber/fontSize", {10, 400}},
        {people + "AvailablePeopleTitle/fontSize", {10, 400}},
        {people + "AvailablePeopleNumber/fontSize", {10, 400}},
        {event + "Mask/fontSize", {10, 400}},
        {people + "maxPeopleNumber", {1, 99999999}},
        {event + "EventResourceList/EventResource/userName", {1, 16}},
        {event + "EventResourceList/EventResource/passWord", {1, 16}},
    };
    for (const auto& range : ranges) {
        const CapElement& element = page.element(range.first);
        // The flags are needed beside the numbers: a lower bound of 0, as for backTransparent,
        // could otherwise look the same as a minimum that is missing.
        EXPECT_TRUE(element.hasMin && element.hasMax) << range.first;
        EXPECT_EQ(std::make_pair(element.min, element.max), range.second) << range.first;
    }
    EXPECT_EQ(page.element("PageBasicInfo/playDuration").defaultValue, 60);
    EXPECT_EQ(page.element(event + "EventResourceList/EventResource/portNo").max, 65535);
    EXPECT_FALSE(page.element(event + "EventResourceList").hasSize);

    // Order counts, and it is the file's order, not that of the enumerations: "random" is second
    // here but SwitchEffect::Random is 12, and "year" is first but TimeUnit::Year is 6. A position
    // in such a list must therefore go through the word before it is used as an enumerator.
    const std::vector<std::pair<std::string, Words>> words = {
        {item + "switchEffect",
         {"none", "random", "rightInLeftOut", "leftInRightOut", "bottomInTopOut", "topInBottomOut", "fadeInFadeOut",
          "middleExit", "topPop", "rightBottomIn", "leftTopIn", "horizontalOpen", "verticalOpen"}},
        {item + "CharactersEffect/scrollDirection", {"left", "right", "up"}},
        {item + "PlayDuration/durationType", {"materialTime", "selfDefine"}},
        {"WindowsList/Windows/Countdown/timeUnit", {"year", "month", "day", "week", "hour", "minute", "second"}},
        {clock + "ClockIcon/type", {"clock1", "clock2", "clock3", "clock4", "clock5", "clock6"}},
        {event + "EventResourceList/EventResource/ipVersion", {"v4"}},
        {"WindowsList/Windows/TouchProperty/windType", {"popup", "page"}},
        {"WindowsList/Windows/TouchProperty/hyperlinkType", {"window", "page"}},
        {"WindowsList/Windows/enabledAudio", {"true", "false"}},
    };
    for (const auto& list : words)
        EXPECT_EQ(page.element(list.first).opt, list.second) << list.first;
}

// Touch windows take static and other materials; audio windows take one kind from each of the
// three classes: video, realStream and localInput.
TEST(CapabilityManagerTest, MaterialListsOfTouchAndAudioWindows)
{
    const TouchWidMatarial touch = CapabilityManager::Instance()->getTouchWidMatarial();
    ASSERT_TRUE(touch.isLoaded());
    EXPECT_EQ(touch.element("materialType").opt, (Words{"static", "other"}));
    EXPECT_EQ(touch.element("staticMaterialType").opt,
              (Words{"picture", "flash", "video", "document", "pdf", "web", "app"}));
    EXPECT_EQ(touch.element("otherType").opt, (Words{"hyperlinkBtn"}));
    // The absent element is recognised through exist, not through an empty word list.
    EXPECT_FALSE(touch.element("dynamicType").exist);

    // The holder keeps the audio-window list without a getter: read the shipped file.
    QFile file(QStringLiteral(":/Canvasmith/XML/AudioWidMatarial.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    AudioWidMatarial audio;
    // A result other than 0 ends the test, so the lists are compared only after a parse that
    // reported 0.
    ASSERT_EQ(AudioWidMatarial::getAudioWidMatarialAbility(audio, file.readAll().toStdString()), 0);
    EXPECT_EQ(audio.element("materialType").opt, (Words{"static", "dynamic", "other"}));
    EXPECT_EQ(audio.element("staticMaterialType").opt, (Words{"video"}));
    EXPECT_EQ(audio.element("dynamicType").opt, (Words{"realStream"}));
    EXPECT_EQ(audio.element("otherType").opt, (Words{"localInput"}));
}

// Copies five of the six files to a temporary directory and builds a holder on it. The page record
// must come up empty while the other records checked load in full, so one absent file does not
// stop the rest.
TEST(CapabilityManagerTest, MissingFileLeavesOnlyItsRecordEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* szFile :
         {"Program.xml", "ProgramDynamicCap.xml", "WinDynamicCap.xml", "TouchWidMatarial.xml", "AudioWidMatarial.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/Canvasmith/XML/") + QLatin1String(szFile),
                                dir.filePath(QLatin1String(szFile))));
    // path() carries no closing slash, so one is added to give a directory prefix like the
    // resource prefix above.
    const CapabilityManager holder(dir.path() + QLatin1Char('/'));
    // Still 6 with five files present: the count includes the file that could not be read.
    EXPECT_EQ(holder.filesRead(), 6);
    const Page page = holder.getPageCap();
    EXPECT_FALSE(page.isLoaded());
    // Asking an empty record for an element is allowed and gives one whose exist is false.
    EXPECT_FALSE(page.element("PageBasicInfo/pageName").exist);
    EXPECT_EQ(holder.getProgramDynamicCap().ProgramCapList.size(), 3u);
    EXPECT_EQ(holder.getWinDynamicCap().MuteWinList.size(), 19u);
    EXPECT_TRUE(holder.getTouchWidMatarial().isLoaded());
}

} // namespace
