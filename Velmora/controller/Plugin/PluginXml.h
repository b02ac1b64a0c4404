#pragma once
#include <string>
#include <vector>

namespace Velmora {

// The plug-in file names that Plugin.xml lists for one edition, each list
// in document order.
struct SPluginFileLists
{
    std::vector<std::string> appFiles;
    std::vector<std::string> managerFiles;
};

// Reads the plug-in list of an edition (0 lite: the last LitePluginList,
// 1 server: the last ServerPluginList) from the Plugin.xml at path.
// A missing, unparsable or wrongly rooted file, or another edition, gives
// two empty lists; a file that cannot be read or used is logged with its
// reason.
SPluginFileLists ReadPluginXml(const std::string& path, int edition);

} // namespace Velmora
