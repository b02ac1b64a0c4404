// The capability parsers: what a file says reaches the record with its
// presence flags, and text that is not a capability file leaves the record
// empty with a non-zero answer.
#include <Skillgrid/AudioWidMatarial.h>
#include <Skillgrid/Page.h>
#include <Skillgrid/Program.h>
#include <Skillgrid/ProgramDynamicCap.h>
#include <Skillgrid/TouchWidMatarial.h>
#include <Skillgrid/WinDynamicCap.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Skillgrid::TinyCapability;

namespace {

// The blank before auto and the empty size attribute are deliberate input: the first must be
// trimmed away, the second must not count as a size.
const char* const kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<Page version="2.0">
  <id>1</id>
  <PageBasicInfo>
    <pageName max="64"/>
    <playDurationMode opt="selfDefine, auto,loop"/>
    <playDuration min="10" max="604800" default="60"/>
    <backgroundPic>1</backgroundPic>
  </PageBasicInfo>
  <WindowsList size="16">
    <Windows><id>1</id></Windows>
    <Windows><id>2</id></Windows>
  </WindowsList>
  <EventResourceList size=""/>
</Page>)";

// The first WinSize has every optional part; the second leaves out height and DefaultSize, so one
// text covers both the set and the unset flags.
const char* const kProgramDynamicCap = R"(<ProgramDynamicCap version="2.0"><ProgramCapList>
  <ProgramCap><id>3</id><programType>touch</programType><maxPageNum>32</maxPageNum>
    <maxTotalMaterialNum>512</maxTotalMaterialNum><maxWinNum>16</maxWinNum><maxMaterialNum>256</maxMaterialNum>
    <isSupportTouch>true</isSupportTouch>
    <WinCapList><WinCap><id>0</id><BaseRes><resWidth>1080</resWidth><resHeight>1920</resHeight></BaseRes>
      <WinSizeList>
        <WinSize><id>0</id><WinMaterialInfo><materialType>static</materialType><staticMaterialType>video</staticMaterialType></WinMaterialInfo>
          <maxWinNum>4</maxWinNum><width min="120" max="1920"/><height min="120" max="1920"/>
          <DefaultSize><defaultWidth>1137</defaultWidth><defaultHeight>360</defaultHeight></DefaultSize></WinSize>
        <WinSize><id>0</id><WinMaterialInfo><materialType>other</materialType><otherType>clock</otherType></WinMaterialInfo>
          <maxWinNum>1</maxWinNum><width min="200" max="1920"/></WinSize>
      </WinSizeList></WinCap></WinCapList>
  </ProgramCap>
</ProgramCapList></ProgramDynamicCap>)";

// The first WinList has no size and the second has one. Its first entry writes dynamicType and
// otherType as empty elements, while the next entry omits them.
const char* const kWinDynamicCap = R"(<WinDynamicCap version="2.0"><WinCapList/><MuteWinList>
  <WinList><WinMaterialInfo><materialType>static</materialType><staticMaterialType>app</staticMaterialType>
    <dynamicType/><otherType/></WinMaterialInfo>
    <WinMaterialInfo><materialType>static</materialType><staticMaterialType>audio</staticMaterialType></WinMaterialInfo></WinList>
  <WinList size="4"><WinMaterialInfo><materialType>dynamic</materialType><dynamicType>realStream</dynamicType></WinMaterialInfo></WinList>
</MuteWinList></WinDynamicCap>)";

// Reads one page text and checks each kind of detail through slash-separated paths, which start
// below the root: "id" is the child of Page, not Page/id.
TEST(CapabilityParserTest, ElementsCarryTheirWordsRangesSizesAndTexts)
{
    Page page;
    ASSERT_EQ(Page::getPageAbility(page, kPage), Ok);
    EXPECT_TRUE(page.isLoaded());
    EXPECT_EQ(page.version(), "2.0");
    EXPECT_EQ(page.element("id").textAsInt(), 1);

    // Only max is written in the text, so the flags for the other attributes must stay false.
    const CapElement& name = page.element("PageBasicInfo/pageName");
    EXPECT_TRUE(name.exist);
    EXPECT_TRUE(name.hasMax);
    EXPECT_EQ(name.max, 64);
    EXPECT_FALSE(name.hasMin);
    EXPECT_FALSE(name.hasOpt);

    // The words keep their order and lose the blanks around them; offers() matches with case.
    const CapElement& mode = page.element("PageBasicInfo/playDurationMode");
    EXPECT_TRUE(mode.hasOpt);
    EXPECT_EQ(mode.opt, (std::vector<std::string>{"selfDefine", "auto", "loop"}));
    EXPECT_TRUE(mode.offers("auto"));
    EXPECT_FALSE(mode.offers("Auto"));

    // All three numbers come from separate attributes, and 604800 shows that values beyond 16 bits
    // are kept.
    const CapElement& duration = page.element("PageBasicInfo/playDuration");
    EXPECT_TRUE(duration.hasMin && duration.hasMax && duration.hasDefault);
    EXPECT_EQ(duration.min, 10);
    EXPECT_EQ(duration.max, 604800);
    EXPECT_EQ(duration.defaultValue, 60);

    // The size attribute and the number of children are independent: the text says 16 but holds
    // two Windows elements.
    EXPECT_TRUE(page.element("WindowsList").hasSize);
    EXPECT_EQ(page.element("WindowsList").size, 16);
    EXPECT_EQ(page.element("WindowsList").childrenNamed("Windows").size(), 2u);
    // An empty attribute says nothing.
    EXPECT_TRUE(page.element("EventResourceList").exist);
    EXPECT_FALSE(page.element("EventResourceList").hasSize);

    // A path that leads nowhere still yields a usable element with its flags unset, even when
    // several steps are missing, so callers need no null check.
    const CapElement& missing = page.element("PageBasicInfo/playCount");
    EXPECT_FALSE(missing.exist);
    EXPECT_FALSE(missing.hasMin || missing.hasMax || missing.hasOpt || missing.hasSize);
    EXPECT_FALSE(page.element("Nothing/Below/Here").exist);
}

// Follows one ProgramCap from the text through the nested lists, checking the counts with ASSERT
// before indexing, so that a short list ends the test instead of reading past its end.
TEST(CapabilityParserTest, ProgramDynamicCapabilityGivesTypedProgramCaps)
{
    ProgramDynamicCap cap;
    ASSERT_EQ(ProgramDynamicCap::getProgramDynamicCapAbility(cap, kProgramDynamicCap), Ok);
    ASSERT_EQ(cap.ProgramCapList.size(), 1u);
    const ProgramCap& touch = cap.ProgramCapList[0];
    EXPECT_EQ(touch.id, 3);
    EXPECT_EQ(touch.programType, "touch");
    EXPECT_EQ(touch.maxPageNum, 32);
    EXPECT_EQ(touch.maxTotalMaterialNum, 512);
    EXPECT_EQ(touch.maxWinNum, 16);
    EXPECT_EQ(touch.maxMaterialNum, 256);
    EXPECT_TRUE(touch.isSupportTouch);
    ASSERT_EQ(touch.WinCapList.size(), 1u);
    const WinCap& portrait = touch.WinCapList[0];
    EXPECT_TRUE(portrait.BaseRes.exist);
    EXPECT_EQ(portrait.BaseRes.resWidth, 1080);
    EXPECT_EQ(portrait.BaseRes.resHeight, 1920);
    ASSERT_EQ(portrait.WinSizeList.size(), 2u);

    // The braces fill materialType, staticMaterialType, dynamicType and otherType in that order;
    // the two the text omits compare equal to empty strings.
    const WinSize& video = portrait.WinSizeList[0];
    EXPECT_EQ(video.WinMaterialInfo, (WinMaterialInfo{"static", "video", "", ""}));
    EXPECT_EQ(video.maxWinNum, 4);
    EXPECT_TRUE(video.hasWidth && video.hasHeight && video.hasDefaultSize);
    EXPECT_EQ(video.minWidth, 120);
    EXPECT_EQ(video.maxHeight, 1920);
    EXPECT_EQ(video.defaultWidth, 1137);
    EXPECT_EQ(video.defaultHeight, 360);

    // Here the third and second strings are absent and only otherType follows the main type. The
    // missing height and DefaultSize must clear their flags without disturbing the width.
    const WinSize& clock = portrait.WinSizeList[1];
    EXPECT_EQ(clock.WinMaterialInfo, (WinMaterialInfo{"other", "", "", "clock"}));
    EXPECT_TRUE(clock.hasWidth);
    EXPECT_FALSE(clock.hasHeight);
    EXPECT_FALSE(clock.hasDefaultSize);
    // The typed list and the tree say the same.
    EXPECT_EQ(cap.element("ProgramCapList/ProgramCap/programType").text, "touch");
}

// Covers lists whose parts are optional: an empty WinCapList, a WinList with and without size, and
// materials with some strings left out.
TEST(CapabilityParserTest, MuteWinListKeepsOptionalSizesAndEmptyWords)
{
    WinDynamicCap cap;
    ASSERT_EQ(WinDynamicCap::getWinDynamicCapAbility(cap, kWinDynamicCap), Ok);
    EXPECT_TRUE(cap.WinCapList.empty());
    ASSERT_EQ(cap.MuteWinList.size(), 2u);
    EXPECT_FALSE(cap.MuteWinList[0].hasSize);
    // The entry with empty elements and the entry without those elements must both give empty
    // strings, so the two ways of writing them cannot be told apart in the record.
    EXPECT_EQ(cap.MuteWinList[0].WinMaterialInfos,
              (std::vector<WinMaterialInfo>{{"static", "app", "", ""}, {"static", "audio", "", ""}}));
    EXPECT_TRUE(cap.MuteWinList[1].hasSize);
    EXPECT_EQ(cap.MuteWinList[1].size, 4);
    // The expected record differs from the parsed one only in otherType, "x" against empty, which
    // shows that the comparison reaches the last string.
    EXPECT_NE(cap.MuteWinList[1].WinMaterialInfos[0], (WinMaterialInfo{"dynamic", "", "realStream", "x"}));
}

// Runs every bad text through six parsers and expects the same answer from each, together with a
// record that reports itself unloaded. Which code is returned depends on how far reading gets
// before it fails.
TEST(CapabilityParserTest, TextThatIsNoCapabilityFileLeavesEveryRecordEmpty)
{
    // Far more levels than kMaxElementDepth. After the Page element the 32nd of these is the 33rd
    // level, so reading stops with TooDeep before the missing end tags could matter.
    std::string strDeep;
    for (int i = 0; i < 200; ++i)
        strDeep += "<a>";
    struct Case
    {
        const char* szWhat;
        std::string strText;
        int nResult;
    };
    // Blanks are not an empty text, so they reach the XML reader and fail for want of a root. The
    // byte case passes its length because the string holds a NUL, which would otherwise cut it
    // short.
    const std::vector<Case> cases = {
        {"empty", "", EmptyText},
        {"blanks", "  \n ", NotWellFormed},
        {"no XML", "capabilities: none", NotWellFormed},
        {"truncated", std::string(kProgramDynamicCap).substr(0, 300), NotWellFormed},
        {"two roots", "<Page/><Page/>", NotWellFormed},
        {"bytes", std::string("\x01\xff\0<", 4), NotWellFormed},
        {"nested too deep", "<Page>" + strDeep, TooDeep},
        {"other root", kWinDynamicCap, WrongRoot},
    };
    // Each entry wraps one parser behind a common signature: it returns the parser's code and
    // reports through bEmpty whether the record holds nothing. A new parser joins all the cases by
    // adding an entry here.
    const std::vector<std::pair<const char*, std::function<int(const std::string&, bool&)>>> parsers = {
        {"Program",
         [](const std::string& s, bool& bEmpty) {
             Program r;
             const int n = Program::getProgramAbility(r, s);
             bEmpty = !r.isLoaded() && !r.element("id").exist;
             return n;
         }},
        {"Page",
         [](const std::string& s, bool& bEmpty) {
             Page r;
             Page::getPageAbility(r, kPage); // a filled record is emptied again
             const int n = Page::getPageAbility(r, s);
             bEmpty = !r.isLoaded() && !r.element("PageBasicInfo/pageName").exist && r.version().empty();
             return n;
         }},
        {"ProgramDynamicCap",
         [](const std::string& s, bool& bEmpty) {
             ProgramDynamicCap r;
             // Filling the record first makes the empty check meaningful: the ProgramCap read here
             // must be gone after the bad text.
             ProgramDynamicCap::getProgramDynamicCapAbility(r, kProgramDynamicCap);
             const int n = ProgramDynamicCap::getProgramDynamicCapAbility(r, s);
             bEmpty = !r.isLoaded() && r.ProgramCapList.empty();
             return n;
         }},
        {"WinDynamicCap",
         [](const std::string& s, bool& bEmpty) {
             WinDynamicCap r;
             const int n = WinDynamicCap::getWinDynamicCapAbility(r, s);
             // Both typed lists are checked besides the load flag, since they are filled
             // separately from the tree.
             bEmpty = !r.isLoaded() && r.MuteWinList.empty() && r.WinCapList.empty();
             return n;
         }},
        {"TouchWidMatarial",
         [](const std::string& s, bool& bEmpty) {
             TouchWidMatarial r;
             const int n = TouchWidMatarial::getTouchWidMatarialAbility(r, s);
             // A lookup on an unloaded record must still work and find no word list.
             bEmpty = !r.isLoaded() && !r.element("materialType").hasOpt;
             return n;
         }},
        {"AudioWidMatarial",
         [](const std::string& s, bool& bEmpty) {
             AudioWidMatarial r;
             const int n = AudioWidMatarial::getAudioWidMatarialAbility(r, s);
             bEmpty = !r.isLoaded();
             return n;
         }},
    };
    for (const auto& parser : parsers) {
        for (const Case& c : cases) {
            // The other-root case is the parser's own root only for WinDynamicCap.
            if (c.nResult == WrongRoot && std::string(parser.first) == "WinDynamicCap")
                continue;
            // Starts as false so that the check passes only when the parser's entry has reported
            // an empty record.
            bool bEmpty = false;
            // Both messages name the parser and the case, because the same two lines run for every
            // pairing.
            const int nResult = parser.second(c.strText, bEmpty);
            EXPECT_EQ(nResult, c.nResult) << parser.first << ": " << c.szWhat;
            EXPECT_TRUE(bEmpty) << parser.first << ": " << c.szWhat;
        }
    }
}

} // namespace
