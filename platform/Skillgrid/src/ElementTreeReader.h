// Reads capability text into an element tree. Never throws; a fault leaves
// the tree empty and says what went wrong.
#pragma once
#include <Skillgrid/CapElement.h>
#include <Skillgrid/CapabilityResult.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

// Deeper than any capability file: refused, so that hostile text cannot
// make the tree (and its recursive copies) arbitrarily deep.
constexpr int kMaxElementDepth = 32;

struct ElementTree
{
    CapElement root;
    std::string strVersion;
    std::string strError; // what went wrong, for the log
};

CapabilityResult readElementTree(const std::string& strXml, ElementTree& tree);

} // namespace TinyCapability
} // namespace Skillgrid
