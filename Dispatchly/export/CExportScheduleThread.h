#pragma once
#include <QMetaType>
#include <QString>
#include <QThread>

#include <map>
#include <set>
#include <string>

namespace Dispatchly {

// Writes a schedule with its programs, pages, materials and material files
// into "<path>/infoData" for a removable drive, on a thread of its own.
// startExport is called on the GUI thread; the signals are emitted from the
// export thread (queued to receivers on the GUI thread). Every run ends
// with exactly one signalOver (complete) or signalError (failed, with its
// cause: the folder cannot be made or is a link, the schedule is unknown or
// does not read, it plays a program that is not stored, a page names a
// material the store does not know or whose file is gone, a document or
// file cannot be written). signalOver comes only once the folder has been
// checked to hold every document and file the run named, whole; a run that
// fails removes the files it wrote (nothing else), so no half package is
// left for a terminal. The materials are those the pages name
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
    // A file the folder must hold at the end (size not known yet).
    void expect(const QString& strName);
    // Writes a document of the folder and notes its size; false (signalError
    // sent) when it cannot be written.
    bool writeDocument(const std::string& strText, const QString& strName);
    // Every named file is in the folder with the size written; else
    // signalError naming the first one missing.
    bool verifyExport();
    void removeWritten();

    int m_nScheduleId = 0;
    QString m_strPath;
    QString m_strExportFolder;
    int m_nMaterialTotal = 0;
    int m_nMaterialsDone = 0;
    std::set<int> m_setDocuments; // material documents written in this run
    std::set<int> m_setCopied;    // material files copied in this run
    // Every file of the folder the run named, with the size written (-1:
    // not written yet); removed again when the run fails.
    std::map<QString, qint64> m_mapNamed;
    bool m_bFailed = false;
};

} // namespace Dispatchly

Q_DECLARE_METATYPE(Dispatchly::CExportScheduleThread::ExportScheduleState)
