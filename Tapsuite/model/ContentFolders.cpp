/*
 * Turns a folder tree of series, products and content files into the content lists of a hologram
 * update. The layout check tells whether a tree has the right depth, the scan lists its series and
 * products, and buildFolderContent() then reads the files of each product and drops what cannot be
 * used. Entries on all these ways pass isPlainEntry(), so links are not followed. Callers may pass
 * lists to learn what was skipped or refused; a null list only loses the report, not the check.
 */
#include "ContentFolders.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Tapsuite {

namespace {

QFileInfoList subFolders(const QString& strPath)
{
    return plainEntries(strPath, true, nullptr);
}

// Name and path are stored in the converted encoding, so code that hands them back to Qt has to go
// through ConvertToUnicode().
ContentFolder folderOf(const QFileInfo& info)
{
    ContentFolder folder;
    folder.name = Loomkit::ConvertFromUnicode(info.fileName()).toStdString();
    folder.path = Loomkit::ConvertFromUnicode(info.absoluteFilePath()).toStdString();
    return folder;
}

} // namespace

// The link test is separate because isDir() and isFile() look at a link's target: a link to a
// proper folder would otherwise pass.
bool isPlainEntry(const QFileInfo& info, bool bFolders, QStringList* pSkipped)
{
    if (!info.isSymLink() && (bFolders ? info.isDir() : info.isFile()))
        return true;
    // Layout checks pass no list and log nothing: the scan after them names each entry once.
    if (pSkipped) {
        KEEL_LOG_INFO("Hologram content: %s left out: a link or not a plain %s.",
                      info.absoluteFilePath().toUtf8().constData(), bFolders ? "folder" : "file");
        pSkipped->append(info.absoluteFilePath());
    }
    return false;
}

bool isPickedFolderPlain(const ContentFolder& series, const ContentFolder& product, QStringList* pSkipped)
{
    for (const std::string* pPath : {&series.path, &product.path}) {
        const QFileInfo info(Loomkit::ConvertToUnicode(*pPath));
        // A missing path is not refused here and ends the check with true. A broken link also
        // reports that it does not exist, so isSymLink() is needed to send it on to the refusal
        // below.
        if (!info.exists() && !info.isSymLink())
            return true;
        if (!isPlainEntry(info, true, pSkipped))
            return false;
    }
    return true;
}

QFileInfoList plainEntries(const QString& strFolder, bool bFolders, QStringList* pSkipped, QStringList* pRefused)
{
    // System brings broken links, pipes, sockets and devices into the list, so that they are named.
    const QDir::Filters filters = (bFolders ? QDir::Dirs : QDir::Files) | QDir::System | QDir::NoDotAndDotDot;
    const QDir dir(strFolder);
    // The name patterns apply to files only. A file such as notes.txt is never listed, so it does
    // not turn up in pSkipped either. The order is whatever the file system gives.
    const QFileInfoList entries = bFolders ? dir.entryInfoList(filters, QDir::Unsorted)
                                           : dir.entryInfoList(contentFilePatterns(), filters, QDir::Unsorted);
    QFileInfoList plain;
    for (const QFileInfo& info : entries)
        if (isPlainEntry(info, bFolders, pSkipped) &&
            (bFolders || passesPictureCheck(info.absoluteFilePath(), info.absoluteFilePath(), pRefused)))
            plain.append(info);
    return plain;
}

// Only pictures, kinds 0 and 1, are held against the limits; videos pass unread. strFile is the
// file examined and strNamed is just the name used in the message, so the two may differ.
bool passesPictureCheck(const QString& strFile, const QString& strNamed, QStringList* pRefused)
{
    const int nKind = contentFileKind(strFile);
    const int nRefusal =
        nKind == 0 || nKind == 1 ? Datacourt::ProgramResourceFunction::limitRefusal(strFile) : Datacourt::ErrNone;
    if (nRefusal == Datacourt::ErrNone)
        return true;
    const QString strRefused = QStringLiteral("%1: %2").arg(
        strNamed, Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt, nRefusal));
    KEEL_LOG_WARN("Hologram content: %s left out.", strRefused.toUtf8().constData());
    if (pRefused)
        pRefused->append(strRefused);
    return false;
}

QStringList contentFilePatterns()
{
    return {QStringLiteral("*.png"), QStringLiteral("*.mov"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
            QStringLiteral("*.mp4")};
}

// Gives 0 for a title picture, 1 for another picture, 2 for a video and -1 for anything else.
int contentFileKind(const QString& strFileName)
{
    // The suffix decides, in any letter case, as it does for the device: a
    // video named "title" is a video.
    const QFileInfo info(strFileName);
    const QString strSuffix = info.suffix().toUpper();
    if (strSuffix == QLatin1String("MP4") || strSuffix == QLatin1String("MOV"))
        return 2;
    if (strSuffix != QLatin1String("JPG") && strSuffix != QLatin1String("JPEG") && strSuffix != QLatin1String("PNG"))
        return -1;
    // baseName() stops at the first dot while suffix() starts after the last, so "Title.PNG" and
    // "title.front.jpg" both give 0, and "title2.jpg" gives 1.
    return info.baseName().toUpper() == QLatin1String("TITLE") ? 0 : 1;
}

// The tree must be exactly two folder levels deep. A single series without products, or a single
// product with a folder inside, fails the whole tree; linked folders are not counted.
bool isContentFolderLayout(const QString& strPath)
{
    const QFileInfoList series = subFolders(strPath);
    if (series.isEmpty())
        return false;
    for (const QFileInfo& seriesInfo : series) {
        const QFileInfoList products = subFolders(seriesInfo.absoluteFilePath());
        if (products.isEmpty())
            return false;
        for (const QFileInfo& productInfo : products)
            if (!subFolders(productInfo.absoluteFilePath()).isEmpty())
                return false;
    }
    return true;
}

// series[i] and products[i] belong together, so both lists grow in step and a series without
// products still gets an empty entry. A new scan discards the earlier entries along with their
// flags and files.
void scanContentFolders(ContentFolderList& output, const QString& strPath, QStringList* pSkipped)
{
    output.series.clear();
    output.products.clear();
    for (const QFileInfo& seriesInfo : plainEntries(strPath, true, pSkipped)) {
        std::vector<ContentFolder> products;
        for (const QFileInfo& productInfo : plainEntries(seriesInfo.absoluteFilePath(), true, pSkipped))
            products.push_back(folderOf(productInfo));
        output.series.push_back(folderOf(seriesInfo));
        output.products.push_back(products);
    }
}

// One usable picture is enough, even if others were refused. Without one, a folder holding only
// videos passes, but a video beside a refused picture does not, and neither does an empty folder.
bool isProductContent(const std::set<ContentFile>& files, bool bPictureRefused)
{
    const bool bPicture = std::any_of(files.begin(), files.end(),
                                      [](const ContentFile& file) { return file.kind == 0 || file.kind == 1; });
    return bPicture || (!bPictureRefused && !files.empty());
}

bool productFolderFiles(std::set<ContentFile>& files, const QString& strFolder, QStringList* pSkipped,
                        QStringList* pRefused)
{
    files.clear();
    // Collected locally because the verdict below needs to know of refused pictures even when the
    // caller passes no list.
    QStringList refused;
    for (const QFileInfo& info : plainEntries(strFolder, false, pSkipped, &refused)) {
        const QString strFile = info.fileName();
        const int nKind = contentFileKind(strFile);
        if (nKind >= 0)
            files.insert(ContentFile{nKind, Loomkit::ConvertFromUnicode(strFile).toStdString()});
    }
    if (pRefused)
        *pRefused += refused;
    if (isProductContent(files, !refused.isEmpty()))
        return true;
    KEEL_LOG_WARN("Hologram content: %s left out: no picture of it can be used.", strFolder.toUtf8().constData());
    // Files already collected, such as videos, are dropped too, so a false result always comes
    // with an empty set.
    files.clear();
    return false;
}

namespace {

// False, with the folder and why appended to pRefused, when its name is
// longer than kMaxContentNameBytes.
bool nameFits(const ContentFolder& folder, QStringList* pRefused)
{
    // size() counts bytes of the converted name, not letters, so a name with multi-byte letters
    // reaches the limit sooner. A name of exactly the limit still fits.
    if (folder.name.size() <= static_cast<size_t>(kMaxContentNameBytes))
        return true;
    const QString strReason =
        QCoreApplication::translate(
            "Tapsuite::ContentFolders",
            "the name is %1 bytes long, longer than the %2 bytes a series or product name may have.")
            .arg(folder.name.size())
            .arg(kMaxContentNameBytes);
    const QString strRefused = QStringLiteral("%1: %2").arg(Loomkit::ConvertToUnicode(folder.path), strReason);
    KEEL_LOG_WARN("Hologram content: %s left out.", strRefused.toUtf8().constData());
    if (pRefused)
        pRefused->append(strRefused);
    return false;
}

} // namespace

// Fills output, keyed by series and product name, and also the file sets inside folders. pLeftOut
// receives only products whose files were found unusable; names that are too long are reported
// through pRefused alone.
void buildFolderContent(SeriesContentList& output, ContentFolderList& folders, QStringList* pSkipped,
                        QStringList* pRefused, ProductNames* pLeftOut)
{
    output.clear();
    for (size_t i = 0; i < folders.series.size() && i < folders.products.size(); ++i) {
        // Cleared before any check, so that a series or product passed over below does not keep
        // the files of an earlier build.
        for (ContentFolder& productFolder : folders.products[i])
            productFolder.files.clear();
        if (!nameFits(folders.series[i], pRefused))
            continue;
        const std::string& strSeries = folders.series[i].name;
        SeriesContent series;
        series.flag = folders.series[i].flag;
        for (ContentFolder& productFolder : folders.products[i]) {
            if (!nameFits(productFolder, pRefused))
                continue;
            std::set<ContentFile> files;
            if (!productFolderFiles(files, Loomkit::ConvertToUnicode(productFolder.path), pSkipped, pRefused)) {
                if (pLeftOut)
                    pLeftOut->push_back({strSeries, productFolder.name});
                continue;
            }
            productFolder.files = files;
            // The entry is created only once the product has passed, which lets the test after the
            // loop take an empty map to mean that none did.
            ProductContent& product = series.products[productFolder.name];
            product.flag = productFolder.flag;
            product.files = files;
        }
        // A series that had no product folders is kept with no products; one that had three and
        // lost all three is dropped.
        const bool bAllLeftOut = series.products.empty() && !folders.products[i].empty();
        if (!bAllLeftOut)
            output[strSeries] = series;
    }
}

void leaveOutProducts(SeriesContentList& selection, const ProductNames& names)
{
    for (const auto& name : names) {
        const auto itSeries = selection.find(name.first);
        // erase() returns 0 for an unknown product, which leaves the selection untouched. A series
        // is therefore removed only when it loses its last product here, not when it was empty
        // from the start.
        if (itSeries == selection.end() || !itSeries->second.products.erase(name.second))
            continue;
        if (itSeries->second.products.empty())
            selection.erase(itSeries);
    }
}

} // namespace Tapsuite
