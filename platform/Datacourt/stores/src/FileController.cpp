/*
 * Creates folders and copies files through the std::filesystem calls that report into an
 * error_code, so disk errors come back as a failed result with text instead of an exception.
 * Copying first makes the target's parent folder by way of CreateFileDirectory.
 */
#include "Datacourt/FileController.h"
#include "Datacourt/DatacourtError.h"
#include "DcLog.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Datacourt {

namespace {

bool fail(const char* szWhat, const std::string& strPath, const std::error_code& ec)
{
    // A clear ec means the path could be examined but is of another kind, such as a folder given
    // as the source of a copy.
    const std::string strWhy = ec ? ec.message() : std::string("not a regular file");
    return failWith(
        ErrFileWrite,
        QStringLiteral("%1 %2 failed: %3")
            .arg(QLatin1String(szWhat), QString::fromLocal8Bit(strPath.c_str()), QString::fromStdString(strWhy)));
}

} // namespace

bool FileController::CreateFileDirectory(const std::string& strPath)
{
    if (strPath.empty()) {
        return failWith(ErrInvalidArgument, QStringLiteral("Creating a folder: the path is empty."));
    }
    std::error_code ec;
    // The return value is ignored because it is also false when the folder exists already, which
    // counts as success here; ec and is_directory decide.
    fs::create_directories(strPath, ec);
    if (ec || !fs::is_directory(strPath, ec))
        return fail("Creating the folder", strPath, ec);
    return true;
}

bool FileController::CopyFileW(const std::string& strSource, const std::string& strTarget, bool bOverwrite)
{
    if (strSource.empty() || strTarget.empty()) {
        return failWith(ErrInvalidArgument, QStringLiteral("Copying a file: a path is empty."));
    }
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(strSource, ec)))
        return fail("Copying", strSource, ec);
    const fs::path target(strTarget);
    // A bare name such as "a.txt" has no parent path, and CreateFileDirectory would refuse the
    // empty string.
    if (target.has_parent_path() && !CreateFileDirectory(target.parent_path().string()))
        return false;
    const fs::copy_options options = bOverwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    // Should copy_file answer false with ec clear, file_exists stands in; fail would otherwise
    // blame the kind of file.
    if (!fs::copy_file(strSource, strTarget, options, ec))
        return fail("Copying to", strTarget, ec ? ec : std::make_error_code(std::errc::file_exists));
    return true;
}

} // namespace Datacourt
