/*
 * Turns the opt words of "lightMode" into numbers; a missing child has an empty list and so adds
 * no modes.
 */
#include <Skillgrid/BatchTerminalAbilitys.h>

#include <climits>
#include <cstdlib>

namespace Skillgrid {
namespace ABConfig {

namespace {

bool wholeNumber(const std::string& strWord, int& nValue)
{
    if (strWord.empty())
        return false;
    char* pEnd = nullptr;
    const long nRead = std::strtol(strWord.c_str(), &pEnd, 10);
    // "2x" stops before the end and is refused, as are values outside int, which the cast below
    // would otherwise change.
    if (*pEnd != '\0' || nRead < INT_MIN || nRead > INT_MAX)
        return false;
    nValue = static_cast<int>(nRead);
    return true;
}

} // namespace

BatchTerminalAbilitys::BatchTerminalAbilitys(const TinyCapability::CapElement* pNode)
{
    if (!pNode)
        return;
    for (const std::string& strWord : pNode->child("lightMode").opt) {
        int nMode = 0;
        if (wholeNumber(strWord, nMode))
            lightModes.push_back(nMode);
    }
}

void BatchTerminalAbilitys::setDefault()
{
    lightModes = {1, 2, 3};
}

} // namespace ABConfig
} // namespace Skillgrid
