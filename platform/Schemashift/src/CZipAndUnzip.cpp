/*
 * Compression lists the folder first, then registers each listed entry with libzip, whose
 * zip_close finally reads the files and writes the archive; a folder without entries is written
 * directly instead. Extraction walks the archive by index, checks a name before creating anything
 * for it, and stops at the first failure. The helpers answer bool, while the two public methods
 * own the zip_t handle and turn the result into 1 or 0.
 */
#include "Schemashift/CZipAndUnzip.h"

#include <Keel/CLog.h>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// libzip writes nothing for an archive without entries; an empty folder
// still gets a valid zip: the bare end-of-central-directory record.
bool writeEmptyZip(const char* szZipPath)
{
    // The 18 bytes not named here are zero-initialised, which in this record means no entries and
    // no comment.
    static const char kEmpty[22] = {'P', 'K', 5, 6};
    std::ofstream out(szZipPath, std::ios::binary | std::ios::trunc);
    out.write(kEmpty, sizeof(kEmpty));
    return static_cast<bool>(out);
}

// Relative entry names with '/' between parts, in the listing's order.
bool listEntries(const fs::path& root, std::vector<std::pair<std::string, bool>>& entries)
{
    std::error_code ec;
    // With no options set, the iterator does not descend into linked folders, and a folder it may
    // not read is reported as an error instead of being skipped.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            break;
        // Purely textual: for the root /d/Series, /d/Series/p1/title.png becomes "p1/title.png".
        const std::string strName = it->path().lexically_relative(root).generic_string();
        if (fs::is_directory(status)) {
            entries.emplace_back(strName + "/", true);
        } else if (fs::is_regular_file(status)) {
            entries.emplace_back(strName, false);
        } else {
            // A link may lead anywhere: neither it nor a special file goes into a zip.
            it.disable_recursion_pending();
            KEEL_LOG_INFO("Zip: %s left out: a link or not a regular file or folder.", it->path().c_str());
        }
    }
    // A failed increment also moves the iterator to the end, so only ec tells a complete listing
    // from a broken one.
    if (ec)
        KEEL_LOG_ERROR("Zip: listing %s failed: %s", root.string().c_str(), ec.message().c_str());
    return !ec;
}

// Success means only that the entries are registered: libzip reads file contents in zip_close, so
// the files must stay in place until then. After false the caller still has to discard the
// archive.
bool addEntries(zip_t* pZip, const fs::path& root, const std::vector<std::pair<std::string, bool>>& entries, int nLevel,
                const char* szPassword)
{
    for (const auto& entry : entries) {
        if (entry.second) {
            if (zip_dir_add(pZip, entry.first.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return false;
            continue;
        }
        const std::string strSource = (root / entry.first).string();
        zip_source_t* pSource = zip_source_file(pZip, strSource.c_str(), 0, -1);
        if (!pSource)
            return false;
        const zip_int64_t index = zip_file_add(pZip, entry.first.c_str(), pSource, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when zip_file_add succeeds; after a failure
            // it must be freed here.
            zip_source_free(pSource);
            return false;
        }
        const zip_uint64_t uIndex = static_cast<zip_uint64_t>(index);
        const zip_int32_t method = nLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(pZip, uIndex, method, static_cast<zip_uint32_t>(nLevel)) < 0)
            return false;
        // Reads the first character without a null test, relying on CompressFromDirToZip having
        // refused a null password.
        if (szPassword[0] != '\0' && zip_file_set_encryption(pZip, uIndex, ZIP_EM_AES_256, szPassword) < 0)
            return false;
    }
    return true;
}

// A name that stays inside the target folder: relative, no "..".
bool isConfinedName(const std::string& strName)
{
    const fs::path path(strName);
    // The empty test comes before front(), which is undefined on an empty string.
    if (strName.empty() || path.is_absolute() || strName.front() == '/' || strName.front() == '\\')
        return false;
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused even though it would
    // end up inside the folder.
    for (const auto& part : path)
        if (part == "..")
            return false;
    return true;
}

bool extractEntry(zip_t* pZip, zip_uint64_t index, const std::string& strName, const fs::path& root)
{
    const fs::path target = root / strName;
    std::error_code ec;
    // A trailing '/' marks a folder entry. The name must not be empty here, which isConfinedName
    // has already ensured.
    if (strName.back() == '/') {
        fs::create_directories(target, ec);
        return !ec;
    }
    // An archive need not list a folder before its files, or at all, so the parents are created
    // for each file.
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return false;
    zip_file_t* pFile = zip_fopen_index(pZip, index, 0);
    if (!pFile)
        return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    char buffer[64 * 1024];
    zip_int64_t nRead = 0;
    while (out && (nRead = zip_fread(pFile, buffer, sizeof(buffer))) > 0)
        out.write(buffer, nRead);
    zip_fclose(pFile);
    // zip_fread gives 0 at the end of the data and -1 on an error. If the output could not be
    // opened the loop never runs and nRead is still 0, hence the second test.
    return nRead == 0 && static_cast<bool>(out);
}

} // namespace

int CZipAndUnzip::CompressFromDirToZip(const char* szZipPath, const char* szDirPath, int nLevel, const char* szPassword)
{
    if (!szZipPath || !szDirPath || !szPassword || szZipPath[0] == '\0' || nLevel < 0 || nLevel > 9) {
        KEEL_LOG_ERROR("Zip: refused arguments (zip %s, folder %s, level %d).", szZipPath ? szZipPath : "(null)",
                       szDirPath ? szDirPath : "(null)", nLevel);
        return 0;
    }
    const fs::path root(szDirPath);
    std::error_code ec;
    // symlink_status does not follow the path's last part, so a link to a folder is turned away
    // like a missing one.
    if (!fs::is_directory(fs::symlink_status(root, ec))) {
        KEEL_LOG_ERROR("Zip: %s is not a folder.", szDirPath);
        return 0;
    }
    std::vector<std::pair<std::string, bool>> entries;
    // Listing comes before any writing, so a failure here leaves an existing zip at szZipPath as
    // it was.
    if (!listEntries(root, entries))
        return 0;
    if (entries.empty()) {
        if (writeEmptyZip(szZipPath))
            return 1;
        KEEL_LOG_ERROR("Zip: writing the empty zip %s failed.", szZipPath);
        fs::remove(szZipPath, ec);
        return 0;
    }
    int nError = 0;
    zip_t* pZip = zip_open(szZipPath, ZIP_CREATE | ZIP_TRUNCATE, &nError);
    if (!pZip) {
        // Without an archive handle there is nothing to ask for the reason, so the text is built
        // from the bare code.
        zip_error_t error;
        zip_error_init_with_code(&error, nError);
        KEEL_LOG_ERROR("Zip: opening %s failed: %s", szZipPath, zip_error_strerror(&error));
        zip_error_fini(&error);
        return 0;
    }
    // A successful zip_close frees pZip; a failed one leaves it valid, so the message can still be
    // read. It must be read before zip_discard releases the handle.
    if (!addEntries(pZip, root, entries, nLevel, szPassword) || zip_close(pZip) < 0) {
        KEEL_LOG_ERROR("Zip: writing %s from %s failed: %s", szZipPath, szDirPath, zip_strerror(pZip));
        zip_discard(pZip);
        fs::remove(szZipPath, ec);
        return 0;
    }
    return 1;
}

int CZipAndUnzip::UncompressZipToDir(const char* szZipPath, const char* szDirPath, const char* szPassword)
{
    if (!szZipPath || !szDirPath || szDirPath[0] == '\0') {
        KEEL_LOG_ERROR("Unzip: refused arguments.");
        return 0;
    }
    int nError = 0;
    zip_t* pZip = zip_open(szZipPath, ZIP_RDONLY, &nError);
    if (!pZip) {
        KEEL_LOG_ERROR("Unzip: opening %s failed (libzip error %d).", szZipPath, nError);
        return 0;
    }
    if (szPassword && szPassword[0] != '\0')
        zip_set_default_password(pZip, szPassword);
    const fs::path root(szDirPath);
    std::error_code ec;
    fs::create_directories(root, ec);
    bool bOk = !ec;
    const zip_int64_t nCount = bOk ? zip_get_num_entries(pZip, 0) : 0;
    for (zip_int64_t i = 0; bOk && i < nCount; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        // A name that cannot be read becomes the empty string, which isConfinedName refuses.
        const char* szName = zip_get_name(pZip, index, ZIP_FL_ENC_GUESS);
        const std::string strName = szName ? szName : "";
        if (!isConfinedName(strName)) {
            KEEL_LOG_ERROR("Unzip: %s holds the entry \"%s\" outside its folder; refused.", szZipPath, strName.c_str());
            bOk = false;
        } else if (!extractEntry(pZip, index, strName, root)) {
            KEEL_LOG_ERROR("Unzip: entry \"%s\" of %s not written below %s.", strName.c_str(), szZipPath, szDirPath);
            bOk = false;
        }
    }
    // Nothing was changed in the archive, so it is released without a write, on success and
    // failure alike.
    zip_discard(pZip);
    return bOk ? 1 : 0;
}
