#pragma once
// Hostile XML texts that every reader of the client must refuse before an
// XML library parses them, and a worker thread with a small stack to read
// them on. Shared by the tests of the readers in the data library and in the
// release plug-in's schedule export.
#include <Keel/XmlGuard.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace DatacourtTest {

struct SHostileXml
{
    const char* szName;
    std::string strText;
    Keel::XmlGuard::EXmlRefusal eRefusal; // the reason, when the text is within the reader's size limit
};

// Deep nesting (one past the limit, 300, 60,000 and 1,000,000 levels), deep
// nesting with end tags hidden in processing instructions, comments, CDATA
// and values, a DTD with entities, an external entity, an internal subset
// holding end tags, UTF-8 cut inside a character, and the 112-byte text that
// once made TinyXML read past its end. Documents are rooted at szRoot.
std::vector<SHostileXml> hostileXmlTexts(const char* szRoot);

// The refusal a reader with a size limit of nMaxBytes gives for the text.
Keel::XmlGuard::EXmlRefusal expectedRefusal(const SHostileXml& text, std::size_t nMaxBytes);

// Runs fn on a thread with a 256 KiB stack, far less than a main thread's,
// and waits for its end.
void runOnSmallStack(const std::function<void()>& fn);

} // namespace DatacourtTest
