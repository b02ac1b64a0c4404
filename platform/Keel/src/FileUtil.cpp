/*
 * Supplies the program's folder, and deletes and looks up paths on disk. The folder is found at
 * the first request or set by InitCurExeDirUtf8, is guarded by a mutex and ends in a slash, so a
 * file name can be appended directly. File system errors come back as return values, not
 * exceptions.
 */
#include <Keel/CLog.h>
#include <Keel/FileUtil.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace Keel {
namespace FileUtil {
namespace {

std::mutex g_mutexFolder;
std::string g_strProgramFolder;

std::string WithTrailingSlash(std::string strFolder)
{
    if (strFolder.empty() || strFolder.back() != '/') {
        strFolder += '/';
    }
    return strFolder;
}

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exePath = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // Falls back to the working directory; GetCurExeDir then keeps this answer as well.
        return "./";
    }
    return WithTrailingSlash(exePath.parent_path().string());
}

} // namespace

std::string GetCurExeDir()
{
    std::lock_guard<std::mutex> lock(g_mutexFolder);
    // Empty means not yet known; a stored folder holds at least "/".
    if (g_strProgramFolder.empty()) {
        g_strProgramFolder = ExecutableFolder();
    }
    return g_strProgramFolder;
}

bool InitCurExeDirUtf8(const std::string& strFolder)
{
    if (strFolder.empty()) {
        KEEL_LOG_ERROR("InitCurExeDirUtf8: the program folder is empty.");
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutexFolder);
    g_strProgramFolder = WithTrailingSlash(strFolder);
    return true;
}

bool DeleteDir(const std::string& strPath)
{
    if (strPath.empty()) {
        KEEL_LOG_ERROR("DeleteDir: empty path refused.");
        return false;
    }
    std::error_code error;
    // Resolves links and ".." first, so that a path such as "/tmp/.." is recognised as the root
    // and refused.
    const std::filesystem::path path = std::filesystem::weakly_canonical(strPath, error);
    if (error || path == path.root_path()) {
        KEEL_LOG_ERROR("DeleteDir: refused to delete [%s].", strPath.c_str());
        return false;
    }
    // Uses the path as given, not the resolved one: if it is a symbolic link, the link goes and
    // its target stays. A path that does not exist counts as success.
    std::filesystem::remove_all(strPath, error);
    if (error) {
        KEEL_LOG_ERROR("DeleteDir: cannot delete [%s]: %s.", strPath.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool IsExist(const std::string& strPath)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link exists too.
    return !strPath.empty() && std::filesystem::exists(std::filesystem::symlink_status(strPath, error));
}

} // namespace FileUtil
} // namespace Keel
