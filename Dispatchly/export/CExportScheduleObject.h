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

    // False while an export runs.
    bool startExport(int scheduleId, QString path);

signals:
    void signalExportError(QString qstrErrorInfo);
    void signalExportOver();
    void signalExportScheduleStateUpdate(CExportScheduleThread::ExportScheduleState struExportScheduleState);

private:
    CExportScheduleThread* m_pThread;
};

} // namespace Dispatchly
