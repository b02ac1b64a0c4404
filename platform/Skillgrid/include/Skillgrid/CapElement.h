// One element of a capability file, with everything the file can say of it.
//
// A capability element gives allowed words (attribute "opt", comma
// separated), a range ("min", "max", "default"), a list size ("size") or a
// value (its text). Each is paired with a flag that tells whether the file
// gave it; an element that the file does not have answers exist == false
// and every flag off. Plain value type: copies are independent.
#pragma once
#include <Skillgrid/SkillgridGlobal.h>

#include <string>
#include <vector>

namespace Skillgrid {
namespace TinyCapability {

struct SKILLGRID_EXPORT CapElement
{
    std::string name;
    bool exist = false;
    std::string text; // trimmed; empty for elements with children

    bool hasOpt = false;
    std::vector<std::string> opt;
    bool hasMin = false;
    int min = 0;
    bool hasMax = false;
    int max = 0;
    bool hasDefault = false;
    int defaultValue = 0;
    bool hasSize = false;
    int size = 0;

    std::vector<CapElement> children; // in file order

    // The first child of that name; an empty element when there is none.
    const CapElement& child(const std::string& strName) const;
    // Every child of that name, in file order.
    std::vector<const CapElement*> childrenNamed(const std::string& strName) const;
    // Walks a slash-separated path of child names ("PageBasicInfo/playDuration"),
    // always taking the first child of each name; an empty element when a step is missing.
    const CapElement& at(const std::string& strPath) const;
    // The text as a whole decimal number; fallback when it is not one.
    int textAsInt(int nFallback = 0) const;
    // The text is "true".
    bool textIsTrue() const;
    // The word stands in the opt list.
    bool offers(const std::string& strWord) const;

    // The shared empty element that lookups answer for a missing child.
    static const CapElement& missing();
};

} // namespace TinyCapability
} // namespace Skillgrid
