// Attacks on the content update of the hologram pages, as an operator and
// as a hostile device would make them. The judge is the device's own answer
// after the update: every product the page showed for it listed exactly
// once, nothing it did not show; a name touched by an update listed once; a
// product without a usable picture never added; a failed read sends nothing.
#include "ui/ContentUpdate/tests/ContentUpdateFixture.h"

#include <optional>

using namespace TapsuiteTests;

namespace {

class HologramReviewAttack : public ContentUpdate
{
protected:
    void SetUp() override
    {
        ContentUpdate::SetUp();
        // Every replacement is confirmed, and Back drops what was not updated.
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(1);
    }

    // The device's tree on its own page, entered afresh.
    std::string treeOnEntry(const std::string& strDevice)
    {
        click("m_backPBtn");
        enter({strDevice});
        return rowsOf(deviceTree());
    }

    // The last update's log line, its level first ("INFO Hologram update to ...").
    static QString updateLogged(const KeelTest::CLogCapture& log)
    {
        const QStringList lines = log.text().split('\n').filter(QStringLiteral("Hologram update to "));
        return lines.isEmpty() ? QString() : lines.last();
    }
    // The zips the last update's log line names: "Lamps.zip" (series form)
    // or "Lamps/Desk.zip" (product form).
    static QString zipsLogged(const KeelTest::CLogCapture& log)
    {
        const QString strLine = updateLogged(log);
        const int nStart = strLine.indexOf(QStringLiteral("; zips: ")) + 8;
        return strLine.mid(nStart, strLine.indexOf(QStringLiteral("; outcome: ")) - nStart);
    }
    // The lines of a notice that begin with the device's name.
    static QStringList deviceLines(const QStringList& lines, const std::string& strDevice)
    {
        return lines.filter(QRegularExpression(QStringLiteral("^") +
                                               QRegularExpression::escape(QString::fromStdString(strDevice)) +
                                               QStringLiteral(": ")));
    }

    // A series's products on the device by name, each with its files and,
    // when listed more than once, how often: "Leaf[l.png],Pine[p.png]".
    std::string productsOf(const std::string& strDevice, const std::string& strSeries)
    {
        const SeriesContentList content = deviceContent(strDevice);
        if (!content.count(strSeries))
            return "(no series)";
        std::string strText;
        for (const auto& product : content.at(strSeries).products) {
            strText += (strText.empty() ? "" : ",") + product.first + "[";
            std::string strFiles;
            for (const ContentFile& file : product.second.files)
                strFiles += (strFiles.empty() ? "" : "|") + file.name;
            strText += strFiles + "]";
            if (product.second.listings.size() > 1)
                strText += "x" + std::to_string(product.second.listings.size());
        }
        return strText;
    }

    // From now on the device writes a tab, line feed or carriage return in
    // an attribute value as a character reference, as XML needs to keep it.
    void answerWithCharacterReferences(termsim::CTerminal& terminal, const std::string& strDevice)
    {
        const auto behind = m_behind.at(strDevice);
        terminal.setXmlHandler(uplinqwire::EXmlMethod::Get, termsim::kHologramSeriesUrl, [behind](const std::string&) {
            termsim::HologramContent content;
            behind([&content](termsim::HologramContent& held) { content = held; });
            std::string strReply;
            bool bInTag = false;
            bool bInValue = false;
            for (const char ch : termsim::hologramSeriesReply(content)) {
                bInTag = ch == '<' ? true : (ch == '>' && !bInValue ? false : bInTag);
                bInValue = bInTag && ch == '"' ? !bInValue : bInValue;
                if (bInValue && (ch == '\t' || ch == '\n' || ch == '\r'))
                    strReply += "&#" + std::to_string(static_cast<int>(ch)) + ";";
                else
                    strReply += ch;
            }
            return strReply;
        });
    }

    void putNamedProduct(const QString& strName, const std::string& strSuffix);
    void refuseLongName(const QString& strName, const std::string& strSuffix);
    void changeFolderAfterPick(const std::function<bool(const QString&)>& change, const char* szAfter);
    int m_nRun = 0; // numbers the devices and folders of a test's runs

    size_t updatesReceived(termsim::CTerminal& terminal)
    {
        size_t nUpdates = 0;
        for (const auto& received : terminal.received())
            nUpdates += received.strKind == "xml" && received.strText.rfind("PUT ", 0) == 0 ? 1 : 0;
        return nUpdates;
    }
};

// A device that lists one product name twice under the same numbers (a
// duplicate entry): the tree shows two copies. Keeping one and saving shows
// the product once. No request can bring the device there: a removal names
// both copies by their one pair of numbers, and the kept copy's files are
// on the device alone, so nothing could send it again. Update must then say
// so, naming the copies, and never "No Content to Update" (the device does
// not hold what the tree shows) nor "content updated"; the device keeps
// what it held.
TEST_F(HologramReviewAttack, ACopyDroppedFromTwinsOfOneNumberLeavesTheProductOnce)
{
    addDevice("Hall",
              "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 7 Vase\npicture c.png\n"
              "product 9 Bowl\npicture b.png\n");
    enter({"Hall"});
    ASSERT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{Copy 1 of 2{a.png} Copy 2 of 2{c.png}}}");
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(),
              deviceTree()->treeView()->model()->index(1, 0, row(deviceTree(), "Spring", "Vase")));
    click("m_finishPBtn");
    ASSERT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{a.png}}");
    const std::string strBefore = listing("Hall");
    click("m_updatePBtn");
    EXPECT_EQ(lastToast(),
              QStringLiteral("Hall: not updated: a copy of product Vase of series Spring could not be "
                             "removed without removing another copy of product Vase of series "
                             "Spring, which shares its number."));
    EXPECT_EQ(listing("Hall"), strBefore);
}

// The device changes behind the page between its read and Update: the
// copy the operator kept goes; a product the page never saw comes under the
// number of the product the operator removed. The device must then hold
// what the tree showed, with what nobody on the page saw beside it, or the
// page must say it did not take the update (the device holding what it
// held). Before, both updates were reported "content updated"; in the
// first the device was left with no Vase at all, in the second the unseen
// Bowl went with the removed Vase.
TEST_F(HologramReviewAttack, ChangesBehindThePageNeverCostWhatTheTreeShowsOrNobodySaw)
{
    const struct
    {
        const char* szCase;
        const char* szContent;
        int nMarkedCopy; // the copy row of Spring/Vase whose mark is clicked; -1 the product row
        termsim::HologramContentChange change;
        const char* szIfTaken;
    } cases[] = {
        {"the kept copy goes", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n", 0,
         [](termsim::HologramContent& content) { content[0].vecProducts.pop_back(); }, "Spring{Vase[c.png]} "},
        {"an unseen product comes under the removed one's number",
         "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 9 Jug\npicture j.png\n", -1,
         [](termsim::HologramContent& content) {
             content[0].vecProducts.push_back({7, "Bowl", {"b.png"}, {}});
         },
         "Spring{Jug[j.png],Bowl[b.png]} "},
    };
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const std::string strHall = "Hall" + std::to_string(++nDevice);
        addDevice(strHall, c.szContent);
        enter({strHall});
        click("m_editPBtn");
        const QModelIndex vase = row(deviceTree(), "Spring", "Vase");
        clickMark(deviceTree()->treeView(),
                  c.nMarkedCopy < 0 ? vase : deviceTree()->treeView()->model()->index(c.nMarkedCopy, 0, vase));
        click("m_finishPBtn");
        m_behind.at(strHall)(c.change);
        const std::string strBefore = listing(strHall);
        click("m_updatePBtn");
        const bool bTaken = lastToast() == QString::fromStdString(strHall + ": content updated.");
        EXPECT_EQ(listing(strHall), bTaken ? std::string(c.szIfTaken) : strBefore)
            << "told: " << lastToast().toStdString();
        click("m_backPBtn");
    }
}

// The pictures of an added product are torn while the page reads the
// device at Update (after the pick, before the copy): the product, left
// without a picture, must not reach the device on either page and in
// either form of the update, and the page names it; the device keeps what
// it held, and gets what else was added. Every chosen device gets one line:
// one left with nothing to change is sent nothing and told so, also beside
// a device that cannot take the update; such an update is no error in the
// log. (The copy used to leave the torn picture out but still send the
// product: the device held "Autumn{Oak[o.png],Leaf[spin.mp4]}" and the page
// said "content updated". Later, with nothing left the page said "No
// Content to Update" for all and logged an error, and beside a device that
// could not take the update the others got no line at all.)
TEST_F(HologramReviewAttack, APictureTornDuringTheUpdatesReadNeverLeavesAPicturelessProduct)
{
    const struct
    {
        const char* szRoad;
        const char* szHeld;
        bool bWholeSeries; // Autumn ticked whole (Leaf and Pine), else Autumn/Leaf alone
        const char* szAfter;
        const char* szZips;
    } roads[] = {
        {"a product into a series the device holds: product form", "series 1 Autumn\nproduct 1 Oak\npicture o.png\n",
         false, "Autumn{Oak[o.png]} ", ""},
        {"a new series: series form", "series 1 Winter\nproduct 1 Snow\npicture s.png\n", true,
         "Winter{Snow[s.png]} Autumn{Pine[p.png]} ", "Autumn.zip"},
    };
    const struct
    {
        const char* szCase;
        bool bLobby; // a device beside Hall: the multi-device page
        bool bTwins; // and one listing Leaf twice under one number, which cannot take the update
    } choices[] = {
        {"one device", false, false},
        {"several devices", true, false},
        {"several devices, one of them unable to take it", true, true},
    };
    int nRun = 0;
    for (const auto& road : roads) {
        for (const auto& choice : choices) {
            SCOPED_TRACE(road.szRoad);
            SCOPED_TRACE(choice.szCase);
            const std::string strSuffix = std::to_string(++nRun);
            const std::string strHall = "Hall" + strSuffix;
            const std::string strLobby = "Lobby" + strSuffix;
            const std::string strTwins = "Twins" + strSuffix;
            const QString strContent =
                makeContent({"Autumn/Leaf/title.png", "Autumn/Leaf/spin.mp4", "Autumn/Pine/p.png"},
                            QString::fromStdString("torn-" + strHall));
            termsim::CTerminal& hall = addDevice(strHall, road.szHeld);
            std::vector<std::string> chosen{strHall};
            if (choice.bLobby) {
                addDevice(strLobby, "series 1 Winter\n");
                chosen.push_back(strLobby);
            }
            if (choice.bTwins) {
                addDevice(strTwins, "series 1 Autumn\nproduct 1 Leaf\npicture a.png\nproduct 1 Leaf\npicture b.png\n");
                chosen.push_back(strTwins);
            }
            // The page reads the device once on entry (one device) and once at Update.
            const int nUpdateRead = choice.bLobby ? 1 : 2;
            watchReads(hall, strHall, [strContent, nUpdateRead](int nRead) {
                if (nRead == nUpdateRead)
                    writeContentFile(strContent + "/Autumn/Leaf/title.png", true);
                return std::optional<std::string>();
            });
            enter(chosen);
            if (!choice.bLobby)
                click("m_addPBtn");
            pick(strContent);
            tick(folderTree(), road.bWholeSeries ? row(folderTree(), "Autumn") : row(folderTree(), "Autumn", "Leaf"));
            if (!choice.bLobby) {
                click("m_addToDevicePBtn");
                click("m_finishPBtn");
            }
            KeelTest::CLogCapture log;
            click("m_updatePBtn");
            EXPECT_EQ(zipsLogged(log), QLatin1String(road.szZips));
            const QStringList lines = lastToast().split('\n');
            const auto held = heldProducts(strHall);
            EXPECT_EQ(held.count({"Autumn", "Leaf"}), 0u)
                << "the device holds " << listing(strHall) << "; told: " << lines.join('|').toStdString();
            EXPECT_TRUE(lines.contains(
                QStringLiteral("Product Leaf of series Autumn is left out: none of its pictures can be used.")))
                << lines.join('|').toStdString();
            EXPECT_EQ(listing(strHall), road.szAfter) << lines.join('|').toStdString();
            // Each device that could take it: updated, or sent nothing and told so.
            for (const std::string& strDevice : chosen) {
                if (strDevice == strTwins)
                    continue;
                const std::string strLine =
                    strDevice + (road.bWholeSeries ? ": content updated." : ": no content to update.");
                EXPECT_EQ(deviceLines(lines, strDevice).join('|').toStdString(), strLine)
                    << lines.join('|').toStdString();
            }
            EXPECT_EQ(updatesReceived(hall), road.bWholeSeries ? 1u : 0u);
            if (choice.bTwins) {
                EXPECT_EQ(deviceLines(lines, strTwins).join('|').toStdString(),
                          strTwins +
                              ": not updated: a copy of product Leaf of series Autumn could not be removed "
                              "without removing another copy of product Leaf of series Autumn, which shares "
                              "its number.");
            }
            EXPECT_TRUE(updateLogged(log).startsWith(choice.bTwins ? "ERROR " : "INFO "))
                << updateLogged(log).toStdString();
            click("m_backPBtn");
        }
    }
}

// A name that starts with a byte order mark (U+FEFF), listed by the device:
// the tree shows it, and its delete marks must act on it. (The tree used to
// show the names without the mark ("Vase", "Winter") and found no content
// under the names it showed, so the delete mark of a copy did nothing and
// that of the series took the row away until Save showed it again; Update
// sent nothing and the device kept both copies and the series.)
TEST_F(HologramReviewAttack, ANameStartingWithAByteOrderMarkCanBeKeptOnceOrRemoved)
{
    addDevice("Hall",
              "series 4 Spring\nproduct 7 \xEF\xBB\xBFVase\npicture a.png\nproduct 8 \xEF\xBB\xBFVase\n"
              "picture c.png\nseries 5 \xEF\xBB\xBFWinter\nproduct 1 Snow\npicture s.png\n");
    enter({"Hall"});
    click("m_editPBtn");
    const QModelIndex vase = deviceTree()->treeView()->model()->index(0, 0, row(deviceTree(), "Spring"));
    clickMark(deviceTree()->treeView(), deviceTree()->treeView()->model()->index(1, 0, vase));
    const int nSpring = row(deviceTree(), "Spring").row();
    clickMark(deviceTree()->treeView(), deviceTree()->treeView()->model()->index(nSpring == 0 ? 1 : 0, 0));
    click("m_finishPBtn");
    // However the tree writes the name, it shows the product once and no Winter.
    EXPECT_EQ(QString::fromStdString(rowsOf(deviceTree())).remove(QChar(0xFEFF)).toStdString(), "Spring{Vase{a.png}}");
    click("m_updatePBtn");
    EXPECT_EQ(listing("Hall"), "Spring{\xEF\xBB\xBFVase[a.png]} ");
}

// Names a device lists with an invisible character at their start or end
// (a byte order mark, a zero-width space, a non-breaking space), beside a
// series and a product whose names lack it: each is a name of its own. The
// tree shows it as the device wrote it, its copy's delete mark acts on it,
// a product added from a folder of that name lands in that series and not
// in the look-alike's, and after Update the device lists what the tree
// showed. (A series name that began with a byte order mark was sent
// without it, so the device put the product into the look-alike series.)
TEST_F(HologramReviewAttack, InvisibleCharactersAtTheEndsOfANameKeepItTheDevicesOwn)
{
    const QChar bom(0xFEFF);
    const QChar zeroWidth(0x200B);
    const QChar noBreak(0x00A0);
    const struct
    {
        const char* szCase;
        QString strName;
    } cases[] = {
        {"a byte order mark first", bom + QStringLiteral("Vase")},
        {"a byte order mark last", QStringLiteral("Vase") + bom},
        {"two byte order marks first", QString(2, bom) + QStringLiteral("Vase")},
        {"a byte order mark alone", QString(bom)},
        {"a zero-width space first", zeroWidth + QStringLiteral("Vase")},
        {"a zero-width space last", QStringLiteral("Vase") + zeroWidth},
        {"a non-breaking space first", noBreak + QStringLiteral("Vase")},
        {"a non-breaking space last", QStringLiteral("Vase") + noBreak},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const std::string strHall = "Hall" + std::to_string(++nCase);
        const std::string strName = c.strName.toUtf8().toStdString();
        addDevice(strHall,
                  ("series 4 Spring\nproduct 7 " + strName + "\npicture a.png\nproduct 8 " + strName +
                   "\npicture c.png\nproduct 9 Vase\npicture v.png\nseries 5 " + strName +
                   "\nproduct 1 Snow\npicture s.png\nseries 6 Vase\nproduct 1 Ice\npicture i.png\n")
                      .c_str());
        enter({strHall});
        ASSERT_EQ(rowsOf(deviceTree(), row(deviceTree(), QStringLiteral("Spring"), c.strName)),
                  "Copy 1 of 2{a.png} Copy 2 of 2{c.png}");
        ASSERT_EQ(rowsOf(deviceTree(), row(deviceTree(), c.strName)), "Snow{s.png}");
        click("m_editPBtn");
        clickMark(
            deviceTree()->treeView(),
            deviceTree()->treeView()->model()->index(1, 0, row(deviceTree(), QStringLiteral("Spring"), c.strName)));
        click("m_finishPBtn");
        click("m_addPBtn");
        // Jug stays unticked, so only Bowl goes in, beside the device's products.
        pick(makeContent({c.strName + QStringLiteral("/Bowl/b.png"), c.strName + QStringLiteral("/Jug/j.png")},
                         QString::fromStdString("invisible-" + strHall)));
        tick(folderTree(), row(folderTree(), c.strName, QStringLiteral("Bowl")));
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        EXPECT_EQ(rowsOf(deviceTree(), row(deviceTree(), QStringLiteral("Spring"), c.strName)), "a.png");
        EXPECT_EQ(rowsOf(deviceTree(), row(deviceTree(), c.strName)), "Bowl{b.png} Snow{s.png}");
        const std::string strShown = rowsOf(deviceTree());
        click("m_updatePBtn");
        ASSERT_EQ(lastToast(), QString::fromStdString(strHall + ": content updated."));
        EXPECT_EQ(listing(strHall),
                  "Spring{" + strName + "[a.png],Vase[v.png]} " + strName +
                      "{Snow[s.png],Bowl[b.png]} Vase{Ice[i.png]} ");
        EXPECT_EQ(treeOnEntry(strHall), strShown);
        click("m_backPBtn");
    }
}

// A series a device lists twice under two numbers, where the second number
// also numbers a series of another name: removing the product of the
// second series empties it, and the update removes that number whole. The
// other series, which the tree still shows, must stay. (Before, the update
// removed series number 5 whole and the device held only Spring's Bowl.)
// The emptied second Spring stays listed: only a whole removal of number 5
// could take it, and that would take Winter, whose files are on the device
// alone. It holds nothing, and the tree, which shows a name once, shows the
// device as it showed it before Update. The device's line says what stayed
// and why (it used to say "content updated." alone).
TEST_F(HologramReviewAttack, EmptyingASeriesListedTwiceKeepsAnotherSeriesOfItsNumber)
{
    addDevice("Hall",
              "series 4 Spring\nproduct 1 Bowl\npicture b.png\nseries 5 Spring\nproduct 2 Vase\n"
              "picture v.png\nseries 5 Winter\nproduct 3 Snow\npicture s.png\n");
    enter({"Hall"});
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Vase"));
    click("m_finishPBtn");
    const std::string strShown = rowsOf(deviceTree());
    ASSERT_EQ(strShown, "Spring{Bowl{b.png}} Winter{Snow{s.png}}");
    click("m_updatePBtn");
    ASSERT_EQ(lastToast(),
              QStringLiteral("Hall: content updated, but an emptied copy of series Spring stays "
                             "listed: it could not be removed without removing series Winter, which "
                             "shares its number."));
    EXPECT_EQ(listing("Hall"), "Spring{Bowl[b.png]} Spring{} Winter{Snow[s.png]} ");
    EXPECT_EQ(treeOnEntry("Hall"), strShown);
}

// Several devices chosen together, each listing the ticked product's name
// in a hostile way: Twins lists it twice under one number; Shared lists it
// twice, its second copy under the number of another product; Crossed
// lists it in the second of two series of its name, whose number also
// numbers a series of another name. Each must then hold what it held with
// the ticked product put in once, nothing lost beside it, or be told it
// cannot and keep what it held; each gets one line. (Before, every line
// said "content updated", yet Twins listed "Vase" twice, Shared had lost
// Bowl and Crossed its series Winter.) Crossed keeps its second Spring,
// emptied: only a whole removal of number 5 could take it, and that would
// take Winter; its line says so (it used to say "content updated." alone).
TEST_F(HologramReviewAttack, SeveralDevicesWithHostileNumbersEachKeepTheirOwnBesideTheTickedProduct)
{
    const struct
    {
        const char* szDevice;
        const char* szContent;
        const char* szAfter; // what it held, Vase once with the folder's picture
    } devices[] = {
        {"Twins", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 7 Vase\npicture c.png\n",
         "Spring{Vase[new.png]} "},
        {"Shared",
         "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\nproduct 8 Bowl\n"
         "picture b.png\n",
         "Spring{Vase[new.png],Bowl[b.png]} "},
        {"Crossed",
         "series 4 Spring\nproduct 1 Bowl\npicture b.png\nseries 5 Spring\nproduct 2 Vase\npicture v.png\n"
         "series 5 Winter\nproduct 3 Snow\npicture s.png\n",
         "Spring{Bowl[b.png],Vase[new.png]} Spring{} Winter{Snow[s.png]} "},
        {"Plain", "series 2 Spring\nproduct 3 Vase\npicture a.png\n", "Spring{Vase[new.png]} "},
    };
    std::vector<std::string> names;
    for (const auto& d : devices) {
        addDevice(d.szDevice, d.szContent);
        names.push_back(d.szDevice);
    }
    enter(names);
    pick(makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"}));
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    std::map<std::string, std::string> before;
    for (const auto& d : devices)
        before[d.szDevice] = listing(d.szDevice);
    click("m_updatePBtn");
    const QStringList lines = lastToast().split('\n');
    for (const auto& d : devices) {
        SCOPED_TRACE(d.szDevice);
        const QStringList own = deviceLines(lines, d.szDevice);
        ASSERT_EQ(own.size(), 1) << lines.join('|').toStdString();
        // A device the update cannot bring there may be told so, holding what it held.
        const bool bTook = own.front().startsWith(QString::fromLatin1(d.szDevice) + ": content updated");
        EXPECT_EQ(listing(d.szDevice), bTook ? std::string(d.szAfter) : before.at(d.szDevice))
            << lines.join('|').toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Plain: content updated."))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Crossed: content updated, but an emptied copy of series Spring stays "
                                              "listed: it could not be removed without removing series Winter, "
                                              "which shares its number.")))
        << lines.join('|').toStdString();
}

// A JPEG whose coded data is spoiled while its markers stay whole: the
// middle of the coded data overwritten, or the coded data cut at its middle
// with the end-of-image marker put back after it.
bool spoilJpeg(const QString& strPath, bool bCut)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const int nScan = bytes.indexOf("\xFF\xDA");
    if (nScan < 0 || nScan + 4 > bytes.size())
        return false;
    const int nStart = nScan + 2 + ((static_cast<uchar>(bytes[nScan + 2]) << 8) | static_cast<uchar>(bytes[nScan + 3]));
    const int nEnd = bytes.size() - 2; // the end-of-image marker
    const int nMiddle = (nStart + nEnd) / 2;
    if (nStart >= nMiddle)
        return false;
    if (bCut)
        bytes = bytes.left(nMiddle) + QByteArray("\xFF\xD9", 2);
    else
        for (int i = nStart + (nEnd - nStart) / 4; i < nMiddle + (nEnd - nStart) / 4; ++i)
            bytes[i] = static_cast<char>(0x55 ^ i);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A product whose one picture is a garbled JPEG (its markers whole, its
// coded data spoiled) has no usable picture: the pick names it and leaves
// it out, and the update never adds it.
TEST_F(HologramReviewAttack, AProductWhosePictureIsGarbledIsNeverAdded)
{
    for (const bool bCut : {false, true}) {
        SCOPED_TRACE(bCut ? "coded data cut, end marker put back" : "coded data overwritten");
        const std::string strHall = bCut ? "HallCut" : "HallOver";
        addDevice(strHall, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
        const QString strContent =
            makeContent({"Autumn/Leaf/title.jpg", "Autumn/Oak/o.png"}, QString::fromStdString("garbled-" + strHall));
        ASSERT_TRUE(spoilJpeg(strContent + "/Autumn/Leaf/title.jpg", bCut));
        openForAdding({strHall});
        const QStringList told = pickNotices(strContent);
        EXPECT_TRUE(told.contains(
            QStringLiteral("Product Leaf of series Autumn is left out: none of its pictures can be used.")))
            << told.join('|').toStdString();
        EXPECT_EQ(rowsOf(folderTree()), "Autumn{Oak}");
        tick(folderTree(), row(folderTree(), "Autumn"));
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        click("m_updatePBtn");
        EXPECT_EQ(listing(strHall), "Winter{Snow[s.png]} Autumn{Oak[o.png]} ");
        click("m_backPBtn");
    }
}

// Answers a device may give its series query that are no listing the page
// can use: the read fails, the device gets nothing, its line says why, and
// a device beside it still gets its content. Both pages; on the single
// device page the answer at entry was good.
TEST_F(HologramReviewAttack, AFailedReadAtUpdateSendsThatDeviceNothing)
{
    const std::string strHuge = oversizedSeriesReply();
    const struct
    {
        const char* szCase;
        std::string strAnswer;
        bool bLinkStays = true; // an answer too large for the link closes it
    } answers[] = {
        {"busy", termsim::hologramStatusReply(4)},
        {"a control character in a name",
         "<ProductSeriesList><ProductSeries flag=\"1\" name=\"Spr\x01ng\"/></ProductSeriesList>"},
        {"nested five deep",
         "<ProductSeriesList><ProductSeries flag=\"1\" name=\"S\"><Product flag=\"1\" name=\"P\"><Picture "
         "name=\"a.png\"><X/></Picture></Product></ProductSeries></ProductSeriesList>"},
        {"an entity",
         "<!DOCTYPE x [<!ENTITY e \"Vase\">]><ProductSeriesList><ProductSeries flag=\"1\" "
         "name=\"&e;\"/></ProductSeriesList>"},
        {"an unknown element", "<ProductSeriesList><Shelf name=\"S\"/></ProductSeriesList>"},
        {"a number too large",
         "<ProductSeriesList><ProductSeries flag=\"99999999999\" name=\"S\"/></ProductSeriesList>"},
        {"a product without a series", "<ProductSeriesList><Product flag=\"1\" name=\"P\"/></ProductSeriesList>"},
        {"not UTF-8", "<ProductSeriesList><ProductSeries flag=\"1\" name=\"\xC3\x28\"/></ProductSeriesList>"},
        {"cut short", "<ProductSeriesList><ProductSeries flag=\"1\" name=\"S\">"},
        {"empty", ""},
        {"larger than 1 MiB", strHuge, false},
    };
    const char* const szHeld = "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n";
    const QString strContent = makeContent({"Spring/Vase/new.png", "Autumn/Leaf/l.png"});
    const QString strFailed = QStringLiteral(": update failed. Get Contents of Device failed. ");
    for (const bool bSeveral : {true, false}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        int nCase = 0;
        for (const auto& a : answers) {
            SCOPED_TRACE(a.szCase);
            const std::string strSuffix = (bSeveral ? "M" : "S") + std::to_string(++nCase);
            const std::string strOdd = "Odd" + strSuffix;
            termsim::CTerminal& odd = addDevice(strOdd, szHeld);
            const std::string strBefore = listing(strOdd);
            const int nFailingRead = bSeveral ? 1 : 2;
            watchReads(odd, strOdd, [&a, nFailingRead](int nRead) {
                return nRead == nFailingRead ? std::optional<std::string>(a.strAnswer) : std::nullopt;
            });
            if (bSeveral) {
                addDevice("Good" + strSuffix, "series 1 Winter\n");
                enter({strOdd, "Good" + strSuffix});
                pick(strContent);
                tick(folderTree(), row(folderTree(), "Spring", "Vase"));
                tick(folderTree(), row(folderTree(), "Autumn"));
            } else {
                enter({strOdd});
                click("m_addPBtn");
                pick(strContent);
                tick(folderTree(), row(folderTree(), "Spring", "Vase"));
                click("m_addToDevicePBtn");
                click("m_finishPBtn");
                click("m_editPBtn");
                clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Vase"));
                click("m_finishPBtn");
            }
            click("m_updatePBtn");
            const QStringList lines = lastToast().split('\n');
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.front().startsWith(QString::fromStdString(strOdd) + strFailed))
                << lines.join('|').toStdString();
            EXPECT_EQ(updatesReceived(odd), 0u);
            if (a.bLinkStays) {
                EXPECT_EQ(listing(strOdd), strBefore);
            }
            if (bSeveral) {
                EXPECT_EQ(lines.value(1).toStdString(), "Good" + strSuffix + ": content updated.");
                EXPECT_EQ(listing("Good" + strSuffix), "Winter{} Autumn{Leaf[l.png]} Spring{Vase[new.png]} ");
            }
            click("m_backPBtn");
        }
    }
}

// Names that differ from the device's only by letter case, a trailing
// space or Unicode normalisation, names with path-like characters, a
// series named as a product and a product named as its series: each is a
// name of its own, put in beside the device's, and after Update the device
// lists what the tree showed, each once.
TEST_F(HologramReviewAttack, NamesThatOnlyLookAlikeAreEachListedOnceAsTheTreeShows)
{
    addDevice("Hall",
              "series 1 Spring\nproduct 1 Vase\npicture v.png\nproduct 2 Caf\xC3\xA9\npicture c.png\n"
              "series 2 Vase\nproduct 1 Spring\npicture s.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    const QString strCafeDecomposed = QString::fromUtf8("Cafe\xCC\x81");
    pick(makeContent({"spring/Vase/a.png", "Spring/vase/a.png", "Spring/Vase /a.png",
                      "Spring/" + strCafeDecomposed + "/a.png", "Spring/a\\b/a.png", "Spring/a..b/a.png",
                      "Spring/Other/o.png", "Vase/Spring/n.png", "Vase/Vase/n.png"}));
    tick(folderTree(), row(folderTree(), "spring"));
    for (const QString& strProduct : {QStringLiteral("vase"), QStringLiteral("Vase "), strCafeDecomposed,
                                      QStringLiteral("a\\b"), QStringLiteral("a..b")})
        tick(folderTree(), row(folderTree(), "Spring", strProduct));
    tick(folderTree(), row(folderTree(), "Vase", "Spring")); // replaces the device's
    tick(folderTree(), row(folderTree(), "Vase", "Vase"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    const std::string strShown = rowsOf(deviceTree());
    ASSERT_EQ(strShown,
              "Spring{Cafe\xCC\x81{a.png} Caf\xC3\xA9{c.png} Vase{v.png} Vase {a.png} a..b{a.png} a\\b{a.png} "
              "vase{a.png}} Vase{Spring{n.png} Vase{n.png}} spring{Vase{a.png}}");
    click("m_updatePBtn");
    ASSERT_EQ(lastToast(), QStringLiteral("Hall: content updated."));
    for (const auto& held : heldProducts("Hall"))
        EXPECT_EQ(held.second, 1) << held.first.first << "/" << held.first.second;
    EXPECT_EQ(treeOnEntry("Hall"), strShown);
}

// A product folder without content files has no usable picture: the pick
// names it and the folder's tree leaves it out, and no road adds it, also
// when the folder is emptied between the pick and Update: not the series
// zip of a new series, not the product form (a series the device holds),
// on either page. The device gets what else was added. (The tree used to
// show "Lamps{Bare Desk}" and say "content updated" on every road, and the
// device got Bare in the product form but not in the series form.)
TEST_F(HologramReviewAttack, AnEmptyProductFolderTheTreeShowsReachesTheDevice)
{
    const QString strUnusable =
        QStringLiteral("Product Bare of series Lamps is left out: none of its pictures can be used.");
    const struct
    {
        const char* szRoad;
        const char* szHeld;
        // Series and product names; on the single device's page the series ticked whole replaces the device's.
        const char* szAfterOne;
        const char* szAfterSeveral;
        const char* szZips;
    } roads[] = {
        {"a new series: series form", "series 1 Winter\nproduct 1 Snow\npicture s.png\n", "Lamps{Desk} Winter{Snow} ",
         "Lamps{Desk} Winter{Snow} ", "Lamps.zip"},
        {"a series the device holds: product form", "series 1 Lamps\nproduct 1 Old\npicture o.png\n", "Lamps{Desk} ",
         "Lamps{Desk,Old} ", "Lamps/Desk.zip"},
    };
    int nRun = 0;
    for (const auto& road : roads) {
        for (const bool bEmptiedLater : {false, true}) {
            for (const bool bSeveral : {false, true}) {
                SCOPED_TRACE(road.szRoad);
                SCOPED_TRACE(bEmptiedLater ? "emptied after the pick" : "empty when picked");
                SCOPED_TRACE(bSeveral ? "several devices" : "one device");
                const std::string strSuffix = std::to_string(++nRun);
                const std::string strHall = "Hall" + strSuffix;
                const QString strContent =
                    makeContent({"Lamps/Desk/d.png", "Lamps/Bare/b.png"}, QString::fromStdString("empty-" + strHall));
                if (!bEmptiedLater) {
                    ASSERT_TRUE(QFile::remove(strContent + "/Lamps/Bare/b.png"));
                }
                addDevice(strHall, road.szHeld);
                if (bSeveral)
                    addDevice("Lobby" + strSuffix, "series 2 Autumn\n");
                openForAdding(bSeveral ? std::vector<std::string>{strHall, "Lobby" + strSuffix}
                                       : std::vector<std::string>{strHall});
                const QStringList picked = pickNotices(strContent);
                EXPECT_EQ(picked.contains(strUnusable), !bEmptiedLater) << picked.join('|').toStdString();
                EXPECT_EQ(rowsOf(folderTree()), bEmptiedLater ? "Lamps{Bare Desk}" : "Lamps{Desk}");
                tick(folderTree(), row(folderTree(), "Lamps"));
                if (!bSeveral) {
                    click("m_addToDevicePBtn");
                    click("m_finishPBtn");
                }
                if (bEmptiedLater) {
                    ASSERT_TRUE(QFile::remove(strContent + "/Lamps/Bare/b.png"));
                }
                KeelTest::CLogCapture log;
                click("m_updatePBtn");
                EXPECT_EQ(zipsLogged(log), QLatin1String(road.szZips));
                const QStringList lines = lastToast().split('\n');
                EXPECT_TRUE(lines.contains(QString::fromStdString(strHall + ": content updated.")))
                    << lines.join('|').toStdString();
                EXPECT_EQ(lines.contains(strUnusable), bEmptiedLater) << lines.join('|').toStdString();
                EXPECT_EQ(text(namesOf(deviceContent(strHall))), bSeveral ? road.szAfterSeveral : road.szAfterOne)
                    << listing(strHall);
                click("m_backPBtn");
            }
        }
    }
}

// A picture spoiled in ways the pick or the staging copy must see: a JPEG
// whose coded data is garbled (overwritten, or cut with its end marker put
// back), a picture of no bytes, a torn picture whose suffix is in capitals,
// text under a picture's name.
// Spoiled before the pick, the pick names the product and leaves it out;
// spoiled after it, the update names it. Either way no device gets the
// product or the spoiled file, on the single device's page (series form) and
// on the multi-device page (product form, one device holding the series),
// and each chosen device gets one line.
TEST_F(HologramReviewAttack, APictureSpoiledBeforeOrAfterThePickNeverReachesAnyDevice)
{
    const auto zeroSize = [](const QString& strPath, bool) { return QFile::resize(strPath, 0); };
    const auto torn = [](const QString& strPath, bool) { return writeContentFile(strPath, true); };
    const struct
    {
        const char* szCase;
        const char* szPicture;
        std::function<bool(const QString&, bool)> spoil;
        bool bCut;
    } spoils[] = {
        {"garbled JPEG, coded data overwritten", "title.jpg", spoilJpeg, false},
        {"garbled JPEG, coded data cut, end marker put back", "title.jpeg", spoilJpeg, true},
        {"no bytes", "title.png", zeroSize, false},
        {"torn, suffix in capitals", "TITLE.JPG", torn, false},
        {"text under a picture's name", "title.png",
         [](const QString& strPath, bool) {
             QFile file(strPath);
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("not a picture\n") == 14;
         },
         false},
    };
    const QString strLeftOut =
        QStringLiteral("Product Leaf of series Autumn is left out: none of its pictures can be used.");
    int nRun = 0;
    for (const auto& s : spoils) {
        for (const bool bAfterPick : {false, true}) {
            for (const bool bSeveral : {false, true}) {
                SCOPED_TRACE(s.szCase);
                SCOPED_TRACE(bAfterPick ? "spoiled after the pick" : "spoiled before the pick");
                SCOPED_TRACE(bSeveral ? "several devices, product form" : "one device, series form");
                const std::string strSuffix = std::to_string(++nRun);
                const std::string strHall = "Hall" + strSuffix;
                const std::string strLobby = "Lobby" + strSuffix;
                const QString strPicture = QStringLiteral("Autumn/Leaf/") + QLatin1String(s.szPicture);
                const QString strContent =
                    makeContent({strPicture, "Autumn/Pine/p.png"}, QString::fromStdString("spoiled-" + strSuffix));
                if (!bAfterPick) {
                    ASSERT_TRUE(s.spoil(strContent + "/" + strPicture, s.bCut));
                }
                std::vector<std::string> chosen{strHall};
                addDevice(strHall,
                          bSeveral ? "series 1 Autumn\nproduct 1 Oak\npicture o.png\n"
                                   : "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
                if (bSeveral) {
                    addDevice(strLobby, "series 1 Winter\n");
                    chosen.push_back(strLobby);
                }
                openForAdding(chosen);
                const QStringList picked = pickNotices(strContent);
                EXPECT_EQ(picked.contains(strLeftOut), !bAfterPick) << picked.join('|').toStdString();
                EXPECT_EQ(rowsOf(folderTree()), bAfterPick ? "Autumn{Leaf Pine}" : "Autumn{Pine}");
                // Both products ticked one by one: the series chosen whole, nothing replaced on Hall.
                tick(folderTree(), row(folderTree(), "Autumn", "Pine"));
                if (bAfterPick)
                    tick(folderTree(), row(folderTree(), "Autumn", "Leaf"));
                if (!bSeveral) {
                    click("m_addToDevicePBtn");
                    click("m_finishPBtn");
                }
                if (bAfterPick) {
                    ASSERT_TRUE(s.spoil(strContent + "/" + strPicture, s.bCut));
                }
                click("m_updatePBtn");
                const QStringList lines = lastToast().split('\n');
                if (bAfterPick) {
                    EXPECT_TRUE(lines.contains(strLeftOut)) << lines.join('|').toStdString();
                }
                for (const std::string& strDevice : chosen) {
                    EXPECT_EQ(deviceLines(lines, strDevice).join('|').toStdString(), strDevice + ": content updated.")
                        << lines.join('|').toStdString();
                    EXPECT_EQ(heldProducts(strDevice).count({"Autumn", "Leaf"}), 0u) << listing(strDevice);
                    EXPECT_EQ(heldProducts(strDevice).count({"Autumn", "Pine"}), 1u) << listing(strDevice);
                    EXPECT_EQ(listing(strDevice).find(s.szPicture), std::string::npos) << listing(strDevice);
                }
                if (bSeveral) {
                    EXPECT_EQ(heldProducts(strHall).count({"Autumn", "Oak"}), 1u) << listing(strHall);
                }
                click("m_backPBtn");
            }
        }
    }
}

// Puts a product named strName into a series of that name on four
// devices: Held lists that series with a product of that name (written in
// its answer with character references where XML needs them), Other the
// series with another product, Fresh and Alone not the series. Held and
// Fresh get it on the multi-device page (series form), Alone and Other its
// series whole on their own pages (series form, and product form in place
// of Other's series). After Update each lists it once as the tree showed
// it, Held with its own product of that name replaced.
void HologramReviewAttack::putNamedProduct(const QString& strName, const std::string& strSuffix)
{
    const std::string strN = strName.toUtf8().toStdString();
    const std::string strHeld = "Held" + strSuffix;
    const std::string strFresh = "Fresh" + strSuffix;
    const std::string strAlone = "Alone" + strSuffix;
    const QString strContent =
        makeContent({strName + "/" + strName + "/v.png"}, QString::fromStdString("named-" + strSuffix));
    // A content file cannot write every name: the device renames its own series and product.
    termsim::CTerminal& held =
        addDevice(strHeld, "series 4 X\nproduct 1 Old\npicture o.png\nproduct 2 X\npicture n.png\n");
    m_behind.at(strHeld)([strN](termsim::HologramContent& content) {
        content[0].strName = strN;
        content[0].vecProducts[1].strName = strN;
    });
    answerWithCharacterReferences(held, strHeld);
    ASSERT_EQ(listing(strHeld), strN + "{Old[o.png]," + strN + "[n.png]} ") << "the device's own list";
    addDevice(strFresh, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
    addDevice(strAlone, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");

    enter({strHeld, strFresh});
    pick(strContent);
    tick(folderTree(), row(folderTree(), strName, strName));
    click("m_updatePBtn");
    EXPECT_EQ(lastToast().toStdString(), strHeld + ": content updated.\n" + strFresh + ": content updated.");
    EXPECT_EQ(listing(strHeld), strN + "{Old[o.png]," + strN + "[v.png]} ");
    const Names added{{strN, {strN}}, {"Winter", {"Snow"}}};
    EXPECT_EQ(text(namesOf(deviceContent(strFresh))), text(added)) << listing(strFresh);
    click("m_backPBtn");

    enter({strAlone});
    click("m_addPBtn");
    pick(strContent);
    tick(folderTree(), row(folderTree(), strName));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    const std::string strShown = rowsOf(deviceTree());
    click("m_updatePBtn");
    EXPECT_EQ(lastToast().toStdString(), strAlone + ": content updated.");
    EXPECT_EQ(text(namesOf(deviceContent(strAlone))), text(added)) << listing(strAlone);
    EXPECT_EQ(treeOnEntry(strAlone), strShown);
    click("m_backPBtn");

    // The series ticked whole (its one product) in place of one the device
    // holds: one zip per product, below the series' name.
    const std::string strOther = "Other" + strSuffix;
    termsim::CTerminal& other = addDevice(strOther, "series 4 X\nproduct 1 Old\npicture o.png\n");
    m_behind.at(strOther)([strN](termsim::HologramContent& content) { content[0].strName = strN; });
    answerWithCharacterReferences(other, strOther);
    openForAdding({strOther});
    pick(strContent);
    tick(folderTree(), row(folderTree(), strName, strName));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    KeelTest::CLogCapture log;
    click("m_updatePBtn");
    EXPECT_EQ(zipsLogged(log), strName + "/" + strName + ".zip");
    EXPECT_EQ(lastToast().toStdString(), strOther + ": content updated.");
    EXPECT_EQ(listing(strOther), strN + "{" + strN + "[v.png]} ");
    click("m_backPBtn");
}

// Names with characters that mean markup in XML (&, <, >, quotes, a literal
// "&amp;", "]]>"), a leading space, and names of 190 bytes (ASCII, and
// UTF-8 of three bytes a character): each a name of its own to the last
// character, as folder names and as names a device lists.
TEST_F(HologramReviewAttack, NamesWithMarkupOrLeadingSpacesAreKeptToTheLastCharacter)
{
    const QString strNames[] = {
        QStringLiteral("Tom & Jerry"),
        QStringLiteral("<Vase>"),
        QStringLiteral("\"Quoted\" 'single'"),
        QStringLiteral("&amp;"),
        QStringLiteral("]]>"),
        QStringLiteral(" Lead"),
        QString(190, QLatin1Char('v')),
        QString(63, QChar(0x6C49)) + QStringLiteral("v"),
    };
    int nRun = 0;
    for (const QString& strName : strNames) {
        SCOPED_TRACE(strName.toStdString());
        putNamedProduct(strName, std::to_string(++nRun));
        if (HasFatalFailure())
            return;
    }
}

// Series and product folder names from 1 byte to the 255 a file system
// holds, Latin and UTF-8 of three bytes a character, swept across the
// longest name an update carries (kMaxContentNameBytes). One up to it
// reaches every device on both pages, in the series and the product form.
// A longer one is left out at the pick with a notice naming the folder and
// the limit, the tree never shows it, and what the tree shows beside it
// updates as usual: no Update fails on a name.
TEST_F(HologramReviewAttack, NamesUpToTheLongestAnUpdateCarriesReachTheDeviceLongerOnesAreLeftOutAtThePick)
{
    const int nLimit = kMaxContentNameBytes;
    const QString strHan(1, QChar(0x6C49)); // three bytes in UTF-8
    const QString strNames[] = {
        QStringLiteral("v"),
        QString(nLimit - 1, QLatin1Char('v')),
        QString(nLimit, QLatin1Char('v')),
        QString(nLimit + 1, QLatin1Char('v')),
        QString(255, QLatin1Char('v')),
        strHan.repeated(nLimit / 3) + QString(nLimit % 3, QLatin1Char('v')),
        strHan.repeated(nLimit / 3) + QString(nLimit % 3 + 1, QLatin1Char('v')),
        strHan.repeated((nLimit + 2) / 3), // the last character crosses the limit
        strHan.repeated(85),
    };
    int nRun = 0;
    for (const QString& strName : strNames) {
        const int nBytes = strName.toUtf8().size();
        SCOPED_TRACE(nBytes);
        const std::string strSuffix = std::to_string(++nRun);
        if (nBytes <= nLimit)
            putNamedProduct(strName, strSuffix);
        else
            refuseLongName(strName, strSuffix);
        if (HasFatalFailure())
            return;
    }
}

// A series folder and a product folder of the too long name, beside a
// plain product: each is left out at the pick, named with the limit, in a
// notice that stays until closed; the rest is shown and reaches the device.
void HologramReviewAttack::refuseLongName(const QString& strName, const std::string& strSuffix)
{
    const QString strContent =
        makeContent({strName + "/Vase/v.png", "Spring/" + strName + "/l.png", "Spring/Vase/s.png"},
                    QString::fromStdString("long-" + strSuffix));
    const std::string strHall = "Long" + strSuffix;
    addDevice(strHall, "series 1 Winter\n");
    openForAdding({strHall});
    QStringList picked = pickNotices(strContent);
    picked.sort();
    const QString strReason =
        QStringLiteral(": the name is %1 bytes long, longer than the %2 bytes a series or product name may have.")
            .arg(strName.toUtf8().size())
            .arg(kMaxContentNameBytes);
    QStringList expected{"Left out, " + strContent + "/" + strName + strReason,
                         "Left out, " + strContent + "/Spring/" + strName + strReason};
    expected.sort();
    EXPECT_EQ(picked, expected);
    // Two long lines: the notice stays until the operator has read them.
    Loomkit::CInformationDlg* pNotice = shownNotice(lastToast());
    ASSERT_NE(pNotice, nullptr);
    EXPECT_EQ(pNotice->findChildren<QAbstractButton*>().size(), 1) << "its close button";
    pNotice->close();
    ASSERT_EQ(rowsOf(folderTree()), "Spring{Vase}");
    tick(folderTree(), row(folderTree(), "Spring"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");
    EXPECT_EQ(lastToast().toStdString(), strHall + ": content updated.");
    EXPECT_EQ(listing(strHall), "Winter{} Spring{Vase[s.png]} ");
    click("m_backPBtn");
}

// A device taken off the multi-device list by its mark before Update is
// sent nothing and gets no line; the others get the ticked product, each
// with one line. Chosen again, it gets the product too.
TEST_F(HologramReviewAttack, ADeviceTakenOffTheListIsSentNothing)
{
    for (const char* szName : {"A", "B", "C"})
        addDevice(szName, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
    const std::string strBefore = listing("B");
    enter({"A", "B", "C"});
    auto* pView = child<Loomkit::CTreeView>("m_treeViewForMultiDevice");
    const QString strContent = makeContent({"Autumn/Leaf/l.png"});
    pick(strContent);
    tick(folderTree(), row(folderTree(), "Autumn"));
    clickMark(pView, pView->model()->index(1, 0));
    ASSERT_EQ(topRows(pView->model()), (QStringList{"A", "C"}));
    click("m_updatePBtn");
    EXPECT_EQ(lastToast(), QStringLiteral("A: content updated.\nC: content updated."));
    EXPECT_EQ(updatesReceived(*m_terminals[1]), 0u);
    EXPECT_EQ(listing("B"), strBefore);
    for (const char* szName : {"A", "C"})
        EXPECT_EQ(text(namesOf(deviceContent(szName))), "Autumn{Leaf} Winter{Snow} ") << szName;
    click("m_backPBtn");
    enter({"A", "B", "C"});
    pick(strContent);
    tick(folderTree(), row(folderTree(), "Autumn"));
    clickMark(pView, pView->model()->index(0, 0));
    clickMark(pView, pView->model()->index(1, 0));
    ASSERT_EQ(topRows(pView->model()), (QStringList{"B"}));
    click("m_updatePBtn");
    EXPECT_EQ(lastToast(), QStringLiteral("B: content updated."));
    EXPECT_EQ(text(namesOf(deviceContent("B"))), "Autumn{Leaf} Winter{Snow} ");
    EXPECT_EQ(updatesReceived(*m_terminals[0]), 1u);
    EXPECT_EQ(updatesReceived(*m_terminals[2]), 1u);
}

// A device whose read at Update fails (busy) keeps what the page shows for
// it: Update again, once it answers, brings it there; a third Update finds
// nothing to change and sends nothing. Both pages; on the multi-device page
// the device beside it took the first update and is not given the product
// twice.
TEST_F(HologramReviewAttack, UpdateAgainAfterAFailedReadBringsTheDeviceThere)
{
    const char* const szHeld = "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n";
    const QString strContent = makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"});
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        const std::string strOdd = bSeveral ? "OddM" : "OddS";
        const std::string strGood = "GoodM";
        termsim::CTerminal& odd = addDevice(strOdd, szHeld);
        const int nFailingRead = bSeveral ? 1 : 2;
        watchReads(odd, strOdd, [nFailingRead](int nRead) {
            return nRead == nFailingRead ? std::optional<std::string>(termsim::hologramStatusReply(4)) : std::nullopt;
        });
        std::vector<std::string> chosen{strOdd};
        if (bSeveral) {
            addDevice(strGood, "series 1 Spring\nproduct 1 Vase\npicture v.png\n");
            chosen.push_back(strGood);
        }
        openForAdding(chosen);
        pick(strContent);
        tick(folderTree(), row(folderTree(), "Spring", "Vase"));
        std::string strShown;
        if (!bSeveral) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
            strShown = rowsOf(deviceTree());
            ASSERT_EQ(strShown, "Spring{Vase{new.png}}");
        }
        click("m_updatePBtn");
        QStringList lines = lastToast().split('\n');
        ASSERT_EQ(lines.size(), static_cast<int>(chosen.size())) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.front().startsWith(QString::fromStdString(strOdd) +
                                             ": update failed. Get Contents of Device failed. "))
            << lines.join('|').toStdString();
        EXPECT_EQ(updatesReceived(odd), 0u);
        if (!bSeveral) {
            EXPECT_EQ(rowsOf(deviceTree()), strShown) << "the page still shows what it is to send";
        }
        click("m_updatePBtn");
        lines = lastToast().split('\n');
        EXPECT_EQ(deviceLines(lines, strOdd).join('|').toStdString(), strOdd + ": content updated.")
            << lines.join('|').toStdString();
        EXPECT_EQ(listing(strOdd), "Spring{Vase[new.png]} ");
        if (bSeveral) {
            EXPECT_EQ(deviceLines(lines, strGood).size(), 1) << lines.join('|').toStdString();
            EXPECT_EQ(listing(strGood), "Spring{Vase[new.png]} ");
        } else {
            const size_t nUpdates = updatesReceived(odd);
            click("m_updatePBtn");
            EXPECT_EQ(lastToast(), QStringLiteral("No Content to Update"));
            EXPECT_EQ(updatesReceived(odd), nUpdates);
            EXPECT_EQ(treeOnEntry(strOdd), strShown);
        }
        click("m_backPBtn");
    }
}

// Odd folders in the picked folder, each beside a plain product: an empty
// series folder, dot-named series and product folders, a hidden picture
// beside a whole one, a product holding only a text file, a product whose
// picture lies one folder deeper (alone or beside one of its own), a video
// alone. A folder that breaks the layout (a series folder without a
// product folder, a product folder holding a folder) is refused whole and
// shows nothing; any other is taken, and whatever the folder's tree shows,
// ticked whole and updated, the device then lists exactly that beside what
// it held, each product once, on both pages; a product without a content
// file of its own is none.
TEST_F(HologramReviewAttack, OddFoldersReachTheDeviceExactlyAsTheTreeShowsThem)
{
    const struct
    {
        const char* szCase;
        QStringList files;
        const char* szEmptyFolder;
        bool bRefused; // the layout rule: a series folder holds product folders, a product folder none
    } layouts[] = {
        {"an empty series folder", {}, "Empty", true},
        {"a dot-named series", {".Hidden/Vase/h.png"}, nullptr, false},
        {"a dot-named product", {"Spring/.Dot/d.png"}, nullptr, false},
        {"a hidden picture beside a whole one", {"Spring/Vase/.v.png"}, nullptr, false},
        {"a product holding a text file only", {"Spring/Notes/readme.txt"}, nullptr, false},
        {"a picture one folder deeper only", {"Spring/Deep/sub/x.png"}, nullptr, true},
        {"a picture one folder deeper beside its own", {"Spring/Mixed/m.png", "Spring/Mixed/sub/y.png"}, nullptr, true},
        {"a video alone", {"Spring/Clip/c.mp4"}, nullptr, false},
    };
    int nRun = 0;
    for (const auto& layout : layouts) {
        for (const bool bSeveral : {false, true}) {
            SCOPED_TRACE(layout.szCase);
            SCOPED_TRACE(bSeveral ? "several devices" : "one device");
            const std::string strSuffix = std::to_string(++nRun);
            const std::string strHall = "Hall" + strSuffix;
            const QString strContent =
                makeContent(QStringList{"Spring/Vase/v.png"} + layout.files, "odd-folders-" + QString::number(nRun));
            if (layout.szEmptyFolder) {
                ASSERT_TRUE(QDir().mkpath(strContent + "/" + layout.szEmptyFolder));
            }
            addDevice(strHall, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
            std::vector<std::string> chosen{strHall};
            if (bSeveral) {
                addDevice("Lobby" + strSuffix, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
                chosen.push_back("Lobby" + strSuffix);
            }
            openForAdding(chosen);
            const std::string strBefore = rowsOf(folderTree());
            const QStringList picked = pickNotices(strContent);
            // An empty series folder or a picture one folder deeper refuses the whole folder: none of it is shown.
            const bool bRefused = picked.contains(QStringLiteral("The select path is not logical!"));
            EXPECT_EQ(bRefused, layout.bRefused) << picked.join('|').toStdString();
            if (bRefused) {
                EXPECT_EQ(rowsOf(folderTree()), strBefore);
                click("m_backPBtn");
                continue;
            }
            // What the folder's tree shows, by series and product names.
            Names shown{{"Winter", {"Snow"}}};
            QAbstractItemModel* pModel = folderTree()->treeView()->model();
            for (int nSeries = 0; nSeries < pModel->rowCount(); ++nSeries) {
                const QModelIndex series = pModel->index(nSeries, 0);
                for (int nProduct = 0; nProduct < pModel->rowCount(series); ++nProduct)
                    shown[series.data().toString().toStdString()].insert(
                        pModel->index(nProduct, 0, series).data().toString().toStdString());
            }
            EXPECT_EQ(shown.at("Spring").count("Notes"), 0u) << rowsOf(folderTree());
            for (const QString& strSeries : topRows(pModel))
                tick(folderTree(), row(folderTree(), strSeries));
            std::string strTree;
            if (!bSeveral) {
                click("m_addToDevicePBtn");
                click("m_finishPBtn");
                strTree = rowsOf(deviceTree());
            }
            click("m_updatePBtn");
            const QStringList lines = lastToast().split('\n');
            for (const std::string& strDevice : chosen) {
                EXPECT_EQ(deviceLines(lines, strDevice).join('|').toStdString(), strDevice + ": content updated.")
                    << lines.join('|').toStdString();
                EXPECT_EQ(text(namesOf(deviceContent(strDevice))), text(shown)) << listing(strDevice);
                for (const auto& held : heldProducts(strDevice))
                    EXPECT_EQ(held.second, 1) << held.first.first << "/" << held.first.second;
            }
            if (!bSeveral) {
                EXPECT_EQ(treeOnEntry(strHall), strTree) << listing(strHall);
            }
            click("m_backPBtn");
        }
    }
}

// The picked folder (Autumn: Leaf and Pine) changes between the pick and
// Update, by change. The device must get only what the tree showed (series
// form on the single device's page, product form on the multi-device page):
// afterwards it holds Autumn's products as szAfter says, and each chosen
// device gets one line; a ticked product whose folder went is named.
void HologramReviewAttack::changeFolderAfterPick(const std::function<bool(const QString&)>& change, const char* szAfter)
{
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices, product form" : "one device, series form");
        const std::string strSuffix = std::to_string(++m_nRun);
        const std::string strHall = "Hall" + strSuffix;
        const QString strContent =
            makeContent({"Autumn/Leaf/l.png", "Autumn/Pine/p.png"}, QString::fromStdString("changing-" + strSuffix));
        addDevice(strHall, bSeveral ? "series 1 Autumn\n" : "series 1 Winter\n");
        std::vector<std::string> chosen{strHall};
        if (bSeveral) {
            addDevice("Lobby" + strSuffix, "series 1 Winter\n");
            chosen.push_back("Lobby" + strSuffix);
        }
        openForAdding(chosen);
        pick(strContent);
        tick(folderTree(), row(folderTree(), "Autumn"));
        if (!bSeveral) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
            ASSERT_EQ(rowsOf(deviceTree(), row(deviceTree(), "Autumn")), "Leaf{l.png} Pine{p.png}");
        }
        ASSERT_TRUE(change(strContent));
        click("m_updatePBtn");
        const QStringList lines = lastToast().split('\n');
        for (const std::string& strDevice : chosen) {
            EXPECT_EQ(productsOf(strDevice, "Autumn"), szAfter)
                << listing(strDevice) << "; told: " << lines.join('|').toStdString();
            EXPECT_EQ(deviceLines(lines, strDevice).size(), 1) << lines.join('|').toStdString();
        }
        if (std::string(szAfter).find("Leaf") == std::string::npos) {
            EXPECT_TRUE(lines.contains(
                QStringLiteral("Product Leaf of series Autumn is left out: none of its pictures can be used.")))
                << lines.join('|').toStdString();
        }
        click("m_backPBtn");
    }
}

// A product folder appears in the ticked series after the pick, or a
// ticked product's folder goes: the device gets neither the unseen product
// nor the gone one, and the page names the gone one.
TEST_F(HologramReviewAttack, FolderChangesAfterThePickNeverBringAProductTheTreeDidNotShow)
{
    {
        SCOPED_TRACE("a product folder appears");
        changeFolderAfterPick([](const QString& strRoot) { return writeContentFile(strRoot + "/Autumn/New/n.png"); },
                              "Leaf[l.png],Pine[p.png]");
    }
    {
        SCOPED_TRACE("a ticked product's folder goes");
        changeFolderAfterPick([](const QString& strRoot) { return QDir(strRoot + "/Autumn/Leaf").removeRecursively(); },
                              "Pine[p.png]");
    }
}

// A picture that appears in a ticked product's folder after the pick
// reaches no device: what is staged of a product is what its tree showed
// (recorded at the pick), on both pages.
TEST_F(HologramReviewAttack, APictureAddedAfterThePickNeverReachesTheDevice)
{
    changeFolderAfterPick([](const QString& strRoot) { return writeContentFile(strRoot + "/Autumn/Leaf/late.png"); },
                          "Leaf[l.png],Pine[p.png]");
}

// The device changes after it answered the Update's read and before the
// update reaches it: another copy of the product being replaced comes. The
// update cannot name a copy it never saw: the device then holds the new
// Vase beside that copy, and the read after the update makes the device's
// line say so instead of plain "content updated.". Both pages; the single
// device's tree, read again after the update, shows both copies.
TEST_F(HologramReviewAttack, ACopyAddedBetweenTheReadAndTheSendIsNamedInTheDevicesLine)
{
    const QString strContent = makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"});
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        const std::string strHall = bSeveral ? "HallM" : "HallS";
        termsim::CTerminal& hall = addDevice(strHall, "series 4 Spring\nproduct 7 Vase\npicture a.png\n");
        addCopyAfterRead(hall, strHall, bSeveral ? 1 : 2, {8, "Vase", {"late.png"}, {}});
        std::vector<std::string> chosen{strHall};
        if (bSeveral) {
            addDevice("LobbyM", "series 1 Winter\n");
            chosen.push_back("LobbyM");
        }
        openForAdding(chosen);
        pick(strContent);
        tick(folderTree(), row(folderTree(), "Spring", "Vase"));
        if (!bSeveral) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
        }
        click("m_updatePBtn");
        const QStringList lines = lastToast().split('\n');
        EXPECT_EQ(deviceLines(lines, strHall).join('|').toStdString(),
                  strHall +
                      ": content updated, but product Vase of series Spring is listed more often than the page "
                      "shows it: a copy added on the device behind this page stays listed beside it.");
        EXPECT_EQ(listing(strHall), "Spring{Vase[new.png],Vase[late.png]} ");
        if (bSeveral) {
            EXPECT_EQ(deviceLines(lines, "LobbyM").join('|'), QStringLiteral("LobbyM: content updated."));
        } else {
            EXPECT_EQ(rowsOf(deviceTree()), "Spring{Vase{Copy 1 of 2{new.png} Copy 2 of 2{late.png}}}");
        }
        click("m_backPBtn");
    }
}

// Repeated Updates on the multi-device page beside a device that cannot
// fetch: each Update gives every chosen device one line, the device that
// cannot fetch keeps what it held each time, the other holds the product
// once however often it is sent. Back and in again with the same devices
// leaves nothing ticked: Update then reads and sends nothing.
TEST_F(HologramReviewAttack, RepeatedUpdatesAndBackOnTheMultiDevicePage)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture v.png\n");
    termsim::CTerminal& far = addDevice("Far", "series 1 Winter\n", false);
    const std::string strFar = listing("Far");
    enter({"Hall", "Far"});
    pick(makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"}));
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    for (int nUpdate = 1; nUpdate <= 2; ++nUpdate) {
        SCOPED_TRACE(nUpdate);
        click("m_updatePBtn");
        const QStringList lines = lastToast().split('\n');
        ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
        EXPECT_EQ(deviceLines(lines, "Hall").size(), 1) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Far: update failed. "))) << lines.join('|').toStdString();
        EXPECT_EQ(listing("Hall"), "Spring{Vase[new.png]} ");
        EXPECT_EQ(listing("Far"), strFar);
    }
    const size_t nHall = hall.receivedCount("xml");
    const size_t nFar = far.receivedCount("xml");
    click("m_backPBtn");
    enter({"Hall", "Far"});
    click("m_updatePBtn");
    EXPECT_EQ(lastToast(), QStringLiteral("No Content to Update"));
    EXPECT_EQ(hall.receivedCount("xml"), nHall);
    EXPECT_EQ(far.receivedCount("xml"), nFar);
}

} // namespace
