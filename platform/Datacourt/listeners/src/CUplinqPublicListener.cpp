/*
 * Answers the storage library's publish server on its receive threads and keeps the books on the
 * connections it serves. A publish request is matched to a terminal, its package is built and
 * described to the server, and the connection goes to CGetUploadProcessThreadPool, which polls it
 * and reports on it. A screenshot passes through two callbacks, one that claims the request and
 * one that checks, stores and announces the picture. Listener and pool share one control object
 * per connection, whose flags carry cancelling and forgetting one way and the end of the transfer
 * the other. Closing has to silence the pool first, then stop the server, then the pool.
 */
#include "Datacourt/CUplinqPublicListener.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/CGetUploadProcessThreadPool.h"
#include "Datacourt/CPortConfigManager.h"
#include "Datacourt/CScreenDeviceManager.h"
#include "Datacourt/CScreenShotRequests.h"
#include "Datacourt/CSystemManager.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/PublishPackage.h"

#include "DcLog.h"
#include "PublishListen.h"

#include <Keel/CSingleton.h>
#include <Uplinqstore/UplinqInfoPublish.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstring>
#include <map>
#include <mutex>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CObjectSingleton<Datacourt::CUplinqPublicListener>;

namespace Datacourt {

namespace {

// The highest request index accepted. An index is compared with it before the cast to int: 127
// passes, 128 is refused.
constexpr int kMaxRequestIndex = 127;
// Ended links kept for removeReleaseLinkData before the oldest are pruned.
constexpr size_t kKeptLinks = 1024;
// Relative to the program folder; onScreenshot creates the folder when a picture is stored.
const char kShotFolder[] = "ScreenShotRecv";
// A terminal's screen: a picture announcing more pixels than this on a side
// is refused before it is decoded.
constexpr int kMaxShotSide = 8192;

// Empty when the bytes decode as a picture of at most kMaxShotSide pixels a
// side, else why not. Runs on the publish server's receive thread.
QString pictureFault(const char* pData, uint32_t nLength)
{
    // fromRawData wraps the server's bytes without copying them, so pData has to stay valid until
    // this function returns.
    QByteArray bytes = QByteArray::fromRawData(pData, int(nLength));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the reader before read() decodes the pixels, so an oversized picture is
    // turned away without the memory for its image being allocated. A format that gives no size
    // counts as no picture.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return QStringLiteral("not a picture");
    // One side over the limit is enough: 8192 x 8192 goes on to decoding, 8193 x 10 is refused.
    if (size.width() > kMaxShotSide || size.height() > kMaxShotSide)
        return QStringLiteral("%1 x %2 pixels, more than %3 a side")
            .arg(size.width())
            .arg(size.height())
            .arg(kMaxShotSide);
    // A good header does not prove the rest, so the whole picture is decoded once and the image
    // thrown away; a cut or damaged one fails here.
    if (reader.read().isNull())
        return QStringLiteral("the picture does not decode: %1").arg(reader.errorString());
    return QString();
}

using SLinkControl = CGetUploadProcessThreadPool::SLinkControl;

// A package and the server's entries that point into it; alive until the
// connection's following ends.
struct SPackage
{
    PublishPackage package;
    // Filled by describe once the package is built. The server is given the address of this array,
    // so nothing may be added afterwards: growth would move it.
    std::vector<NET_UIPS_FILE_ENTRY> entries;
};

// What the listener remembers of a connection: the slot to close, the account a cancel is matched
// by, and the control shared with the pool. The pool sets bEnded in it; the listener sets
// bCancelled and bForgotten.
struct SLink
{
    int nSlot = -1;
    std::string strAccount;
    std::shared_ptr<SLinkControl> pControl;
};

// Fills the server's entries; false (logged) when a file cannot be described.
bool describe(SPackage& package)
{
    // The count travels to the server in the 16-bit wCount: 65535 files fit, 65536 would wrap to
    // 0.
    if (package.package.files.size() > 0xFFFF)
        return failWith(ErrInvalidArgument,
                        QStringLiteral("publish package: %1 files are more than a package holds")
                            .arg(package.package.files.size()));
    for (const PublishFile& file : package.package.files) {
        NET_UIPS_FILE_ENTRY entry{};
        entry.dwKind = file.kind;
        entry.dwId = file.id;
        entry.dwWord8 = file.word8;
        entry.dwWord12 = file.word12;
        // The length has to fit the 32-bit dwLength, and the path has to leave room for its
        // terminating zero, which the memcpy below copies along with it.
        if (file.length > 0xFFFFFFFFull || file.path.size() >= sizeof(entry.szPath))
            return failWith(ErrInvalidArgument,
                            QStringLiteral("publish package: file %1 is too long or its path too long").arg(file.id));
        entry.dwLength = static_cast<uint32_t>(file.length);
        // Only the address is stored, so the package's files must stay unchanged for as long as
        // the entries are in use.
        entry.pData = file.data.data();
        std::memcpy(entry.szPath, file.path.c_str(), file.path.size() + 1);
        package.entries.push_back(entry);
    }
    return true;
}

} // namespace

struct CUplinqPublicListener::SPrivate
{
    explicit SPrivate(CUplinqPublicListener* pOwner) : q(pOwner) { }

    // The server's entry point, with the SPrivate given at opening as pUser. The block lengths are
    // compared with the structures before the casts, so a known type with another length is not
    // read but ends in the log line with result 0.
    static int callback(int nSlot, uint32_t nType, void* pIn, uint32_t nInLen, void* pOut, uint32_t nOutLen,
                        void* pUser)
    {
        auto* d = static_cast<SPrivate*>(pUser);
        if (nType == NET_UIPS_CB_PUBLISH && nInLen == sizeof(NET_UIPS_PUBLISH_REQUEST) &&
            nOutLen == sizeof(NET_UIPS_PUBLISH_DESC))
            return d->onPublish(nSlot, *static_cast<NET_UIPS_PUBLISH_REQUEST*>(pIn),
                                *static_cast<NET_UIPS_PUBLISH_DESC*>(pOut));
        if (nType == NET_UIPS_CB_SCREENSHOT_PENDING && nInLen == sizeof(NET_UIPS_SCREENSHOT))
            return d->beginShot(nSlot, *static_cast<NET_UIPS_SCREENSHOT*>(pIn));
        if (nType == NET_UIPS_CB_SCREENSHOT && nInLen == sizeof(NET_UIPS_SCREENSHOT))
            return d->onScreenshot(nSlot, *static_cast<NET_UIPS_SCREENSHOT*>(pIn));
        logError(QStringLiteral("public listener: callback type %1 not served").arg(nType));
        return 0;
    }

    // Empty when the server cannot name the slot's peer; both screenshot steps refuse on that.
    std::string peerAddress(int nSlot) const
    {
        char szPeer[128] = {};
        return NET_UIPS_GetPeerAddress(nHandle, nSlot, szPeer, sizeof(szPeer)) == 1 ? std::string(szPeer)
                                                                                    : std::string();
    }

    // Serves one publish request and returns 1 when the server has a package to send, else 0. An
    // unknown terminal is refused without a link; a package that cannot be built still gets one,
    // so the operator hears the cause.
    int onPublish(int nSlot, const NET_UIPS_PUBLISH_REQUEST& request, NET_UIPS_PUBLISH_DESC& desc)
    {
        const std::string strPeer = peerAddress(nSlot);
        // The account field may fill its 32 bytes without a terminating zero, hence the bounded
        // length. When it is empty, the terminal is looked up by its address instead.
        const std::string strAccount(reinterpret_cast<const char*>(request.byRequest),
                                     strnlen(reinterpret_cast<const char*>(request.byRequest), 32));
        auto* pDevices = Keel::CSingleton<CScreenDeviceManager>::Instance();
        const auto pDevice =
            strAccount.empty() ? pDevices->findDeviceByDevIp(strPeer) : pDevices->findDeviceByDevAccount(strAccount);
        if (!pDevice) {
            logError(QStringLiteral("public listener: publish request from %1 for account \"%2\" refused: no such "
                                    "terminal")
                         .arg(QString::fromStdString(strPeer), QString::fromStdString(strAccount)));
            return 0;
        }
        UploadState first;
        first.strDevAccount = pDevice->getDevAccount();
        // Any kind other than 1 is handled as a program, here and in the choice of builder below.
        first.nKind = request.dwKind == 1 ? 1 : 2;
        first.nSourceId = request.dwWord36;
        first.nSequence = request.dwWord40;
        first.type = UploadState::Publishing;
        auto pPackage = std::make_shared<SPackage>();
        const bool bBuilt = (first.nKind == 1 ? pPackage->package.buildSchedule(request.dwWord36)
                                              : pPackage->package.buildProgram(request.dwWord36)) &&
            describe(*pPackage);
        // With a final type set beforehand, the pool's first poll asks the server nothing and
        // sends this record as the last one.
        if (!bBuilt) {
            first.type = UploadState::Failed;
            first.strCause = pPackage->package.strCause; // which material of which page, for the operator
        }
        auto pControl = std::make_shared<SLinkControl>();
        {
            // The package is built before the lock is taken, so a cancel or a query from another
            // thread does not wait for it.
            std::lock_guard<std::mutex> lock(mutex);
            first.nLinkHandle = nNextLink++;
            if (nNextLink <= 0)
                nNextLink = 1;
            pruneEnded();
            // Entered before the pool starts following, so a receiver of the first record can
            // already pass the handle to removeReleaseLinkData.
            links[first.nLinkHandle] = SLink{nSlot, first.strDevAccount, pControl};
        }
        logInfo(QStringLiteral("public listener: link %1 from %2 (%3) fetches %4 %5, sequence %6, %7 files")
                    .arg(first.nLinkHandle)
                    .arg(QString::fromStdString(strPeer), QString::fromStdString(first.strDevAccount))
                    .arg(first.nKind == 1 ? "schedule" : "program")
                    .arg(first.nSourceId)
                    .arg(first.nSequence)
                    .arg(pPackage->entries.size()));
        if (bBuilt) {
            desc.wCount = static_cast<uint16_t>(pPackage->entries.size());
            desc.pEntries = pPackage->entries.data();
        }
        const std::string strTerminal = "\"" + pDevice->getName() + "\" (" + strPeer + ")";
        // The pool holds pPackage until it drops the link, which keeps the entries and file data
        // in place while the server sends from them.
        CGetUploadProcessThreadPool::Instance()->follow(nHandle, nSlot, first, strTerminal, pControl, pPackage);
        return bBuilt ? 1 : 0;
    }

    // A screenshot's command: 1 when a command for its index went to the
    // slot's terminal, is still pending and no upload has begun for it (the
    // request is this upload's now), else 0 (logged by the requests, or an
    // index outside 0..127).
    int beginShot(int nSlot, const NET_UIPS_SCREENSHOT& shot) const
    {
        const std::string strPeer = peerAddress(nSlot);
        if (shot.dwInfo > kMaxRequestIndex || strPeer.empty())
            return 0;
        return Keel::CSingleton<CScreenShotRequests>::Instance()->begin(int(shot.dwInfo), strPeer) ? 1 : 0;
    }

    int onScreenshot(int nSlot, const NET_UIPS_SCREENSHOT& shot)
    {
        const std::string strPeer = peerAddress(nSlot);
        const int nIndex = shot.dwInfo <= kMaxRequestIndex ? int(shot.dwInfo) : -1;
        // The request is checked before the bytes are looked at, so a picture nobody asked for
        // does not reach the decoder.
        if (nIndex < 0 || strPeer.empty() || !Keel::CSingleton<CScreenShotRequests>::Instance()->take(nIndex, strPeer))
            return 0;
        const QString strFault = pictureFault(shot.pPic, shot.dwPicLen);
        if (!strFault.isEmpty()) {
            logError(QStringLiteral("public listener: the screenshot for index %1 from %2 (%3 bytes) refused: %4")
                         .arg(nIndex)
                         .arg(QString::fromStdString(strPeer))
                         .arg(shot.dwPicLen)
                         .arg(strFault));
            return 0;
        }
        // Pictures of the terminals' screens are for this program's user alone.
        const QString strFolder = QDir(CDatacourt::programFolder()).filePath(QString::fromLatin1(kShotFolder));
        // The counter keeps names apart when an index is used again: index 5 as the first picture
        // gives shot_5_1.jpg, as the second shot_5_2.jpg.
        const QString strPath =
            QDir(strFolder).filePath(QStringLiteral("shot_%1_%2.jpg").arg(nIndex).arg(nShotCounter.fetch_add(1) + 1));
        // QSaveFile writes to a temporary file and puts it under the final name at commit, so a
        // failed write leaves no partial picture at strPath. The owner-only permissions are set
        // before the first byte is written.
        QSaveFile file(strPath);
        if (!QDir().mkpath(strFolder) ||
            !QFile::setPermissions(strFolder,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            !file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(shot.pPic, shot.dwPicLen) != qint64(shot.dwPicLen) || !file.commit()) {
            logError(QStringLiteral("public listener: the screenshot for index %1 cannot be written to %2: %3")
                         .arg(nIndex)
                         .arg(strPath, file.errorString()));
            return 0;
        }
        emit q->signalDoScreenShotData(nIndex, strPath);
        return 1;
    }

    // Runs under the mutex. The map is ordered by handle, so lower handles go first, and only
    // until the limit is met: with 1025 links, one ended link is dropped. Running links stay, even
    // if that leaves the map above the limit.
    void pruneEnded()
    {
        for (auto it = links.begin(); links.size() > kKeptLinks && it != links.end();)
            it = it->second.pControl->bEnded ? links.erase(it) : std::next(it);
    }

    CUplinqPublicListener* q;
    std::atomic<int> nHandle{-1};
    int nHeldPort = 0;
    bool bInit = false;
    // Guards links and nNextLink, which the server's receive threads and callers of the public
    // methods both use.
    mutable std::mutex mutex;
    std::map<int, SLink> links;
    int nNextLink = 1;
    std::atomic<unsigned> nShotCounter{0};
};

CUplinqPublicListener::CUplinqPublicListener(QObject* parent)
    : QObject(parent), m_pPrivate(std::make_unique<SPrivate>(this))
{
}

CUplinqPublicListener::~CUplinqPublicListener()
{
    // The server holds a raw pointer to the private part for its callbacks, so listening has to
    // stop before that part is destroyed.
    uninitListener();
}

bool CUplinqPublicListener::initListener()
{
    return initListener(Keel::CSingleton<CSystemManager>::Instance()->getLocalServerIp(),
                        Keel::CSingleton<CPortConfigManager>::Instance()->schedulePort);
}

bool CUplinqPublicListener::initListener(const std::string& strAddress, int nPort)
{
    // An open listener is kept as it is, even when another address or port is asked for; call
    // uninitListener first to move it.
    if (m_pPrivate->bInit)
        return true;
    // The pool reports from its threads; it is made here, on the GUI thread.
    CGetUploadProcessThreadPool::Instance();
    const int nHandle = openPublishListener(QStringLiteral("public listener"), strAddress, nPort, &SPrivate::callback,
                                            m_pPrivate.get(), 0, ErrNotInitialised);
    if (nHandle < 0)
        return false;
    m_pPrivate->nHandle = nHandle;
    m_pPrivate->bInit = true;
    // The port form must not report the client's own listener as a port in use.
    m_pPrivate->nHeldPort = NET_UIPS_GetListenPort(nHandle);
    // The port is asked of the server because nPort may be 0, and it is remembered so that
    // uninitListener releases the same one.
    Keel::CSingleton<CPortConfigManager>::Instance()->setPortHeldByClient(m_pPrivate->nHeldPort, true);
    logInfo(QStringLiteral("public listener open on %1, schedule port %2")
                .arg(QString::fromStdString(strAddress))
                .arg(NET_UIPS_GetListenPort(nHandle)));
    return true;
}

void CUplinqPublicListener::uninitListener()
{
    if (!m_pPrivate->bInit)
        return;
    m_pPrivate->bInit = false;
    // The closing ends the links still under way: that is the client's end
    // (the release side cancels them as cut short by it), not a failure of
    // their terminals, so nothing of it is reported.
    CGetUploadProcessThreadPool::Instance()->stopReporting();
    NET_UIPS_StopInfoPublisListen(m_pPrivate->nHandle);
    Keel::CSingleton<CPortConfigManager>::Instance()->setPortHeldByClient(m_pPrivate->nHeldPort, false);
    // Joins the polling thread while nHandle is still set, since its polls use that handle. It
    // marks the remaining links as ended and lifts the silence, so a listener opened later reports
    // again.
    CGetUploadProcessThreadPool::Instance()->stopAll();
    NET_UIPS_Fini();
    m_pPrivate->nHandle = -1;
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->links.clear();
}

int CUplinqPublicListener::listenPort() const
{
    return m_pPrivate->bInit ? NET_UIPS_GetListenPort(m_pPrivate->nHandle) : 0;
}

bool CUplinqPublicListener::setMaterialListWait(int nMs)
{
    // The sign is tested before the cast to unsigned, where -1 would become a wait of 4294967295
    // ms.
    if (!m_pPrivate->bInit || nMs <= 0) {
        logError(QStringLiteral("public listener: material list wait of %1 ms not set (listening: %2)")
                     .arg(nMs)
                     .arg(m_pPrivate->bInit));
        return false;
    }
    return NET_UIPS_SetListWait(m_pPrivate->nHandle, static_cast<uint32_t>(nMs)) == 1;
}

bool CUplinqPublicListener::removeReleaseLinkData(int nLinkHandle)
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    const auto it = m_pPrivate->links.find(nLinkHandle);
    if (it == m_pPrivate->links.end())
        return false;
    // The connection is not closed. The pool keeps following it through the shared control and
    // sets byIgnore to 1 in its records, while cancelReleaseUploadTask and isTaskActive no longer
    // see it.
    it->second.pControl->bForgotten = true;
    m_pPrivate->links.erase(it);
    return true;
}

bool CUplinqPublicListener::cancelReleaseUploadTask(const std::string& strDevAccount)
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    bool bAny = false;
    for (auto& [nLink, link] : m_pPrivate->links) {
        // An ended link is passed over because its slot may have been freed, and closing it could
        // then hit another connection.
        if (link.strAccount != strDevAccount || link.pControl->bEnded)
            continue;
        // Set before the close: a poll that finds the connection ended then reports 104. The other
        // way round it could see the end first and report a failure.
        link.pControl->bCancelled = true;
        NET_UIPS_CloseConnection(m_pPrivate->nHandle, link.nSlot);
        logInfo(QStringLiteral("public listener: link %1 of %2 cancelled")
                    .arg(nLink)
                    .arg(QString::fromStdString(strDevAccount)));
        bAny = true;
    }
    return bAny;
}

bool CUplinqPublicListener::isTaskActive() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // The pool sets bEnded before it sends the last record, so a receiver of that record no longer
    // finds its transfer counted here.
    for (const auto& entry : m_pPrivate->links) {
        if (!entry.second.pControl->bEnded)
            return true;
    }
    return false;
}

} // namespace Datacourt
