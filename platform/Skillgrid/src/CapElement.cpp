/*
 * Lookups over the element tree answer references or pointers into it, or one shared empty
 * element, so chained calls need no null test. Results stay valid only while the tree they point
 * into is unchanged.
 */
#include <Skillgrid/CapElement.h>

#include <algorithm>
#include <charconv>

namespace Skillgrid {
namespace TinyCapability {

const CapElement& CapElement::missing()
{
    static const CapElement s_missing;
    return s_missing;
}

const CapElement& CapElement::child(const std::string& strName) const
{
    const auto it =
        std::find_if(children.begin(), children.end(), [&](const CapElement& c) { return c.name == strName; });
    return it == children.end() ? missing() : *it;
}

std::vector<const CapElement*> CapElement::childrenNamed(const std::string& strName) const
{
    std::vector<const CapElement*> found;
    for (const CapElement& c : children)
        if (c.name == strName)
            found.push_back(&c);
    return found;
}

const CapElement& CapElement::at(const std::string& strPath) const
{
    const CapElement* pCurrent = this;
    std::string::size_type nStart = 0;
    // "PageBasicInfo/playDuration" takes characters 0 to 12, then restarts at 14; after the last
    // part nStart passes the size and ends the loop. An empty path looks for a child with an empty
    // name.
    while (nStart <= strPath.size() && pCurrent->exist) {
        const std::string::size_type nEnd = std::min(strPath.find('/', nStart), strPath.size());
        pCurrent = &pCurrent->child(strPath.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return pCurrent->exist ? *pCurrent : missing();
}

int CapElement::textAsInt(int nFallback) const
{
    int nValue = 0;
    const char* pEnd = text.data() + text.size();
    const auto result = std::from_chars(text.data(), pEnd, nValue);
    // "12px" parses as 12 but stops early, so the fallback is answered.
    return (text.empty() || result.ec != std::errc() || result.ptr != pEnd) ? nFallback : nValue;
}

bool CapElement::textIsTrue() const
{
    return text == "true";
}

bool CapElement::offers(const std::string& strWord) const
{
    return std::find(opt.begin(), opt.end(), strWord) != opt.end();
}

} // namespace TinyCapability
} // namespace Skillgrid
