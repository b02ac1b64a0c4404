#include "ContentUpdateFixture.h"

using namespace TapsuiteTests;

namespace {

// Sequences of the operator's steps on one device, each checked against a
// model of what the device should hold: the tree after every Save, Cancel,
// Update and reopening shows what the model shows, and after Update the
// device holds it, each product as often as the tree shows it. Steps:
// "add S" ticks series S of the folder (replacing a shown S), "add S.p"
// product p of S, "remove S" and "remove S.p" click the delete mark of a
// device tree row, "drop S.p/n" that of the n-th copy of a product the
// device lists several times; "save", "cancel", "update", "reopen" (back to
// the device list and in again). Add, remove and drop open their phase.
class ContentSequence : public ContentUpdate
{
protected:
    void SetUp() override
    {
        ContentUpdate::SetUp();
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(1); // every replacement is confirmed
        m_strFolder = makeContent(
            {"S/a/title.png", "S/b/title.png", "T/c/title.png", "Spring/Vase/v2.png", "Spring/Leaf/title.png"});
        m_folderNames = {{"S", {"a", "b"}}, {"T", {"c"}}, {"Spring", {"Vase", "Leaf"}}};
    }

    // A fresh device holding Spring (number 4) and Winter (number 1, the
    // number the page gives a partly chosen series).
    void startDevice(const std::string& strName)
    {
        startDevice(strName,
                    "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 9 Bowl\npicture b.png\n"
                    "series 1 Winter\nproduct 1 Snow\npicture s.png\n",
                    {{"Spring", {"Vase", "Bowl"}}, {"Winter", {"Snow"}}});
    }
    // A fresh device holding szContent (termsim's content file), whose names are device.
    void startDevice(const std::string& strName, const char* szContent, const Names& device)
    {
        addDevice(strName, szContent);
        m_strDevice = strName;
        m_device = device;
        m_shown = m_device;
        m_nPhase = kNoPhase;
        m_touched.clear();
        enter({strName});
        ASSERT_EQ(shownTree(), m_shown);
    }

    // Runs each sequence on a fresh device, named szPrefix and a count, that
    // start readies, and goes back to the device list after each.
    template<class Sequences, class Start>
    void runOnFreshDevices(const Sequences& sequences, const char* szPrefix, Start start)
    {
        int nDevice = 0;
        for (const char* szSequence : sequences) {
            SCOPED_TRACE(szSequence);
            start(szPrefix + std::to_string(++nDevice));
            if (HasFatalFailure())
                return;
            run(szSequence);
            if (HasFatalFailure())
                return;
            click("m_backPBtn");
        }
    }
    // The same on fresh devices "Hall1", "Hall2", ... holding Spring and Winter.
    template<class Sequences>
    void runOnFreshDevices(const Sequences& sequences)
    {
        runOnFreshDevices(sequences, "Hall", [this](const std::string& strName) { startDevice(strName); });
    }

    // A product the device lists several times once per copy row ("Copy 1 of 2").
    Names shownTree()
    {
        Names names;
        QAbstractItemModel* pModel = deviceTree()->treeView()->model();
        const QRegularExpression copyRow(QStringLiteral("^Copy 1 of (\\d+)$"));
        for (int nSeries = 0; nSeries < pModel->rowCount(); ++nSeries) {
            const QModelIndex series = pModel->index(nSeries, 0);
            std::multiset<std::string>& products = names[series.data().toString().toStdString()];
            for (int nProduct = 0; nProduct < pModel->rowCount(series); ++nProduct) {
                const QModelIndex product = pModel->index(nProduct, 0, series);
                const QRegularExpressionMatch copies = copyRow.match(pModel->index(0, 0, product).data().toString());
                for (int i = 0; i < (copies.hasMatch() ? copies.captured(1).toInt() : 1); ++i)
                    products.insert(product.data().toString().toStdString());
            }
        }
        return names;
    }
    // Series, products and files as the tree's rows show them.
    std::string shownFiles()
    {
        std::string strText;
        QAbstractItemModel* pModel = deviceTree()->treeView()->model();
        const std::function<void(const QModelIndex&)> add = [&](const QModelIndex& parent) {
            strText += "{";
            for (int nRow = 0; nRow < pModel->rowCount(parent); ++nRow) {
                strText += pModel->index(nRow, 0, parent).data().toString().toStdString() + " ";
                add(pModel->index(nRow, 0, parent));
            }
            strText += "}";
        };
        add(QModelIndex());
        return strText;
    }

    void openPhase(int nPhase)
    {
        if (m_nPhase == nPhase)
            return;
        ASSERT_EQ(m_nPhase, kNoPhase) << "save or cancel first";
        m_nPhase = nPhase;
        m_phaseStart = m_shown;
        m_phaseTouched = m_touched;
        if (nPhase == kEditPhase) {
            click("m_editPBtn");
            return;
        }
        click("m_addPBtn");
        if (!m_bPicked)
            pick(m_strFolder);
        m_bPicked = true;
    }

    // One step on the page and on the model; then the checks.
    void step(const std::string& strStep)
    {
        SCOPED_TRACE(strStep);
        const size_t nSpace = strStep.find(' ');
        const std::string strVerb = strStep.substr(0, nSpace);
        const std::string strWhat = nSpace == std::string::npos ? std::string() : strStep.substr(nSpace + 1);
        const size_t nDot = strWhat.find('.');
        const std::string strSeries = strWhat.substr(0, nDot);
        const std::string strProduct = nDot == std::string::npos ? std::string() : strWhat.substr(nDot + 1);
        const QString qsSeries = QString::fromStdString(strSeries);
        const QString qsProduct = QString::fromStdString(strProduct);
        if (strVerb == "add") {
            openPhase(kAddPhase);
            tick(folderTree(), row(folderTree(), qsSeries, qsProduct));
            click("m_addToDevicePBtn");
            if (strProduct.empty()) {
                m_shown[strSeries] = m_folderNames.at(strSeries);
            } else {
                // Listed once from now on, wherever and how often the device listed it.
                m_shown[strSeries].erase(strProduct);
                m_shown[strSeries].insert(strProduct);
            }
            for (const std::string& strAdded :
                 strProduct.empty() ? m_folderNames.at(strSeries) : std::multiset<std::string>{strProduct})
                m_touched.insert({strSeries, strAdded});
        } else if (strVerb == "remove") {
            openPhase(kEditPhase);
            clickMark(deviceTree()->treeView(), row(deviceTree(), qsSeries, qsProduct));
            if (strProduct.empty())
                m_shown.erase(strSeries);
            else
                m_shown.at(strSeries).erase(strProduct);
        } else if (strVerb == "drop") {
            openPhase(kEditPhase);
            const size_t nSlash = strProduct.find('/');
            const QString qsName = QString::fromStdString(strProduct.substr(0, nSlash));
            const int nCopy = std::stoi(strProduct.substr(nSlash + 1));
            clickMark(deviceTree()->treeView(),
                      deviceTree()->treeView()->model()->index(nCopy - 1, 0, row(deviceTree(), qsSeries, qsName)));
            auto& products = m_shown.at(strSeries);
            products.erase(products.find(qsName.toStdString()));
        } else if (strVerb == "save") {
            click("m_finishPBtn");
            m_nPhase = kNoPhase;
            // A series that was only added and has lost every product is none.
            for (auto it = m_shown.begin(); it != m_shown.end();)
                it = it->second.empty() && !m_device.count(it->first) ? m_shown.erase(it) : std::next(it);
        } else if (strVerb == "cancel") {
            click("m_cancelPBtn");
            m_nPhase = kNoPhase;
            m_shown = m_phaseStart;
            m_touched = m_phaseTouched;
        } else if (strVerb == "update") {
            ASSERT_EQ(m_nPhase, kNoPhase);
            const int nToasts = toasts().size();
            const std::string strShown = shownFiles();
            click("m_updatePBtn");
            EXPECT_EQ(shownFiles(), strShown) << "the device read again holds the files the tree showed";
            // Pictures the folder could not give are named first; the device's line follows.
            const QStringList told = toasts().mid(nToasts).join('\n').split('\n').filter(
                QRegularExpression(QStringLiteral("^(?!Left out, )")));
            // A replaced product changes no name: such an update may send something.
            const QString strUpdated = QString::fromStdString(m_strDevice + ": content updated.");
            if (m_shown != m_device)
                EXPECT_EQ(told.join('|').toStdString(), strUpdated.toStdString());
            else
                EXPECT_TRUE(told == QStringList{strUpdated} || told == QStringList{"No Content to Update"})
                    << told.join('|').toStdString();
            m_device = m_shown;
            EXPECT_EQ(text(namesOf(deviceContent(m_strDevice))), text(m_device)) << "what the device holds";
            EXPECT_EQ(emptySeriesListedTwice(m_strDevice), "") << "a name the update touched is listed once";
            // A name the tree shows once is held once, wherever the device listed it before.
            const auto held = heldProducts(m_strDevice);
            for (const auto& product : m_touched) {
                if (!m_shown.count(product.first) || !m_shown.at(product.first).count(product.second))
                    continue;
                EXPECT_EQ(held.count(product) ? held.at(product) : 0, 1)
                    << product.first << "." << product.second << " held once";
            }
            m_touched.clear();
            for (const auto& series : deviceContent(m_strDevice))
                for (const auto& product : series.second.products)
                    for (const ContentFile& file : product.second.files)
                        EXPECT_EQ(m_torn.count(file.name), 0u) << file.name << ": torn, never sent";
        } else if (strVerb == "reopen") {
            ASSERT_EQ(m_nPhase, kNoPhase);
            click("m_backPBtn");
            enter({m_strDevice});
            m_shown = m_device;
            m_touched.clear();
        } else {
            FAIL() << "no such step";
        }
        if (m_nPhase == kNoPhase) {
            EXPECT_EQ(text(shownTree()), text(m_shown)) << "what the tree shows";
        }
    }

    void run(const std::string& strSequence)
    {
        size_t nStart = 0;
        while (nStart < strSequence.size() && !HasFatalFailure()) {
            const size_t nEnd = std::min(strSequence.find("; ", nStart), strSequence.size());
            step(strSequence.substr(nStart, nEnd - nStart));
            nStart = nEnd + 2;
        }
    }

    // 200 steps picked at random among those open in each phase, from
    // VLM_TEST_SEED when set, on the device that start readies.
    void randomSteps(const std::function<void()>& start = {})
    {
        const char* szSeed = std::getenv("VLM_TEST_SEED");
        const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 20261217u;
        SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
        std::mt19937 random(nSeed);
        const auto pick = [&random](const std::vector<std::string>& choices) {
            return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
        };
        if (start)
            start();
        else
            startDevice("Hall");
        ASSERT_FALSE(HasFatalFailure());
        for (int nStep = 0; nStep < 200 && !HasFailure(); ++nStep) {
            std::vector<std::string> choices;
            if (m_nPhase != kEditPhase)
                for (const auto& series : m_folderNames) {
                    choices.push_back("add " + series.first);
                    for (const std::string& strProduct : series.second)
                        choices.push_back("add " + series.first + "." + strProduct);
                }
            if (m_nPhase != kAddPhase)
                for (const auto& series : m_shown) {
                    choices.push_back("remove " + series.first);
                    for (auto it = series.second.begin(); it != series.second.end();
                         it = series.second.upper_bound(*it)) {
                        choices.push_back("remove " + series.first + "." + *it);
                        const size_t nCopies = series.second.count(*it);
                        for (size_t nCopy = 1; nCopies > 1 && nCopy <= nCopies; ++nCopy)
                            choices.push_back("drop " + series.first + "." + *it + "/" + std::to_string(nCopy));
                    }
                }
            if (m_nPhase == kNoPhase) {
                choices.insert(choices.end(), 8, "update");
                choices.push_back("reopen");
            } else {
                choices.insert(choices.end(), 3, "save");
                choices.push_back("cancel");
            }
            step(pick(choices));
        }
    }

    static constexpr int kNoPhase = -1;
    static constexpr int kAddPhase = 0;
    static constexpr int kEditPhase = 1;
    QString m_strFolder;
    bool m_bPicked = false;
    Names m_folderNames;
    std::string m_strDevice;
    Names m_device;
    Names m_shown;
    Names m_phaseStart;
    int m_nPhase = kNoPhase;
    std::set<std::string> m_torn; // pictures of the folder that are cut short, alone or beside whole ones
    // Products put into the tree from the folder since the last update.
    std::set<std::pair<std::string, std::string>> m_touched;
    std::set<std::pair<std::string, std::string>> m_phaseTouched;
};

TEST_F(ContentSequence, TreeAfterSaveIsWhatTheDeviceHoldsAfterUpdate)
{
    const char* const sequences[] = {
        // One product of a series that was only added.
        "add S; save; remove S.a; save; update",
        "add S; save; remove S.a; save; update; reopen",
        "add S; save; remove S.a; save; reopen; update",
        "add S; save; remove S.a; remove S.b; save; update",
        "add S; save; remove S.a; save; remove S.b; save; update",
        "add S; save; remove S.a; save; add S.a; save; update",
        "add S; save; remove S.a; cancel; update",
        "add S.a; save; add S.b; save; remove S.a; save; update",
        "add S; save; remove S; save; update",
        "add S; cancel; update",
        "add S; save; update",
        "add S; save; update; remove S.a; save; update",
        // A new series chosen in part: the page's mark is not a device number.
        "add S.a; save; update",
        "add T.c; save; update", // its only product: the series is ticked whole
        // Products the device holds: removed, replaced, removed and added again.
        "remove Spring.Bowl; save; update",
        "add Spring.Leaf; save; update",
        "add Spring.Vase; save; update",
        "add Spring.Vase; save; remove Spring.Vase; save; update",
        "remove Spring.Vase; save; add Spring.Vase; save; update",
        "remove Spring.Vase; save; add Spring; save; update",
        "add Spring.Leaf; save; remove Spring.Leaf; save; update",
        // Whole series the device holds: replaced, removed, removed and added again.
        "add Spring; save; update",
        "add Spring; save; remove Spring.Vase; save; update",
        "remove Spring; save; update",
        "remove Spring; save; add Spring; save; update",
        "remove Spring.Vase; remove Spring.Bowl; save; update",
        "remove Winter; save; add T.c; save; update",
    };
    runOnFreshDevices(sequences);
}

// Sequences the table above leaves out: Update twice, everything removed,
// the same series added twice, Cancel after several changes, a reopen
// between the steps.
TEST_F(ContentSequence, RepeatedAndUndoneStepsKeepTreeAndDeviceTogether)
{
    const char* const sequences[] = {
        "update; update",
        "add S; save; update; update",
        "add S; save; update; update; reopen",
        "remove Spring; remove Winter; save; update",
        "remove Spring; remove Winter; save; update; reopen; update",
        "remove Spring; remove Winter; save; update; add S; save; update",
        "remove Spring.Vase; remove Spring.Bowl; remove Winter.Snow; save; update; reopen",
        "add S; add S; save; update",
        "add S; save; add S; save; update",
        "add S.a; add S; save; update",
        "add S; add S.a; save; update",
        "add Spring.Vase; add Spring; save; update",
        "add Spring; add Spring.Vase; save; update",
        "add Spring; save; add Spring; save; update; reopen",
        "remove Spring.Vase; remove Winter; cancel; update",
        "add S; add T.c; cancel; add Spring.Leaf; save; update",
        "add S; save; remove S.a; remove Spring; cancel; update",
        "add S; save; remove S.a; cancel; remove S.b; save; update",
        "add S; save; reopen; add T; save; update; reopen; remove T.c; save; reopen; update; reopen",
        "add S; save; update; reopen; remove S; save; update; reopen; add S; save; update; reopen",
    };
    runOnFreshDevices(sequences);
}

// Names met twice: a product name in two series of the folder and in a
// series of the device, a folder series of a device series's name holding a
// product the device has; and a device whose list holds an empty series and
// two products of one number.
class ContentSequenceSameNames : public ContentSequence
{
protected:
    void SetUp() override
    {
        ContentSequence::SetUp();
        // A torn picture beside whole ones is never sent; a product whose
        // every picture is torn (Winter's Frost, Spring's Vase, Gone's only
        // product) is none, nor is a series left without a product.
        m_strFolder = makeContent(
            {"S/a/title.png", "S/Snow/title.png", "T/a/title.png", "Winter/Snow/new.png", "Winter/Ice/title.png",
             "Spring/Leaf/title.png", "Spring/Lily/title.png"},
            QStringLiteral("same"),
            {"Winter/Snow/torn.png", "T/a/cut.jpg", "Winter/Frost/f.png", "Spring/Vase/v.jpg", "Gone/Cup/cup.png"});
        m_torn = {"torn.png", "cut.jpg", "f.png", "v.jpg", "cup.png"};
        m_folderNames = {{"S", {"a", "Snow"}}, {"T", {"a"}}, {"Winter", {"Snow", "Ice"}}, {"Spring", {"Leaf", "Lily"}}};
    }

    // A device listing names several times: Vase three times in two series
    // "Spring", Winter twice with one product in each.
    static constexpr const char* kCopies =
        "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\nvideo c.mp4\n"
        "product 9 Bowl\npicture b.png\nseries 5 Spring\nproduct 2 Vase\npicture e.png\nproduct 3 Jug\n"
        "picture j.png\nseries 1 Winter\nproduct 1 Snow\npicture s.png\nseries 2 Winter\nproduct 1 Ice\n"
        "picture i.png\n";
    void startCopiesDevice(const std::string& strName)
    {
        startDevice(strName, kCopies,
                    {{"Spring", {"Vase", "Vase", "Vase", "Bowl", "Jug"}}, {"Winter", {"Snow", "Ice"}}});
    }

    // Each sequence on a fresh device that lists szContent (termsim's content file).
    void runOnDevices(const std::vector<std::pair<const char*, const char*>>& cases)
    {
        int nDevice = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " / " + c.second);
            m_strDevice = "Same" + std::to_string(++nDevice);
            addDevice(m_strDevice, c.first);
            enter({m_strDevice});
            m_device = namesOf(deviceContent(m_strDevice));
            m_shown = shownTree();
            m_nPhase = kNoPhase;
            m_touched.clear();
            run(c.second);
            if (HasFatalFailure())
                return;
            click("m_backPBtn");
        }
    }
};

TEST_F(ContentSequenceSameNames, TreeAfterSaveIsWhatTheDeviceHoldsAfterUpdate)
{
    const char* const sequences[] = {
        "add S; save; update",
        "add S; add T; save; update",
        "add S.a; add T.a; save; update",
        "add S; add T; save; remove S.a; save; update",
        "add T; save; update; remove T.a; save; update",
        "add Winter.Snow; save; update",
        "add Winter; save; update",
        "add S.Snow; save; remove Winter.Snow; save; update",
        "remove Winter.Snow; save; add S.Snow; save; update",
        "add Winter; save; remove Winter.Snow; save; update",
        "remove Winter; save; add Winter.Ice; save; update",
    };
    runOnFreshDevices(sequences);
}

TEST_F(ContentSequenceSameNames, OddDeviceListKeepsTreeAndDeviceTogether)
{
    const char* const sequences[] = {
        "update",
        "add Winter.Ice; save; update",
        "remove Empty; save; update",
        "add Winter; save; remove Empty; save; update",
        "add S; save; update; reopen",
    };
    runOnFreshDevices(sequences, "Odd", [this](const std::string& strName) {
        // Vase and Bowl share number 7; Empty has no product.
        startDevice(strName,
                    "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 7 Bowl\npicture b.png\n"
                    "series 3 Empty\nseries 1 Winter\nproduct 1 Snow\npicture s.png\n",
                    {{"Spring", {"Vase", "Bowl"}}, {"Empty", {}}, {"Winter", {"Snow"}}});
    });
}

TEST_F(ContentSequenceSameNames, RandomStepsKeepTreeAndDeviceTogether)
{
    randomSteps([this] { startCopiesDevice("Hall"); });
}

// A device listing names several times: each copy shown, one kept, the
// name replaced or removed whole; after each Update it lists what the tree
// showed, every name the update touched once.
TEST_F(ContentSequenceSameNames, CopiesKeptReplacedOrRemovedEndAsTheTreeShows)
{
    const char* const sequences[] = {
        "update",
        "drop Spring.Vase/1; save; update",
        "drop Spring.Vase/3; drop Spring.Vase/1; save; update; reopen",
        "drop Spring.Vase/2; cancel; update",
        "drop Spring.Vase/3; save; remove Spring.Jug; save; update",
        "remove Spring.Bowl; save; update; reopen",
        "remove Spring.Vase; save; update",
        "remove Spring.Vase; remove Spring.Jug; save; update",
        "add Spring.Leaf; save; update",
        "add Spring; save; update; reopen",
        "add Winter.Ice; save; update",
        "add Winter; save; update; reopen",
        "remove Winter.Snow; save; update",
        "remove Winter; save; add Winter.Ice; save; update",
        "drop Spring.Vase/1; save; add Winter.Snow; save; update; reopen; update",
    };
    runOnFreshDevices(sequences, "Copies", [this](const std::string& strName) { startCopiesDevice(strName); });
}

// A name listed twice on the device (two series "Spring"; two products
// "Vase" in one series): a series added beside them, and the whole series
// of the two products removed, keep tree and device together.
TEST_F(ContentSequenceSameNames, ANameListedTwiceOnTheDeviceStaysBesideAnAddedSeries)
{
    runOnDevices({{"series 4 Spring\nproduct 7 Vase\npicture a.png\nseries 5 Spring\nproduct 1 Bowl\npicture b.png\n",
                   "add S; save; update; reopen"},
                  {"series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n",
                   "remove Spring; save; update"}});
}

// A device listing one name twice shows it once; removing it removes every
// entry of that name: both products "Vase" (numbers 7 and 8), both series
// "Spring" (numbers 4 and 5); a product of one of the two series goes
// under that series's number.
TEST_F(ContentSequenceSameNames, ANameListedTwiceOnTheDeviceIsRemovedWhole)
{
    runOnDevices({{"series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n",
                   "remove Spring.Vase; save; update"},
                  {"series 4 Spring\nproduct 7 Vase\npicture a.png\nseries 5 Spring\nproduct 1 Bowl\npicture b.png\n",
                   "remove Spring; save; update"},
                  {"series 4 Spring\nproduct 7 Vase\npicture a.png\nseries 5 Spring\nproduct 1 Bowl\npicture b.png\n",
                   "remove Spring.Vase; save; update; reopen"}});
}

// A device that lists two products under one number: a removal names
// products by number only, so removing one removes the other too, also one
// replaced from a folder, and the tree shows so after Save; a product of
// another number stays.
TEST_F(ContentSequenceSameNames, TwoProductsOfOneNumberAreRemovedTogether)
{
    const char* const szTwins = "series 1 Winter\nproduct 7 Snow\npicture a.png\nproduct 7 Bowl\npicture b.png\n"
                                "product 9 Jug\npicture j.png\n";
    const struct
    {
        const char* szBefore; // steps before the removal
        const char* szRemoved;
    } cases[] = {{"", "Bowl"}, {"", "Snow"}, {"add Winter.Snow; save", "Bowl"}};
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szBefore) + " / " + c.szRemoved);
        startDevice("Twin" + std::to_string(++nDevice), szTwins, {{"Winter", {"Snow", "Bowl", "Jug"}}});
        if (HasFatalFailure())
            return;
        run(c.szBefore);
        run(std::string("remove Winter.") + c.szRemoved);
        m_shown["Winter"] = {"Jug"}; // the other product of number 7 goes along
        run("save; update; reopen");
        if (HasFatalFailure())
            return;
        click("m_backPBtn");
    }
}

// Several devices at once: a series chosen in part reaches each by its
// name, next to what each holds, whatever number each gives its series.
TEST_F(ContentSequence, SeveralDevicesEachKeepTheirOwnBesideTheChosenProduct)
{
    addDevice("Hall", "series 5 S\nproduct 5 a\npicture x.png\n");
    addDevice("Lobby", "series 5 T\nproduct 5 c\npicture y.png\n");
    enter({"Hall", "Lobby"});
    pick(m_strFolder);
    tick(folderTree(), row(folderTree(), "S", "b"));
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated.\nLobby: content updated."}));
    EXPECT_EQ(text(namesOf(deviceContent("Hall"))), "S{a,b} ");
    EXPECT_EQ(text(namesOf(deviceContent("Lobby"))), "S{b} T{c} ");
    for (const char* szDevice : {"Hall", "Lobby"}) {
        SCOPED_TRACE(szDevice);
        click("m_backPBtn");
        enter({szDevice});
        EXPECT_EQ(text(shownTree()), text(namesOf(deviceContent(szDevice))));
    }
}

TEST_F(ContentSequence, RandomStepsKeepTreeAndDeviceTogether)
{
    randomSteps();
}

// A device that lists a name twice (a series twice, the second holding the
// product; a product twice in one series; the second copy under the number
// of another product of the first series): replacing it leaves it once, in
// the series the tree shows, and replaces nothing else.
TEST_F(ContentSequenceSameNames, ANameListedTwiceOnTheDeviceIsReplacedOnce)
{
    const char* const szSeriesTwice =
        "series 1 Winter\nproduct 1 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n";
    const char* const szProductTwice =
        "series 1 Winter\nproduct 1 Snow\npicture a.png\nproduct 2 Snow\npicture c.png\nproduct 3 Ice\npicture i.png\n";
    const char* const szNumberOfAnother =
        "series 1 Winter\nproduct 3 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n";
    runOnDevices({{szSeriesTwice, "add Winter.Snow; save; update; reopen"},
                  {szSeriesTwice, "add Winter.Ice; save; update"},
                  {szSeriesTwice, "add Winter; save; update; reopen"},
                  {szProductTwice, "add Winter.Snow; save; update; reopen"},
                  {szProductTwice, "add Winter; save; update"},
                  {szProductTwice, "add Winter.Snow; save; remove Winter.Ice; save; update"},
                  {szNumberOfAnother, "add Winter.Snow; save; update; reopen"},
                  {szNumberOfAnother, "add S; add Winter.Snow; save; update"}});
}

// A copy of the replaced product added behind the page after it read the
// device (another client): Update reads the device again, so the copy goes
// too; what the page never saw and did not touch stays.
// Sequences of the operator's steps on the multi-device page, with devices
// that list names several times (kCopies), one that lists them once and
// one that holds none of them, and the folder with torn-only products.
// Each is checked against a model of every device: after each Update the
// device's own answer lists what it held with every ticked product put in
// once, nothing else; no name the update touched is left listed as an empty
// series; nothing torn is there. Steps: "tick S" and "tick S.p" click the
// check box of a folder tree row; "update"; "reopen" (back to the device
// list and in again with the same devices: nothing ticked); "alone D"
// (device D's own page, whose tree must show what the model holds, then
// back to all of them).
class MultiDeviceSequence : public ContentSequenceSameNames
{
protected:
    // Fresh devices for one sequence, named after szSuffix.
    void startDevices(const std::string& strSuffix)
    {
        m_models.clear();
        m_names.clear();
        m_ticked.clear();
        const std::pair<const char*, const char*> devices[] = {
            {"Twice", kCopies},
            {"Once",
             "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 9 Bowl\npicture b.png\n"
             "series 1 Winter\nproduct 1 Snow\npicture s.png\n"},
            {"Bare", "series 3 Other\nproduct 1 Pot\npicture p.png\n"},
        };
        for (const auto& device : devices) {
            const std::string strName = device.first + strSuffix;
            addDevice(strName, device.second);
            m_names.push_back(strName);
            m_models[strName] = namesOf(deviceContent(strName));
        }
        enterAll();
        if (!m_bPicked) {
            // Each product left without a picture is named.
            const QStringList told = pickNotices(m_strFolder);
            for (const char* szProduct : {"Frost of series Winter", "Vase of series Spring", "Cup of series Gone"})
                EXPECT_TRUE(told.contains(QStringLiteral("Product %1 is left out: none of its pictures can be used.")
                                              .arg(QLatin1String(szProduct))))
                    << szProduct << " in " << told.join('|').toStdString();
            m_bPicked = true;
        }
        EXPECT_EQ(text(folderNames()), text(m_folderNames)) << "the folder's tree";
    }
    void enterAll()
    {
        enter(m_names);
        m_ticked.clear();
    }

    // The folder tree's series and products.
    Names folderNames()
    {
        Names names;
        QAbstractItemModel* pModel = folderTree()->treeView()->model();
        for (int nSeries = 0; nSeries < pModel->rowCount(); ++nSeries) {
            const QModelIndex series = pModel->index(nSeries, 0);
            std::multiset<std::string>& products = names[series.data().toString().toStdString()];
            for (int nProduct = 0; nProduct < pModel->rowCount(series); ++nProduct)
                products.insert(pModel->index(nProduct, 0, series).data().toString().toStdString());
        }
        return names;
    }

    void multiStep(const std::string& strStep)
    {
        SCOPED_TRACE(strStep);
        const size_t nSpace = strStep.find(' ');
        const std::string strVerb = strStep.substr(0, nSpace);
        const std::string strWhat = nSpace == std::string::npos ? std::string() : strStep.substr(nSpace + 1);
        const size_t nDot = strWhat.find('.');
        const std::string strSeries = strWhat.substr(0, nDot);
        const std::string strProduct = nDot == std::string::npos ? std::string() : strWhat.substr(nDot + 1);
        if (strVerb == "tick") {
            const QString qsSeries = QString::fromStdString(strSeries);
            tick(folderTree(), row(folderTree(), qsSeries, QString::fromStdString(strProduct)));
            if (!strProduct.empty()) {
                if (!m_ticked.erase({strSeries, strProduct}))
                    m_ticked.insert({strSeries, strProduct});
                return;
            }
            // A series ticked whole is unticked; otherwise all its products are ticked.
            const std::multiset<std::string>& products = m_folderNames.at(strSeries);
            const bool bWhole = std::all_of(products.begin(), products.end(), [&](const std::string& strName) {
                return m_ticked.count({strSeries, strName}) > 0;
            });
            for (const std::string& strName : products) {
                if (bWhole)
                    m_ticked.erase({strSeries, strName});
                else
                    m_ticked.insert({strSeries, strName});
            }
        } else if (strVerb == "update") {
            const int nToasts = toasts().size();
            click("m_updatePBtn");
            QStringList expected;
            for (const std::string& strName : m_names)
                expected << QString::fromStdString(strName + ": content updated.");
            if (m_ticked.empty())
                expected = QStringList{"No Content to Update"};
            // Torn pictures beside whole ones are named first; the devices' lines follow.
            const QStringList told = toasts().mid(nToasts).join('\n').split('\n').filter(
                QRegularExpression(QStringLiteral("^(?!Left out, )")));
            EXPECT_EQ(told.join('|').toStdString(), expected.join('|').toStdString());
            for (const std::string& strName : m_names) {
                SCOPED_TRACE(strName);
                Names& model = m_models.at(strName);
                for (const auto& product : m_ticked) {
                    model[product.first].erase(product.second);
                    model[product.first].insert(product.second);
                }
                const SeriesContentList held = deviceContent(strName);
                EXPECT_EQ(text(namesOf(held)), text(model)) << "what the device holds";
                EXPECT_EQ(emptySeriesListedTwice(strName), "") << "a name the update touched is listed once";
                for (const auto& product : m_ticked)
                    EXPECT_EQ(held.at(product.first).products.at(product.second).files.size(), 1u)
                        << product.first << "." << product.second << ": the folder's one whole picture";
                for (const auto& series : held)
                    for (const auto& product : series.second.products)
                        for (const ContentFile& file : product.second.files)
                            EXPECT_EQ(m_torn.count(file.name), 0u) << file.name << ": torn, never sent";
            }
        } else if (strVerb == "reopen") {
            click("m_backPBtn");
            enterAll();
        } else if (strVerb == "alone") {
            click("m_backPBtn");
            enter({strWhat});
            EXPECT_EQ(text(shownTree()), text(m_models.at(strWhat))) << "its own page shows what it holds";
            click("m_backPBtn");
            enterAll();
        } else {
            FAIL() << "no such step";
        }
    }
    void runMulti(const std::string& strSequence)
    {
        size_t nStart = 0;
        while (nStart < strSequence.size() && !HasFatalFailure()) {
            const size_t nEnd = std::min(strSequence.find("; ", nStart), strSequence.size());
            multiStep(strSequence.substr(nStart, nEnd - nStart));
            nStart = nEnd + 2;
        }
    }

    std::vector<std::string> m_names;
    std::map<std::string, Names> m_models;
    std::set<std::pair<std::string, std::string>> m_ticked;
};

TEST_F(MultiDeviceSequence, EveryDeviceHoldsWhatItHeldWithTheTickedContentOnce)
{
    const char* const sequences[] = {
        "update",
        "tick Spring.Leaf; update; alone Twice1",
        "tick Spring; update; alone Twice1; alone Once1",
        "tick Winter.Ice; update; alone Twice1",
        "tick Winter.Snow; update",
        "tick Winter; update; alone Twice1; alone Once1",
        "tick S; tick T; update; alone Bare1",
        "tick S.Snow; tick Winter.Snow; update; update",
        "tick Winter.Ice; update; reopen; tick Spring.Lily; update; alone Twice1",
        "tick Spring; tick Spring.Leaf; update",
        "tick Winter; tick Winter; update",
    };
    int nSequence = 0;
    for (const char* szSequence : sequences) {
        SCOPED_TRACE(szSequence);
        const std::string strSuffix = std::to_string(++nSequence);
        startDevices(strSuffix);
        if (HasFatalFailure())
            return;
        // The table names the first set's devices; each sequence has its own.
        std::string strSequence = szSequence;
        for (size_t nAt = strSequence.find("1"); nAt != std::string::npos; nAt = strSequence.find("1", nAt + 1))
            strSequence.replace(nAt, 1, strSuffix);
        runMulti(strSequence);
        if (HasFatalFailure())
            return;
        click("m_backPBtn");
    }
}

// 150 steps picked at random (from VLM_TEST_SEED when set) on three
// devices chosen together.
TEST_F(MultiDeviceSequence, RandomStepsKeepEveryDeviceAsTheModelSays)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 20261217u;
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    startDevices("R");
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> choices;
    for (const auto& series : m_folderNames) {
        choices.push_back("tick " + series.first);
        for (const std::string& strProduct : series.second)
            choices.push_back("tick " + series.first + "." + strProduct);
    }
    choices.insert(choices.end(), 6, "update");
    choices.push_back("reopen");
    for (const std::string& strName : m_names)
        choices.push_back("alone " + strName);
    for (int nStep = 0; nStep < 150 && !HasFailure(); ++nStep)
        multiStep(choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)]);
}

} // namespace
