// The content update's rules tried as an operator reading them would try
// them, on the single device's page and on the multi-device page: what an
// Update sends is what the pick showed; names up to 244 bytes go, longer
// ones are left out at the pick; nothing reaches a device through a folder
// turned into a link since the pick; the staging folder is bound by the
// upload's path; a second press during an update sends nothing; a product
// listed more often than the page shows is named in the device's line.
// Each device is judged by its own answer (its content as it holds it, the
// files it unpacked).
#include "ui/ContentUpdate/tests/ContentUpdateFixture.h"

#include <WaitUntil.h>

#include <QBuffer>
#include <QImage>
#include <QTimer>

using namespace TapsuiteTests;

namespace {

class HologramRuleAttack : public ContentUpdate
{
protected:
    void SetUp() override
    {
        ContentUpdate::SetUp();
        // Every replacement is confirmed, and Back drops what was not updated.
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(1);
    }

    // The devices of one run: one on its own page, or two on the
    // multi-device page, the first holding szFirst.
    std::vector<std::string> addDevices(bool bSeveral, const char* szFirst, const char* szOthers = "series 1 Winter\n")
    {
        const std::string strSuffix = std::to_string(++m_nRun);
        std::vector<std::string> names{"Hall" + strSuffix};
        addDevice(names.front(), szFirst);
        if (bSeveral) {
            names.push_back("Lobby" + strSuffix);
            addDevice(names.back(), szOthers);
        }
        return names;
    }
    QString runFolder(const char* szWhat) const
    {
        return QString::fromLatin1(szWhat) + QLatin1Char('-') + QString::number(m_nRun);
    }

    // Opens the page for the devices, picks the folder and ticks the rows
    // ("Autumn" a series whole, "Autumn/Leaf" a product); on the single
    // device's page the ticked rows are added and saved. The pick's notice
    // lines.
    QStringList pickAndTick(const std::vector<std::string>& devices, const QString& strFolder, const QStringList& rows)
    {
        openForAdding(devices);
        QStringList notices = pickNotices(strFolder);
        notices.removeAll(QString());
        for (const QString& strRow : rows) {
            const QStringList parts = strRow.split(QLatin1Char('/'));
            const QModelIndex index = row(folderTree(), parts.front(), parts.value(1));
            EXPECT_TRUE(index.isValid()) << strRow.toStdString() << " in " << rowsOf(folderTree());
            if (index.isValid())
                tick(folderTree(), index);
        }
        if (devices.size() == 1) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
        }
        return notices;
    }

    // Presses Update; the lines of every notice it gave.
    QStringList update()
    {
        const int nToasts = toasts().size();
        click("m_updatePBtn");
        QStringList lines = toasts().mid(nToasts).join('\n').split('\n');
        lines.removeAll(QString());
        return lines;
    }
    static QStringList deviceLines(const QStringList& lines, const std::string& strDevice)
    {
        return lines.filter(QRegularExpression(QStringLiteral("^") +
                                               QRegularExpression::escape(QString::fromStdString(strDevice)) +
                                               QStringLiteral(": ")));
    }

    // The device's content as it holds it (no read over the link), a
    // series's products sorted by name: "Leaf[l.png|m.png],Pine[p.png]";
    // "" for a series it does not hold.
    std::string held(const std::string& strDevice, const std::string& strSeries)
    {
        termsim::HologramContent content;
        m_behind.at(strDevice)([&content](termsim::HologramContent& now) { content = now; });
        std::vector<std::string> products;
        for (const termsim::SHologramSeries& series : content) {
            if (series.strName != strSeries)
                continue;
            for (const termsim::SHologramProduct& product : series.vecProducts) {
                std::string strFiles;
                for (const std::string& strFile : product.vecPictures)
                    strFiles += (strFiles.empty() ? "" : "|") + strFile;
                products.push_back(product.strName + "[" + strFiles + "]");
            }
        }
        std::sort(products.begin(), products.end());
        std::string strText;
        for (const std::string& strProduct : products)
            strText += (strText.empty() ? "" : ",") + strProduct;
        return strText;
    }
    // A file the device unpacked for a product.
    QByteArray unpacked(const std::string& strDevice, const QString& strPath) const
    {
        QFile file(folder() + "/device-" + QString::fromStdString(strDevice) + "/" + strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A whole picture other than the ones writeContentFile writes.
    static QByteArray otherPicture()
    {
        QImage picture(24, 20, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 90));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }
    static bool writeBytes(const QString& strPath, const QByteArray& bytes)
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    int m_nRun = 0;
};

// A change made on disk after the pick to the picked folder (its path is
// given, with a folder outside it for the change's own files).
using FolderChange = std::function<bool(const QString& strRoot, const QString& strOutside)>;

struct SPictureChange
{
    const char* szCase;
    FolderChange change;
    const char* szAutumn; // Autumn's products on every device afterwards
    bool bNamed;          // m.png named with the update's result
};

// The folder holds Autumn/Leaf (l.png, m.png) and Autumn/Pine (p.png);
// Autumn is ticked whole on both pages and the change comes before Update.
// Every device holds szAutumn, gets one line "content updated.", and m.png
// is named in the update's notice exactly when bNamed; the renamed
// picture's new name z.png reaches no device and no notice. A picture left
// as m.png reaches the device with the bytes it has at Update.
class HologramPictureChange : public HologramRuleAttack
{
protected:
    void run(const std::vector<SPictureChange>& cases)
    {
        for (const bool bSeveral : {false, true}) {
            SCOPED_TRACE(bSeveral ? "several devices" : "one device");
            for (const SPictureChange& c : cases) {
                SCOPED_TRACE(c.szCase);
                const std::vector<std::string> devices = addDevices(bSeveral, "series 1 Winter\n");
                const QString strContent =
                    makeContent({"Autumn/Leaf/l.png", "Autumn/Leaf/m.png", "Autumn/Pine/p.png"}, runFolder("pictures"));
                const QString strOutside = folder() + "/" + runFolder("outside");
                ASSERT_TRUE(QDir().mkpath(strOutside));
                EXPECT_TRUE(pickAndTick(devices, strContent, {"Autumn"}).isEmpty());
                ASSERT_TRUE(c.change(strContent, strOutside));
                const QStringList lines = update();
                const std::string strTold = lines.join('|').toStdString();
                for (const std::string& strDevice : devices) {
                    EXPECT_EQ(held(strDevice, "Autumn"), c.szAutumn) << strDevice << "; told: " << strTold;
                    EXPECT_EQ(deviceLines(lines, strDevice),
                              QStringList(QString::fromStdString(strDevice) + ": content updated."))
                        << strTold;
                    if (std::string(c.szAutumn).find("m.png") != std::string::npos) {
                        EXPECT_EQ(unpacked(strDevice, "Autumn/Leaf/m.png"), otherPicture()) << strDevice;
                    }
                }
                EXPECT_EQ(lines.filter(QStringLiteral("m.png")).isEmpty(), !c.bNamed) << strTold;
                EXPECT_TRUE(lines.filter(QStringLiteral("z.png")).isEmpty()) << strTold;
                click("m_backPBtn");
            }
        }
    }
};

// Another whole picture saved over m.png after the pick (as an editor
// saves: written beside, renamed over): the tree showed "m.png" and an
// operator who fixed the picture expects the fixed one to go, so the
// devices get m.png with its new bytes and nothing is named. Cut short or
// turned into a link to a whole picture: m.png is left out and named.
TEST_F(HologramPictureChange, APictureSavedOverGoesATornOrLinkedOneIsNamed)
{
    run({
        {"saved over by another whole picture",
         [](const QString& strRoot, const QString& strOutside) {
             return writeBytes(strOutside + "/m.png", otherPicture()) &&
                 QFile::rename(strOutside + "/m.png", strRoot + "/Autumn/Leaf/m.png.new") &&
                 QFile::remove(strRoot + "/Autumn/Leaf/m.png") &&
                 QFile::rename(strRoot + "/Autumn/Leaf/m.png.new", strRoot + "/Autumn/Leaf/m.png");
         },
         "Leaf[l.png|m.png],Pine[p.png]", false},
        {"cut short",
         [](const QString& strRoot, const QString&) { return writeContentFile(strRoot + "/Autumn/Leaf/m.png", true); },
         "Leaf[l.png],Pine[p.png]", true},
        {"replaced by a link to a whole picture",
         [](const QString& strRoot, const QString& strOutside) {
             return writeBytes(strOutside + "/m.png", otherPicture()) &&
                 QFile::remove(strRoot + "/Autumn/Leaf/m.png") &&
                 QFile::link(strOutside + "/m.png", strRoot + "/Autumn/Leaf/m.png");
         },
         "Leaf[l.png],Pine[p.png]", true},
    });
}

// A picture removed or renamed after the pick: the tree showed m.png and
// no device gets it, so the update's notice names it ("Left out,
// <path>/m.png: it is gone since the pick."), as it names a torn one; the
// new name z.png goes nowhere.
TEST_F(HologramPictureChange, APictureRemovedOrRenamedAfterThePickIsNamed)
{
    run({
        {"removed",
         [](const QString& strRoot, const QString&) { return QFile::remove(strRoot + "/Autumn/Leaf/m.png"); },
         "Leaf[l.png],Pine[p.png]", true},
        {"renamed",
         [](const QString& strRoot, const QString&) {
             return QFile::rename(strRoot + "/Autumn/Leaf/m.png", strRoot + "/Autumn/Leaf/z.png");
         },
         "Leaf[l.png],Pine[p.png]", true},
    });
}

// The same folder, with Leaf or the picked folder itself replaced after
// the pick: the product whose pictures are no longer where the pick saw
// them is named "left out" and reaches no device, what appears in its
// place brings nothing, and Pine, still as the pick showed it, goes.
class HologramFolderReplaced : public HologramRuleAttack
{
protected:
    // szSkipped: the entry below the picked folder that the notice names
    // as a link or not a plain folder.
    void run(const char* szCase, const FolderChange& change, const char* szSkipped = nullptr)
    {
        SCOPED_TRACE(szCase);
        const QString strLeftOut =
            QStringLiteral("Product Leaf of series Autumn is left out: none of its pictures can be used.");
        for (const bool bSeveral : {false, true}) {
            SCOPED_TRACE(bSeveral ? "several devices" : "one device");
            const std::vector<std::string> devices = addDevices(bSeveral, "series 1 Winter\n");
            const QString strContent =
                makeContent({"Autumn/Leaf/l.png", "Autumn/Leaf/m.png", "Autumn/Pine/p.png"}, runFolder("folders"));
            const QString strOutside = folder() + "/" + runFolder("outside");
            ASSERT_TRUE(QDir().mkpath(strOutside));
            pickAndTick(devices, strContent, {"Autumn"});
            ASSERT_TRUE(change(strContent, strOutside));
            const QStringList lines = update();
            const std::string strTold = lines.join('|').toStdString();
            for (const std::string& strDevice : devices) {
                EXPECT_EQ(held(strDevice, "Autumn"), "Pine[p.png]") << strDevice << "; told: " << strTold;
                EXPECT_EQ(deviceLines(lines, strDevice).size(), 1) << strTold;
            }
            EXPECT_TRUE(lines.contains(strLeftOut)) << strTold;
            if (szSkipped) {
                EXPECT_TRUE(
                    lines.contains("Left out, a link or not a plain file or folder: " + strContent + "/" + szSkipped))
                    << strTold;
            }
            click("m_backPBtn");
        }
    }
};

TEST_F(HologramFolderReplaced, AProductFolderRenamedBringsNeitherName)
{
    run("Leaf renamed Leaf2",
        [](const QString& strRoot, const QString&) { return QDir(strRoot + "/Autumn").rename("Leaf", "Leaf2"); });
}

TEST_F(HologramFolderReplaced, APickedFolderReplacedBringsNothingItsNewLeafHolds)
{
    run("the picked folder replaced by one whose Leaf holds x.png", [](const QString& strRoot, const QString&) {
        return QDir().rename(strRoot, strRoot + ".old") && writeContentFile(strRoot + "/Autumn/Pine/p.png") &&
            writeContentFile(strRoot + "/Autumn/Leaf/x.png");
    });
}

// Leaf's folder replaced after the pick by a link to a folder elsewhere
// holding other pictures of its names, or by a plain file: no picture from
// outside the picked folder reaches a device. The update's notice names
// Leaf as the pick would have ("Left out, a link or not a plain file or
// folder: .../Autumn/Leaf") and Leaf as left out.
TEST_F(HologramFolderReplaced, AProductFolderTurnedIntoALinkBringsNothing)
{
    run(
        "Leaf replaced by a link to a folder of other pictures of its names",
        [](const QString& strRoot, const QString& strOutside) {
            return writeBytes(strOutside + "/l.png", otherPicture()) &&
                writeBytes(strOutside + "/m.png", otherPicture()) &&
                QDir(strRoot + "/Autumn/Leaf").removeRecursively() && QFile::link(strOutside, strRoot + "/Autumn/Leaf");
        },
        "Autumn/Leaf");
    run(
        "Leaf replaced by a plain file",
        [](const QString& strRoot, const QString&) {
            return QDir(strRoot + "/Autumn/Leaf").removeRecursively() &&
                writeBytes(strRoot + "/Autumn/Leaf", otherPicture());
        },
        "Autumn/Leaf");
}

// Names swept across the 244-byte bound in characters of two, three and
// four bytes, also with the last character split across the bound and
// with a decomposed accent (two characters, three bytes): a series folder
// "<name>/Vase" and a product folder "Spring/<name>" beside Spring/Bowl. Up
// to 244 bytes both reach every device on both pages; longer ones are left
// out at the pick, each named with its length, and the rest goes.
TEST_F(HologramRuleAttack, NamesSweptAcrossTheBoundInCharactersOfEveryLength)
{
    const QString strE(QChar(0xE9));                             // é, two bytes
    const QString strHan(QChar(0x6C49));                         // three bytes
    const QString strFace = QString::fromUcs4(U"\U0001F600", 1); // four bytes, two UTF-16 units
    const QString strDecomposed = QStringLiteral("e\u0301");     // three bytes, two characters
    const QString strNames[] = {
        strE.repeated(121) + "v",                 // 243
        strE.repeated(122),                       // 244
        strE.repeated(122) + "v",                 // 245
        QString(243, QLatin1Char('v')) + strE,    // 245, é across the bound
        strHan.repeated(81),                      // 243
        strHan.repeated(81) + "v",                // 244
        QString(242, QLatin1Char('v')) + strHan,  // 245, split across the bound
        strFace.repeated(60) + "vvv",             // 243
        strFace.repeated(61),                     // 244
        strFace.repeated(61) + "v",               // 245
        QString(241, QLatin1Char('v')) + strFace, // 245, split across the bound
        strDecomposed.repeated(81),               // 243
        strDecomposed.repeated(81) + "v",         // 244
        strDecomposed.repeated(81) + "vv",        // 245
        "v" + strDecomposed.repeated(81) + "v",   // 245, the accent across the bound
    };
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        for (const QString& strName : strNames) {
            const int nBytes = strName.toUtf8().size();
            SCOPED_TRACE(nBytes);
            SCOPED_TRACE(strName.toStdString());
            const std::string strN = strName.toStdString();
            const std::vector<std::string> devices = addDevices(bSeveral, "series 1 Winter\n");
            const QString strContent = makeContent(
                {strName + "/Vase/v.png", "Spring/" + strName + "/l.png", "Spring/Bowl/b.png"}, runFolder("names"));
            const bool bFits = nBytes <= kMaxContentNameBytes;
            QStringList notices =
                pickAndTick(devices, strContent, bFits ? QStringList{strName, "Spring"} : QStringList{"Spring"});
            const QString strReason =
                QStringLiteral(
                    ": the name is %1 bytes long, longer than the 244 bytes a series or product name may have.")
                    .arg(nBytes);
            QStringList expected;
            if (!bFits)
                expected = QStringList{"Left out, " + strContent + "/" + strName + strReason,
                                       "Left out, " + strContent + "/Spring/" + strName + strReason};
            notices.sort();
            expected.sort();
            EXPECT_EQ(notices, expected);
            for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
                pToast->close();
            const QStringList lines = update();
            for (const std::string& strDevice : devices) {
                EXPECT_EQ(deviceLines(lines, strDevice),
                          QStringList(QString::fromStdString(strDevice) + ": content updated."))
                    << lines.join('|').toStdString();
                EXPECT_EQ(held(strDevice, "Spring"), bFits ? "Bowl[b.png]," + strN + "[l.png]" : "Bowl[b.png]")
                    << strDevice;
                EXPECT_EQ(held(strDevice, strN), bFits ? "Vase[v.png]" : "") << strDevice;
            }
            click("m_backPBtn");
        }
    }
}

// A series and its product both 244 bytes long, new to the device (series
// form) and into a series of that name the device holds beside Other
// (product form), on both pages, staged in a folder whose path is
// nStaging bytes long (0: the test's short one). Every device gets one line,
// and it says "content updated." exactly when the device then holds the
// product; the device keeps Other where the page showed it. Up to
// kMaxStagingFolderBytes every device gets the product; over it none does,
// and each line says the staging folder is too long.
class HologramLongestNames : public HologramRuleAttack
{
protected:
    void run(int nStaging)
    {
        const bool bMustReach = nStaging <= kMaxStagingFolderBytes;
        SCOPED_TRACE("staging folder of " + std::to_string(nStaging) + " bytes");
        const QString strSeries = QString(kMaxContentNameBytes, QLatin1Char('s'));
        const QString strProduct = QString(kMaxContentNameBytes - 2, QLatin1Char('p')) + QChar(0xE9);
        ASSERT_EQ(strProduct.toUtf8().size(), kMaxContentNameBytes);
        const std::string strS = strSeries.toStdString();
        const std::string strP = strProduct.toStdString() + "[v.png]";
        for (const bool bSeveral : {false, true}) {
            SCOPED_TRACE(bSeveral ? "several devices" : "one device");
            for (const bool bHeld : {false, true}) {
                SCOPED_TRACE(bHeld ? "into a series the device holds" : "a new series");
                QString strStaging = stagingFolder();
                if (nStaging > 0) {
                    // Folders of 64 bytes at most: the length is the path's, not a name's.
                    strStaging = folder() + "/stage" + QString::number(m_nRun);
                    while (strStaging.size() < nStaging)
                        strStaging +=
                            QLatin1Char(strStaging.size() % 64 == 0 && strStaging.size() + 1 < nStaging ? '/' : 'g');
                }
                m_frame.setStagingFolder(strStaging);
                const std::string strFirst = bHeld ? "series 3 " + strS + "\nproduct 1 Other\npicture o.png\n"
                                                   : std::string("series 1 Winter\n");
                const std::vector<std::string> devices = addDevices(bSeveral, strFirst.c_str());
                const QString strContent = makeContent({strSeries + "/" + strProduct + "/v.png"}, runFolder("longest"));
                EXPECT_TRUE(pickAndTick(devices, strContent, {strSeries + "/" + strProduct}).isEmpty());
                // The single device's page shows what its Add left of the series.
                const bool bOtherShown = bHeld && (bSeveral || rowsOf(deviceTree()).find("Other") != std::string::npos);
                const QStringList lines = update();
                const std::string strTold = lines.join('|').toStdString();
                for (const std::string& strDevice : devices) {
                    const QStringList own = deviceLines(lines, strDevice);
                    ASSERT_EQ(own.size(), 1) << strTold;
                    const std::string strHeld = held(strDevice, strS);
                    const bool bReached = strHeld.find(strP) != std::string::npos;
                    EXPECT_EQ(bReached, own.front() == QString::fromStdString(strDevice) + ": content updated.")
                        << strDevice << " holds " << strHeld << "; told: " << strTold;
                    EXPECT_EQ(bReached, bMustReach) << strTold;
                    if (!bMustReach) {
                        EXPECT_EQ(own.front(),
                                  QString::fromStdString(strDevice) + ": update failed. The staging folder " +
                                      strStaging +
                                      " is too long: the upload's path in it would be longer than the 255 bytes the "
                                      "storage server's library takes (a staging folder of up to 228 bytes fits).");
                    }
                    // Taken, what the page showed; failed, what the device held.
                    const bool bOther = strDevice == devices.front() && (bReached ? bOtherShown : bHeld);
                    const std::string strOther = bOther ? "Other[o.png]" : "";
                    EXPECT_EQ(strHeld, bReached ? strOther + (bOther ? "," : "") + strP : strOther) << strDevice;
                }
                click("m_backPBtn");
            }
        }
        m_frame.setStagingFolder(stagingFolder());
    }
};

// Staged in the test's folder and in one of up to 228 bytes, the longest
// names reach every device.
TEST_F(HologramLongestNames, ReachTheDevicesBesideAStagingFolderOfUpTo228Bytes)
{
    run(0);
    run(227);
    run(228);
}

// The upload's path is "<staging folder>/<run's time, 14 digits>/.upload.zip"
// and the storage library takes 255 bytes: beside a longer staging folder
// every device is told the update failed because of it, and keeps what it held.
TEST_F(HologramLongestNames, BesideALongerStagingFolderTheLineNamesTheCause)
{
    run(229);
    run(243);
    run(300);
}

// A device lists Vase twice in Spring, and a copy of Vase comes behind the
// page: before the Update's read (the single device's tree still shows two)
// or after it (the request cannot name it). Whether the update adds Leaf
// beside Vase or replaces Vase, the device's line says that Vase is listed
// more often than the page shows it, and what the device holds says the same.
TEST_F(HologramRuleAttack, AProductListedTwiceWithACopyAddedBehindThePageIsNamedInTheLine)
{
    const char* const szHeld = "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n";
    const termsim::SHologramProduct late{9, "Vase", {"late.png"}, {}};
    const struct
    {
        const char* szCase;
        bool bSeveral;
        bool bAfterRead; // the copy comes after the Update's read, else before it
        const char* szTicked;
        const char* szVase; // Spring's products on the device afterwards
    } cases[] = {
        {"one device, Leaf added, a copy after the read", false, true, "Spring/Leaf",
         "Leaf[l.png],Vase[a.png],Vase[c.png],Vase[late.png]"},
        {"one device, Leaf added, a copy before the read", false, false, "Spring/Leaf",
         "Leaf[l.png],Vase[a.png],Vase[c.png],Vase[late.png]"},
        {"several devices, Leaf added, a copy after the read", true, true, "Spring/Leaf",
         "Leaf[l.png],Vase[a.png],Vase[c.png],Vase[late.png]"},
        {"one device, Vase replaced, a copy after the read", false, true, "Spring/Vase",
         "Vase[late.png],Vase[new.png]"},
        {"several devices, Vase replaced, a copy after the read", true, true, "Spring/Vase",
         "Vase[late.png],Vase[new.png]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const std::vector<std::string> devices = addDevices(c.bSeveral, szHeld);
        const std::string strHall = devices.front();
        termsim::CTerminal& hall = *m_terminals[m_terminals.size() - devices.size()];
        const QString strContent = makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"}, runFolder("copies"));
        if (c.bAfterRead) {
            addCopyAfterRead(hall, strHall, c.bSeveral ? 1 : 2, late);
        }
        pickAndTick(devices, strContent, {c.szTicked});
        if (!c.bAfterRead)
            m_behind.at(strHall)(
                [&late](termsim::HologramContent& content) { content[0].vecProducts.push_back(late); });
        const QStringList lines = update();
        EXPECT_EQ(held(strHall, "Spring"), c.szVase) << lines.join('|').toStdString();
        EXPECT_EQ(deviceLines(lines, strHall).join('|').toStdString(),
                  strHall +
                      ": content updated, but product Vase of series Spring is listed more often than the page "
                      "shows it: a copy added on the device behind this page stays listed beside it.");
        click("m_backPBtn");
    }
}

// The read after a device took the update fails: the device drops the
// link (an answer larger than the link takes) or answers busy. Its line
// stays "content updated." (the update was taken, nothing more is known)
// and claims nothing about copies; the log names the failed read; the
// device holds what the page showed.
TEST_F(HologramRuleAttack, AFailedReadAfterTheUpdateClaimsNothingFalse)
{
    const std::string strHuge = oversizedSeriesReply();
    const struct
    {
        const char* szCase;
        std::string strAnswer;
    } answers[] = {
        {"the link dropped", strHuge},
        {"busy", termsim::hologramStatusReply(4)},
    };
    const QString strContent = makeContent({"Spring/Vase/new.png"}, QStringLiteral("after-read"));
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        for (const auto& a : answers) {
            SCOPED_TRACE(a.szCase);
            const std::vector<std::string> devices =
                addDevices(bSeveral, "series 4 Spring\nproduct 7 Vase\npicture a.png\n");
            termsim::CTerminal& hall = *m_terminals[m_terminals.size() - devices.size()];
            const int nAfter = bSeveral ? 2 : 3; // the read after the update
            watchReads(hall, devices.front(), [&a, nAfter](int nRead) {
                return nRead == nAfter ? std::optional<std::string>(a.strAnswer) : std::nullopt;
            });
            pickAndTick(devices, strContent, {"Spring/Vase"});
            KeelTest::CLogCapture log;
            const QStringList lines = update();
            EXPECT_EQ(deviceLines(lines, devices.front()),
                      QStringList(QString::fromStdString(devices.front()) + ": content updated."))
                << lines.join('|').toStdString();
            EXPECT_EQ(held(devices.front(), "Spring"), "Vase[new.png]");
            const QStringList logged = log.text().split('\n').filter(QString::fromStdString(devices.front()));
            EXPECT_FALSE(
                logged.filter(QRegularExpression(QStringLiteral("not read"), QRegularExpression::CaseInsensitiveOption))
                    .isEmpty())
                << log.text().toStdString();
            click("m_backPBtn");
        }
    }
}

// Update pressed twice in quick succession: the second press waits in the
// event queue while the first runs (Ticked Spring/Vase in place of the
// device's Vase). The notices of both presses, and the update requests the
// first device got.
class HologramUpdateTwice : public HologramRuleAttack
{
protected:
    struct SPresses
    {
        std::vector<std::string> devices;
        QStringList notices;
        size_t nRequests = 0;
    };
    SPresses pressTwice(bool bSeveral)
    {
        SPresses presses;
        presses.devices = addDevices(bSeveral, "series 4 Spring\nproduct 7 Vase\npicture a.png\n");
        termsim::CTerminal& hall = *m_terminals[m_terminals.size() - presses.devices.size()];
        pickAndTick(presses.devices, makeContent({"Spring/Vase/new.png"}, runFolder("twice")), {"Spring/Vase"});
        const int nToasts = toasts().size();
        bool bSecondDone = false;
        QTimer::singleShot(0, &m_frame, [this, &bSecondDone] {
            click("m_updatePBtn");
            bSecondDone = true;
        });
        click("m_updatePBtn");
        EXPECT_TRUE(vlmtest::waitUntil([&bSecondDone] { return bSecondDone; }));
        presses.notices = toasts().mid(nToasts);
        for (const auto& received : hall.received())
            presses.nRequests += received.strKind == "xml" && received.strText.rfind("PUT ", 0) == 0 ? 1 : 0;
        return presses;
    }
};

// Every device holds the ticked product once, and no line says the update
// failed.
TEST_F(HologramUpdateTwice, LeavesTheProductOnce)
{
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        const SPresses presses = pressTwice(bSeveral);
        const QString strTold = presses.notices.join('|');
        for (const std::string& strDevice : presses.devices) {
            EXPECT_EQ(held(strDevice, "Spring"), "Vase[new.png]") << strTold.toStdString();
        }
        EXPECT_TRUE(strTold.indexOf(QStringLiteral("failed")) < 0) << strTold.toStdString();
        click("m_backPBtn");
    }
}

// The second press comes while the first runs (its busy overlay's event
// loop) and is ignored: one notice names each device once, and the device
// gets one update request.
TEST_F(HologramUpdateTwice, GivesEachDeviceOneLineAPressAndSendsOnce)
{
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        const SPresses presses = pressTwice(bSeveral);
        int nNoticesNaming = 0;
        for (const QString& strNotice : presses.notices) {
            const QStringList lines = strNotice.split('\n');
            nNoticesNaming += deviceLines(lines, presses.devices.front()).isEmpty() ? 0 : 1;
            for (const std::string& strDevice : presses.devices) {
                EXPECT_LE(deviceLines(lines, strDevice).size(), 1) << strNotice.toStdString();
            }
        }
        EXPECT_EQ(nNoticesNaming, 1) << presses.notices.join('|').toStdString();
        EXPECT_EQ(presses.nRequests, 1u);
        click("m_backPBtn");
    }
}

} // namespace
