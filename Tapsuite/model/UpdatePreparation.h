// Update preparation of the hologram content manager: which folders to
// upload and which device content to remove, and the run that copies the
// chosen product folders into a fresh staging folder, zips them (one zip per
// series, or one per product), uploads each zip and records it. The runs
// block on the disk and the network: worker thread only.
#pragma once
#include "ContentFolders.h"
#include "UpdateConflicts.h"

#include <Datacourt/HologramUpdateRecords.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace Tapsuite {

struct ContentRemovalList
{
    Datacourt::HologramRemovals products; // series flag -> product flags
    // Series (of the keys above) that go as a whole, not only their products.
    Datacourt::HologramSeriesRemovals wholeSeries;
    bool multiDevice = false;
    // What the update empties but cannot remove, so that the device still
    // lists a series name twice after it: each a SharedNumber conflict whose
    // `series` is the emptied copy and `otherSeries` a series of another
    // name under its number. Not sent; the device's line names them.
    std::vector<UpdateConflict> standing;

    bool operator==(const ContentRemovalList& other) const
    {
        return multiDevice == other.multiDevice && products == other.products && wholeSeries == other.wholeSeries &&
            standing == other.standing;
    }
};

// Results of the two preparations.
enum PrepareResult : int
{
    PrepareOk = 0,
    PrepareZipFailed = 1,
    PrepareUploadFailed = 2,
    PrepareStagingTooLong = 3, // kMaxStagingFolderBytes
};

// The storage library takes a file path of 255 bytes at most (it cuts a
// longer one short, and the upload fails). Each zip is handed to it as
// "<staging root>/.upload.zip", the staging root being the staging folder,
// '/' and the run's local time in 14 digits ("_<n>" added when an earlier
// run of that second left its root): a staging folder may be 228 bytes
// long, less such a suffix. A run whose upload path would be
// longer copies nothing and fails with PrepareStagingTooLong.
constexpr int kMaxUploadPathBytes = 255;
constexpr int kMaxStagingFolderBytes =
    kMaxUploadPathBytes - int(sizeof("/yyyyMMddHHmmss") - 1) - int(sizeof("/.upload.zip") - 1);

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
    QStringList refused;    // out: the pictures left out, "<path>: <reason>"
    ProductNames leftOut;   // out: the products whose staging copy is no product: not zipped, not recorded
};

// The scanned folders that the selection names, in the selection's order,
// with the selection's flags (a series of flag 0 comes whole).
void buildUploadFolders(ContentFolderList& output, const ContentFolderList& scanned,
                        const SeriesContentList& selection);
// Series flag -> product flags of the removals; multiDevice false.
void buildRemovalList(ContentRemovalList& output, const SeriesContentList& removals);

// What an update of one device sends so that the device, which held
// `device` when it was read (flags: its numbers), then holds what `shown`
// shows (the device's tree after Save). `added`: what was put into `shown`
// from a folder. Every way to Update, from either page, goes through here,
// so the tree is what is sent, whatever order the operator added and
// removed in.
// - uploads: each product of `added` that `shown` holds from the folder
//   (not as the device holds it), with its files; its flag and its
//   series' flag are the device's numbers of the product and series of
//   that name, 0 where the device has none.
// - removals: the device's products that `shown` no longer holds, keyed by
//   the device's series number; a series that `shown` no longer holds goes
//   whole (wholeSeries), also when it has no product. A name the device
//   lists twice goes under every number it is listed under; of a product
//   shown as the device holds it, the copies `shown` no longer lists go; a
//   replaced product keeps the one listing its upload lands on. A series
//   name listed under several numbers that the update touches loses each
//   of those series it leaves empty, so that the name is listed once,
//   unless that number also names a series of another name: such a copy
//   stays, and where the name is then still listed twice it is named in
//   removals.standing.
// - conflicts (pConflicts, when given): a removal would also take what
//   the update keeps or what nobody on the page saw (its number names
//   both), a copy of a product cannot go without its twin, or the device
//   no longer holds a listing `shown` keeps (findUpdateConflicts, against
//   `held`: all the device lists at Update; `device` when null). With any
//   conflict the device gets nothing: uploads and removals stay empty.
void buildDeviceChanges(SeriesContentList& uploads, ContentRemovalList& removals, const SeriesContentList& device,
                        const SeriesContentList& shown, const SeriesContentList& added,
                        std::vector<UpdateConflict>* pConflicts = nullptr, const SeriesContentList* pHeld = nullptr);
// The products a device that took an update lists more often in `after`
// (its content read after the update) than `shown` (what the page showed
// for it) does: a copy added on the device behind the page, which the
// update could not name. (series, product) names, in `shown`'s order.
ProductNames copiesBeyondShown(const SeriesContentList& shown, const SeriesContentList& after);
// What of the device's `current` listing an update may change: the series
// and products of names the operator saw in `read` (the listing the tree
// was built from) or put there from a folder (`added`), each with every
// number it is listed under now; of a product `shown` shows as the device
// holds it, only the listings the page read. Names and copies the device
// gained since it was read and nobody on this page touched are left out,
// and so left alone.
void touchedDeviceContent(SeriesContentList& output, const SeriesContentList& current, const SeriesContentList& read,
                          const SeriesContentList& shown, const SeriesContentList& added);
// What a device that holds `device` is to hold after an update from the
// multi-device page, whose tree is the ticked `selection`: each ticked
// product in its series in place of the device's products of that name
// (a series ticked whole brings all its products); all else as it is.
void selectionOnDevice(SeriesContentList& output, const SeriesContentList& device, const SeriesContentList& selection);
// Records in `target` the scanned folders of the selection's series and
// products (a series of flag 0 with all its products), replacing folders
// of the same names, so that a later pick of another folder does not change
// what was added.
void recordAddedFolders(ContentFolderList& target, const ContentFolderList& scanned,
                        const SeriesContentList& selection);
// The recorded folders of the uploads: each series and product of
// `uploads`, in key order, with its flags; one without a folder adds nothing.
void buildAddedFolders(ContentFolderList& output, const ContentFolderList& recorded, const SeriesContentList& uploads);
// True when a partly wanted series lists more than 3 products or a new one.
bool needsProductUpdate(const ContentFolderList& folders);
// One preparation for the uploads of several devices (each from
// buildDeviceChanges): the recorded folders of every product any of them
// gets, and its form: the product form when one device's folders need it,
// or when the devices get different products (a series zip holds the same
// products for each).
void buildSharedFolders(ContentFolderList& output, bool& bProductForm, const ContentFolderList& recorded,
                        const std::vector<SeriesContentList>& uploads);
// The records of that preparation as one device is to get them: each
// series and product with that device's numbers from its uploads; in the
// product form only its own products.
void recordsForDevice(Datacourt::SeriesUpdate& seriesRecord, Datacourt::ProductUpdate& productRecord,
                      const SeriesContentList& uploads);

// One zip per series. Clears the record first. Each product folder is
// copied into the staging root and its copy checked (what is zipped is
// what was checked): a product the copy leaves without a usable picture
// (isProductContent) is neither zipped nor recorded, and named in the
// setup's leftOut; so is a series whose every product is, and a product
// whose folder or series folder is no longer a plain folder
// (isPickedFolderPlain; that entry in skipped). A picture gone since the
// pick is named in refused ("<path>: it is gone since the pick."). 0 success (the
// staging root and its zips stay), 1 a folder, copy or zip failed, 2 an
// upload failed, 3 the staging folder is too long for the upload
// (kMaxStagingFolderBytes); on failure the staging root is deleted.
int prepareSeriesUpdate(Datacourt::SeriesUpdate& record, const ContentFolderList& folders,
                        PreparationSetup* pSetup = nullptr);
// One zip per product, the same way, the same check.
int prepareProductUpdate(Datacourt::ProductUpdate& record, const ContentFolderList& folders,
                         PreparationSetup* pSetup = nullptr);

} // namespace Tapsuite
