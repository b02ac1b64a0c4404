#include "CExportScheduleObject.h"

namespace Dispatchly {

CExportScheduleObject::CExportScheduleObject(QObject* pParent)
    : QObject(pParent), m_pThread(new CExportScheduleThread())
{
    qRegisterMetaType<CExportScheduleThread::ExportScheduleState>("CExportScheduleThread::ExportScheduleState");
    connect(m_pThread, &CExportScheduleThread::signalError, this, &CExportScheduleObject::signalExportError);
    connect(m_pThread, &CExportScheduleThread::signalOver, this, &CExportScheduleObject::signalExportOver);
    connect(m_pThread, &CExportScheduleThread::signalStateUpdate, this,
            &CExportScheduleObject::signalExportScheduleStateUpdate);
}

CExportScheduleObject::~CExportScheduleObject()
{
    m_pThread->wait();
    delete m_pThread;
}

bool CExportScheduleObject::startExport(int scheduleId, QString path)
{
    return m_pThread->startExport(scheduleId, std::move(path));
}

} // namespace Dispatchly
