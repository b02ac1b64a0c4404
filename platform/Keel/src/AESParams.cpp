/*
 * Holds one AES key and IV for the process behind a mutex and, separately, loads or creates the
 * pair that an installation keeps on disk. The two halves are not linked: LoadOrCreateAESParams
 * only fills its out argument, so a caller has to hand the result to SetAESParams before
 * GetAESParams returns it. Until then GetAESParams gives two empty strings. Processes that race to
 * create the file are settled by the file system, not by the mutex.
 */
#include <Keel/CLog.h>
#include <Keel/Encrypt.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

namespace Keel {
namespace Encrypt {
namespace {

const char kParamsFileName[] = "keel_aes_params";
const size_t kParamSize = 16;

std::mutex g_mutexParams;
AESParams g_params;

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
// from nDone until nCount bytes are there. On false, out may be only partly random and must not be
// used.
bool RandomBytes(std::string& out, size_t nCount)
{
    out.assign(nCount, '\0');
    size_t nDone = 0;
    while (nDone < nCount) {
        const ssize_t nGot = getrandom(&out[nDone], nCount - nDone, 0);
        if (nGot < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        nDone += static_cast<size_t>(nGot);
    }
    return true;
}

// The file holds two Base64 lines: the key, then the IV.
bool ReadParams(const std::string& strPath, AESParams& out)
{
    struct stat info
    { };
    if (stat(strPath.c_str(), &info) != 0) {
        KEEL_LOG_ERROR("Encryption parameters: cannot read [%s]: %s.", strPath.c_str(), std::strerror(errno));
        return false;
    }
    // The mask picks the group and other bits: mode 0644 leaves 044 and the file is narrowed to
    // 0600, while 0600 leaves 0 and chmod is not called.
    if ((info.st_mode & 077) != 0 && chmod(strPath.c_str(), S_IRUSR | S_IWUSR) != 0) {
        KEEL_LOG_ERROR("Encryption parameters: [%s] is readable by others and cannot be restricted.", strPath.c_str());
        return false;
    }
    std::ifstream file(strPath);
    std::string strKey;
    std::string strIV;
    AESParams params;
    // Decoding goes into a local pair, so out stays untouched unless both lines decode to exactly
    // kParamSize bytes.
    if (!std::getline(file, strKey) || !std::getline(file, strIV) || !Base64Decode(strKey, params.m_strKey) ||
        !Base64Decode(strIV, params.m_strIV) || params.m_strKey.size() != kParamSize ||
        params.m_strIV.size() != kParamSize) {
        KEEL_LOG_ERROR("Encryption parameters: [%s] is damaged; it is left as it is.", strPath.c_str());
        return false;
    }
    out = params;
    return true;
}

bool WriteAll(int nFd, const std::string& strData)
{
    size_t nDone = 0;
    while (nDone < strData.size()) {
        const ssize_t nWritten = write(nFd, strData.data() + nDone, strData.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// Creates the file complete or not at all: written to a private temporary
// file first and then linked under its name, which fails when another
// process created it meanwhile (that file is then read).
enum class ECreate
{
    Created,
    Exists,
    Failed
};

ECreate CreateParams(const std::string& strPath, AESParams& out)
{
    AESParams params;
    if (!RandomBytes(params.m_strKey, kParamSize) || !RandomBytes(params.m_strIV, kParamSize)) {
        KEEL_LOG_ERROR("Encryption parameters: no random bytes: %s.", std::strerror(errno));
        return ECreate::Failed;
    }
    std::string strTemp = strPath + ".XXXXXX";
    // mkstemp replaces the six X in strTemp itself, so link and unlink below use the real name.
    // The file sits beside the target because a hard link cannot cross file systems.
    const int nFd = mkstemp(&strTemp[0]); // mode 0600
    if (nFd < 0) {
        KEEL_LOG_ERROR("Encryption parameters: cannot create a file beside [%s]: %s.", strPath.c_str(),
                       std::strerror(errno));
        return ECreate::Failed;
    }
    // fsync comes before link, so the final name appears only once the contents have been flushed.
    const bool bWritten = fchmod(nFd, S_IRUSR | S_IWUSR) == 0 &&
        WriteAll(nFd, Base64Encode(params.m_strKey) + "\n" + Base64Encode(params.m_strIV) + "\n") && fsync(nFd) == 0;
    close(nFd);
    ECreate result = ECreate::Failed;
    if (!bWritten) {
        KEEL_LOG_ERROR("Encryption parameters: cannot write [%s]: %s.", strTemp.c_str(), std::strerror(errno));
    } else if (link(strTemp.c_str(), strPath.c_str()) == 0) {
        out = params;
        result = ECreate::Created;
    } else if (errno == EEXIST) {
        result = ECreate::Exists;
    } else {
        KEEL_LOG_ERROR("Encryption parameters: cannot create [%s]: %s.", strPath.c_str(), std::strerror(errno));
    }
    // Drops only the temporary name; after a successful link the data lives on under strPath.
    unlink(strTemp.c_str());
    return result;
}

} // namespace

AESParams SetAESParams(const AESParams& params)
{
    std::lock_guard<std::mutex> lock(g_mutexParams);
    AESParams previous = g_params;
    g_params = params;
    return previous;
}

AESParams GetAESParams()
{
    std::lock_guard<std::mutex> lock(g_mutexParams);
    return g_params;
}

bool LoadOrCreateAESParams(const std::string& strFolder, AESParams& out)
{
    if (strFolder.empty()) {
        KEEL_LOG_ERROR("Encryption parameters: no folder given.");
        return false;
    }
    std::string strPath = strFolder;
    if (strPath.back() != '/') {
        strPath += '/';
    }
    strPath += kParamsFileName;
    if (access(strPath.c_str(), F_OK) == 0) {
        return ReadParams(strPath, out);
    }
    switch (CreateParams(strPath, out)) {
    case ECreate::Created: return true;
    // Another process won the race: its pair is read and the one generated here is discarded, so
    // both end up with the same key.
    case ECreate::Exists: return ReadParams(strPath, out);
    case ECreate::Failed: break;
    }
    return false;
}

} // namespace Encrypt
} // namespace Keel
