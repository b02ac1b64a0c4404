// Update preparation of the hologram content manager: which folders to
// upload and which device content to remove, and the run that copies the
// chosen product folders into a fresh staging folder, zips them (one zip per
// series, or one per product), uploads each zip and records it. The runs
// block on the disk and the network: worker thread only.
#pragma once
#include "ContentFolders.h"

#include <Datacourt/HologramUpdateRecords.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace Tapsuite {

struct ContentRemovalList
{
    Datacourt::HologramRemovals products; // series flag -> product flags
    bool multiDevice = false;

    bool operator==(const ContentRemovalList& other) const
    {
        return multiDevice == other.multiDevice && products == other.products;
    }
};

// Results of the two preparations.
enum PrepareResult : int
{
    PrepareOk = 0,
    PrepareZipFailed = 1,
    PrepareUploadFailed = 2,
};

// What a run works with; the defaults are the program's own. Tests set
// their own staging base and file operations.
struct PreparationSetup
{
    using UploadFunction = std::function<bool(std::string& strLocation, const std::string& strFile)>;
    using CopyFunction = std::function<bool(const std::string& strSource, const std::string& strTarget)>;

    QString strStagingBase; // empty: "releaseContent" in the program folder
    UploadFunction upload;  // empty: the data library's file transfer
    CopyFunction copy;      // empty: Datacourt::FileController::CopyFileW
    QString strRoot;        // out: the staging root of the run (mode 0700)
    QStringList skipped;    // out: the source entries left out (links, special files)
};

// The scanned folders that the selection names, in the selection's order,
// with the selection's flags (a series of flag 0 comes whole).
void buildUploadFolders(ContentFolderList& output, const ContentFolderList& scanned,
                        const SeriesContentList& selection);
// Series flag -> product flags of the removals; multiDevice false.
void buildRemovalList(ContentRemovalList& output, const SeriesContentList& removals);
// True when a partly wanted series lists more than 3 products or a new one.
bool needsProductUpdate(const ContentFolderList& folders);

// One zip per series. Clears the record first. 0 success (the staging root
// and its zips stay), 1 a folder, copy or zip failed, 2 an upload failed;
// on failure the staging root is deleted.
int prepareSeriesUpdate(Datacourt::SeriesUpdate& record, const ContentFolderList& folders,
                        PreparationSetup* pSetup = nullptr);
// One zip per product, the same way.
int prepareProductUpdate(Datacourt::ProductUpdate& record, const ContentFolderList& folders,
                         PreparationSetup* pSetup = nullptr);

} // namespace Tapsuite
