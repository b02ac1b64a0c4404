/*
 * Runs schedule exports on a thread it owns and relays the thread's signals to its own listeners.
 * Errors, progress, notes and the end of a run pass straight through, but the question about an
 * earlier export is held in members until QThread::finished arrives.
 */
#include "CExportScheduleObject.h"

namespace Dispatchly {

CExportScheduleObject::CExportScheduleObject(QObject* pParent)
    : QObject(pParent), m_pThread(new CExportScheduleThread())
{
    // Signals from the running thread reach this object queued, and a queued argument must be of a
    // registered type.
    qRegisterMetaType<CExportScheduleThread::ExportScheduleState>("CExportScheduleThread::ExportScheduleState");
    connect(m_pThread, &CExportScheduleThread::signalError, this, &CExportScheduleObject::signalExportError);
    connect(m_pThread, &CExportScheduleThread::signalOver, this, &CExportScheduleObject::signalExportOver);
    connect(m_pThread, &CExportScheduleThread::signalStateUpdate, this,
            &CExportScheduleObject::signalExportScheduleStateUpdate);
    // Passed on once the thread has ended, so that a receiver can start the
    // next run at once.
    connect(m_pThread, &CExportScheduleThread::signalEarlierInTheWay, this,
            [this](qint64 nNeeded, qint64 nFree, qint64 nEarlier) {
                m_bAsking = true;
                m_nNeeded = nNeeded;
                m_nFree = nFree;
                m_nEarlier = nEarlier;
            });
    connect(m_pThread, &QThread::finished, this, [this] {
        if (!m_bAsking)
            return;
        // Cleared before the emit, as a receiver may start another run from inside it.
        m_bAsking = false;
        emit signalExportEarlierInTheWay(m_nNeeded, m_nFree, m_nEarlier);
    });
    connect(m_pThread, &CExportScheduleThread::signalNote, this, &CExportScheduleObject::signalExportNote);
}

CExportScheduleObject::~CExportScheduleObject()
{
    m_pThread->wait();
    delete m_pThread;
}

bool CExportScheduleObject::startExport(int scheduleId, QString path, bool bRemoveEarlierFirst)
{
    return m_pThread->startExport(scheduleId, std::move(path), bRemoveEarlierFirst);
}

} // namespace Dispatchly
