#include "HostileXml.h"

#include <QThread>

#include <memory>

namespace DatacourtTest {

namespace {

std::string repeat(const std::string& strPart, int nTimes)
{
    std::string str(strPart.size() * static_cast<std::size_t>(nTimes), '\0');
    for (std::size_t i = 0; i < str.size(); i += strPart.size())
        str.replace(i, strPart.size(), strPart);
    return str;
}

} // namespace

std::vector<SHostileXml> hostileXmlTexts(const char* szRoot)
{
    using namespace Keel::XmlGuard;
    const std::string strRoot = szRoot;
    const std::string strHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    const std::string strOpen = strHead + "<" + strRoot + " version=\"v2.0\">";
    const std::string strClose = "</" + strRoot + ">\n";
    const auto nested = [&](int nLevels) {
        return strOpen + repeat("<a>", nLevels) + repeat("</a>", nLevels) + strClose;
    };
    // nLevels elements, each followed by markup that holds an end tag.
    const auto hiding = [&](const std::string& strHide, int nLevels) {
        return strOpen + repeat("<a>" + strHide, nLevels) + repeat("</a>", nLevels) + strClose;
    };
    const std::string strLaughs = strHead + "<!DOCTYPE " + strRoot +
        " [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>" +
        "<" + strRoot + " version=\"v2.0\"><id>&d;</id>" + strClose;
    const std::string strExternal = strHead + "<!DOCTYPE " + strRoot +
        " [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><" + strRoot + " version=\"v2.0\"><id>&x;</id>" + strClose;
    // A declaration, a mangled schedule tag with bytes that are no UTF-8,
    // and a three-byte lead byte as the last byte of all.
    std::string strShort = strHead + "<PlaySchedule versi\xFF\xFF\xFF\x03\xC1\xFEon=\"v2.0\"><scheduleName>";
    strShort.resize(111, 'x');
    strShort += '\xEB';
    // Moved in, not listed: an initializer list would copy megabytes.
    std::vector<SHostileXml> texts;
    texts.push_back({"nesting of 300", nested(300), XmlTooDeep});
    texts.push_back({"nesting one past the limit", nested(kMaxDepth), XmlTooDeep});
    // End tags a tokenizer must not count, in front of real levels: Qt's DOM
    // ran out of stack on 40,000 of them behind processing instructions.
    texts.push_back({"40,000 levels behind instructions", hiding("<?p ></a>?>", 40000), XmlMalformed});
    texts.push_back({"40,000 levels behind declarations", hiding("<?xml version=\"></a>\"?>", 40000), XmlMalformed});
    texts.push_back({"levels behind comments", hiding("<!-- </a> -->", 300), XmlTooDeep});
    texts.push_back({"levels behind CDATA", hiding("<![CDATA[</a>]]>", 300), XmlTooDeep});
    texts.push_back({"levels behind values", hiding("<b v=\"</a>\" w='?>'/>", 300), XmlTooDeep});
    texts.push_back({"nesting of 60,000", nested(60000), XmlTooDeep});
    texts.push_back({"nesting of 1,000,000", nested(1000000), XmlTooDeep});
    texts.push_back({"DTD with entities", strLaughs, XmlDoctype});
    texts.push_back({"external entity", strExternal, XmlDoctype});
    texts.push_back(
        {"internal subset holding end tags",
         strHead + "<!DOCTYPE " + strRoot + " [<!ENTITY e \"</a></a>\">]>" + nested(2).substr(strHead.size()),
         XmlDoctype});
    texts.push_back({"truncated UTF-8", strOpen + "<id>1</id><scheduleName>Caf\xC3", XmlBadUtf8});
    texts.push_back({"112 bytes ending in a lead byte", strShort, XmlBadUtf8});
    return texts;
}

Keel::XmlGuard::EXmlRefusal expectedRefusal(const SHostileXml& text, std::size_t nMaxBytes)
{
    return text.strText.size() > nMaxBytes ? Keel::XmlGuard::XmlTooLarge : text.eRefusal;
}

void runOnSmallStack(const std::function<void()>& fn)
{
    std::unique_ptr<QThread> pThread(QThread::create(fn));
    pThread->setStackSize(256 * 1024);
    pThread->start();
    pThread->wait();
}

} // namespace DatacourtTest
