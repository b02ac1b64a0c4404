// Program-folder and directory helpers. Paths are UTF-8.
#pragma once
#include <Keel/KeelExport.h>

#include <string>

namespace Keel {
namespace FileUtil {

// The program folder with a trailing "/": the folder given to
// InitCurExeDirUtf8, else the folder of the running executable.
KEEL_EXPORT std::string GetCurExeDir();
// Sets the program folder (UTF-8). False for an empty text.
KEEL_EXPORT bool InitCurExeDirUtf8(const std::string& strFolder);
// Removes the folder and everything below it; symbolic links are removed,
// never followed. True when the folder is gone afterwards. Refuses an empty
// path and the root folder.
KEEL_EXPORT bool DeleteDir(const std::string& strPath);
// True when a file or folder exists at the path.
KEEL_EXPORT bool IsExist(const std::string& strPath);

} // namespace FileUtil
} // namespace Keel
