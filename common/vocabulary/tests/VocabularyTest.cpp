/*
 * Guards two vocabulary headers against unnoticed changes, in two ways. One reads a header as
 * plain text, collects its quoted words with declaredWordGroups and compares them with a list
 * written out here, so order and grouping count as well as spelling. The other uses the compiled
 * constants, which also shows whether equal words are separate objects. A deliberate change to a
 * header therefore needs the matching change in the expected values below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MaterialVocabulary.h"
#include "ReleaseVocabulary.h"

namespace {

using Groups = std::vector<std::vector<std::string>>;

// The single-word constants of a header in declaration order, grouped by
// the blank lines between them: this checks the header as written, so a
// word missing, added or moved shows here.
Groups declaredWordGroups(const std::string& strHeader)
{
    // The folder macro is joined on without a separator, so its value has to end in a slash. A
    // file that does not open fails the expectation but does not stop the test: the loop reads
    // nothing and the result is empty.
    std::ifstream file(std::string(VLM_SOURCE_FOLDER) + "common/vocabulary/" + strHeader);
    EXPECT_TRUE(file.is_open()) << strHeader;
    // The whole line has to match, so a list constant, an indented declaration or one with a
    // trailing comment is passed over. The raw string needs its own delimiter because the pattern
    // itself contains a parenthesis followed by a quote.
    const std::regex declaration(R"re(^static const std::string \w+ = "([^"]*)";$)re");
    // Starts with one empty group so that back() is valid from the first line on.
    Groups groups(1);
    std::string strLine;
    while (std::getline(file, strLine)) {
        std::smatch match;
        // A blank line closes a group only if it holds words, so several blank lines in a row make
        // one break. Comment lines neither add nor split: after "dual" the blank line opens a
        // group, the comment is skipped and "tcp" becomes its first word.
        if (std::regex_match(strLine, match, declaration))
            groups.back().push_back(match[1]);
        else if (strLine.empty() && !groups.back().empty())
            groups.emplace_back();
    }
    // A blank line between the last word and the closing brace leaves an empty group, which would
    // count as an 18th beside the 17 of ReleaseVocabulary.h.
    if (groups.back().empty())
        groups.pop_back();
    return groups;
}

std::vector<std::size_t> sizesOf(const Groups& groups)
{
    std::vector<std::size_t> sizes;
    for (const auto& group : groups)
        sizes.push_back(group.size());
    return sizes;
}

} // namespace

TEST(ReleaseVocabulary, DeclaresAllWordsInOrder)
{
    const Groups expected = {
        {"v4", "v6", "dual"},
        {"tcp", "udp", "mcast"},
        {"main", "sub", "third"},
        {"static", "dynamic"},
        {"approved", "notPass", "notApprove"},
        {"public", "private"},
        {"picture", "flash", "audio", "video", "document", "ppt", "doc", "excel", "pdf", "web", "app"},
        {"bmp", "jpg",  "png", "gif",  "rar", "zip",  "tar", "gzip", "swf", "mp3", "wav", "wma",
         "rm",  "rmvb", "asf", "avi",  "mpg", "3gp",  "mov", "mkv",  "wmv", "flv", "mp4", "txt",
         "ppt", "pptx", "doc", "docx", "xls", "xlsx", "pdf", "html", "htm", "apk"},
        {"web", "rss", "realStream", "generalData", "picUrl"},
        {"streamMedia", "normalIPC"},
        {"generalData"},
        {"other", "call", "dynamicPic", "realStream", "capturePic", "clock", "weather", "countdown", "localInput",
         "hyperlinkBtn"},
        {"VGA", "HDMI"},
        {"year", "month", "day", "week", "hour", "minute", "second"},
        {"page", "callWin", "weatherWin", "clockWin", "countdownWin"},
        {"vertical", "horizontal"},
        {"switchToNvr", "switchBack", "startPlay", "stopPlay", "insert", "stopInsert", "powerOn", "powerOff", "reboot",
         "restoreConfig", "planCtrl", "cancelInsert", "publishStateShow", "publishStateHide", "switchPlan",
         "volumePlan", "inputPlan"},
    };
    const Groups declared = declaredWordGroups("ReleaseVocabulary.h");
    // Sizes show a grouping slip more plainly than the words do: without the blank line after
    // "dual" the list would start with 6 instead of 3, 3.
    EXPECT_EQ(sizesOf(declared), (std::vector<std::size_t>{3, 3, 3, 2, 3, 2, 11, 34, 5, 2, 1, 10, 2, 7, 5, 2, 17}));
    std::size_t nTotal = 0;
    for (const auto& group : declared)
        nTotal += group.size();
    // The total does not depend on the grouping: a misplaced blank line leaves it at 112, a lost
    // word makes it 111.
    EXPECT_EQ(nTotal, 112u);
    EXPECT_EQ(declared, expected);
}

TEST(ReleaseVocabulary, WordsAsCompiled)
{
    using namespace ReleaseVocabulary;
    EXPECT_EQ(APPROVE_APPROVED, "approved");
    EXPECT_NE(APPROVE_NOT_PASS, APPROVE_NOT_APPROVE);
    EXPECT_EQ(SHARE_PUBLIC, "public");
    EXPECT_EQ(EXTENSION_3GP, "3gp");
    EXPECT_EQ(EXTENSION_GZIP.size(), 4u);
    EXPECT_EQ(LOCAL_INPUT_HDMI, "HDMI");
    EXPECT_EQ(COMMAND_PUBLISH_STATE_HIDE, "publishStateHide");
    // Words declared twice are separate constants holding the same word.
    EXPECT_EQ(MATERIAL_TYPE_PPT, EXTENSION_PPT);
    // Comparing addresses proves two objects; a reference to the other constant would pass the
    // comparison of words but fail here.
    EXPECT_NE(&MATERIAL_TYPE_PPT, &EXTENSION_PPT);
    EXPECT_EQ(DYNAMIC_KIND_GENERAL_DATA, GENERAL_DATA);
    EXPECT_NE(&DYNAMIC_KIND_GENERAL_DATA, &GENERAL_DATA);
    EXPECT_EQ(DYNAMIC_KIND_REAL_STREAM, WINDOW_MATERIAL_REAL_STREAM);
}

TEST(MaterialVocabulary, DeclaresAllWordsInOrder)
{
    const Groups expected = {
        {"static", "dynamic", "other"},
        {"picture", "flash", "audio", "video", "document", "pdf", "web", "app"},
        {"realStream", "web", "picUrl", "generalData"},
        {"streamMedia", "normalIPC"},
        {"liveVideo", "capture", "popPic", "call"},
        {"tcp", "udp", "mcast"},
        {"main", "sub", "third"},
    };
    EXPECT_EQ(declaredWordGroups("MaterialVocabulary.h"), expected);
}

TEST(MaterialVocabulary, Lists)
{
    using namespace MaterialVocabulary;
    using Words = std::vector<std::string>;
    EXPECT_EQ(MATERIAL_TYPE_LIST, (Words{"picture", "flash", "audio", "video", "document", "pdf", "web", "app"}));
    EXPECT_EQ(PICTURE_EXTENSION_LIST, (Words{"bmp", "gif", "jpg", "png"}));
    EXPECT_EQ(AUDIO_EXTENSION_LIST, (Words{"mp3", "wav", "wma"}));
    // Stops the test on a wrong size, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(VIDEO_EXTENSION_LIST.size(), 11u);
    EXPECT_EQ(VIDEO_EXTENSION_LIST.front(), "rm");
    EXPECT_EQ(VIDEO_EXTENSION_LIST.back(), "mp4");
    EXPECT_EQ(VIDEO_EXTENSION_LIST,
              (Words{"rm", "rmvb", "asf", "avi", "mpg", "3gp", "mov", "mkv", "wmv", "flv", "mp4"}));
    EXPECT_EQ(DOCUMENT_EXTENSION_LIST, (Words{"txt"}));
    EXPECT_EQ(PDF_EXTENSION_LIST, (Words{"pdf"}));
    EXPECT_EQ(WEB_EXTENSION_LIST, (Words{"html", "htm"}));
    EXPECT_EQ(APP_EXTENSION_LIST, (Words{"apk"}));
    // The order is the list's own: the declarations put "realStream" before "web".
    EXPECT_EQ(DYNAMIC_TYPE_LIST, (Words{"web", "realStream", "generalData", "picUrl"}));
    EXPECT_EQ(STREAM_SOURCE_LIST, (Words{"streamMedia", "normalIPC"}));
    EXPECT_EQ(TRANSPORT_LIST, (Words{"tcp", "udp", "mcast"}));
    EXPECT_EQ(STREAM_LIST, (Words{"main", "sub", "third"}));
    EXPECT_EQ(std::count(DYNAMIC_TYPE_LIST.begin(), DYNAMIC_TYPE_LIST.end(), STATIC_TYPE_FLASH), 0);
    EXPECT_EQ(STATIC_TYPE_WEB, DYNAMIC_TYPE_WEB);
    EXPECT_NE(&STATIC_TYPE_WEB, &DYNAMIC_TYPE_WEB);
}
