#include "UpdatePreparation.h"

#include "UpdateConflicts.h"

#include <Datacourt/ClientFileTransManager.h>
#include <Datacourt/FileController.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/FileUtil.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>
#include <Schemashift/CZipAndUnzip.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace Tapsuite {

namespace {

std::string bytesOf(const QString& strPath)
{
    return Loomkit::ConvertFromUnicode(strPath).toStdString();
}

QString textOf(const std::string& strBytes)
{
    return Loomkit::ConvertToUnicode(strBytes);
}

std::string joined(const std::string& strFolder, const std::string& strName)
{
    return bytesOf(QDir(textOf(strFolder)).filePath(textOf(strName)));
}

// One preparation run: its staging root and the file operations it uses.
class StagingRun
{
public:
    explicit StagingRun(PreparationSetup* pSetup) : m_pSetup(pSetup) { }

    // Creates a staging root of its own: the local time, with a suffix when
    // an earlier run of the same second holds that name. PrepareOk, else
    // the failure's result.
    int createRoot()
    {
        if (m_pSetup) {
            m_pSetup->strRoot.clear();
            m_pSetup->skipped.clear();
            m_pSetup->refused.clear();
            m_pSetup->leftOut.clear();
        }
        const QString strBase = m_pSetup && !m_pSetup->strStagingBase.isEmpty()
            ? m_pSetup->strStagingBase
            : Loomkit::GetTargetPathFile(QStringLiteral("releaseContent"));
        const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // The staging folders hold copies of what goes to the terminals: the
        // program's user alone reads them (base and root 0700).
        if (!Datacourt::FileController::CreateFileDirectory(bytesOf(strBase)) ||
            !QFile::setPermissions(strBase, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            KEEL_LOG_ERROR("Hologram update: the staging base %s was not made the owner's alone.",
                           bytesOf(strBase).c_str());
            return PrepareZipFailed;
        }
        // mkdir fails on a name that is taken, also by another process at the same moment.
        QString strRoot = QDir(strBase).filePath(strStamp);
        for (int i = 1; ::mkdir(QFile::encodeName(strRoot).constData(), 0700) != 0; ++i) {
            if (!QFileInfo::exists(strRoot) || i > 1000) {
                KEEL_LOG_ERROR("Hologram update: the staging folder %s was not created.", bytesOf(strRoot).c_str());
                return PrepareZipFailed;
            }
            strRoot = QDir(strBase).filePath(strStamp + QLatin1Char('_') + QString::number(i));
        }
        m_strRoot = bytesOf(strRoot);
        if (m_pSetup)
            m_pSetup->strRoot = strRoot;
        // Checked before anything is copied: the storage library would cut the upload's path short.
        const size_t nUploadPath = uploadPath().size();
        if (nUploadPath > static_cast<size_t>(kMaxUploadPathBytes)) {
            KEEL_LOG_ERROR("Hologram update: the staging folder %s is too long: the upload's path %s would be %zu "
                           "bytes long, the storage library takes %d.",
                           bytesOf(strBase).c_str(), uploadPath().c_str(), nUploadPath, kMaxUploadPathBytes);
            return PrepareStagingTooLong;
        }
        return PrepareOk;
    }

    const std::string& root() const { return m_strRoot; }

    // What the copy of a product folder came to.
    enum class Copied
    {
        Product,
        LeftOut, // no product: its copy removed, named in the setup's leftOut
        Failed,
    };

    // Copies the content files the pick showed of the product folder
    // (product.files; none added since) below strTarget/<product> and
    // decides on the copy, which is what will be zipped: a picture torn
    // since the pick is refused there, one gone is missing from it and
    // named. A product whose folder or series folder is no longer a plain
    // folder (isPickedFolderPlain, before and after the copy) brings nothing.
    Copied copyProduct(const ContentFolder& series, const ContentFolder& product, const std::string& strTarget)
    {
        const QDir dir(textOf(product.path));
        const QString strProductTarget = textOf(joined(strTarget, product.name));
        QStringList skipped;
        QStringList refused;
        QStringList gone;
        std::set<ContentFile> kept;
        bool bFailed = false;
        bool bPlain = isPickedFolderPlain(series, product, &skipped);
        for (const ContentFile& file : product.files) {
            if (!bPlain)
                break;
            const QString strFile = textOf(file.name);
            const QString strSource = dir.filePath(strFile);
            // Looked at again: the file may have gone or changed since the pick.
            const QFileInfo info(strSource);
            if (!info.exists() && !info.isSymLink()) {
                const QString strGone = QStringLiteral("%1: %2").arg(
                    strSource,
                    QCoreApplication::translate("Tapsuite::UpdatePreparation", "it is gone since the pick."));
                KEEL_LOG_WARN("Hologram update: %s left out.", strGone.toUtf8().constData());
                gone.append(strGone);
                continue;
            }
            if (!isPlainEntry(info, false, &skipped))
                continue;
            const QString strCopy = QDir(strProductTarget).filePath(strFile);
            const bool bCopied = m_pSetup && m_pSetup->copy
                ? m_pSetup->copy(bytesOf(strSource), bytesOf(strCopy))
                : Datacourt::FileController::CopyFileW(bytesOf(strSource), bytesOf(strCopy), true);
            if (!bCopied) {
                KEEL_LOG_ERROR("Hologram update: %s was not copied to %s.", bytesOf(strSource).c_str(),
                               bytesOf(strCopy).c_str());
                bFailed = true;
                break;
            }
            if (passesPictureCheck(strCopy, strSource, &refused)) {
                kept.insert(file);
            } else if (QFileInfo::exists(strCopy) && !QFile::remove(strCopy)) {
                KEEL_LOG_ERROR("Hologram update: the refused copy %s was not removed.", bytesOf(strCopy).c_str());
                bFailed = true;
                break;
            }
        }
        // Looked at again: a folder swapped for a link while the copy ran brings nothing either.
        bPlain = bPlain && (bFailed || isPickedFolderPlain(series, product, &skipped));
        if (m_pSetup) {
            for (const QString& strSkipped : qAsConst(skipped))
                if (!m_pSetup->skipped.contains(strSkipped)) // a series folder is named once
                    m_pSetup->skipped.append(strSkipped);
            m_pSetup->refused += refused + gone;
        }
        if (bFailed)
            return Copied::Failed;
        if (bPlain && isProductContent(kept, !refused.isEmpty()))
            return Copied::Product;
        KEEL_LOG_WARN("Hologram update: %s left out: %s.", product.path.c_str(),
                      bPlain ? "no picture of its copy can be used" : "it or its series folder is no plain folder");
        if (QFileInfo::exists(strProductTarget) && !QDir(strProductTarget).removeRecursively()) {
            KEEL_LOG_ERROR("Hologram update: the copy %s was not removed.", bytesOf(strProductTarget).c_str());
            return Copied::Failed;
        }
        if (m_pSetup)
            m_pSetup->leftOut.push_back({series.name, product.name});
        return Copied::LeftOut;
    }

    // Zips the folder beside itself, deletes the folder and uploads the zip:
    // PrepareOk with the upload's location, else the failure's result.
    int packUp(const std::string& strFolder, std::string& strLocation)
    {
        const std::string strZip = strFolder + ".zip";
        if (!zip(strZip, strFolder))
            return fail(PrepareZipFailed);
        Keel::FileUtil::DeleteDir(strFolder);
        if (!upload(strLocation, strZip))
            return fail(PrepareUploadFailed);
        return PrepareOk;
    }

    // Deletes the staging root and answers the failure's result.
    int fail(int nResult)
    {
        Keel::FileUtil::DeleteDir(m_strRoot);
        return nResult;
    }

private:
    bool zip(const std::string& strZip, const std::string& strFolder)
    {
        return CZipAndUnzip::CompressFromDirToZip(strZip.c_str(), strFolder.c_str(), 1, "") == 1 &&
            QFile::setPermissions(textOf(strZip), QFile::ReadOwner | QFile::WriteOwner);
    }

    bool upload(std::string& strLocation, const std::string& strZip)
    {
        if (m_pSetup && m_pSetup->upload)
            return m_pSetup->upload(strLocation, strZip);
        // The storage library takes a file path of kMaxUploadPathBytes at
        // most, and the zip's path holds the series and product names: the
        // zip is handed over under a short name in the staging root, which
        // no series zip takes (hidden folders are never picked), and named
        // back after. A rename, not a second link: the staging folder may be
        // on a file system without hard links.
        const std::string strShort = uploadPath();
        if (std::rename(strZip.c_str(), strShort.c_str()) != 0) {
            KEEL_LOG_ERROR("Hologram update: %s could not be named %s for the upload: %s", strZip.c_str(),
                           strShort.c_str(), std::strerror(errno));
            return false;
        }
        const bool bUploaded =
            Keel::CSingleton<Datacourt::ClientFileTransManager>::Instance()->uploadFile(strLocation, strShort);
        if (std::rename(strShort.c_str(), strZip.c_str()) != 0)
            KEEL_LOG_WARN("Hologram update: the uploaded zip %s was not named back %s: %s", strShort.c_str(),
                          strZip.c_str(), std::strerror(errno));
        return bUploaded;
    }

    std::string uploadPath() const { return joined(m_strRoot, ".upload.zip"); }

    PreparationSetup* m_pSetup;
    std::string m_strRoot;
};

} // namespace

namespace {

// The folders of the series' products, each with its flag, in key order.
std::vector<ContentFolder> listedProducts(const std::vector<ContentFolder>& folders, const SeriesContent& series)
{
    std::vector<ContentFolder> products;
    for (const auto& product : series.products) {
        for (const ContentFolder& folder : folders) {
            if (folder.name != product.first)
                continue;
            products.push_back(folder);
            products.back().flag = product.second.flag;
        }
    }
    return products;
}

// The folders of the selection; bWholeSeries: a series of flag 0 with all
// its scanned products, else only the listed ones.
void pickFolders(ContentFolderList& output, const ContentFolderList& scanned, const SeriesContentList& selection,
                 bool bWholeSeries)
{
    output.series.clear();
    output.products.clear();
    for (const auto& selected : selection) {
        for (size_t i = 0; i < scanned.series.size() && i < scanned.products.size(); ++i) {
            if (scanned.series[i].name != selected.first)
                continue;
            ContentFolder series = scanned.series[i];
            if (bWholeSeries && selected.second.flag == 0) {
                output.series.push_back(series);
                output.products.push_back(scanned.products[i]);
                continue;
            }
            series.flag = selected.second.flag;
            output.series.push_back(series);
            output.products.push_back(listedProducts(scanned.products[i], selected.second));
        }
    }
}

} // namespace

void buildUploadFolders(ContentFolderList& output, const ContentFolderList& scanned, const SeriesContentList& selection)
{
    pickFolders(output, scanned, selection, true);
}

void buildAddedFolders(ContentFolderList& output, const ContentFolderList& recorded, const SeriesContentList& uploads)
{
    pickFolders(output, recorded, uploads, false);
}

void recordAddedFolders(ContentFolderList& target, const ContentFolderList& scanned, const SeriesContentList& selection)
{
    ContentFolderList picked;
    pickFolders(picked, scanned, selection, true);
    for (size_t i = 0; i < picked.series.size(); ++i) {
        ContentFolder series = picked.series[i];
        series.flag = 0;
        const auto itSeries =
            std::find_if(target.series.begin(), target.series.end(),
                         [&series](const ContentFolder& folder) { return folder.name == series.name; });
        const size_t nTarget = static_cast<size_t>(itSeries - target.series.begin());
        if (itSeries == target.series.end()) {
            target.series.push_back(series);
            target.products.emplace_back();
        } else {
            *itSeries = series;
        }
        std::vector<ContentFolder>& products = target.products[nTarget];
        for (ContentFolder product : picked.products[i]) {
            product.flag = 0;
            const auto itProduct =
                std::find_if(products.begin(), products.end(),
                             [&product](const ContentFolder& folder) { return folder.name == product.name; });
            if (itProduct == products.end())
                products.push_back(product);
            else
                *itProduct = product;
        }
    }
}

namespace {

// Whether another product of the series is listed under the number in the
// series of that number: the number then names both.
bool numberShared(const SeriesContent& series, const std::string& strProduct, std::pair<int, int> entry)
{
    for (const auto& product : series.products)
        if (product.first != strProduct && productEntries(series, product.second).count(entry))
            return true;
    return false;
}

} // namespace

namespace {

bool listsEntry(const ContentRemovalList& removals, const std::pair<int, int>& entry)
{
    const auto itSeries = removals.products.find(entry.first);
    return itSeries != removals.products.end() &&
        std::find(itSeries->second.begin(), itSeries->second.end(), entry.second) != itSeries->second.end();
}

// A series name the device lists under several numbers that the update
// touches (uploads into or removes from): each of those series it leaves
// empty goes whole, so that the name is listed once; when all would be
// empty, the first stays. One still holding a product stays: the device
// cannot move a product from one series to another; so does one whose
// number also names a series of another name (it would go too), named in
// removals.standing when the name is then still listed twice.
void settleSeriesNames(ContentRemovalList& removals, const SeriesContentList& device, const SeriesContentList& shown,
                       const SeriesContentList& uploads, const SeriesContentList& held)
{
    for (const auto& series : device) {
        const std::set<int> numbers = seriesNumbers(series.second);
        if (numbers.size() < 2 || !shown.count(series.first))
            continue;
        const int nLanding = landingSeries(series.second);
        bool bTouched = uploads.count(series.first) > 0;
        std::set<int> standing = series.second.unseen;
        if (bTouched)
            standing.insert(nLanding);
        for (const auto& product : series.second.products) {
            for (const auto& entry : productEntries(series.second, product.second)) {
                const bool bGone = listsEntry(removals, entry);
                bTouched = bTouched || bGone;
                if (!bGone)
                    standing.insert(entry.first);
            }
        }
        if (!bTouched)
            continue;
        std::set<int> empty;
        // Emptied, but the number names a series of another name too: the copy stays.
        std::map<int, std::vector<std::string>> blocked;
        for (int nNumber : numbers) {
            if (standing.count(nNumber))
                continue;
            std::vector<std::string> others = otherSeriesOfNumber(held, series.first, nNumber);
            if (others.empty())
                empty.insert(nNumber);
            else
                blocked[nNumber] = std::move(others);
        }
        if (empty.size() == numbers.size())
            empty.erase(nLanding);
        for (int nNumber : empty) {
            removals.products[nNumber];
            removals.wholeSeries.insert(nNumber);
        }
        if (numbers.size() - empty.size() < 2)
            continue; // the name is listed once after the update
        for (const auto& copy : blocked)
            for (const std::string& strOther : copy.second)
                removals.standing.push_back({UpdateConflict::SharedNumber, series.first, {}, strOther, {}});
    }
}

} // namespace

void buildDeviceChanges(SeriesContentList& uploads, ContentRemovalList& removals, const SeriesContentList& device,
                        const SeriesContentList& shown, const SeriesContentList& added,
                        std::vector<UpdateConflict>* pConflicts, const SeriesContentList* pHeld)
{
    uploads.clear();
    removals = ContentRemovalList();
    const auto remove = [&removals](const std::pair<int, int>& entry) {
        removals.products[entry.first].push_back(entry.second);
    };
    // Every number the device lists a gone entry under: a name listed
    // twice goes whole; of a product the tree shows as the device holds
    // it, the copies the tree no longer shows.
    for (const auto& series : device) {
        const auto itShown = shown.find(series.first);
        if (itShown == shown.end()) {
            for (int nSeries : seriesNumbers(series.second)) {
                removals.products[nSeries]; // a series without products goes too
                removals.wholeSeries.insert(nSeries);
            }
            for (const auto& product : series.second.products)
                for (const auto& entry : productEntries(series.second, product.second))
                    remove(entry);
            continue;
        }
        for (const auto& product : series.second.products) {
            const auto itProduct = itShown->second.products.find(product.first);
            if (itProduct != itShown->second.products.end() && itProduct->second.listings.empty())
                continue; // from a folder: below
            const std::set<std::pair<int, int>> kept = itProduct == itShown->second.products.end()
                ? std::set<std::pair<int, int>>()
                : productEntries(itShown->second, itProduct->second);
            for (const auto& entry : productEntries(series.second, product.second))
                if (!kept.count(entry))
                    remove(entry);
        }
    }

    // The device finds an uploaded series by its name, in the first series
    // of that name it lists, and there the product by its number (by its
    // name in a series zip). The one entry found there is replaced; every
    // other entry of the name goes, so that the name is held once.
    for (const auto& series : added) {
        const auto itShown = shown.find(series.first);
        if (itShown == shown.end())
            continue;
        const auto itDevice = device.find(series.first);
        for (const auto& product : series.second.products) {
            const auto itProduct = itShown->second.products.find(product.first);
            // Shown as the device holds it: nothing of the folder's is there.
            if (itProduct == itShown->second.products.end() || !itProduct->second.listings.empty())
                continue;
            SeriesContent& upload = uploads[series.first];
            upload.flag = itDevice == device.end() ? 0 : landingSeries(itDevice->second);
            int nReplaced = 0;
            if (itDevice != device.end()) {
                const auto itHeld = itDevice->second.products.find(product.first);
                if (itHeld != itDevice->second.products.end()) {
                    const std::optional<int> landing = landingProduct(itDevice->second, itHeld->second);
                    const std::pair<int, int> kept{upload.flag, landing.value_or(0)};
                    // A number that names another product too finds the product by its name.
                    if (landing && !numberShared(itDevice->second, product.first, kept))
                        nReplaced = *landing;
                    for (const auto& entry : productEntries(itDevice->second, itHeld->second))
                        if (!landing || entry != kept)
                            remove(entry);
                }
            }
            upload.products[product.first] = ProductContent{nReplaced, itProduct->second.files};
        }
    }
    // Each number once, in the order met.
    for (auto& series : removals.products) {
        std::vector<int> numbers;
        for (int nProduct : series.second)
            if (std::find(numbers.begin(), numbers.end(), nProduct) == numbers.end())
                numbers.push_back(nProduct);
        series.second = std::move(numbers);
    }
    const SeriesContentList& held = pHeld ? *pHeld : device;
    settleSeriesNames(removals, device, shown, uploads, held);
    const std::vector<UpdateConflict> conflicts =
        findUpdateConflicts(removals.products, removals.wholeSeries, uploads, device, shown, held);
    if (!conflicts.empty()) {
        uploads.clear();
        removals = ContentRemovalList();
    }
    if (pConflicts)
        *pConflicts = conflicts;
}

ProductNames copiesBeyondShown(const SeriesContentList& shown, const SeriesContentList& after)
{
    ProductNames names;
    for (const auto& series : shown) {
        const auto itAfter = after.find(series.first);
        if (itAfter == after.end())
            continue;
        for (const auto& product : series.second.products) {
            const auto itProduct = itAfter->second.products.find(product.first);
            if (itProduct == itAfter->second.products.end())
                continue;
            // A product from a folder is shown once.
            const size_t nShown = std::max<size_t>(1, product.second.listings.size());
            if (productListings(itAfter->second, itProduct->second).size() > nShown)
                names.push_back({series.first, product.first});
        }
    }
    return names;
}

void touchedDeviceContent(SeriesContentList& output, const SeriesContentList& current, const SeriesContentList& read,
                          const SeriesContentList& shown, const SeriesContentList& added)
{
    output.clear();
    const auto find = [](const SeriesContentList& list, const std::string& strSeries,
                         const std::string& strProduct) -> const ProductContent* {
        const auto itSeries = list.find(strSeries);
        if (itSeries == list.end())
            return nullptr;
        const auto itProduct = itSeries->second.products.find(strProduct);
        return itProduct == itSeries->second.products.end() ? nullptr : &itProduct->second;
    };
    for (const auto& series : current) {
        if (!read.count(series.first) && !added.count(series.first))
            continue;
        SeriesContent& kept = output[series.first];
        kept = series.second;
        for (auto it = kept.products.begin(); it != kept.products.end();) {
            const ProductContent* pRead = find(read, series.first, it->first);
            if (!pRead && !find(added, series.first, it->first)) {
                for (const auto& entry : productEntries(kept, it->second))
                    kept.unseen.insert(entry.first);
                it = kept.products.erase(it);
                continue;
            }
            // Shown as the device held it: of its copies only those the page read.
            const ProductContent* pShown = find(shown, series.first, it->first);
            if (pRead && pShown && !pShown->listings.empty()) {
                const std::set<std::pair<int, int>> seen = productEntries(read.at(series.first), *pRead);
                const bool bLeft = keepListings(it->second, [&seen, &kept](const ProductListing& listing) {
                    const bool bSeen = seen.count({listing.series, listing.product}) > 0;
                    if (!bSeen)
                        kept.unseen.insert(listing.series);
                    return bSeen;
                });
                if (!bLeft) {
                    it = kept.products.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
}

void selectionOnDevice(SeriesContentList& output, const SeriesContentList& device, const SeriesContentList& selection)
{
    output = device;
    for (const auto& series : selection) {
        SeriesContent& target = output[series.first];
        for (const auto& product : series.second.products)
            target.products[product.first] = ProductContent{product.second.flag, product.second.files};
    }
}

void buildRemovalList(ContentRemovalList& output, const SeriesContentList& removals)
{
    output.products.clear();
    output.wholeSeries.clear();
    output.multiDevice = false;
    for (const auto& series : removals)
        for (const auto& product : series.second.products)
            output.products[series.second.flag].push_back(product.second.flag);
}

bool needsProductUpdate(const ContentFolderList& folders)
{
    for (size_t i = 0; i < folders.series.size() && i < folders.products.size(); ++i) {
        if (folders.series[i].flag == 0)
            continue;
        if (folders.products[i].size() > 3)
            return true;
        for (const ContentFolder& product : folders.products[i])
            if (product.flag == 0)
                return true;
    }
    return false;
}

namespace {

// Series and product names alone.
std::map<std::string, std::set<std::string>> namesOf(const SeriesContentList& content)
{
    std::map<std::string, std::set<std::string>> names;
    for (const auto& series : content)
        for (const auto& product : series.second.products)
            names[series.first].insert(product.first);
    return names;
}

} // namespace

void buildSharedFolders(ContentFolderList& output, bool& bProductForm, const ContentFolderList& recorded,
                        const std::vector<SeriesContentList>& uploads)
{
    SeriesContentList united;
    bProductForm = false;
    for (const SeriesContentList& device : uploads) {
        ContentFolderList folders;
        buildAddedFolders(folders, recorded, device);
        bProductForm = bProductForm || needsProductUpdate(folders) || namesOf(device) != namesOf(uploads.front());
        for (const auto& series : device) {
            SeriesContent& target = united[series.first];
            target.flag = 1; // the listed products only
            for (const auto& product : series.second.products)
                target.products[product.first];
        }
    }
    buildAddedFolders(output, recorded, united);
}

void recordsForDevice(Datacourt::SeriesUpdate& seriesRecord, Datacourt::ProductUpdate& productRecord,
                      const SeriesContentList& uploads)
{
    auto& series = seriesRecord.series;
    series.erase(std::remove_if(series.begin(), series.end(),
                                [&uploads](const auto& entry) { return !uploads.count(entry.name); }),
                 series.end());
    for (auto& entry : series)
        entry.flag = uploads.at(entry.name).flag;
    auto& productSeries = productRecord.series;
    productSeries.erase(std::remove_if(productSeries.begin(), productSeries.end(),
                                       [&uploads](const auto& entry) { return !uploads.count(entry.name); }),
                        productSeries.end());
    for (auto& entry : productSeries) {
        const SeriesContent& upload = uploads.at(entry.name);
        entry.flag = upload.flag;
        auto& products = entry.products;
        products.erase(std::remove_if(products.begin(), products.end(),
                                      [&upload](const auto& product) { return !upload.products.count(product.name); }),
                       products.end());
        for (auto& product : products)
            product.flag = upload.products.at(product.name).flag;
    }
}

int prepareSeriesUpdate(Datacourt::SeriesUpdate& record, const ContentFolderList& folders, PreparationSetup* pSetup)
{
    record.clear();
    StagingRun run(pSetup);
    const int nCreated = run.createRoot();
    if (nCreated != PrepareOk)
        return run.fail(nCreated);
    for (size_t i = 0; i < folders.series.size() && i < folders.products.size(); ++i) {
        const ContentFolder& series = folders.series[i];
        const std::string strSeriesFolder = joined(run.root(), series.name);
        if (!Datacourt::FileController::CreateFileDirectory(strSeriesFolder))
            return run.fail(PrepareZipFailed);
        size_t nCopied = 0;
        for (const ContentFolder& product : folders.products[i]) {
            const auto copied = run.copyProduct(series, product, strSeriesFolder);
            if (copied == StagingRun::Copied::Failed)
                return run.fail(PrepareZipFailed);
            nCopied += copied == StagingRun::Copied::Product ? 1 : 0;
        }
        if (nCopied == 0 && !folders.products[i].empty()) {
            Keel::FileUtil::DeleteDir(strSeriesFolder);
            continue;
        }
        std::string strLocation;
        const int nPacked = run.packUp(strSeriesFolder, strLocation);
        if (nPacked != PrepareOk)
            return nPacked;
        record.series.push_back({series.flag, series.name, strLocation});
    }
    return PrepareOk;
}

int prepareProductUpdate(Datacourt::ProductUpdate& record, const ContentFolderList& folders, PreparationSetup* pSetup)
{
    record.clear();
    StagingRun run(pSetup);
    const int nCreated = run.createRoot();
    if (nCreated != PrepareOk)
        return run.fail(nCreated);
    for (size_t i = 0; i < folders.series.size() && i < folders.products.size(); ++i) {
        const ContentFolder& series = folders.series[i];
        const std::string strSeriesFolder = joined(run.root(), series.name);
        if (!Datacourt::FileController::CreateFileDirectory(strSeriesFolder))
            return run.fail(PrepareZipFailed);
        Datacourt::ProductUpdateNameSpace::Series entry{series.flag, series.name, {}};
        for (const ContentFolder& product : folders.products[i]) {
            const auto copied = run.copyProduct(series, product, strSeriesFolder);
            if (copied == StagingRun::Copied::Failed)
                return run.fail(PrepareZipFailed);
            if (copied == StagingRun::Copied::LeftOut)
                continue;
            const std::string strProductFolder = joined(strSeriesFolder, product.name);
            std::string strLocation;
            const int nPacked = run.packUp(strProductFolder, strLocation);
            if (nPacked != PrepareOk)
                return nPacked;
            entry.products.push_back({product.flag, product.name, strLocation});
        }
        if (!entry.products.empty() || folders.products[i].empty())
            record.series.push_back(entry);
    }
    return PrepareOk;
}

} // namespace Tapsuite
