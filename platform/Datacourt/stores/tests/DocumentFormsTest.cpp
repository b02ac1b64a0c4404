// Document forms: the program document with split pages and the caption
// configuration document.
#include <Datacourt/DatacourtError.h>
#include <Datacourt/InsertCharacterRecords.h>
#include <Datacourt/ProgramDocument.h>

#include <Keel/XmlGuard.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>

using namespace Datacourt;

namespace {

// Builds the shared sample: program 7 with pages 3 and 9, each holding one window with id 1. The
// page ids are neither 0-based nor consecutive, so an id can't be mistaken for a position in the
// list. Each call returns a new object, which lets the tests compare an altered program with a
// second, untouched call.
ProgramModuleNameSpace::Program twoPageProgram()
{
    ProgramModuleNameSpace::Program program;
    program.id = 7;
    program.programName = "Hall";
    for (int nId : {3, 9}) {
        ProgramModuleNameSpace::Page page;
        page.id = nId;
        page.PageBasicInfo.pageName = "page " + std::to_string(nId);
        page.WindowsList.emplace_back();
        page.WindowsList.back().id = 1;
        program.PageList.push_back(page);
    }
    return program;
}

// Every InsertCharacter field set here differs from the default that
// CaptionDocumentHasItsFixedForm spells out, for example scrollSpeed 9 against 5 and height 120
// against 100. If the writer or reader dropped one of them, it would come back as its default and
// break the equality in the round trip. The caller may ask for more messages than a document may
// hold; nothing here limits nMessages.
XMLModuleNameSpace::InsertCharacterCfg captionWith(int nMessages)
{
    XMLModuleNameSpace::InsertCharacterCfg config;
    config.InsertCharacter.positionType = "selfDefine";
    config.InsertCharacter.positionX = 10;
    config.InsertCharacter.positionY = 20;
    config.InsertCharacter.height = 120;
    config.InsertCharacter.width = 1900;
    config.InsertCharacter.fontSize = 48;
    config.InsertCharacter.fontColor = 0xFF0000;
    config.InsertCharacter.backTransparent = 130;
    config.InsertCharacter.scrollDirection = "up";
    config.InsertCharacter.scrollSpeed = 9;
    for (int n = 1; n <= nMessages; ++n) {
        XMLModuleNameSpace::InsertMessage message;
        message.id = 2 * n; // numbers may have gaps
        // Outer and doubled spaces, markup characters and multi-byte UTF-8 in one text: it
        // survives a round trip only if white space is kept and <, & and > are escaped on writing
        // and restored on reading.
        message.text = "  Caption " + std::to_string(n) + " <&> \xe5\xa4\xa7\xe5\x8e\x85  ";
        message.startTime = "20270101T000000+08";
        message.endTime = "20270101T235959+08";
        config.InsertMessageList.push_back(message);
    }
    return config;
}

} // namespace

TEST(DocumentForms, SplitProgramDocumentListsOnlyThePageIds)
{
    ProgramModuleNameSpace::Program program = twoPageProgram();
    const std::string strFull = genTinyXmlDoc(program, "v2.0");
    // The unmarked program writes its windows, so their absence further down can be put down to
    // the mark alone.
    EXPECT_NE(strFull.find("<WindowsList>"), std::string::npos);

    // Taken before the mark is set, as the reference for the check that the pages still have their
    // full content.
    ProgramModuleNameSpace::PageList pages = program.PageList;
    program.PageList.setCreateSplitPage(true);
    // The mark has to travel with a copy of the whole program, because the split document is
    // written from the copy and not from the object that was marked.
    ProgramModuleNameSpace::Program copy = program;
    EXPECT_TRUE(copy.PageList.isCreateSplitPage());
    EXPECT_TRUE(copy == twoPageProgram()); // the mark is no content
    const std::string strSplit = genTinyXmlDoc(copy, "v2.0");
    // The match includes the line breaks and indentation, so it fails if a page carries anything
    // besides its id or if the order 3, 9 changes.
    EXPECT_NE(strSplit.find("<PageList>\n        <Page>\n            <id>3</id>\n        </Page>\n"
                            "        <Page>\n            <id>9</id>\n        </Page>\n    </PageList>"),
              std::string::npos)
        << strSplit;
    // Three element names and one value: "page 3" would also reveal a page name written under some
    // other element.
    for (const char* szPageContent : {"PageBasicInfo", "WindowsList", "scaleRatio", "page 3"})
        EXPECT_EQ(strSplit.find(szPageContent), std::string::npos) << szPageContent;
    EXPECT_NE(strSplit.find("<programName>Hall</programName>"), std::string::npos);
    EXPECT_EQ(program.PageList, pages); // writing changed nothing

    // A split document is still readable: the pages come back in order with only their ids, their
    // window lists stay empty, and the fields of the program itself are complete.
    ProgramModuleNameSpace::Program read;
    ASSERT_TRUE(parseTinyXmlDoc(strSplit, read));
    ASSERT_EQ(read.PageList.size(), 2u);
    EXPECT_EQ(read.PageList[1].id, 9);
    EXPECT_TRUE(read.PageList[1].WindowsList.empty());
    EXPECT_EQ(read.programName, "Hall");
}

TEST(DocumentForms, NewWindowHasNoTouchWordsLikeOneReadFromAnEmptyElement)
{
    // The default of these words has to be the empty string, because that is what an empty element
    // yields. With any other default, a new window and one read back from its document would
    // compare as different.
    const ProgramModuleNameSpace::Windows fresh;
    EXPECT_EQ(fresh.TouchProperty.windType, "");
    EXPECT_EQ(fresh.TouchProperty.hyperlinkType, "");

    ProgramModuleNameSpace::Page read;
    ASSERT_TRUE(parseTinyXmlDoc("<Page version=\"v2.0\"><WindowsList><Windows><id>4</id>"
                                "<TouchProperty><windType/><hyperlinkType/></TouchProperty>"
                                "</Windows></WindowsList></Page>",
                                read));
    ASSERT_EQ(read.WindowsList.size(), 1u);
    // Compares the whole TouchProperty, so the fields that the document doesn't mention must also
    // hold their defaults after reading.
    EXPECT_EQ(read.WindowsList[0].TouchProperty, fresh.TouchProperty);
}

// The type is kept as text: "clock3" and "2" both come back exactly as written, with no conversion
// between number and word, and a new ClockIcon starts with an empty type.
TEST(DocumentForms, ClockFaceIsAWordAndAStoredNumberReadsAsOne)
{
    ProgramModuleNameSpace::Page read;
    ASSERT_TRUE(parseTinyXmlDoc("<Page version=\"v2.0\"><WindowsList><Windows><id>1</id><ClockParam>"
                                "<ClockIcon><type>clock3</type></ClockIcon></ClockParam></Windows>"
                                "<Windows><id>2</id><ClockParam><ClockIcon><type>2</type></ClockIcon>"
                                "</ClockParam></Windows></WindowsList></Page>",
                                read));
    ASSERT_EQ(read.WindowsList.size(), 2u);
    EXPECT_EQ(read.WindowsList[0].ClockParam.ClockIcon.type, "clock3");
    EXPECT_EQ(read.WindowsList[1].ClockParam.ClockIcon.type, "2");
    EXPECT_EQ(ProgramModuleNameSpace::ClockIcon().type, "");
}

TEST(DocumentForms, CaptionConfigurationRoundTripsWithUpToFiveMessages)
{
    // No message, one message, and five, the largest count accepted; six is among the refused
    // cases of CaptionDocumentsThatAreNotValidAreRefused.
    for (int nMessages : {0, 1, 5}) {
        SCOPED_TRACE(nMessages);
        const XMLModuleNameSpace::InsertCharacterCfg config = captionWith(nMessages);
        XMLModuleNameSpace::InsertCharacterCfg read;
        // captionWith leaves mode at its default, so a reader that skipped the element would go
        // unnoticed in a new record. The stale value makes the equality fail unless mode is really
        // overwritten.
        read.mode = "other";
        ASSERT_TRUE(parseTinyXmlDoc(genTinyXmlDoc(config, "v2.0"), read));
        EXPECT_TRUE(read == config);
        EXPECT_EQ(read.InsertMessageList.size(), static_cast<size_t>(nMessages));
    }
    XMLModuleNameSpace::InsertCharacterCfg changed = captionWith(1);
    // Moves the end of a single message by one second. The inequality shows that the comparison
    // reaches into the fields of the listed messages and doesn't stop at their number.
    changed.InsertMessageList[0].endTime = "20270102T000000+08";
    EXPECT_TRUE(changed != captionWith(1));
}

TEST(DocumentForms, CaptionDocumentHasItsFixedForm)
{
    XMLModuleNameSpace::InsertCharacterCfg config;
    XMLModuleNameSpace::InsertMessage message;
    message.id = 1;
    message.text = "Hi";
    message.startTime = "20270101T000000+08";
    message.endTime = "20270101T235959+08";
    config.InsertMessageList.push_back(message);
    // Only the one message is filled in, so the other values are the record's defaults; fontColor
    // 16777215 is 0xFFFFFF in decimal. The full text pins element order, four-space indentation
    // and number format, and also that an empty title is written as an open and close pair and not
    // left out. A changed default fails here too.
    EXPECT_EQ(genTinyXmlDoc(config, "v2.0"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<InsertCharacterCfg version=\"v2.0\">\n"
              "    <mode>byTerminal</mode>\n"
              "    <InsertCharacter>\n"
              "        <positionType>top</positionType>\n"
              "        <positionX>0</positionX>\n"
              "        <positionY>0</positionY>\n"
              "        <height>100</height>\n"
              "        <width>100</width>\n"
              "        <fontSize>100</fontSize>\n"
              "        <fontColor>16777215</fontColor>\n"
              "        <backColor>0</backColor>\n"
              "        <backTransparent>255</backTransparent>\n"
              "        <flag>0</flag>\n"
              "        <scrollDirection>left</scrollDirection>\n"
              "        <scrollSpeed>5</scrollSpeed>\n"
              "    </InsertCharacter>\n"
              "    <InsertMessageList>\n"
              "        <InsertMessage>\n"
              "            <id>1</id>\n"
              "            <title></title>\n"
              "            <text>Hi</text>\n"
              "            <startTime>20270101T000000+08</startTime>\n"
              "            <endTime>20270101T235959+08</endTime>\n"
              "        </InsertMessage>\n"
              "    </InsertMessageList>\n"
              "</InsertCharacterCfg>\n");
}

TEST(DocumentForms, CaptionDocumentsThatAreNotValidAreRefused)
{
    // Three ways to be refused: one message more than the five that still round-trip, well-formed
    // XML whose root belongs to another record, and a bare word with no markup at all.
    const struct
    {
        const char* szWhy;
        std::string strText;
    } cases[] = {
        {"six messages", genTinyXmlDoc(captionWith(6), "v2.0")},
        {"other root", genTinyXmlDoc(twoPageProgram(), "v2.0")},
        {"no XML", "InsertCharacterCfg"},
    };
    for (const auto& c : cases) {
        // Starts filled with two messages so that the reset is visible: a refused document must
        // leave a default record, not the earlier content or a half-read one.
        XMLModuleNameSpace::InsertCharacterCfg read = captionWith(2);
        // Without this, ErrBadDocument left over from the previous case would satisfy the check
        // below even if this parse set no error.
        ClearLastError();
        EXPECT_FALSE(parseTinyXmlDoc(c.strText, read)) << c.szWhy;
        EXPECT_TRUE(read == XMLModuleNameSpace::InsertCharacterCfg()) << c.szWhy;
        EXPECT_EQ(GetLastErrorCode(), ErrBadDocument) << c.szWhy;
    }
}

namespace {

// What TinyXML itself reads as the material name of strText (white space
// kept, as the records are read): null when the text is refused, by the XML
// limits that every reader applies first or by TinyXML.
std::unique_ptr<std::string> tinyXmlMaterialName(const std::string& strText)
{
    if (Keel::XmlGuard::CheckXml(strText.data(), strText.size(), Keel::XmlGuard::kMaxDocumentBytes) !=
        Keel::XmlGuard::XmlAccepted)
        return nullptr;
    // A static TinyXML setting, not one of this document: it has to be off before Parse, since
    // text is condensed while it is read, and it stays off for later parses in the process.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument doc;
    // Passing the encoding makes TinyXML read the bytes as UTF-8 whatever the declaration says,
    // even when there is none.
    doc.Parse(strText.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // The error is checked before the root is used, because a failed parse can leave part of a
    // tree behind.
    const TiXmlElement* pRoot = doc.Error() ? nullptr : doc.RootElement();
    if (!pRoot || std::string(pRoot->Value()) != "Material")
        return nullptr;
    // Null and empty mean different things to the caller: null is a refused text, an empty string
    // is an accepted document whose name is blank or missing.
    auto pName = std::make_unique<std::string>(); // a record starts empty
    // FirstChildElement takes the first of several names, so "two names" gives "a". GetText
    // returns text only when the element's first child is text: "x<b/>y" gives "x", while
    // "<b>x</b>y" gives null and so an empty name.
    if (const TiXmlElement* pElement = pRoot->FirstChildElement("materialName"))
        *pName = pElement->GetText() ? pElement->GetText() : "";
    return pName;
}

} // namespace

// The reader takes documents in one pass and leaves the unusual ones to
// TinyXML: either way every text reads as TinyXML reads it.
TEST(DocumentForms, DocumentsReadAsTinyXmlReadsThem)
{
    const std::string strHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Material version=\"v2.0\">";
    const std::string strTail = "</Material>\n";
    // Wraps a raw fragment as the content of materialName. Nothing is escaped, so a case can put
    // in references, elements or broken bytes as they are.
    const auto named = [&](const std::string& strName) {
        return strHead + "<id>4</id><materialName>" + strName + "</materialName>" + strTail;
    };
    // The expected result isn't listed, since it comes from TinyXML at run time. "cut short" keeps
    // 60 characters where strHead alone has 65, so that text ends inside the version attribute of
    // the Material start tag.
    const struct
    {
        const char* szWhy;
        std::string strText;
    } cases[] = {
        {"plain", named("Lobby clip")},
        {"spaces kept", named("  two  words \t")},
        {"blank", named(" \n\t ")},
        {"blank by references", named("&#32;&#x9;&#13;")},
        {"entities", named("&lt;a&gt; &amp; &quot;q&quot; &apos;s&apos;")},
        {"character references", named("&#x41;&#66;&#xe9;&#x5927;&#x1F600;&#128512;")},
        {"UTF-8", named("Caf\xc3\xa9 \xe5\xa4\xa7\xe5\x8e\x85 \xf0\x9f\x98\x80")},
        {"raw greater-than", named("a > b")},
        {"text then element", named("x<b/>y")},
        {"element first", named("<b>x</b>y")},
        {"blank then element", named(" <b/>y")},
        {"comment first", named("<!-- note -->x")},
        {"CDATA", named("<![CDATA[a<b&c]]>")},
        {"unknown entity", named("&nbsp;x")},
        {"upper-case hex reference", named("&#X41;")},
        {"empty reference", named("&#;")},
        {"carriage return", named("a\r\nb")},
        {"byte order mark inside",
         named("a\xef\xbb\xbf"
               "b")},
        {"broken UTF-8", named("a\xc3<b/>")},
        {"attributes", strHead + "<materialName a='1' b=\"2 > 1\">x</materialName>" + strTail},
        {"twice the same attribute", strHead + "<materialName a='1' a='2'>x</materialName>" + strTail},
        {"end tag with space", strHead + "<materialName>x</materialName  >" + strTail},
        {"wrong end tag", strHead + "<materialName>x</materialNam>" + strTail},
        {"two names", strHead + "<materialName>a</materialName><materialName>b</materialName>" + strTail},
        {"empty element", strHead + "<materialName/>" + strTail},
        {"no name", strHead + strTail},
        {"no declaration", "<Material><materialName>x</materialName></Material>"},
        {"declaration in single quotes", "<?xml version='1.0'?><Material><materialName>x</materialName></Material>"},
        {"byte order mark first", "\xef\xbb\xbf" + named("x")},
        {"text after the root", named("x") + "tail"},
        {"second root", named("x") + "<Material/>"},
        {"cut short", named("x").substr(0, 60)},
        {"text before the root", "x" + named("x")},
        {"other root", "<Page><materialName>x</materialName></Page>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        ProgramModuleNameSpace::MaterialRecord read;
        // Preset so that documents with an empty or absent name prove something: the reader must
        // clear the old value, not just leave it alone.
        read.materialName = "kept";
        const bool bRead = parseTinyXmlDoc(c.strText, read);
        const auto pExpected = tinyXmlMaterialName(c.strText);
        // ASSERT and not EXPECT: the test ends on a disagreement, so pExpected can't be null where
        // it is dereferenced below.
        ASSERT_EQ(bRead, pExpected != nullptr) << c.szWhy;
        if (bRead) {
            EXPECT_EQ(read.materialName, *pExpected) << c.szWhy;
        }
    }
}

TEST(DocumentForms, RecordsAreEqualExactlyWhenEveryFieldIs)
{
    using ProgramModuleNameSpace::Program;
    const Program base = twoPageProgram();
    // Each change is a lambda without captures, which converts to a plain function pointer. Only
    // the unchanged copy and the split mark count as equal; the rest alter one aspect each, such
    // as a value, a count, an order or the place of a window.
    const struct
    {
        const char* szWhy;
        void (*change)(Program&);
        bool bEqual;
    } cases[] = {
        {"a copy", [](Program&) {}, true},
        {"only marked for split pages", [](Program& p) { p.PageList.setCreateSplitPage(true); }, true},
        {"a name", [](Program& p) { p.programName += "x"; }, false},
        {"a text moved to the next field",
         [](Program& p) {
             // Joined together, "Hal" and "l" still spell "Hall", so only a comparison that keeps
             // the boundary between the two fields sees the difference.
             p.programName = "Hal";
             p.programRemarks = "l";
         },
         false},
        {"a text that a document escapes", [](Program& p) { p.programRemarks = "<&>"; }, false},
        {"a nested number", [](Program& p) { p.PageList[1].PageBasicInfo.playDuration = 61; }, false},
        {"a fraction", [](Program& p) { p.PageList[0].scaleRatio = 1.0000001; }, false},
        {"a switch", [](Program& p) { p.PageList[0].WindowsList[0].enableLock = true; }, false},
        {"one window more", [](Program& p) { p.PageList[0].WindowsList.emplace_back(); }, false},
        {"a window moved to the other page",
         [](Program& p) {
             // Copied first and removed second, as the source is gone after pop_back. The program
             // still has two windows in total, so only their distribution over the pages, now 0
             // and 2, tells the records apart.
             p.PageList[1].WindowsList.push_back(p.PageList[0].WindowsList.back());
             p.PageList[0].WindowsList.pop_back();
         },
         false},
        {"pages swapped", [](Program& p) { std::swap(p.PageList[0], p.PageList[1]); }, false},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so no change carries over into the next one.
        Program changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.bEqual) << c.szWhy;
        // Compared the other way round as well, since equality must not depend on which side holds
        // the extra window or the mark.
        EXPECT_EQ(base == changed, c.bEqual) << c.szWhy;
        // Equal records are those whose documents (with their pages) are equal.
        changed.PageList.setCreateSplitPage(false);
        // The mark is cleared only after the comparisons above, which need it. Left set, it would
        // reduce the marked program's document to page ids and make it differ from that of base,
        // although the records are equal. The fraction case also requires the writer to print
        // enough digits to show 1.0000001.
        EXPECT_EQ(genTinyXmlDoc(changed, "v2.0") == genTinyXmlDoc(base, "v2.0"), c.bEqual) << c.szWhy;
    }
}
