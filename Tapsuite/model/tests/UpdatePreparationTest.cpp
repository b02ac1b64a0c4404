#include "model/UpdatePreparation.h"
#include "tests/ContentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <Datacourt/HologramContentRecords.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Tapsuite;

namespace {

// Entry names of a zip as libzip reads them back.
std::set<std::string> zipEntries(const QString& strZip)
{
    std::set<std::string> entries;
    int nError = 0;
    zip_t* pZip = zip_open(QFile::encodeName(strZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &nError);
    EXPECT_NE(pZip, nullptr) << strZip.toStdString();
    if (!pZip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip, 0); ++i)
        entries.insert(zip_get_name(pZip, static_cast<zip_uint64_t>(i), 0));
    zip_close(pZip);
    return entries;
}

// Everything below a folder as relative paths (folders end in '/').
std::set<std::string> listTree(const QString& strRoot)
{
    std::set<std::string> paths;
    QDir dir(strRoot);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const std::string strName = info.fileName().toStdString();
        if (!info.isDir()) {
            paths.insert(strName);
            continue;
        }
        paths.insert(strName + "/");
        for (const std::string& strSub : listTree(info.absoluteFilePath()))
            paths.insert(strName + "/" + strSub);
    }
    return paths;
}

// Content folder "in" with series A (products a1, a2) and B (p, q, r); the
// staging base and a recording upload below the same temporary folder.
class UpdatePreparation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* szFile :
             {"A/a1/title.png", "A/a1/x.mp4", "A/a1/skip.txt", "A/a2/y.jpg", "B/p/p.png", "B/q/q.mov", "B/r/r.jpeg"}) {
            ASSERT_TRUE(writeContentFile(m_dir.filePath(QStringLiteral("in/") + QLatin1String(szFile))));
        }
        pickFolder(m_dir.filePath(QStringLiteral("in")));
        m_setup.strStagingBase = m_dir.filePath(QStringLiteral("releaseContent"));
        m_setup.upload = [this](std::string& strLocation, const std::string& strZip) {
            m_uploads.push_back(strZip);
            if (static_cast<int>(m_uploads.size()) == m_nFailingUpload)
                return false;
            strLocation = "/kms/id=" + std::to_string(m_uploads.size());
            return true;
        };
    }

    // The folder as the page picks it: scanned, each product's files recorded.
    void pickFolder(const QString& strIn)
    {
        scanContentFolders(m_scanned, strIn);
        SeriesContentList content;
        buildFolderContent(content, m_scanned);
    }

    // The scan with only the named series and products; flags as given.
    ContentFolderList select(const SeriesContentList& selection)
    {
        ContentFolderList folders;
        buildUploadFolders(folders, m_scanned, selection);
        return folders;
    }

    QTemporaryDir m_dir;
    ContentFolderList m_scanned;
    PreparationSetup m_setup;
    std::vector<std::string> m_uploads;
    int m_nFailingUpload = 0;
};

TEST_F(UpdatePreparation, UploadFoldersFollowTheSelection)
{
    SeriesContentList selection;
    selection["B"].flag = 1;
    selection["B"].products["p"].flag = 4;
    selection["B"].products["q"].flag = 0;
    selection["B"].products["gone"].flag = 2;
    selection["A"];
    selection["Missing"];
    ContentFolderList folders;
    folders.series.resize(2); // emptied first
    buildUploadFolders(folders, m_scanned, selection);

    ASSERT_EQ(folders.series.size(), 2u);
    EXPECT_EQ(folders.series[0].name, "A");
    EXPECT_EQ(folders.series[0].flag, 0);
    std::set<std::string> aProducts;
    for (const ContentFolder& product : folders.products[0])
        aProducts.insert(product.name + ":" + std::to_string(product.flag));
    EXPECT_EQ(aProducts, (std::set<std::string>{"a1:0", "a2:0"}));
    EXPECT_EQ(folders.series[1].name, "B");
    EXPECT_EQ(folders.series[1].flag, 1);
    ASSERT_EQ(folders.products[1].size(), 2u);
    EXPECT_EQ(folders.products[1][0].name, "p");
    EXPECT_EQ(folders.products[1][0].flag, 4);
    EXPECT_EQ(folders.products[1][1].name, "q");
    EXPECT_EQ(folders.products[1][1].flag, 0);
}

TEST_F(UpdatePreparation, RemovalListKeysBySeriesFlag)
{
    SeriesContentList removals;
    removals["S5"].flag = 5;
    removals["S5"].products["a"].flag = 7;
    removals["S5"].products["b"].flag = 9;
    removals["S6"].flag = 6;
    ContentRemovalList output;
    output.multiDevice = true;
    output.products[1] = {1};
    buildRemovalList(output, removals);
    ContentRemovalList expected;
    expected.products[5] = {7, 9};
    EXPECT_EQ(output, expected);
}

// "Spring=4:Vase=7,Bowl=9 Winter=1:" as a content list (flags after '=').
SeriesContentList contentOf(const std::string& strText)
{
    SeriesContentList content;
    std::istringstream words(strText);
    std::string strSeries;
    while (words >> strSeries) {
        const size_t nColon = strSeries.find(':');
        const std::string strHead = strSeries.substr(0, nColon);
        SeriesContent& series = content[strHead.substr(0, strHead.find('='))];
        series.flag = std::stoi(strHead.substr(strHead.find('=') + 1));
        std::istringstream products(strSeries.substr(nColon + 1));
        std::string strProduct;
        while (std::getline(products, strProduct, ','))
            series.products[strProduct.substr(0, strProduct.find('='))].flag =
                std::stoi(strProduct.substr(strProduct.find('=') + 1));
    }
    return content;
}

std::string textOf(const SeriesContentList& content)
{
    std::string strText;
    for (const auto& series : content) {
        strText += (strText.empty() ? "" : " ") + series.first + "=" + std::to_string(series.second.flag) + ":";
        std::string strProducts;
        for (const auto& product : series.second.products)
            strProducts += (strProducts.empty() ? "" : ",") + product.first + "=" + std::to_string(product.second.flag);
        strText += strProducts;
    }
    return strText;
}

std::string textOf(const ContentRemovalList& removals)
{
    std::string strText;
    for (const auto& series : removals.products) {
        strText += (strText.empty() ? "" : " ") + std::to_string(series.first) +
            (removals.wholeSeries.count(series.first) ? "!" : "") + ":";
        for (size_t i = 0; i < series.second.size(); ++i)
            strText += (i ? "," : "") + std::to_string(series.second[i]);
    }
    return strText;
}

// What one device is sent: the products of the tree that came from a folder,
// with the device's numbers, and the device's products the tree has lost
// ("4!" a series that goes whole), whatever flags the tree carries.
TEST(DeviceChanges, TreeAgainstDeviceDecidesUploadsAndRemovals)
{
    const std::string strDevice = "Spring=4:Vase=7,Bowl=9 Winter=1:Snow=1 Bare=6:";
    const struct
    {
        const char* szCase;
        const char* szShown;
        const char* szAdded;
        const char* szUploads;
        const char* szRemovals;
    } cases[] = {
        {"nothing changed", "Spring=4:Vase=7,Bowl=9 Winter=1:Snow=1 Bare=6:", "", "", ""},
        {"a product of a series only added, removed", "Spring=4:Vase=7,Bowl=9 Winter=1:Snow=1 Bare=6: S=0:b=0",
         "S=0:a=0,b=0", "S=0:b=0", ""},
        {"a series only added, removed", "Spring=4:Vase=7,Bowl=9 Winter=1:Snow=1 Bare=6:", "S=0:a=0,b=0", "", ""},
        {"a new series chosen in part keeps no selection mark",
         "Spring=4:Vase=7,Bowl=9 Winter=1:Snow=1 Bare=6: S=1:a=0", "S=1:a=0", "S=0:a=0", ""},
        {"a held product removed", "Spring=4:Vase=7 Winter=1:Snow=1 Bare=6:", "", "", "4:9"},
        {"a held product replaced", "Spring=4:Vase=0,Bowl=9 Winter=1:Snow=1 Bare=6:", "Spring=1:Vase=7",
         "Spring=4:Vase=7", ""},
        {"a held product replaced, then removed", "Spring=4:Bowl=9 Winter=1:Snow=1 Bare=6:", "Spring=1:Vase=7", "",
         "4:7"},
        {"a held product removed, then added again",
         "Spring=4:Vase=0,Bowl=9 Winter=1:Snow=1 Bare=6:", "Spring=1:Vase=0", "Spring=4:Vase=7", ""},
        {"a held series replaced whole", "Spring=0:Vase=0,Leaf=0 Winter=1:Snow=1 Bare=6:", "Spring=0:Vase=0,Leaf=0",
         "Spring=4:Leaf=0,Vase=7", "4:9"},
        {"held series removed whole, also one without products", "Winter=1:Snow=1", "", "", "4!:9,7 6!:"},
        {"every product of a held series removed, the series kept", "Spring=4: Winter=1:Snow=1 Bare=6:", "", "",
         "4:9,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        SeriesContentList uploads = contentOf("Old=3:x=1");
        ContentRemovalList removals;
        removals.multiDevice = true;
        removals.wholeSeries.insert(8);
        buildDeviceChanges(uploads, removals, contentOf(strDevice), contentOf(c.szShown), contentOf(c.szAdded));
        EXPECT_EQ(textOf(uploads), c.szUploads);
        EXPECT_EQ(textOf(removals), c.szRemovals);
        EXPECT_FALSE(removals.multiDevice);
    }
}

// A device's listing as its series query gives it, converted as the page
// converts it: "4 Spring: 7 Vase, 8 Vase; 5 Spring: 2 Vase" (series and
// product numbers; each product holds one picture named after its numbers).
SeriesContentList listed(const std::string& strText)
{
    Datacourt::ProductSeriesList list;
    std::istringstream series(strText);
    std::string strSeries;
    while (std::getline(series, strSeries, ';')) {
        std::istringstream head(strSeries.substr(0, strSeries.find(':')));
        Datacourt::ProductSeries entry;
        head >> entry.flag >> entry.name;
        const size_t nColon = strSeries.find(':');
        std::istringstream products(nColon == std::string::npos ? std::string() : strSeries.substr(nColon + 1));
        std::string strProduct;
        while (std::getline(products, strProduct, ',')) {
            Datacourt::Product product;
            std::istringstream words(strProduct);
            words >> product.flag >> product.name;
            product.pictures.push_back({std::to_string(entry.flag) + "-" + std::to_string(product.flag) + ".png"});
            entry.products.push_back(product);
        }
        list.series.push_back(entry);
    }
    SeriesContentList content;
    toSeriesContentList(content, list);
    return content;
}

// Devices that list a name twice: of a product the tree shows as the device
// holds it, the copies it no longer shows go; a replaced product lands on
// one listing and the others go; a series name listed twice that the update
// touches loses each of its series left empty (the first stays when all
// would be). On the multi-device page the tree of each device is what it
// holds with the ticked content put in (selectionOnDevice).
TEST(DeviceChanges, NamesListedTwiceEndListedOnce)
{
    const auto keepCopy = [](int nSeries, int nProduct) {
        return [nSeries, nProduct](SeriesContentList& shown) {
            keepListings(shown.at("Spring").products.at("Vase"), [&](const ProductListing& listing) {
                return listing.series == nSeries && listing.product == nProduct;
            });
        };
    };
    const auto removeProduct = [](const char* szSeries, const char* szProduct) {
        return [=](SeriesContentList& shown) { shown.at(szSeries).products.erase(szProduct); };
    };
    const struct
    {
        const char* szCase;
        const char* szDevice;
        std::function<void(SeriesContentList&)> operatorSteps; // on the single page's tree
        const char* szAdded; // from a folder (single page) or ticked (several devices)
        const char* szUploads;
        const char* szRemovals;
    } cases[] = {
        {"one copy of two kept", "4 Spring: 7 Vase, 8 Vase, 9 Bowl", keepCopy(4, 8), "", "", "4:7"},
        {"the copy in the second series kept: that series stays, the first holds Bowl",
         "4 Spring: 7 Vase, 9 Bowl; 5 Spring: 2 Vase", keepCopy(5, 2), "", "", "4:7"},
        {"the copy in the first series kept: the second, emptied, goes", "4 Spring: 7 Vase, 9 Bowl; 5 Spring: 2 Vase",
         keepCopy(4, 7), "", "", "5!:2"},
        {"a product listed twice replaced", "4 Spring: 7 Vase, 8 Vase, 9 Bowl", nullptr, "Spring=1:Vase=0",
         "Spring=4:Vase=7", "4:8"},
        {"replaced where only the second series lists it: that series goes", "1 Winter: 1 Ice; 2 Winter: 3 Snow",
         nullptr, "Winter=1:Snow=0", "Winter=1:Snow=0", "2!:3"},
        {"... unless it holds another product", "1 Winter: 1 Ice; 2 Winter: 3 Snow, 4 Lamp", nullptr, "Winter=1:Snow=0",
         "Winter=1:Snow=0", "2:3"},
        {"every product of a name listed twice removed: its first series stays", "1 Winter: 1 Ice; 2 Winter: 3 Snow",
         [](SeriesContentList& shown) { shown.at("Winter").products.clear(); }, "", "", "1:1 2!:3"},
        {"an empty second series of a name the update touches goes", "1 Winter: 1 Ice, 2 Frost; 2 Winter",
         removeProduct("Winter", "Frost"), "", "", "1:2 2!:"},
        {"... and stays when the update does not touch that name", "1 Winter: 1 Ice; 2 Winter; 3 Spring: 1 Vase",
         removeProduct("Spring", "Vase"), "", "", "3:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const SeriesContentList device = listed(c.szDevice);
        const SeriesContentList added = contentOf(c.szAdded);
        // The single page: the tree after the operator's steps and the folder's products.
        SeriesContentList shown = device;
        if (c.operatorSteps)
            c.operatorSteps(shown);
        for (const auto& series : added)
            for (const auto& product : series.second.products)
                shown[series.first].products[product.first] = product.second;
        SeriesContentList uploads;
        ContentRemovalList removals;
        buildDeviceChanges(uploads, removals, device, shown, added);
        EXPECT_EQ(textOf(uploads), c.szUploads);
        EXPECT_EQ(textOf(removals), c.szRemovals);
        if (c.operatorSteps)
            continue;
        // Several devices: the ticked content put into what the device holds decides the same.
        selectionOnDevice(shown, device, added);
        buildDeviceChanges(uploads, removals, device, shown, added);
        EXPECT_EQ(textOf(uploads), c.szUploads) << "several devices";
        EXPECT_EQ(textOf(removals), c.szRemovals) << "several devices";
    }
}

// Read again at Update, the device may list more than the page read: a
// copy of a replaced product goes, a copy of a product the tree shows as
// read stays, and so does a series that holds only what nobody saw.
TEST(DeviceChanges, WhatNobodySawStays)
{
    const SeriesContentList read = listed("1 Winter: 1 Snow, 2 Ice; 3 Spring: 7 Vase");
    const SeriesContentList current =
        listed("1 Winter: 1 Snow, 2 Ice, 5 Ice, 6 Snow; 2 Winter: 1 Lamp, 2 Ice; 3 Spring: 7 Vase, 8 Vase");
    SeriesContentList shown = read;
    shown.at("Winter").products.at("Snow") = ProductContent{0, {{1, "new.png"}}};
    shown.at("Spring").products.erase("Vase");
    const SeriesContentList added = contentOf("Winter=1:Snow=0");
    SeriesContentList touched;
    touchedDeviceContent(touched, current, read, shown, added);
    SeriesContentList uploads;
    ContentRemovalList removals;
    buildDeviceChanges(uploads, removals, touched, shown, added);
    EXPECT_EQ(textOf(uploads), "Winter=1:Snow=1");
    // Snow's late copy and both Vase go; Ice's late copies and Lamp stay, so series 2 stays.
    EXPECT_EQ(textOf(removals), "1:6 3:7,8");
}

// A removal names entries by number only: one whose number also names an
// entry the update keeps, or one nobody on the page saw, is never sent; the
// device then gets nothing and the conflict names both. A series emptied
// only to list its name once stays when its number names another series,
// and is named (standing) when the device then still lists its name twice.
TEST(DeviceChanges, ARemovalNeverTakesAnotherEntryOfItsNumber)
{
    const auto removeProduct = [](const char* szSeries, const char* szProduct) {
        return [=](SeriesContentList& shown) { shown.at(szSeries).products.erase(szProduct); };
    };
    const auto removeSeries = [](const char* szSeries) {
        return [=](SeriesContentList& shown) { shown.erase(szSeries); };
    };
    const struct
    {
        const char* szCase;
        const char* szRead;                                    // what the page read and shows
        const char* szCurrent;                                 // what the device lists at Update
        std::function<void(SeriesContentList&)> operatorSteps; // on the single page's tree; none: Vase ticked
        const char* szRemovals;
        const char* szConflicts;
        const char* szStanding = ""; // the emptied copies that stay, as conflicts are written
    } cases[] = {
        {"the replaced product's second copy shares its number with Bowl", "4 Spring: 7 Vase, 8 Vase, 8 Bowl", "",
         nullptr, "", "0 Spring/Vase>Spring/Bowl"},
        {"the replaced product is listed twice under one number", "4 Spring: 7 Vase, 7 Vase", "", nullptr, "",
         "1 Spring/Vase>Spring/Vase"},
        {"a removed series shares its number with another series", "4 Spring: 7 Vase; 4 Winter: 1 Snow", "",
         removeSeries("Spring"), "", "0 Spring/>Winter/; 0 Spring/>Winter/Snow"},
        {"a product unseen by the page came under the removed one's number", "4 Spring: 7 Vase, 9 Jug",
         "4 Spring: 7 Vase, 9 Jug, 7 Bowl", removeProduct("Spring", "Vase"), "", "0 Spring/Vase>Spring/Bowl"},
        {"the product the tree shows went behind the page", "4 Spring: 7 Vase, 9 Jug", "4 Spring: 9 Jug",
         removeProduct("Spring", "Jug"), "", "2 Spring/Vase>Spring/Vase"},
        {"the emptied second series of a name shares its number with another series",
         "4 Spring: 1 Bowl; 5 Spring: 2 Vase; 5 Winter: 3 Snow", "", removeProduct("Spring", "Vase"), "5:2", "",
         "0 Spring/>Winter/"},
        {"... with two others: each named", "4 Spring: 1 Bowl; 5 Spring: 2 Vase; 5 Winter: 3 Snow; 5 Autumn: 4 Oak", "",
         removeProduct("Spring", "Vase"), "5:2", "", "0 Spring/>Autumn/; 0 Spring/>Winter/"},
        {"... the ticked product landing in the first series", "4 Spring: 1 Bowl; 5 Spring: 2 Vase; 5 Winter: 3 Snow",
         "", nullptr, "5:2", "", "0 Spring/>Winter/"},
        {"... none named where the first series goes and the name is listed once",
         "4 Spring: 1 Bowl; 5 Spring: 2 Vase; 5 Winter: 3 Snow", "",
         [](SeriesContentList& shown) { shown.at("Spring").products.clear(); }, "4!:1 5:2", ""},
        {"... and goes whole where it does not", "4 Spring: 1 Bowl; 5 Spring: 2 Vase; 6 Winter: 3 Snow", "",
         removeProduct("Spring", "Vase"), "5!:2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const SeriesContentList read = listed(c.szRead);
        const SeriesContentList current = *c.szCurrent ? listed(c.szCurrent) : read;
        SeriesContentList shown = read;
        SeriesContentList added;
        SeriesContentList device = current;
        if (c.operatorSteps) {
            c.operatorSteps(shown);
            touchedDeviceContent(device, current, read, shown, added);
        } else {
            added = contentOf("Spring=1:Vase=0");
            selectionOnDevice(shown, current, added);
        }
        SeriesContentList uploads;
        ContentRemovalList removals;
        std::vector<UpdateConflict> conflicts;
        buildDeviceChanges(uploads, removals, device, shown, added, &conflicts, &current);
        const auto textOfConflicts = [](const std::vector<UpdateConflict>& list) {
            std::string strText;
            for (const UpdateConflict& conflict : list)
                strText += (strText.empty() ? "" : "; ") + std::to_string(conflict.kind) + " " + conflict.series + "/" +
                    conflict.product + ">" + conflict.otherSeries + "/" + conflict.otherProduct;
            return strText;
        };
        EXPECT_EQ(textOfConflicts(conflicts), c.szConflicts);
        EXPECT_EQ(textOf(removals), c.szRemovals);
        EXPECT_EQ(textOfConflicts(removals.standing), c.szStanding);
        if (!conflicts.empty()) {
            EXPECT_TRUE(uploads.empty());
        }
    }
}

TEST_F(UpdatePreparation, AddedFoldersStayWhatWasAddedAndListOnlyTheUploads)
{
    ContentFolderList recorded;
    recordAddedFolders(recorded, m_scanned, contentOf("A=0:a1=0,a2=0"));
    ContentFolderList other = m_scanned;
    for (auto& products : other.products)
        for (ContentFolder& product : products)
            product.path += "-elsewhere";
    // A later add from another folder replaces only what it names.
    recordAddedFolders(recorded, other, contentOf("A=1:a2=0 B=1:q=0"));
    ContentFolderList folders;
    buildAddedFolders(folders, recorded, contentOf("A=0:a1=0,a2=0 B=5:q=3 Missing=0:z=0"));
    ASSERT_EQ(folders.series.size(), 2u);
    std::vector<std::string> found;
    for (size_t i = 0; i < folders.series.size(); ++i)
        for (const ContentFolder& product : folders.products[i])
            found.push_back(folders.series[i].name + "=" + std::to_string(folders.series[i].flag) + "/" + product.name +
                            "=" + std::to_string(product.flag) +
                            (product.path.size() > 10 && product.path.substr(product.path.size() - 10) == "-elsewhere"
                                 ? " elsewhere"
                                 : ""));
    EXPECT_EQ(found, (std::vector<std::string>{"A=0/a1=0", "A=0/a2=0 elsewhere", "B=5/q=3 elsewhere"}));
    // A series of flag 0 lists only the uploads' products, not all it recorded.
    buildAddedFolders(folders, recorded, contentOf("A=0:a2=0"));
    ASSERT_EQ(folders.products.size(), 1u);
    ASSERT_EQ(folders.products[0].size(), 1u);
    EXPECT_EQ(folders.products[0][0].name, "a2");
}

TEST_F(UpdatePreparation, FormChoice)
{
    auto folders = [](int nSeriesFlag, std::vector<int> productFlags) {
        ContentFolderList list;
        list.series.push_back({nSeriesFlag, "S", "/S", {}});
        list.products.emplace_back();
        for (int nFlag : productFlags)
            list.products.back().push_back({nFlag, "P" + std::to_string(nFlag), "/S/P", {}});
        return list;
    };
    const struct
    {
        const char* szWhat;
        ContentFolderList list;
        bool bProductForm;
    } cases[] = {
        {"four replacements", folders(1, {1, 2, 3, 4}), true},
        {"three replacements", folders(1, {1, 2, 3}), false},
        {"a new product", folders(1, {0}), true},
        {"whole series of many", folders(0, {0, 0, 0, 0, 0}), false},
        {"nothing", ContentFolderList(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsProductUpdate(c.list), c.bProductForm) << c.szWhat;
}

TEST_F(UpdatePreparation, SeriesFormZipsEachSeries)
{
    SeriesContentList selection;
    selection["A"];
    selection["B"].flag = 3;
    selection["B"].products["p"].flag = 8;
    Datacourt::SeriesUpdate record;
    record.series.push_back({99, "old", "/old"}); // a previous run's entry goes
    ASSERT_EQ(prepareSeriesUpdate(record, select(selection), &m_setup), PrepareOk);

    EXPECT_EQ(listTree(m_setup.strRoot), (std::set<std::string>{"A.zip", "B.zip"}));
    EXPECT_EQ(zipEntries(m_setup.strRoot + "/A.zip"),
              (std::set<std::string>{"a1/", "a1/title.png", "a1/x.mp4", "a2/", "a2/y.jpg"}));
    EXPECT_EQ(zipEntries(m_setup.strRoot + "/B.zip"), (std::set<std::string>{"p/", "p/p.png"}));
    const std::string strRoot = m_setup.strRoot.toStdString();
    EXPECT_EQ(m_uploads, (std::vector<std::string>{strRoot + "/A.zip", strRoot + "/B.zip"}));
    ASSERT_EQ(record.series.size(), 2u);
    EXPECT_EQ(record.series[0].flag, 0);
    EXPECT_EQ(record.series[0].name, "A");
    EXPECT_EQ(record.series[0].location, "/kms/id=1");
    EXPECT_EQ(record.series[1].flag, 3);
    EXPECT_EQ(record.series[1].name, "B");
    EXPECT_EQ(record.series[1].location, "/kms/id=2");
}

TEST_F(UpdatePreparation, ProductFormZipsEachProduct)
{
    SeriesContentList selection;
    selection["B"].flag = 3;
    selection["B"].products["p"].flag = 0;
    selection["B"].products["q"].flag = 6;
    Datacourt::ProductUpdate record;
    ASSERT_EQ(prepareProductUpdate(record, select(selection), &m_setup), PrepareOk);

    EXPECT_EQ(listTree(m_setup.strRoot), (std::set<std::string>{"B/", "B/p.zip", "B/q.zip"}));
    EXPECT_EQ(zipEntries(m_setup.strRoot + "/B/p.zip"), (std::set<std::string>{"p.png"}));
    EXPECT_EQ(zipEntries(m_setup.strRoot + "/B/q.zip"), (std::set<std::string>{"q.mov"}));
    ASSERT_EQ(record.series.size(), 1u);
    EXPECT_EQ(record.series[0].flag, 3);
    ASSERT_EQ(record.series[0].products.size(), 2u);
    EXPECT_EQ(record.series[0].products[0].name, "p");
    EXPECT_EQ(record.series[0].products[0].flag, 0);
    EXPECT_EQ(record.series[0].products[1].name, "q");
    EXPECT_EQ(record.series[0].products[1].location, "/kms/id=2");
}

// Series A whole and product p of series B alone: both forms of zip.
SeriesContentList seriesAAndProductP()
{
    SeriesContentList selection;
    selection["A"].flag = 0;
    selection["B"].flag = 3;
    selection["B"].products["p"].flag = 5;
    return selection;
}

// What is zipped is decided on the staging copy, by the rule of the pick:
// a product whose picture was torn after the scan or while it was copied,
// or whose folder was emptied since, is neither zipped nor recorded in
// either form, and is named with its pictures (by their own paths); a
// series left without a product goes with it.
TEST_F(UpdatePreparation, TheCopyDecidesWhatIsZipped)
{
    const QString strIn = m_dir.filePath(QStringLiteral("in"));
    const auto tornCopy = [](const char* szName) {
        return [szName](const std::string& strSource, const std::string& strTarget) {
            const QString strCopy = QString::fromStdString(strTarget);
            return QDir().mkpath(QFileInfo(strCopy).absolutePath()) &&
                QFile::copy(QString::fromStdString(strSource), strCopy) &&
                (!strCopy.endsWith(QLatin1String(szName)) || writeContentFile(strCopy, true));
        };
    };
    const struct
    {
        const char* szCase;
        std::function<void()> change; // after the scan
        PreparationSetup::CopyFunction copy;
        ProductNames leftOut;
        const char* szRefused;      // the source path named, below "in/"
        std::set<std::string> zips; // of the product form; the series form zips each series of them
    } cases[] = {
        {"a picture torn after the scan",
         [&] { ASSERT_TRUE(writeContentFile(strIn + "/A/a2/y.jpg", true)); },
         nullptr,
         {{"A", "a2"}},
         "A/a2/y.jpg",
         {"A/a1.zip", "B/p.zip"}},
        {"the title torn in its copy: the video alone is no product",
         nullptr,
         tornCopy("title.png"),
         {{"A", "a1"}},
         "A/a1/title.png",
         {"A/a2.zip", "B/p.zip"}},
        {"a folder emptied after the scan: its series goes with it, the picture gone is named",
         [&] { ASSERT_TRUE(QFile::remove(strIn + "/B/p/p.png")); },
         nullptr,
         {{"B", "p"}},
         "B/p/p.png",
         {"A/a1.zip", "A/a2.zip"}},
    };
    const SeriesContentList selection = seriesAAndProductP();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        ASSERT_TRUE(QDir(strIn).removeRecursively());
        for (const char* szFile : {"A/a1/title.png", "A/a1/x.mp4", "A/a2/y.jpg", "B/p/p.png"})
            ASSERT_TRUE(writeContentFile(strIn + "/" + szFile));
        pickFolder(strIn);
        const ContentFolderList folders = select(selection);
        if (c.change)
            c.change();
        m_setup.copy = c.copy;
        std::set<std::string> seriesZips;
        std::map<std::string, std::set<std::string>> seriesEntries;
        for (const std::string& strZip : c.zips) {
            const std::string strSeries = strZip.substr(0, strZip.find('/'));
            const std::string strProduct = strZip.substr(strSeries.size() + 1, strZip.size() - strSeries.size() - 5);
            seriesZips.insert(strSeries + ".zip");
            seriesEntries[strSeries].insert(strProduct + "/");
        }
        const QStringList refused = c.szRefused[0] ? QStringList{strIn + "/" + c.szRefused} : QStringList();
        const auto namedRefused = [&refused](const QStringList& named) {
            QStringList paths;
            for (const QString& strNamed : named)
                paths << strNamed.left(strNamed.indexOf(QLatin1String(": ")));
            return paths == refused;
        };

        Datacourt::SeriesUpdate seriesRecord;
        ASSERT_EQ(prepareSeriesUpdate(seriesRecord, folders, &m_setup), PrepareOk);
        EXPECT_EQ(m_setup.leftOut, c.leftOut);
        EXPECT_TRUE(namedRefused(m_setup.refused)) << m_setup.refused.join('|').toStdString();
        EXPECT_EQ(listTree(m_setup.strRoot), seriesZips);
        std::set<std::string> recorded;
        for (const auto& series : seriesRecord.series) {
            recorded.insert(series.name + ".zip");
            std::set<std::string> products;
            for (const std::string& strEntry :
                 zipEntries(m_setup.strRoot + "/" + QString::fromStdString(series.name) + ".zip"))
                if (strEntry.back() == '/')
                    products.insert(strEntry);
            EXPECT_EQ(products, seriesEntries[series.name]) << series.name;
        }
        EXPECT_EQ(recorded, seriesZips);

        Datacourt::ProductUpdate productRecord;
        ASSERT_EQ(prepareProductUpdate(productRecord, folders, &m_setup), PrepareOk);
        EXPECT_EQ(m_setup.leftOut, c.leftOut);
        EXPECT_TRUE(namedRefused(m_setup.refused)) << m_setup.refused.join('|').toStdString();
        recorded.clear();
        for (const auto& series : productRecord.series)
            for (const auto& product : series.products)
                recorded.insert(series.name + "/" + product.name + ".zip");
        EXPECT_EQ(recorded, c.zips);
        for (const std::string& strZip : c.zips)
            EXPECT_TRUE(QFileInfo::exists(m_setup.strRoot + "/" + QString::fromStdString(strZip))) << strZip;
    }
}

// A product folder or a series folder turned after the pick into a link to
// a folder outside holding pictures of the same names, or into a plain
// file: nothing of it is copied, its products are left out, and the entry
// is named once, whatever the form.
TEST_F(UpdatePreparation, AFolderTurnedIntoALinkOrAFileAfterThePickBringsNothing)
{
    const QString strIn = m_dir.filePath(QStringLiteral("in"));
    const QString strOutside = m_dir.filePath(QStringLiteral("outside"));
    const auto linked = [&](const char* szEntry) {
        return [&strIn, &strOutside, szEntry] {
            ASSERT_TRUE(QDir(strIn + "/" + szEntry).removeRecursively());
            ASSERT_TRUE(QFile::link(strOutside, strIn + "/" + szEntry));
        };
    };
    const auto filed = [&](const char* szEntry) {
        return [&strIn, szEntry] {
            ASSERT_TRUE(QDir(strIn + "/" + szEntry).removeRecursively());
            ASSERT_TRUE(writeContentFile(strIn + "/" + szEntry));
        };
    };
    const struct
    {
        const char* szCase;
        std::function<void()> change; // after the scan
        const char* szSkipped;        // below "in/"
        ProductNames leftOut;
        std::set<std::string> zips; // of the product form
    } cases[] = {
        {"a product folder turned into a link", linked("A/a2"), "A/a2", {{"A", "a2"}}, {"A/a1.zip", "B/p.zip"}},
        {"a series folder turned into a link", linked("B"), "B", {{"B", "p"}}, {"A/a1.zip", "A/a2.zip"}},
        {"a product folder turned into a file", filed("A/a2"), "A/a2", {{"A", "a2"}}, {"A/a1.zip", "B/p.zip"}},
        {"a series folder turned into a file", filed("B"), "B", {{"B", "p"}}, {"A/a1.zip", "A/a2.zip"}},
    };
    // The folder outside holds what the links would bring: a2/y.jpg, p/p.png and y.jpg, p.png.
    for (const char* szFile : {"a2/y.jpg", "p/p.png", "y.jpg", "p.png"})
        ASSERT_TRUE(writeContentFile(strOutside + "/" + szFile));
    const SeriesContentList selection = seriesAAndProductP();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        ASSERT_TRUE(QFile::remove(strIn) || QDir(strIn).removeRecursively());
        for (const char* szFile : {"A/a1/title.png", "A/a2/y.jpg", "B/p/p.png"})
            ASSERT_TRUE(writeContentFile(strIn + "/" + szFile));
        pickFolder(strIn);
        const ContentFolderList folders = select(selection);
        c.change();
        Datacourt::ProductUpdate productRecord;
        ASSERT_EQ(prepareProductUpdate(productRecord, folders, &m_setup), PrepareOk);
        EXPECT_EQ(m_setup.leftOut, c.leftOut);
        EXPECT_EQ(m_setup.skipped, QStringList(strIn + "/" + c.szSkipped));
        std::set<std::string> recorded;
        for (const auto& series : productRecord.series)
            for (const auto& product : series.products)
                recorded.insert(series.name + "/" + product.name + ".zip");
        EXPECT_EQ(recorded, c.zips);
        Datacourt::SeriesUpdate seriesRecord;
        ASSERT_EQ(prepareSeriesUpdate(seriesRecord, folders, &m_setup), PrepareOk);
        EXPECT_EQ(m_setup.leftOut, c.leftOut);
        EXPECT_EQ(m_setup.skipped, QStringList(strIn + "/" + c.szSkipped));
        std::set<std::string> zipped;
        for (const auto& series : seriesRecord.series)
            for (const std::string& strEntry :
                 zipEntries(m_setup.strRoot + "/" + QString::fromStdString(series.name) + ".zip"))
                zipped.insert(series.name + "/" + strEntry);
        const std::map<std::string, std::string> pictures{{"A/a1", "title.png"}, {"A/a2", "y.jpg"}, {"B/p", "p.png"}};
        std::set<std::string> expected;
        for (const std::string& strZip : c.zips) {
            const std::string strProduct = strZip.substr(0, strZip.size() - 4);
            expected.insert({strProduct + "/", strProduct + "/" + pictures.at(strProduct)});
        }
        EXPECT_EQ(zipped, expected);
    }
}

// Each zip goes to the storage library as "<staging root>/.upload.zip", and
// the library takes a path of kMaxUploadPathBytes: staging folders swept
// across kMaxStagingFolderBytes. Over it nothing is copied or uploaded, the
// run fails as too long and leaves no root.
TEST_F(UpdatePreparation, TheStagingFolderIsBoundByTheUploadsPath)
{
    const ContentFolderList folders = select({{"A", SeriesContent()}});
    const QString strBase = m_dir.filePath(QStringLiteral("s"));
    ASSERT_LT(strBase.size() + 2, kMaxStagingFolderBytes - 2);
    for (const int nBytes : {kMaxStagingFolderBytes - 1, kMaxStagingFolderBytes, kMaxStagingFolderBytes + 1,
                             kMaxStagingFolderBytes + 20}) {
        SCOPED_TRACE(nBytes);
        // Folders of 64 bytes at most: the bound is the path's, not a name's.
        QString strStaging = strBase + QString::number(nBytes);
        while (strStaging.size() < nBytes)
            strStaging += QLatin1Char(strStaging.size() % 64 == 0 && strStaging.size() + 1 < nBytes ? '/' : 'g');
        ASSERT_EQ(strStaging.toUtf8().size(), nBytes);
        m_setup.strStagingBase = strStaging;
        m_uploads.clear();
        Datacourt::SeriesUpdate record;
        const bool bFits = nBytes <= kMaxStagingFolderBytes;
        EXPECT_EQ(prepareSeriesUpdate(record, folders, &m_setup), bFits ? PrepareOk : PrepareStagingTooLong);
        EXPECT_EQ(m_uploads.size(), bFits ? 1u : 0u);
        EXPECT_EQ(QFileInfo::exists(m_setup.strRoot), bFits);
        if (bFits) {
            EXPECT_EQ((m_setup.strRoot + "/.upload.zip").toUtf8().size(),
                      kMaxUploadPathBytes - kMaxStagingFolderBytes + nBytes);
        }
    }
}

TEST_F(UpdatePreparation, EmptyListCreatesOnlyTheStagingRoot)
{
    Datacourt::SeriesUpdate record;
    ASSERT_EQ(prepareSeriesUpdate(record, ContentFolderList(), &m_setup), PrepareOk);
    EXPECT_TRUE(QFileInfo(m_setup.strRoot).isDir());
    EXPECT_TRUE(listTree(m_setup.strRoot).empty());
    EXPECT_TRUE(m_uploads.empty());
    EXPECT_TRUE(record.empty());
}

TEST_F(UpdatePreparation, RunsOfOneSecondGetTheirOwnRoots)
{
    const ContentFolderList folders = select({{"A", SeriesContent()}});
    Datacourt::SeriesUpdate record;
    std::set<QString> roots;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(prepareSeriesUpdate(record, folders, &m_setup), PrepareOk);
        EXPECT_EQ(record.series.size(), 1u);
        roots.insert(m_setup.strRoot);
    }
    EXPECT_EQ(roots.size(), 3u);
    for (const QString& strRoot : roots)
        EXPECT_TRUE(QFileInfo::exists(strRoot + "/A.zip"));
}

TEST_F(UpdatePreparation, FailuresDeleteTheStagingRoot)
{
    const ContentFolderList folders = select({{"A", SeriesContent()}, {"B", SeriesContent()}});
    // An earlier run's zips stay whatever this run does.
    Datacourt::SeriesUpdate earlier;
    ASSERT_EQ(prepareSeriesUpdate(earlier, folders, &m_setup), PrepareOk);
    const QString strEarlierRoot = m_setup.strRoot;
    m_uploads.clear();

    m_nFailingUpload = 2;
    Datacourt::SeriesUpdate record;
    EXPECT_EQ(prepareSeriesUpdate(record, folders, &m_setup), PrepareUploadFailed);
    EXPECT_FALSE(QFileInfo::exists(m_setup.strRoot));
    ASSERT_EQ(record.series.size(), 1u);
    EXPECT_EQ(record.series[0].name, "A");
    Datacourt::ProductUpdate productRecord;
    m_uploads.clear();
    EXPECT_EQ(prepareProductUpdate(productRecord, folders, &m_setup), PrepareUploadFailed);
    EXPECT_FALSE(QFileInfo::exists(m_setup.strRoot));
    m_nFailingUpload = 0;

    int nCopies = 0;
    m_setup.copy = [&nCopies](const std::string&, const std::string&) { return ++nCopies < 2; };
    EXPECT_EQ(prepareSeriesUpdate(record, folders, &m_setup), PrepareZipFailed);
    EXPECT_FALSE(QFileInfo::exists(m_setup.strRoot));
    m_setup.copy = nullptr;

    // A staging base that is a file: the root cannot be made.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    m_setup.strStagingBase = blocker.fileName();
    m_uploads.clear();
    EXPECT_EQ(prepareSeriesUpdate(record, folders, &m_setup), PrepareZipFailed);
    EXPECT_TRUE(m_uploads.empty());

    EXPECT_EQ(listTree(strEarlierRoot), (std::set<std::string>{"A.zip", "B.zip"}));
}

} // namespace

namespace {

TEST(UpdateRequest, BodyCarriesFullAddressesAndRemovals)
{
    Datacourt::SeriesUpdate series;
    series.series.push_back({0, "A & B", "/kms/x?id=1&y=2"});
    Datacourt::HologramRemovals removals{{5, {7, 9}}, {6, {}}};
    const std::string strBody =
        Datacourt::contentUpdateXml(series, Datacourt::ProductUpdate(), removals, {5}, "http://10.1.2.3:7661");
    EXPECT_EQ(strBody,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ContentUpdate>\n"
              "    <SeriesUpdate>\n"
              "        <ProductSeries flag=\"0\" name=\"A &amp; B\" url=\"http://10.1.2.3:7661/kms/x?id=1&amp;y=2\"/>\n"
              "    </SeriesUpdate>\n"
              "    <Remove>\n"
              "        <ProductSeries flag=\"5\" whole=\"1\">\n"
              "            <Product flag=\"7\"/>\n"
              "            <Product flag=\"9\"/>\n"
              "        </ProductSeries>\n"
              "        <ProductSeries flag=\"6\"/>\n"
              "    </Remove>\n"
              "</ContentUpdate>\n");

    Datacourt::ProductUpdate products;
    products.series.push_back({3, "S", {{0, "new", "/n"}, {4, "old", "/o"}}});
    const std::string strProducts =
        Datacourt::contentUpdateXml(Datacourt::SeriesUpdate(), products, {}, {}, "http://h:1");
    EXPECT_NE(strProducts.find("<ProductUpdate>\n        <ProductSeries flag=\"3\" name=\"S\">\n"
                               "            <Product flag=\"0\" name=\"new\" url=\"http://h:1/n\"/>\n"
                               "            <Product flag=\"4\" name=\"old\" url=\"http://h:1/o\"/>\n"),
              std::string::npos)
        << strProducts;
    EXPECT_EQ(strProducts.find("SeriesUpdate"), std::string::npos);
    EXPECT_EQ(strProducts.find("Remove"), std::string::npos);
}

} // namespace

// A content folder is not this program's: links (to a private file, to the
// host-name file, to a folder outside) and a pipe stay out of the scan, the
// staging copy and the zips, and each is named.
TEST_F(UpdatePreparation, LinksAndSpecialFilesAreLeftOutAndNamed)
{
    const QString strIn = m_dir.filePath(QStringLiteral("in"));
    const QString strPrivate = m_dir.filePath(QStringLiteral("private.png"));
    {
        QFile file(strPrivate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("outside/o1"))));
    const QStringList entries = {strIn + "/A/a1/secret.png", strIn + "/A/a1/host.jpg", strIn + "/A/a1/pipe.png",
                                 strIn + "/A/away", strIn + "/A/a2/gone.png"};
    // Picked as plain pictures, then each file turned into a link or a pipe.
    for (const QString& strEntry : entries)
        ASSERT_TRUE(strEntry.endsWith(QLatin1String("away")) || writeContentFile(strEntry));
    pickFolder(strIn);
    for (const QString& strEntry : entries)
        ASSERT_TRUE(!QFileInfo::exists(strEntry) || QFile::remove(strEntry));
    ASSERT_TRUE(QFile::link(strPrivate, entries[0]));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), entries[1]));
    ASSERT_EQ(::mkfifo(QFile::encodeName(entries[2]).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside")), entries[3]));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nothing")), entries[4]));

    // The pick was before the links: the staging copy meets them itself.
    SeriesContentList selection;
    selection["A"];
    Datacourt::SeriesUpdate record;
    ASSERT_EQ(prepareSeriesUpdate(record, select(selection), &m_setup), PrepareOk);
    EXPECT_EQ(zipEntries(m_setup.strRoot + "/A.zip"),
              (std::set<std::string>{"a1/", "a1/title.png", "a1/x.mp4", "a2/", "a2/y.jpg"}));
    QStringList copySkipped = m_setup.skipped;
    copySkipped.sort();
    QStringList fileEntries = {entries[0], entries[1], entries[2], entries[4]};
    fileEntries.sort();
    EXPECT_EQ(copySkipped, fileEntries);

    // Staging is the owner's alone.
    const auto mode = [](const QString& strPath) { return QFileInfo(strPath).permissions() & 0x7077; };
    const QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    EXPECT_EQ(mode(m_setup.strStagingBase), ownerFolder);
    EXPECT_EQ(mode(m_setup.strRoot), ownerFolder);
    EXPECT_EQ(mode(m_setup.strRoot + "/A.zip"), QFile::ReadOwner | QFile::WriteOwner);

    // A new scan names every entry left out, the folder link with them, and offers none of them.
    ContentFolderList scanned;
    QStringList skipped;
    scanContentFolders(scanned, strIn, &skipped);
    SeriesContentList content;
    buildFolderContent(content, scanned, &skipped);
    skipped.sort();
    QStringList all = entries;
    all.sort();
    EXPECT_EQ(skipped, all);
    ASSERT_EQ(content.count("A"), 1u);
    std::set<std::string> products;
    for (const auto& product : content.at("A").products)
        products.insert(product.first);
    EXPECT_EQ(products, (std::set<std::string>{"a1", "a2"}));
    EXPECT_EQ(content.at("A").products.at("a1").files, (std::set<ContentFile>{{0, "title.png"}, {2, "x.mp4"}}));
    EXPECT_TRUE(isContentFolderLayout(strIn));
}
