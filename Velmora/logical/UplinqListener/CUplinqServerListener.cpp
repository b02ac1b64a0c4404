#include "CUplinqServerListener.h"

#include "CDeviceEvent.h"
#include "CUplinqCenter.h"
#include "CUplinqEventPool.h"
#include "TSyncProcessDevice.h"
#include "logical/Common/VisibleText.h"

#include <Datacourt/CBaseDeviceManager.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CLog.h>

#include <new>

namespace Velmora {

CUplinqServerListener::CUplinqServerListener(QObject* parent) : QObject(parent)
{
    connect(this, &CUplinqServerListener::signalUplinqEventPrivate, this, &CUplinqServerListener::onUplinqEvent);
}

CUplinqServerListener::~CUplinqServerListener()
{
    for (CUplinqEventPool* pEvent : m_backlog)
        CEventMemPoolBase<CUplinqEventPool>::release(pEvent);
}

void CUplinqServerListener::attachCenter(CUplinqCenter* pCenter)
{
    if (m_bAttached)
        return;
    m_pCenter = pCenter;
    m_bAttached = true;
}

void CUplinqServerListener::registerToCenter()
{
    if (!m_pCenter)
        return;
    m_pCenter->addListener(this);
    m_bRegistered = true;
}

void CUplinqServerListener::detachCenter()
{
    if (!m_bAttached)
        return;
    if (m_pCenter && m_bRegistered)
        m_pCenter->removeListener(this);
    m_bRegistered = false;
    m_pCenter = nullptr;
    m_bAttached = false;
}

bool CUplinqServerListener::onCenterNotice(int, void*)
{
    return false;
}

void CUplinqServerListener::onDeviceEvent(CDeviceEvent* pEvent)
{
    if (!m_bAttached || !pEvent)
        return;
    CUplinqEventPool* pCopy = nullptr;
    try {
        pCopy = CEventMemPoolBase<CUplinqEventPool>::construct(*pEvent);
    } catch (const std::bad_alloc&) {
        // Full pool or no memory: this event is lost, the centre goes on.
        KEEL_LOG_ERROR("Device event dropped (kind %d, login id %ld): no event object to be had, %zu of at most "
                       "%zu in use.",
                       pEvent->getEventType(), pEvent->getLoginId(), CEventMemPoolBase<CUplinqEventPool>::inUse(),
                       CEventMemPoolBase<CUplinqEventPool>::kMaxObjects);
        return;
    }
    emit signalUplinqEventPrivate(pCopy);
}

void CUplinqServerListener::onUplinqEvent(QObject* ptrEvent)
{
    auto* pEvent = qobject_cast<CUplinqEventPool*>(ptrEvent);
    if (!pEvent)
        return;
    // Behind waiting events, or past this turn's slice, an event waits.
    if (!m_backlog.empty() || sliceUsedUp()) {
        m_backlog.push_back(pEvent);
        scheduleNextSlice();
        return;
    }
    apply(pEvent);
}

bool CUplinqServerListener::sliceUsedUp() const
{
    return m_nSliceApplied >= kEventsPerTurn || (m_nSliceApplied > 0 && m_sliceClock.elapsed() >= kSliceMs);
}

void CUplinqServerListener::scheduleNextSlice()
{
    if (m_bSliceScheduled)
        return;
    m_bSliceScheduled = true;
    // A posted call runs in a later turn of the loop, after its timers and input.
    QMetaObject::invokeMethod(
        this, [this] { onNextSlice(); }, Qt::QueuedConnection);
}

void CUplinqServerListener::onNextSlice()
{
    m_bSliceScheduled = false;
    m_nSliceApplied = 0;
    while (!m_backlog.empty() && !sliceUsedUp()) {
        CUplinqEventPool* pEvent = m_backlog.front();
        m_backlog.pop_front();
        apply(pEvent); // the first one schedules the slice after this one
    }
}

void CUplinqServerListener::apply(CUplinqEventPool* pEvent)
{
    // The first event of a slice starts its clock; the next turn starts a new slice.
    if (m_nSliceApplied++ == 0) {
        m_sliceClock.start();
        scheduleNextSlice();
    }
    switch (Datacourt::CBaseDeviceManager::convertDeviceType(pEvent->deviceType())) {
    case Datacourt::DeviceCategory::ScreenDevice:
        TSyncProcessDevice(Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance(),
                           Datacourt::DeviceCategory::ScreenDevice, pEvent);
        break;
    case Datacourt::DeviceCategory::HologramDevice:
        TSyncProcessDevice(Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance(),
                           Datacourt::DeviceCategory::HologramDevice, pEvent);
        break;
    default:
        // An offline event without a device record still ends the session
        // of whichever device holds its login id; a refused second
        // registration and the notice budget's summary show on their
        // device's row.
        if (pEvent->eventType() == CDeviceEvent::KindOffline || pEvent->eventType() == CDeviceEvent::KindIdInUse ||
            pEvent->eventType() == CDeviceEvent::KindSecondParty ||
            pEvent->eventType() == CDeviceEvent::KindNoticesWithheld) {
            TSyncProcessDevice(Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance(),
                               Datacourt::DeviceCategory::ScreenDevice, pEvent);
            TSyncProcessDevice(Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance(),
                               Datacourt::DeviceCategory::HologramDevice, pEvent);
        }
        if (pEvent->eventType() == CDeviceEvent::KindNoticesWithheld)
            showSummaryWithoutRow(*pEvent);
        break;
    }
    CEventMemPoolBase<CUplinqEventPool>::release(pEvent);
}

void CUplinqServerListener::showSummaryWithoutRow(const CUplinqEventPool& event)
{
    if (Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByDevAccount(event.deviceId()) ||
        Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->findDeviceByDevAccount(event.deviceId()))
        return;
    // At most one summary a window: it stays until the operator closes it.
    // The id is the refused registrant's: its control characters are shown
    // as escapes, so it cannot lay out words of its own.
    Datacourt::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        VisibleText(QString::fromUtf8(event.terminalState().strThirdText.c_str())) + QLatin1Char(' ') +
            tr("No device of this client has that id."),
        nullptr, true, true);
}

} // namespace Velmora
