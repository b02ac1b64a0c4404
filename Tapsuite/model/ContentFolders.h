// Folder import of hologram content: a chosen folder holds series folders,
// each holding product folders, each holding the product's pictures and
// videos. Names and paths are bytes in the local code page
// (Loomkit::ConvertFromUnicode). Reads the disk; any thread.
#pragma once
#include "SeriesContentList.h"

#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tapsuite {

struct ContentFolder
{
    int flag = 0; // 0 when scanned; the update preparation copies selection flags into it
    std::string name;
    std::string path; // absolute
    // A product folder: the content files the pick showed of it
    // (buildFolderContent), all that an update may stage from it.
    std::set<ContentFile> files;

    bool operator==(const ContentFolder& other) const
    {
        return flag == other.flag && name == other.name && path == other.path && files == other.files;
    }
};

struct ContentFolderList
{
    std::vector<ContentFolder> series;
    // products[i]: the product folders of series[i].
    std::vector<std::vector<ContentFolder>> products;

    bool operator==(const ContentFolderList& other) const
    {
        return series == other.series && products == other.products;
    }
};

// The name patterns of content files, matched without regard to case.
QStringList contentFilePatterns();
// The kind of a content file name, decided by its suffix in any letter
// case: 2 video (mp4, mov), 0 title picture (a picture whose base name is
// "title"), 1 other picture (png, jpg, jpeg), -1 not content.
int contentFileKind(const QString& strFileName);

// What an import may carry from a folder: its sub-folders (bFolders) or its
// content files. A content folder is not this program's: symbolic links
// (which may lead anywhere) and anything that is neither a regular file nor
// a folder are left out; when pSkipped is given, each path is appended to
// it and logged. So is a picture that the program's picture check refuses
// (a torn or oversized file), always logged; when pRefused is given,
// "<path>: <reason>" is appended to it.
QFileInfoList plainEntries(const QString& strFolder, bool bFolders, QStringList* pSkipped,
                           QStringList* pRefused = nullptr);
// Whether the entry is one an import may carry: a plain folder (bFolders)
// or file, no link. When it is not and pSkipped is given, its path is
// appended to it and logged.
bool isPlainEntry(const QFileInfo& info, bool bFolders, QStringList* pSkipped);
// Whether a picked product folder is still where the pick saw it: its
// series folder and the folder itself are plain folders, each looked at
// itself (a link is never followed), so that a copy from it takes nothing
// from outside the picked folder. One that is now a link or not a plain
// folder is appended to pSkipped and logged (isPlainEntry); one gone is
// not named here (the files the pick showed of it are gone).
bool isPickedFolderPlain(const ContentFolder& series, const ContentFolder& product, QStringList* pSkipped);
// The program's picture check of one content file: false when strFile is a
// picture the check refuses (a torn or oversized file), logged, and when
// pRefused is given "<strNamed>: <reason>" appended to it (strNamed: the
// path the operator knows the file by). True for any other file.
bool passesPictureCheck(const QString& strFile, const QString& strNamed, QStringList* pRefused);

// (series, product) names of the products the picture check left without
// a picture.
using ProductNames = std::vector<std::pair<std::string, std::string>>;

// The one rule on what a product folder brings a device, applied where the
// folder is picked and to the staging copy an update sends: the content
// files left after the picture check (`files`) are a product when a
// picture is among them, or, when the check refused no picture
// (bPictureRefused false), a video. A folder left with no content file
// (empty, or holding nothing the device shows) is none, and so is one whose
// every picture was refused, whatever else it holds.
bool isProductContent(const std::set<ContentFile>& files, bool bPictureRefused);

// The content files of a product folder that may reach a device, each with
// its kind. False (files emptied) when they are no product
// (isProductContent). The entries left out are appended to pSkipped and
// pRefused.
bool productFolderFiles(std::set<ContentFile>& files, const QString& strFolder, QStringList* pSkipped = nullptr,
                        QStringList* pRefused = nullptr);

// True when the folder has at least one sub-folder, each of those has at
// least one sub-folder, and none of those has a sub-folder (links and
// special files do not count).
bool isContentFolderLayout(const QString& strPath);
// Records the series and product folders of the path (output emptied
// first); the entries left out are appended to pSkipped.
void scanContentFolders(ContentFolderList& output, const QString& strPath, QStringList* pSkipped = nullptr);
// The longest series or product name, in bytes of the local code page,
// that an update carries: a series (series form) or product (product
// form) is zipped as "<name>.zip", which the zip library writes through a
// temporary "<name>.zip.XXXXXX", and the file system holds a name to 255
// bytes.
constexpr int kMaxContentNameBytes = 255 - 11;

// The content files of every product folder (output emptied first), also
// recorded in each product folder of `folders` (ContentFolder::files);
// every series and product folder gets an entry, except a folder whose
// name is longer than kMaxContentNameBytes ("<path>: <reason>" appended to
// pRefused), a product folder that is no product (productFolderFiles;
// named in pLeftOut) and a series folder left with no product by those.
// The entries left out are appended to pSkipped, the refused pictures to
// pRefused.
void buildFolderContent(SeriesContentList& output, ContentFolderList& folders, QStringList* pSkipped = nullptr,
                        QStringList* pRefused = nullptr, ProductNames* pLeftOut = nullptr);
// Takes the named products out of the selection, and a series left with
// no product by that.
void leaveOutProducts(SeriesContentList& selection, const ProductNames& names);

} // namespace Tapsuite
