#pragma once
#include <string>

namespace Timeweave {

// Keys of the configuration file.
enum EConfigKey : int
{
    ConfigKeyNeedRotationPageInfo = 1
};

// The element name of a key ("NeedRotationPageInfo" for key 1); empty for any other key.
std::string configKeyName(int nKey);

} // namespace Timeweave
