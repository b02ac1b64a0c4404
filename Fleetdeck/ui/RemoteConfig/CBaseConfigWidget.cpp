/*
 * Base of the configuration pages: reads a terminal's settings on a background worker while a
 * loading picture covers the page, and writes settings to the devices ticked in a list. The end of
 * a read comes back to the GUI thread by signal, where the page is enabled or disabled and its
 * view reset. An apply waits for a running read, takes the ticked devices, then writes to them one
 * by one behind the wait watcher. A read asked for during another read or a write is put off and
 * merged into one. Loads must be stopped before a derived page is destroyed.
 */
#include "CBaseConfigWidget.h"

#include "CheckSelectDevicesModel.h"
#include "model/DeviceRegistries.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitText.h>
#include <Loomkit/LoomkitWindow.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <set>

namespace Fleetdeck {

namespace {

constexpr int kSearchLength = 64;

// What a queued load job may touch of its page: the page while it lives,
// and whether a job is running on it, so that the page waits before it goes.
struct SLoadGuard
{
    // Guards pPage and bRunning, which the worker and the GUI thread both use. The page and its
    // queued jobs share the guard, so a job that starts late can still ask whether the page lives.
    std::mutex mutex;
    std::condition_variable ended;
    CBaseConfigWidget* pPage = nullptr;
    bool bRunning = false;
};

// Pages alive, for stopAllLoading. GUI thread.
std::set<CBaseConfigWidget*>& livePages()
{
    static std::set<CBaseConfigWidget*> setPages;
    return setPages;
}

// The category decides which manager is asked for the id. The result is null for any other
// category, so callers have to check it.
std::shared_ptr<Datacourt::CBaseDevice> findDevice(const DeviceKey& key)
{
    if (key.iCategory == Datacourt::DeviceCategory::HologramDevice)
        return Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->findDeviceByID(key.iDeviceId);
    if (key.iCategory == Datacourt::DeviceCategory::ScreenDevice)
        return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(key.iDeviceId);
    return nullptr;
}

} // namespace

struct CBaseConfigWidget::SPrivate
{
    QLabel* pLoadingLabel = nullptr;
    QMovie* pMovie = nullptr;
    CheckSelectDevicesModel* pDevicesModel = nullptr;
    Loomkit::CFilterTreeView* pView = nullptr;
    Loomkit::CFancyLineEdit* pSearch = nullptr;
    std::shared_ptr<SLoadGuard> pGuard = std::make_shared<SLoadGuard>();
    // This flag and those below are used on the GUI thread only and need no lock.
    bool bLoadPosted = false; // a load job posted whose end has not been handled
    bool bLoadAgain = false;  // a load asked for while one ran or a write job ran
    bool bWriting = false;
    bool bWaiting = false; // an apply waits for the load to end
    // Never cleared again: a stopped page starts no further load.
    bool bStopped = false;
};

CBaseConfigWidget::CBaseConfigWidget(const int& deviceId, QWidget* pParent)
    : QWidget(pParent), m_iDeviceId(deviceId), m_pPrivate(std::make_unique<SPrivate>())
{
    m_pPrivate->pGuard->pPage = this;
    m_pPrivate->pLoadingLabel = new QLabel(this);
    m_pPrivate->pLoadingLabel->setObjectName(QStringLiteral("m_pLoadingLabel"));
    m_pPrivate->pLoadingLabel->setAlignment(Qt::AlignCenter);
    m_pPrivate->pLoadingLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_pPrivate->pMovie = new QMovie(QStringLiteral(":/VLM/Images/Common/Loading.gif"), QByteArray(), this);
    m_pPrivate->pLoadingLabel->setMovie(m_pPrivate->pMovie);
    m_pPrivate->pLoadingLabel->hide();
    // The worker emits this signal while the page lives in the GUI thread, so Qt queues the call
    // and the slot may touch widgets.
    connect(this, &CBaseConfigWidget::signalCallSDKInterfaceInitFinished, this,
            &CBaseConfigWidget::onCallSDKInterfaceInitFinished);
    livePages().insert(this);
}

CBaseConfigWidget::~CBaseConfigWidget()
{
    livePages().erase(this);
    // Last resort: the owner should have stopped the loads while the
    // derived page still existed.
    stopLoading();
}

void CBaseConfigWidget::startLoading()
{
    if (!m_pPrivate->pLoadingLabel || m_pPrivate->bStopped)
        return;
    showNothingRead();
    // The list ticks the terminal now configured, not the one shown before.
    if (m_pPrivate->pDevicesModel) {
        m_pPrivate->pDevicesModel->setCurrentDeviceId(m_iDeviceId);
        m_pPrivate->pDevicesModel->resetChecks();
    }
    // The read's end clears the search; clearing it now too keeps the list
    // filtered by what the box shows during the read as well.
    clearSearch();
    // The label is no part of a layout, so it is fitted to the page at each start and raised above
    // the page's other children.
    m_pPrivate->pLoadingLabel->setFixedSize(width(), height());
    m_pPrivate->pLoadingLabel->show();
    m_pPrivate->pLoadingLabel->raise();
    m_pPrivate->pMovie->start();
    // Only a flag is set, however many calls come: three calls during one read lead to a single
    // further read, with the loading picture still showing.
    if (m_pPrivate->bLoadPosted || m_pPrivate->bWriting) {
        m_pPrivate->bLoadAgain = true;
        return;
    }
    postLoad();
}

// The job holds the guard and not the page, because the page may be gone by the time a worker is
// free. At most one job of a page is posted at a time, so two reads never fill its members
// together.
void CBaseConfigWidget::postLoad()
{
    m_pPrivate->bLoadPosted = true;
    const std::shared_ptr<SLoadGuard> pGuard = m_pPrivate->pGuard;
    CplusplusX::CBackgroundWorkGroup::instance(kWorkers)->post(nullptr, [pGuard]() {
        std::unique_lock<std::mutex> lock(pGuard->mutex);
        CBaseConfigWidget* pPage = pGuard->pPage;
        if (!pPage)
            return; // the page went: nothing of it is touched
        // Set under the same lock as the check of pPage. Otherwise stopLoading could slip in
        // between, see no running job and let the page go while the read begins.
        pGuard->bRunning = true;
        // The lock is not held during the read, so stopLoading can clear pPage and start to wait
        // in the meantime.
        lock.unlock();
        pPage->m_strCollectedText.clear();
        const bool bOk = pPage->loadFromDevice();
        // Emitted while bRunning is still true, so the page cannot finish stopLoading before the
        // signal is out.
        emit pPage->signalCallSDKInterfaceInitFinished(bOk); // queued to the GUI thread
        lock.lock();
        pGuard->bRunning = false;
        pGuard->ended.notify_all();
    });
}

void CBaseConfigWidget::onCallSDKInterfaceInitFinished(bool bSuccess)
{
    m_pPrivate->bLoadPosted = false;
    if (m_pPrivate->bStopped)
        return;
    // The ended run's result is dropped and signalLoadEnded is not emitted, so an apply that waits
    // goes on waiting for the last run.
    if (m_pPrivate->bLoadAgain) {
        // Merged: only the last run's result is shown.
        m_pPrivate->bLoadAgain = false;
        postLoad();
        return;
    }
    m_pPrivate->pMovie->stop();
    m_pPrivate->pLoadingLabel->hide();
    if (!m_strCollectedText.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strCollectedText, this, false, false, false,
                                                                     false);
    // A failed read leaves the whole page disabled until a later one succeeds.
    setEnabled(bSuccess);
    resetView(bSuccess);
    if (m_pPrivate->pDevicesModel)
        m_pPrivate->pDevicesModel->refreshDevices();
    // Comes last, so that an apply waiting in waitUntilLoaded goes on with the view and the device
    // list already renewed.
    emit signalLoadEnded(bSuccess);
}

bool CBaseConfigWidget::resetView(bool)
{
    if (m_pPrivate->pDevicesModel) {
        m_pPrivate->pDevicesModel->setCurrentDeviceId(m_iDeviceId);
        m_pPrivate->pDevicesModel->resetChecks();
    }
    clearSearch();
    return true;
}

void CBaseConfigWidget::clearSearch()
{
    if (m_pPrivate->pSearch) {
        m_pPrivate->pSearch->clear();
        m_pPrivate->pView->ResetFilterModel();
    }
}

// Only stores the id. The list and the values shown follow with the next startLoading.
void CBaseConfigWidget::setCurrentDeviceId(const int& id)
{
    m_iDeviceId = id;
}

// A load put off by a running write counts too, although no job is posted for it yet.
bool CBaseConfigWidget::isLoading() const
{
    return m_pPrivate->bLoadPosted || m_pPrivate->bLoadAgain;
}

CheckSelectDevicesModel* CBaseConfigWidget::devicesModel() const
{
    return m_pPrivate->pDevicesModel;
}

// Blocks the caller until a running job has ended. A job still queued finds pPage null and returns
// without touching the page. A second call does no harm.
void CBaseConfigWidget::stopLoading()
{
    m_pPrivate->bStopped = true;
    m_pPrivate->bLoadAgain = false;
    std::unique_lock<std::mutex> lock(m_pPrivate->pGuard->mutex);
    m_pPrivate->pGuard->pPage = nullptr;
    // The wait gives up the mutex, which the job needs to report its end, and checks bRunning
    // again after each wake-up.
    m_pPrivate->pGuard->ended.wait(lock, [this]() { return !m_pPrivate->pGuard->bRunning; });
}

void CBaseConfigWidget::stopAllLoading()
{
    for (CBaseConfigWidget* pPage : livePages())
        pPage->stopLoading();
}

// Can be called again with another view: the model is made only once, and the unique connection
// keeps the header's signal from arriving twice.
void CBaseConfigWidget::initDeviceTree(Loomkit::CFilterTreeView* pView)
{
    if (!pView)
        return;
    if (!m_pPrivate->pDevicesModel)
        m_pPrivate->pDevicesModel = new CheckSelectDevicesModel(this);
    m_pPrivate->pView = pView;
    m_pPrivate->pDevicesModel->setCurrentDeviceId(m_iDeviceId);
    m_pPrivate->pDevicesModel->refreshDevices();
    pView->SetSourceModel(m_pPrivate->pDevicesModel);
    connect(pView, &Loomkit::CTreeView::SignalHeaderCheckStateChanged, m_pPrivate->pDevicesModel,
            &CheckSelectDevicesModel::onHeaderCheckStateChanged, Qt::UniqueConnection);
}

// A page with a search box needs initDeviceTree as well, because clearSearch resets the view's
// filter as soon as a box is set.
void CBaseConfigWidget::initSearchBox(Loomkit::CFancyLineEdit* pSearch)
{
    if (!pSearch)
        return;
    m_pPrivate->pSearch = pSearch;
    pSearch->setValidator(new Loomkit::CRegExpValidator(kSearchLength, this));
    pSearch->setPlaceholderText(tr("Search Device Name"));
    pSearch->SetRightButtonIcon(QIcon(QStringLiteral(":/VLM/Images/Common/Search.png")));
    pSearch->SetRightButtonVisible(true);
    connect(pSearch, &QLineEdit::returnPressed, this, &CBaseConfigWidget::onSearchDevice);
    connect(pSearch, &Loomkit::CFancyLineEdit::SignalRightButtonClicked, this, &CBaseConfigWidget::onSearchDevice);
}

void CBaseConfigWidget::onSearchDevice()
{
    if (m_pPrivate->pSearch && m_pPrivate->pView)
        m_pPrivate->pView->StartFilterByCustomStr(m_pPrivate->pSearch->text().trimmed());
}

// True means that no read is running and the page may go on. The user can click again while the
// nested loop runs, so a second apply is refused as long as one waits or writes.
bool CBaseConfigWidget::waitUntilLoaded()
{
    if (m_pPrivate->bWaiting || m_pPrivate->bWriting)
        return false;
    if (!m_pPrivate->bLoadPosted)
        return true;
    // The load ends through the GUI thread's event loop, which keeps running here.
    QPointer<CBaseConfigWidget> pSelf(this);
    m_pPrivate->bWaiting = true;
    QEventLoop loop;
    connect(this, &CBaseConfigWidget::signalLoadEnded, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // The page may have been destroyed inside the loop, which destroyed also ends. No member may
    // be touched then, and callers have to return on false.
    if (!pSelf)
        return false;
    m_pPrivate->bWaiting = false;
    return !m_pPrivate->bStopped;
}

// The keys are emptied first, so a refused apply cannot leave the previous selection for
// writeEach. No ticked device counts as false too.
bool CBaseConfigWidget::takeCheckedDevices()
{
    m_vecDeviceKeys.clear();
    if (!waitUntilLoaded() || !m_pPrivate->pDevicesModel)
        return false;
    m_vecDeviceKeys = m_pPrivate->pDevicesModel->checkedDevices();
    return !m_vecDeviceKeys.empty();
}

bool CBaseConfigWidget::runBehindWaitWatcher(const std::function<void()>& job)
{
    if (!waitUntilLoaded())
        return false;
    // While this is set, startLoading only notes its wish, and the read is posted below once the
    // write is over. That way it reads the settings as they are after the write.
    m_pPrivate->bWriting = true;
    Loomkit::CWaitWatcher::Instance()->RunJob(this, job);
    m_pPrivate->bWriting = false;
    if (m_pPrivate->bLoadAgain && !m_pPrivate->bStopped) {
        m_pPrivate->bLoadAgain = false;
        postLoad();
    }
    return true;
}

// False means either that the job was refused, when nothing is shown, or that at least one device
// was not written, when the messages tell which.
bool CBaseConfigWidget::runWriteJob(const WriteCommand& write)
{
    bool bAll = false; // read after the job has ended
    // The messages are emptied once no load of the page can fill them.
    if (!runBehindWaitWatcher([this, write, &bAll]() {
            m_listMessages.clear();
            bAll = writeEach(write);
        }))
        return false;
    showMessages();
    return bAll;
}

// One failure does not stop the rest: with three devices of which the second is offline, the first
// and third are still written, three messages are collected and the result is false. An empty list
// gives true.
bool CBaseConfigWidget::writeEach(const WriteCommand& write)
{
    bool bAll = true;
    for (const DeviceKey& key : m_vecDeviceKeys) {
        const auto pDevice = findDevice(key);
        if (!pDevice) {
            bAll = false;
            continue; // left the registry: skipped without a word
        }
        const QString strName = Loomkit::ConvertToUnicode(pDevice->getName());
        if (!pDevice->isOnline()) {
            m_listMessages << offlineText(strName);
            bAll = false;
        } else if (write(pDevice->getLoginHandle())) {
            m_listMessages << successText(strName);
        } else {
            // Built straight after the failed write, because failureText takes the error text the
            // manager holds at that moment.
            m_listMessages << failureText(strName);
            bAll = false;
        }
    }
    return bAll;
}

void CBaseConfigWidget::showMessages()
{
    if (m_listMessages.isEmpty())
        return;
    QString strText;
    for (const QString& strMessage : qAsConst(m_listMessages))
        strText += QLatin1Char('\n') + strMessage;
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, Loomkit::GetIndependentWindow(this), false,
                                                                 false, false, false);
}

// True tells the caller to send nothing. A read still under way is named first, even if the
// setting is unknown as well, since waiting may be all that is needed.
bool CBaseConfigWidget::refuseUnknownSetting(bool bUnknown)
{
    QString strWhy;
    if (isLoading())
        strWhy = tr("The terminal's current setting is still being read, so nothing was sent.");
    else if (bUnknown)
        strWhy = tr("The terminal's current setting could not be read, so nothing was sent.");
    else
        return false;
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strWhy, Loomkit::GetIndependentWindow(this), false,
                                                                 false, false, false);
    return true;
}

// The context is the class name of the actual page, so a derived page can have its own translation
// of the sentence. Without one, translate returns the English text.
QString CBaseConfigWidget::successText(const QString& strName) const
{
    return QCoreApplication::translate(metaObject()->className(),
                                       QT_TRANSLATE_NOOP("Fleetdeck::CBaseConfigWidget", "%1 configure Success."))
        .arg(strName);
}

// The error text is added after arg has run, so a percent sign in it is not taken for a place
// marker.
QString CBaseConfigWidget::failureText(const QString& strName) const
{
    return QCoreApplication::translate(metaObject()->className(),
                                       QT_TRANSLATE_NOOP("Fleetdeck::CBaseConfigWidget", "Set Failed. %1:"))
               .arg(strName) +
        QLatin1Char(' ') + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

QString CBaseConfigWidget::offlineText(const QString& strName)
{
    return strName + QStringLiteral(": Device is offline.");
}

QString CBaseConfigWidget::readFailureText(const QString& strName)
{
    return strName + QStringLiteral(": ") + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

// Looks among the screen devices only. A device that is not found gives false without a message,
// while an offline one or a failed read adds a line to the caller's list.
bool CBaseConfigWidget::readConfiguredDevice(QStringList& listMessages, const std::function<bool(long)>& read) const
{
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(m_iDeviceId);
    if (!pDevice)
        return false;
    const QString strName = Loomkit::ConvertToUnicode(pDevice->getName());
    if (!pDevice->isOnline()) {
        listMessages << offlineText(strName);
        return false;
    }
    if (read(pDevice->getLoginHandle()))
        return true;
    listMessages << readFailureText(strName);
    return false;
}

} // namespace Fleetdeck
