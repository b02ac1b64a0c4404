/*
 * An event filter swallows the object's timer events except while fire() sends one itself; the
 * filter is a named child of the object, which is how of() finds it again.
 */
#include "CTimerGate.h"

#include <QCoreApplication>
#include <QTimerEvent>

namespace vlmtest {

namespace {

const char* const kGateName = "vlmtest-timer-gate";

} // namespace

CTimerGate::CTimerGate(QObject* pObject) : QObject(pObject), m_pObject(pObject)
{
    setObjectName(QLatin1String(kGateName));
    pObject->installEventFilter(this);
}

CTimerGate* CTimerGate::of(QObject* pObject)
{
    // A second gate would swallow what the first lets through, its own flag being down.
    for (QObject* pChild : pObject->findChildren<QObject*>(QLatin1String(kGateName), Qt::FindDirectChildrenOnly))
        if (auto* pGate = dynamic_cast<CTimerGate*>(pChild))
            return pGate;
    return new CTimerGate(pObject);
}

void CTimerGate::fire(int nTimerId)
{
    QTimerEvent timer(nTimerId);
    m_bFiring = true;
    QCoreApplication::sendEvent(m_pObject, &timer);
    m_bFiring = false;
}

bool CTimerGate::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    return pWatched == m_pObject && pEvent->type() == QEvent::Timer && !m_bFiring;
}

} // namespace vlmtest
