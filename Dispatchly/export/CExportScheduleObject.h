#pragma once
#include "CExportScheduleThread.h"

#include <QObject>

namespace Dispatchly {

// The creation page's front of the schedule export: owns the export thread
// and passes its signals on (queued to the page on the GUI thread). Lives
// on the GUI thread; destruction waits for a running export.
class CExportScheduleObject : public QObject
{
    Q_OBJECT
public:
    explicit CExportScheduleObject(QObject* pParent = nullptr);
    ~CExportScheduleObject() override;

    // False while an export runs. bRemoveEarlierFirst: as the thread's.
    bool startExport(int scheduleId, QString path, bool bRemoveEarlierFirst = false);

signals:
    void signalExportError(QString qstrErrorInfo);
    void signalExportOver();
    void signalExportScheduleStateUpdate(CExportScheduleThread::ExportScheduleState struExportScheduleState);
    // The thread's signalEarlierInTheWay, sent once the thread has ended.
    void signalExportEarlierInTheWay(qint64 nNeeded, qint64 nFree, qint64 nEarlier);
    void signalExportNote(QString strText);

private:
    CExportScheduleThread* m_pThread;
    bool m_bAsking = false; // the run ended with signalEarlierInTheWay
    qint64 m_nNeeded = 0;
    qint64 m_nFree = 0;
    qint64 m_nEarlier = 0;
};

} // namespace Dispatchly
