// File helpers of the data library for folders and copies. Paths are bytes
// as the file system takes them. Any thread; every failure is logged once
// and leaves the last error {Datacourt, ErrFileWrite} (ErrInvalidArgument
// for an empty path).
#pragma once
#include <Datacourt/DatacourtExport.h>

#include <string>

namespace Datacourt {

class DATACOURT_EXPORT FileController
{
public:
    // Creates the folder and its missing parents. True when the folder
    // exists afterwards (also when it existed before).
    static bool CreateFileDirectory(const std::string& strPath);
    // Copies a regular file, creating the missing folders of the target.
    // bOverwrite false refuses an existing target. The source must be (or
    // link to) a regular file. True when the target holds the copy.
    static bool CopyFileW(const std::string& strSource, const std::string& strTarget, bool bOverwrite);
};

} // namespace Datacourt
