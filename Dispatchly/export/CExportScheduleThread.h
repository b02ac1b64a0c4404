#pragma once
#include <Datacourt/ProgramDocument.h>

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
// with exactly one signalOver (complete), signalEarlierInTheWay (nothing
// written: the package fits only once the earlier one is gone) or
// signalError (failed, with its
// cause: a folder cannot be made, naming it and the system's error; the
// folder is a link; the schedule is unknown or does not read, naming its
// document and the system's error where it cannot be opened; it plays a
// program that is not stored, a page names a material the store does not
// know or whose file is gone, the package does not fit the drive, a
// document or file cannot be written, naming the file and the system's
// error; a copied file cannot be read back, with the system's error, or
// is not the one its document states).
// Before writing, the run goes through the package without writing and
// compares the room it takes with the drive's free room (exportDriveRoom):
// the new package must fit beside the earlier one. A run started with
// bRemoveEarlierFirst removes the earlier "infoData" first when the new
// package fits only then; should it fail afterwards, the earlier package is
// gone and its message says so. Unfinished folders of earlier runs
// (".infoData.new-...") are removed first; one that stays is named by
// signalNote before the run's end.
// The new package is written into a folder of its own beside "infoData"
// and checked to hold every document and file the run named, whole; only
// then does it take the place of "infoData" (two renames) and signalOver
// follows. A run that fails removes its own folder and leaves "infoData"
// and the rest of the path as it found them, and its message says so;
// what it cannot remove is named there with the entry that stayed and the
// system's error (notes name the folder; the log has both). The
// materials are those the pages name (Datacourt::pageMaterials); each
// material's document is written and its file copied once per run. The run
// uses absolute paths only and never follows a link out of the folder.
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
    // strPath is absolute (the creation page takes no other).
    bool startExport(int nScheduleId, QString strPath, bool bRemoveEarlierFirst = false);

signals:
    void signalError(QString qstrErrorInfo);
    void signalOver();
    // The new package (nNeeded bytes) does not fit beside the earlier one
    // (nEarlier bytes) in the drive's free room (nFree bytes) but fits once
    // the earlier one is gone. Nothing was written.
    void signalEarlierInTheWay(qint64 nNeeded, qint64 nFree, qint64 nEarlier);
    // Something the operator should know stays on the drive.
    void signalNote(QString strText);
    void signalStateUpdate(CExportScheduleThread::ExportScheduleState struExportScheduleState);

protected:
    void run() override;

private:
    // Each answers false when the run must end (the failure noted).
    bool exportSchedule();
    // "infoData" is a folder or not there; else the failure says what it is
    // (a link is never followed) and the run ends.
    bool targetIsAFolderOrNone();
    // Unfinished folders of earlier runs go, and earlier packages moved
    // aside while a package is in place; one that stays is noted.
    void removeStaleFolders();
    // The package goes through without writing and fits the drive (the
    // earlier package removed first when asked and needed); false when the
    // run must end (failed, or the operator is asked).
    bool fitsDrive();
    qint64 neededRoom(qint64 nBlock) const;
    QString roomRefusal(qint64 nNeeded, qint64 nFree, qint64 nEarlier) const;
    // The path and the run's own folder beside "infoData"; else the
    // failure names the folder that could not be made and why.
    bool makeFolders();
    // False with the folder and the system's error when it cannot be made.
    bool makeStagingFolder(QString& strFailed, int& nError);
    bool exportProgramDataToFile(int nProgramId);
    bool exportMaterialDataToFile(int nMaterialId);
    bool exportMatrialFileToLocal(int nMaterialId, bool bCounted);
    void reportProgress();
    // Notes the run's failure (the first one counts); sent at the run's end.
    void fail(const QString& strText);
    // A file the folder must hold at the end (size not known yet).
    void expect(const QString& strName);
    // Writes a document of the folder and notes its size; false (failure
    // noted) when it cannot be written.
    bool writeDocument(const std::string& strText, const QString& strName);
    // Every named file is in the folder with the size written; else the
    // failure names the first one missing.
    bool verifyExport();
    // The whole new package takes the place of "infoData".
    bool replaceTarget();
    bool failReplace(int nError);
    // The failure and what the run left behind.
    QString failureText();
    // Forgets what a pass through the package named, for the next pass.
    void resetPass();

    int m_nScheduleId = 0;
    QString m_strPath;
    bool m_bRemoveEarlierFirst = false;
    bool m_bMeasuring = false; // going through the package without writing
    // What became of the earlier package when the run removed it first;
    // empty while the run has not touched it.
    QString m_strEarlierGone;
    bool m_bAsked = false;     // signalEarlierInTheWay ends the run
    QString m_strTarget;       // "<path>/infoData"
    QString m_strExportFolder; // the run's own folder beside it; empty once gone
    // The materials' records as their documents state them (made while measuring).
    std::map<int, Datacourt::ProgramModuleNameSpace::MaterialRecord> m_mapStated;
    QString m_strScheduleName;
    int m_nMaterialTotal = 0;
    int m_nMaterialsDone = 0;
    std::set<int> m_setDocuments; // material documents written in this run
    std::set<int> m_setCopied;    // material files copied in this run
    // Every file of the folder the run named, with the size written (-1:
    // not written yet).
    std::map<QString, qint64> m_mapNamed;
    bool m_bFailed = false;
    QString m_strFailure;
    // Where the earlier package is when it could not be put back; empty
    // while "infoData" is as the run found it.
    QString m_strEarlierMoved;
};

} // namespace Dispatchly

Q_DECLARE_METATYPE(Dispatchly::CExportScheduleThread::ExportScheduleState)
