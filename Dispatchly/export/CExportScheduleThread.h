#pragma once
#include <QMetaType>
#include <QString>
#include <QThread>

#include <set>
#include <string>

namespace Dispatchly {

// Writes a schedule with its programs, pages, materials and material files
// into "<path>/infoData" for a removable drive, on a thread of its own.
// startExport is called on the GUI thread; the signals are emitted from the
// export thread (queued to receivers on the GUI thread). Every run ends
// with exactly one signalOver (complete) or signalError (failed: the folder
// cannot be made or is a link, the schedule is unknown or does not read, a
// document cannot be written, a page names a material the store does not
// know). A material file that cannot be copied is reported with signalError
// and the run goes on. The materials are those the pages name
// (Datacourt::pageMaterials); each material's document is written and its
// file copied once per run. The run uses absolute paths only.
class CExportScheduleThread : public QThread
{
    Q_OBJECT
public:
    // Progress record: reserved 0, state (1 finished, 2 running with a
    // valid progress, 3 failed; 99 when default-made), progress in percent,
    // reserved 0. The thread sends only state 2.
    struct ExportScheduleState
    {
        qint32 nReserved1 = 0;
        qint32 nState = 99;
        qint32 nProgress = 0;
        qint32 nReserved2 = 0;
    };

    explicit CExportScheduleThread(QObject* pParent = nullptr);
    // Waits for a running export.
    ~CExportScheduleThread() override;

    // False while an export runs (nothing changes); otherwise starts one.
    bool startExport(int nScheduleId, QString strPath);

signals:
    void signalError(QString qstrErrorInfo);
    void signalOver();
    void signalStateUpdate(CExportScheduleThread::ExportScheduleState struExportScheduleState);

protected:
    void run() override;

private:
    // Each answers false when the run must end (signalError sent).
    bool exportSchedule();
    bool exportProgramDataToFile(int nProgramId);
    bool exportMaterialDataToFile(int nMaterialId);
    bool exportMatrialFileToLocal(int nMaterialId, bool bCounted);
    void reportProgress();
    void fail(const QString& strText);

    int m_nScheduleId = 0;
    QString m_strPath;
    QString m_strExportFolder;
    int m_nMaterialTotal = 0;
    int m_nMaterialsDone = 0;
    std::set<int> m_setDocuments; // material documents written in this run
    std::set<int> m_setCopied;    // material files copied in this run
    bool m_bFailed = false;
};

} // namespace Dispatchly

Q_DECLARE_METATYPE(Dispatchly::CExportScheduleThread::ExportScheduleState)
