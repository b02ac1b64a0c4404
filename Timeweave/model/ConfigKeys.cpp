/*
 * Maps a configuration key number to its element name in the file.
 */
#include "model/ConfigKeys.h"

namespace Timeweave {

std::string configKeyName(int nKey)
{
    return nKey == ConfigKeyNeedRotationPageInfo ? "NeedRotationPageInfo" : std::string();
}

} // namespace Timeweave
