#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "model/DeviceContentQuery.h"
#include "tests/ContentFiles.h"
#include "tests/HologramDeviceFixture.h"
#include "ui/ContentUpdate/TreeViewWithRightPixmapHolderDelegate.h"

#include <CheckBoxClick.h>
#include <CHologramUpdate.h>
#include <CLogCapture.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/ClientFileTransManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CSingleton.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CPathComboBox.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CTreeView.h>

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>

using namespace Tapsuite;

namespace {

constexpr const char* kUpdateKey = "update-test-key";

// The content-update page over the registry of this test, with termsim
// hologram devices that take updates, registered through the uplink gate
// (its storage listener takes the uploads) and entered in the registry.
class ContentUpdate : public HologramDeviceFixture
{
protected:
    ContentUpdate() : HologramDeviceFixture(kUpdateKey, 60) { }

    void SetUp() override
    {
        HologramDeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_frame.setStagingFolder(stagingFolder());
        m_frame.resize(1181, 664);
        m_frame.show();
    }
    void TearDown() override
    {
        // Notices kept until closed would outlive the test.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        HologramDeviceFixture::TearDown();
    }

    QString stagingFolder() const { return folder() + QStringLiteral("/releaseContent"); }

    // A registered hologram terminal with content, in the registry as strName.
    termsim::CTerminal& addDevice(const std::string& strName, const char* szContent, bool bCanFetch = true)
    {
        return addHologramDevice(strName, szContent,
                                 [&](termsim::CTerminal& terminal, const termsim::HologramContent& content) {
                                     m_behind[strName] = termsim::acceptHologramUpdates(
                                         terminal, content, folder().toStdString() + "/device-" + strName, bCanFetch);
                                 });
    }
    // What changes a device's content behind the page (another client).
    std::map<std::string, std::function<void(const termsim::HologramContentChange&)>> m_behind;

    void enter(const std::vector<std::string>& names)
    {
        QVector<ID> ids;
        for (const std::string& strName : names)
            ids.append(m_ids.count(strName) ? m_ids.at(strName) : 999);
        m_frame.onGetDatafromDeviceSelectFrame(ids);
    }

    // Writes content files below folder()/<strName> from relative paths;
    // those of `torn` are pictures cut at half their length.
    QString makeContent(const QStringList& files, const QString& strName = QStringLiteral("content"),
                        const QStringList& torn = QStringList())
    {
        const QString strRoot = folder() + QLatin1Char('/') + strName;
        for (const QString& strFile : files + torn)
            EXPECT_TRUE(writeContentFile(strRoot + QLatin1Char('/') + strFile, torn.contains(strFile)))
                << strFile.toStdString();
        return strRoot;
    }

    // Picks the folder in the path box's dialog.
    void pick(const QString& strFolder)
    {
        Loomkit::CTestSeams::Instance()->setNextFileName(strFolder);
        QTest::mouseClick(child<Loomkit::CPathComboBox>("m_fileSelectComboBox"), Qt::LeftButton);
    }

    template<class T>
    T* child(const char* szName)
    {
        T* pChild = m_frame.findChild<T*>(QLatin1String(szName));
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    void click(const char* szButton) { QTest::mouseClick(child<QPushButton>(szButton), Qt::LeftButton); }

    ContentTreeWidget* deviceTree() { return child<ContentTreeWidget>("m_singleDeviceContainWidget"); }
    ContentTreeWidget* folderTree() { return child<ContentTreeWidget>("m_fileContentFileWidget"); }

    static QModelIndex row(ContentTreeWidget* pTree, const QString& strSeries, const QString& strProduct = QString())
    {
        QAbstractItemModel* pModel = pTree->treeView()->model();
        const QModelIndexList series =
            pModel->match(pModel->index(0, 0), Qt::DisplayRole, strSeries, 1, Qt::MatchExactly);
        if (series.isEmpty() || strProduct.isEmpty())
            return series.value(0);
        return pModel->match(pModel->index(0, 0, series.front()), Qt::DisplayRole, strProduct, 1, Qt::MatchExactly)
            .value(0);
    }
    static QStringList topRows(QAbstractItemModel* pModel)
    {
        QStringList rows;
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            rows << pModel->index(nRow, 0).data().toString();
        return rows;
    }
    // A click on the row's check box.
    static void tick(ContentTreeWidget* pTree, const QModelIndex& index)
    {
        ASSERT_TRUE(vlmtest::clickCheckBox(pTree->treeView(), index));
    }
    // A click on a row's right-hand mark (delete mark) of a tree view.
    static void clickMark(Loomkit::CTreeView* pView, const QModelIndex& index)
    {
        auto* pDelegate = qobject_cast<Loomkit::CTreeViewWithRightPixmapDelegate*>(pView->itemDelegate());
        ASSERT_NE(nullptr, pDelegate);
        QStyleOptionViewItem option;
        option.rect = pView->visualRect(index);
        const QRect mark = pDelegate->GetItemPixmapRect(Loomkit::ItemEditRole, option, index,
                                                        pDelegate->ItemPixmapAlignment(option, index));
        ASSERT_FALSE(mark.isEmpty());
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
    }

    // The shown top buttons and the panel, e.g. "Add Edit Update | 0".
    QString state()
    {
        QStringList shown;
        for (const char* szButton : {"m_addPBtn", "m_editPBtn", "m_updatePBtn", "m_cancelPBtn", "m_finishPBtn"})
            if (!child<QPushButton>(szButton)->isHidden())
                shown << child<QPushButton>(szButton)->text();
        const QString strAddToDevice = child<QPushButton>("m_addToDevicePBtn")->isHidden() ? QString() : "+";
        return shown.join(QLatin1Char(' ')) + " | " +
            QString::number(child<QWidget>("m_contentUpdateWidget")->maximumWidth()) + strAddToDevice;
    }

    QStringList toasts() { return Loomkit::CTestSeams::Instance()->toasts(); }

    // The device's content as its next series query gives it.
    SeriesContentList deviceContent(const std::string& strName)
    {
        const auto pDevice = holograms()->findDeviceByID(static_cast<int>(m_ids.at(strName)));
        Datacourt::ProductSeriesList list;
        EXPECT_TRUE(getDeviceProductSeries(list, pDevice->getLoginHandle()));
        SeriesContentList content;
        toSeriesContentList(content, list);
        return content;
    }

    // How often the device lists each product, by series and product name
    // (its series query as it stands, nothing united).
    std::map<std::pair<std::string, std::string>, int> heldProducts(const std::string& strName)
    {
        const auto pDevice = holograms()->findDeviceByID(static_cast<int>(m_ids.at(strName)));
        Datacourt::ProductSeriesList list;
        EXPECT_TRUE(getDeviceProductSeries(list, pDevice->getLoginHandle()));
        std::map<std::pair<std::string, std::string>, int> held;
        for (const Datacourt::ProductSeries& series : list.series)
            for (const Datacourt::Product& product : series.products)
                ++held[{series.name, product.name}];
        return held;
    }

    // What the device lists, in its own order, each product with its
    // pictures and videos: "Spring{Vase[a.png|b.mp4],Bowl[]} Winter{} ".
    std::string listing(const std::string& strName)
    {
        const auto pDevice = holograms()->findDeviceByID(static_cast<int>(m_ids.at(strName)));
        Datacourt::ProductSeriesList list;
        EXPECT_TRUE(getDeviceProductSeries(list, pDevice->getLoginHandle()));
        std::string strText;
        for (const Datacourt::ProductSeries& series : list.series) {
            strText += series.name + "{";
            for (const Datacourt::Product& product : series.products) {
                strText += (&product == &series.products.front() ? "" : ",") + product.name + "[";
                std::vector<std::string> files;
                for (const Datacourt::Picture& picture : product.pictures)
                    files.push_back(picture.name);
                for (const Datacourt::Video& video : product.videos)
                    files.push_back(video.name);
                for (size_t i = 0; i < files.size(); ++i)
                    strText += (i ? "|" : "") + files[i];
                strText += "]";
            }
            strText += "} ";
        }
        return strText;
    }
    // A tree's rows, each with its children: "Spring{Vase{a.png}} ".
    static std::string rowsOf(ContentTreeWidget* pTree, const QModelIndex& parent = QModelIndex())
    {
        QAbstractItemModel* pModel = pTree->treeView()->model();
        std::string strText;
        for (int nRow = 0; nRow < pModel->rowCount(parent); ++nRow) {
            const QModelIndex index = pModel->index(nRow, 0, parent);
            strText += index.data().toString().toStdString();
            if (pModel->rowCount(index) > 0)
                strText += "{" + rowsOf(pTree, index) + "}";
            strText += nRow + 1 < pModel->rowCount(parent) ? " " : "";
        }
        return strText;
    }

    // Series names and their product names, e.g. "Spring{Bowl,Vase} Winter{} ".
    using Names = std::map<std::string, std::set<std::string>>;
    static Names namesOf(const SeriesContentList& content)
    {
        Names names;
        for (const auto& series : content) {
            std::set<std::string>& products = names[series.first];
            for (const auto& product : series.second.products)
                products.insert(product.first);
        }
        return names;
    }
    static std::string text(const Names& names)
    {
        std::string strText;
        for (const auto& series : names) {
            strText += series.first + "{";
            for (const std::string& strProduct : series.second)
                strText += strProduct + (strProduct == *series.second.rbegin() ? "" : ",");
            strText += "} ";
        }
        return strText;
    }

    QStringList storedFiles() const
    {
        QStringList files;
        QDirIterator it(folder() + QStringLiteral("/StorageFile"), {QStringLiteral("*.zip")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    ContentUpdateFrame m_frame;
};

TEST_F(ContentUpdate, ButtonsAndPanelFollowEachStep)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    addDevice("Lobby", "series 1 Winter\n");
    EXPECT_EQ(state(), QStringLiteral(" | 0+"));
    const struct
    {
        const char* szStep;
        std::function<void()> step;
        const char* szState;
    } steps[] = {
        {"entry, one device", [this] { enter({"Hall"}); }, "Add Edit Update | 0+"},
        {"Add", [this] { click("m_addPBtn"); }, "Cancel Save | 378+"},
        {"Cancel", [this] { click("m_cancelPBtn"); }, "Add Edit Update | 0+"},
        {"Edit", [this] { click("m_editPBtn"); }, "Cancel Save | 0+"},
        {"Save", [this] { click("m_finishPBtn"); }, "Add Edit Update | 0+"},
        {"entry, several devices",
         [this] {
             enter({"Hall", "Lobby"});
         },
         "Update | 378"},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(state(), QString::fromLatin1(s.szState)) << s.szStep;
    }
    EXPECT_EQ(child<QLabel>("m_titleLabel")->text(), QStringLiteral("Multi Device Content Update"));
    EXPECT_EQ(child<QStackedWidget>("m_subStackFrame")->currentIndex(), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ContentUpdate, DeviceListTakesOffADeviceOnlyByItsMark)
{
    addDevice("A", "series 1 S\n");
    addDevice("B", "series 1 S\n");
    addDevice("C", "series 1 S\n");
    enter({"A", "B"});
    click("m_backPBtn");
    enter({"A", "B", "C"});
    auto* pView = child<Loomkit::CTreeView>("m_treeViewForMultiDevice");
    QAbstractItemModel* pModel = pView->model();
    EXPECT_EQ(topRows(pModel), (QStringList{"A", "B", "C"}));

    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pView->visualRect(pModel->index(1, 0)).topLeft() + QPoint(8, 8));
    EXPECT_EQ(topRows(pModel).size(), 3);
    clickMark(pView, pModel->index(1, 0));
    EXPECT_EQ(topRows(pModel), (QStringList{"A", "C"}));
    EXPECT_EQ(m_frame.deviceIds(), (QVector<ID>{m_ids.at("A"), m_ids.at("C")}));

    // The single-device buttons do nothing here.
    const QString strBefore = state();
    m_frame.onAddPBtnClicked();
    m_frame.onEditPBtnClicked();
    m_frame.onFinishPBtnClicked();
    m_frame.onCancelPBtnClicked();
    m_frame.onAddToDevicePBtnClicked();
    EXPECT_EQ(state(), strBefore);
    EXPECT_TRUE(m_frame.pendingAdditions().empty());
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ContentUpdate, NothingToUpdateRightAfterEnteringOneDevice)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 1 Vase\n");
    enter({"Hall"});
    EXPECT_EQ(child<QLabel>("m_deviceInformationLabel")->text(), QStringLiteral("Device [Hall] contains:"));
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
    EXPECT_EQ(hall.receivedCount("xml"), 1u); // the content query only
    EXPECT_FALSE(QFileInfo::exists(stagingFolder()));
}

TEST_F(ContentUpdate, EmptyOrUnreadDeviceShowsNoEarlierTree)
{
    addDevice("Full", "series 1 Spring\nproduct 1 Vase\n");
    addDevice("Empty", "");
    enter({"Full"});
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Spring"}));
    enter({"Empty"});
    EXPECT_EQ(child<QLabel>("m_deviceInformationLabel")->text(), QStringLiteral("Device [Empty] contains:"));
    EXPECT_TRUE(topRows(deviceTree()->treeView()->model()).isEmpty());
    enter({"Full"});
    enter({"Gone"}); // an id the registry does not know
    EXPECT_TRUE(topRows(deviceTree()->treeView()->model()).isEmpty());
    EXPECT_EQ(toasts(),
              (QStringList{QStringLiteral("Get Contents of Device failed. ") +
                           Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                                    Datacourt::ErrDeviceNotFound)}));
}

TEST_F(ContentUpdate, RefusedFolderShowsTheLastAcceptedOneAgain)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    const QString strGood = makeContent({"Autumn/Leaf/title.png"});
    const QString strBad = folder() + QStringLiteral("/flat");
    QDir().mkpath(strBad);
    click("m_addPBtn");
    pick(strGood);
    EXPECT_EQ(topRows(folderTree()->treeView()->model()), (QStringList{"Autumn"}));
    makeContent({"Late/New/title.png"}); // not seen until picked again
    pick(strBad);
    auto* pBox = child<Loomkit::CPathComboBox>("m_fileSelectComboBox");
    QCoreApplication::processEvents(); // the queued tool-tip repair
    EXPECT_EQ(pBox->currentText(), strGood);
    EXPECT_EQ(pBox->toolTip(), strGood);
    EXPECT_EQ(topRows(folderTree()->treeView()->model()), (QStringList{"Autumn"}));
    EXPECT_EQ(toasts(), (QStringList{"The select path is not logical!"}));
}

TEST_F(ContentUpdate, ALongFolderPathKeepsItsStartAndLastFolderInTheNarrowBox)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    // The page as wide as a 1366 x 768 screen's: the box beside "Add To Device" is narrow.
    m_frame.resize(1366, 648);
    const QString strLong = folder() + QStringLiteral("/Hologram material of the spring season for every shop/content");
    ASSERT_TRUE(QDir().mkpath(strLong + QStringLiteral("/Autumn/Leaf")));
    QFile file(strLong + QStringLiteral("/Autumn/Leaf/title.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    click("m_addPBtn");
    pick(strLong);
    QCoreApplication::processEvents();
    auto* pBox = child<Loomkit::CPathComboBox>("m_fileSelectComboBox");
    ASSERT_EQ(pBox->currentText(), strLong);
    EXPECT_EQ(pBox->toolTip(), strLong);
    const QString strShown = pBox->ShownText();
    EXPECT_TRUE(strShown.contains(QChar(0x2026))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.startsWith(strLong.left(4))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.endsWith(QStringLiteral("/content"))) << qPrintable(strShown);
    EXPECT_LE(pBox->fontMetrics().horizontalAdvance(strShown), pBox->width() - 20) << qPrintable(strShown);
    // A path that fits is shown whole.
    pBox->resize(pBox->fontMetrics().horizontalAdvance(strLong) + 80, pBox->height());
    EXPECT_EQ(pBox->ShownText(), strLong);
}

TEST_F(ContentUpdate, OneDeviceTakesAnAddedSeries)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/title.png", "Autumn/Leaf/turn.mp4", "Winter/Snow/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    EXPECT_EQ(row(folderTree(), "Autumn").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked))
        << "what was added is not ticked for the next press";
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn"); // the presses of one phase add up
    click("m_finishPBtn");
    EXPECT_EQ(m_frame.pendingAdditions().size(), 2u);
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    click("m_updatePBtn");

    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    EXPECT_EQ(storedFiles().size(), 2);
    EXPECT_TRUE(QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "a run every device took leaves no staging";
    const QStringList updates = log.text().split(QLatin1Char('\n')).filter(QStringLiteral("Hologram update to "));
    EXPECT_EQ(updates,
              (QStringList{"INFO Hologram update to Hall; zips: Autumn.zip, Winter.zip; outcome: Hall: "
                           "content updated."}))
        << qPrintable(log.text());
    const SeriesContentList content = deviceContent("Hall");
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content.at("Autumn").products.at("Leaf").files,
              (std::set<ContentFile>{{0, "title.png"}, {2, "turn.mp4"}}));
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Autumn", "Spring", "Winter"}));
    EXPECT_GT(holograms()->findDeviceByID(static_cast<int>(m_ids.at("Hall")))->getDeviceParam().llUpdateTime, 0);
    EXPECT_TRUE(m_frame.pendingAdditions().empty());

    // Delivered content is not prepared again.
    const size_t nRequests = hall.receivedCount("xml");
    click("m_updatePBtn");
    EXPECT_EQ(toasts().back(), QStringLiteral("No Content to Update"));
    EXPECT_EQ(hall.receivedCount("xml"), nRequests);
}

TEST_F(ContentUpdate, WhatWasAddedComesFromItsFolderAfterAnotherIsPicked)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture a.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/first.png"}, QStringLiteral("one")));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/second.png", "Winter/Snow/title.png"}, QStringLiteral("two")));
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    const SeriesContentList content = deviceContent("Hall");
    ASSERT_EQ(content.count("Autumn"), 1u);
    EXPECT_EQ(content.at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{1, "first.png"}}));
    EXPECT_EQ(content.count("Winter"), 1u);
}

TEST_F(ContentUpdate, CancelReturnsTheTreeOfThePhaseStart)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/title.png", "Winter/Snow/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn");
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Autumn", "Spring", "Winter"}));
    click("m_cancelPBtn");
    EXPECT_EQ(topRows(deviceTree()->treeView()->model()), (QStringList{"Spring"}));
    EXPECT_TRUE(m_frame.pendingAdditions().empty());
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
}

TEST_F(ContentUpdate, MarkedProductIsRemovedFromTheDevice)
{
    addDevice("Hall", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 9 Bowl\npicture b.png\n");
    enter({"Hall"});
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Bowl"));
    click("m_finishPBtn");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    const SeriesContentList content = deviceContent("Hall");
    ASSERT_EQ(content.count("Spring"), 1u);
    EXPECT_EQ(content.at("Spring").products.count("Bowl"), 0u);
    EXPECT_EQ(content.at("Spring").products.count("Vase"), 1u);
    click("m_updatePBtn"); // what was removed is not removed again
    EXPECT_EQ(toasts().back(), QStringLiteral("No Content to Update"));
}

TEST_F(ContentUpdate, SeveralDevicesTakeTheTickedContentEachWithItsLine)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    addDevice("Far", "series 1 Winter\n", false);
    enter({"Hall", "Lobby", "Far", "Gone"});
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    click("m_updatePBtn");

    ASSERT_EQ(toasts().size(), 1);
    const QStringList lines = toasts().front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    // Several lines stay until the operator closes them.
    Loomkit::CInformationDlg* pResult = nullptr;
    for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
        if (pToast->GetText() == toasts().front())
            pResult = pToast;
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->findChildren<QAbstractButton*>().size(), 1) << "its close button";
    // Far and Gone did not take it: the staging stays, named in the update's line.
    const QStringList staged = QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(staged.size(), 1);
    const QStringList updates = log.text().split(QLatin1Char('\n')).filter(QStringLiteral("Hologram update to "));
    ASSERT_EQ(updates.size(), 1) << qPrintable(log.text());
    EXPECT_TRUE(updates.front().startsWith(QStringLiteral("ERROR Hologram update to Hall, Lobby, Far, 999; zips: "
                                                          "Autumn.zip; outcome: Hall: content updated. | ")))
        << qPrintable(updates.front());
    EXPECT_TRUE(updates.front().endsWith(QStringLiteral("; staging kept in ") + stagingFolder() + QLatin1Char('/') +
                                         staged.front()))
        << qPrintable(updates.front());
    EXPECT_EQ(lines[0], QStringLiteral("Hall: content updated."));
    EXPECT_EQ(lines[1], QStringLiteral("Lobby: content updated."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Far: update failed. download failed"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3],
              QStringLiteral("999: ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                           Datacourt::ErrDeviceNotFound));
    EXPECT_EQ(deviceContent("Hall").count("Autumn"), 1u);
    EXPECT_EQ(deviceContent("Lobby").count("Autumn"), 1u);
    EXPECT_EQ(deviceContent("Far").count("Autumn"), 0u);
}

TEST_F(ContentUpdate, SeveralDevicesFindAPartlyChosenSeriesByItsName)
{
    // Each device numbers its series itself; Winter is number 1 on both.
    addDevice("Hall", "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
    addDevice("Lobby", "series 2 Spring\nseries 1 Winter\nproduct 1 Snow\npicture s.png\n");
    enter({"Hall", "Lobby"});
    pick(makeContent({"Autumn/Leaf/title.png", "Autumn/Tree/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn", "Leaf"));
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated.\nLobby: content updated."}));
    for (const char* szDevice : {"Hall", "Lobby"}) {
        const SeriesContentList content = deviceContent(szDevice);
        ASSERT_EQ(content.count("Autumn"), 1u) << szDevice;
        EXPECT_EQ(content.at("Autumn").products.size(), 1u) << szDevice;
        EXPECT_EQ(content.at("Autumn").products.count("Leaf"), 1u) << szDevice;
        EXPECT_EQ(content.at("Winter").products.size(), 1u) << szDevice << ": Leaf is not Winter's";
    }
}

TEST_F(ContentUpdate, AnotherChoiceOfDevicesStartsWithNothingTicked)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_backPBtn");
    enter({"Hall", "Lobby"});
    EXPECT_EQ(row(folderTree(), "Autumn").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"No Content to Update"}));
}

TEST_F(ContentUpdate, StagingLivesInTheProgramsDataFolder)
{
    const QString strData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    ASSERT_FALSE(strData.isEmpty());
    EXPECT_EQ(ContentUpdateFrame::defaultStagingFolder(), strData + QStringLiteral("/releaseContent"));
    EXPECT_FALSE(
        ContentUpdateFrame::defaultStagingFolder().startsWith(QString::fromStdString(Keel::FileUtil::GetCurExeDir())));
}

TEST_F(ContentUpdate, LinksInTheContentFolderAreNamedAndNeverReachTheDevice)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    const QString strContent = makeContent({"Autumn/Leaf/title.png"});
    const QString strPrivate = folder() + QStringLiteral("/private.png");
    {
        QFile file(strPrivate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private bytes");
    }
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/outside/Hidden")));
    const QStringList links = {strContent + "/Autumn/Leaf/secret.png", strContent + "/Autumn/Leaf/host.jpg",
                               strContent + "/Autumn/Away"};
    ASSERT_TRUE(QFile::link(strPrivate, links[0]));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), links[1]));
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/outside"), links[2]));

    click("m_addPBtn");
    pick(strContent);
    ASSERT_EQ(toasts().size(), 1);
    const QString strNotice = toasts().front();
    EXPECT_TRUE(strNotice.startsWith(QStringLiteral("Left out, a link or not a plain file or folder: ")))
        << strNotice.toStdString();
    for (const QString& strLink : links)
        EXPECT_TRUE(strNotice.contains(strLink)) << strLink.toStdString();
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");

    // The staging copy meets the file links again and names them with the device's line.
    ASSERT_EQ(toasts().size(), 2);
    const QStringList lines = toasts().back().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << toasts().back().toStdString();
    EXPECT_TRUE(lines[0].contains(links[0]) && lines[0].contains(links[1])) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Hall: content updated."));
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{0, "title.png"}}));
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.count("Away"), 0u);
    QDirIterator unpacked(folder() + QStringLiteral("/device-Hall"), QDir::AllEntries | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
    while (unpacked.hasNext()) {
        const QString strName = QFileInfo(unpacked.next()).fileName();
        EXPECT_TRUE(strName != "secret.png" && strName != "host.jpg" && strName != "Hidden") << strName.toStdString();
    }

    // The upload the storage server keeps, its folder and the staging folder are the owner's alone.
    const auto mode = [](const QString& strPath) { return QFileInfo(strPath).permissions() & 0x7077; };
    const QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ASSERT_EQ(storedFiles().size(), 1);
    EXPECT_EQ(mode(storedFiles().front()), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(mode(QFileInfo(storedFiles().front()).absolutePath()), ownerFolder);
    // The run's own root was removed once the device took it (its mode: UpdatePreparation tests).
    EXPECT_EQ(mode(stagingFolder()), ownerFolder);
}

// Sequences of the operator's steps on one device, each checked against a
// model of what the device should hold: the tree after every Save, Cancel,
// Update and reopening shows what the model shows, and after Update the
// device holds it. Steps: "add S" ticks series S of the folder (replacing a
// shown S), "add S.p" product p of S, "remove S" and "remove S.p" click the
// delete mark of a device tree row; "save", "cancel", "update", "reopen"
// (back to the device list and in again). Add and remove open their phase.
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

    Names shownTree()
    {
        Names names;
        QAbstractItemModel* pModel = deviceTree()->treeView()->model();
        for (int nSeries = 0; nSeries < pModel->rowCount(); ++nSeries) {
            const QModelIndex series = pModel->index(nSeries, 0);
            std::set<std::string>& products = names[series.data().toString().toStdString()];
            for (int nProduct = 0; nProduct < pModel->rowCount(series); ++nProduct)
                products.insert(pModel->index(nProduct, 0, series).data().toString().toStdString());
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
            if (strProduct.empty())
                m_shown[strSeries] = m_folderNames.at(strSeries);
            else
                m_shown[strSeries].insert(strProduct);
            for (const std::string& strAdded :
                 strProduct.empty() ? m_folderNames.at(strSeries) : std::set<std::string>{strProduct})
                m_touched.insert({strSeries, strAdded});
        } else if (strVerb == "remove") {
            openPhase(kEditPhase);
            clickMark(deviceTree()->treeView(), row(deviceTree(), qsSeries, qsProduct));
            if (strProduct.empty())
                m_shown.erase(strSeries);
            else
                m_shown.at(strSeries).erase(strProduct);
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
    // VLM_TEST_SEED when set.
    void randomSteps()
    {
        const char* szSeed = std::getenv("VLM_TEST_SEED");
        const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 20261217u;
        SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
        std::mt19937 random(nSeed);
        const auto pick = [&random](const std::vector<std::string>& choices) {
            return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
        };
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
                    for (const std::string& strProduct : series.second)
                        choices.push_back("remove " + series.first + "." + strProduct);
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
    std::set<std::string> m_torn; // pictures of the folder that are cut short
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
        // A torn picture beside whole ones is never sent.
        m_strFolder = makeContent(
            {"S/a/title.png", "S/Snow/title.png", "T/a/title.png", "Winter/Snow/new.png", "Winter/Ice/title.png"},
            QStringLiteral("same"), {"Winter/Snow/torn.png", "T/a/cut.jpg"});
        m_torn = {"torn.png", "cut.jpg"};
        m_folderNames = {{"S", {"a", "Snow"}}, {"T", {"a"}}, {"Winter", {"Snow", "Ice"}}};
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
    randomSteps();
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
TEST_F(ContentUpdate, ACopyAddedBehindThePageGoesWithTheReplacedProduct)
{
    const struct
    {
        const char* szCase;
        termsim::HologramContentChange change;
    } cases[] = {
        {"a second Snow in the series",
         [](termsim::HologramContent& content) {
             content[0].vecProducts.push_back({2, "Snow", {"late.png"}, {}});
             content[0].vecProducts.push_back({3, "Lamp", {"l.png"}, {}});
         }},
        {"a second series Winter with Snow",
         [](termsim::HologramContent& content) {
             content.push_back({2, "Winter", {{1, "Snow", {"late.png"}, {}}, {2, "Lamp", {"l.png"}, {}}}});
         }},
    };
    const QString strFolder = makeContent({"Winter/Snow/new.png"});
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const std::string strDevice = "Hall" + std::to_string(++nDevice);
        addDevice(strDevice, "series 1 Winter\nproduct 1 Snow\npicture s.png\n");
        enter({strDevice});
        click("m_addPBtn");
        pick(strFolder);
        tick(folderTree(), row(folderTree(), "Winter", "Snow"));
        Loomkit::CTestSeams::Instance()->setNextAnswer(1); // replace Snow
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        m_behind.at(strDevice)(c.change);
        click("m_updatePBtn");
        ASSERT_EQ(toasts().back().toStdString(), strDevice + ": content updated.");
        const auto held = heldProducts(strDevice);
        EXPECT_EQ(held.at({"Winter", "Snow"}), 1);
        EXPECT_EQ(held.at({"Winter", "Lamp"}), 1) << "untouched, it stays";
        EXPECT_EQ(deviceContent(strDevice).at("Winter").products.at("Snow").files,
                  (std::set<ContentFile>{{1, "new.png"}}));
        click("m_backPBtn");
    }
}

// A picture cut short in a product folder: the pick names it with the
// reason, the tree leaves it out, and the update neither sends it nor a
// picture torn after the pick, and names that one with the device's line.
TEST_F(ContentUpdate, ATornPictureIsNamedAndNeverReachesTheDevice)
{
    addDevice("Hall", "series 1 Spring\n");
    enter({"Hall"});
    const QString strContent = makeContent({"Autumn/Leaf/title.png", "Autumn/Leaf/side.jpg"}, QStringLiteral("content"),
                                           {"Autumn/Leaf/half.png"});
    click("m_addPBtn");
    pick(strContent);
    const QString strUnreadable = QStringLiteral("The picture cannot be read.");
    ASSERT_EQ(toasts(), (QStringList{"Left out, " + strContent + "/Autumn/Leaf/half.png: " + strUnreadable}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    EXPECT_EQ(deviceTree()->content().at("Autumn").products.at("Leaf").files,
              (std::set<ContentFile>{{0, "title.png"}, {1, "side.jpg"}}));
    ASSERT_TRUE(writeContentFile(strContent + "/Autumn/Leaf/side.jpg", true));
    click("m_updatePBtn");
    // The folder's listing order decides the order of the two.
    QStringList lines = toasts().back().split('\n');
    ASSERT_EQ(lines.size(), 3) << toasts().back().toStdString();
    EXPECT_EQ(lines.takeLast(), QStringLiteral("Hall: content updated."));
    lines.sort();
    EXPECT_EQ(lines,
              (QStringList{"Left out, " + strContent + "/Autumn/Leaf/half.png: " + strUnreadable,
                           "Left out, " + strContent + "/Autumn/Leaf/side.jpg: " + strUnreadable}));
    EXPECT_EQ(deviceContent("Hall").at("Autumn").products.at("Leaf").files, (std::set<ContentFile>{{0, "title.png"}}));
}

// Back with content in the tree that the device does not hold yet asks
// first: No keeps the page and the change, which Update then sends; Yes
// drops it. Back with nothing pending, also after a Cancel, asks nothing.
TEST_F(ContentUpdate, BackAsksBeforeDroppingWhatIsNotUpdated)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    QSignalSpy back(&m_frame, &ContentUpdateFrame::signalBacktoDeviceSelectFrame);
    const QString strContent = makeContent({"Autumn/Leaf/title.png", "Winter/Snow/title.png"});
    enter({"Hall"});
    click("m_addPBtn");
    pick(strContent);
    tick(folderTree(), row(folderTree(), "Autumn"));
    click("m_addToDevicePBtn");
    click("m_cancelPBtn");
    click("m_editPBtn");
    clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring"));
    click("m_cancelPBtn");
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());

    enter({"Hall"});
    for (const char* szStep : {"add", "edit"}) {
        SCOPED_TRACE(szStep);
        if (std::string(szStep) == "add") {
            click("m_addPBtn");
            tick(folderTree(), row(folderTree(), "Autumn"));
            click("m_addToDevicePBtn");
        } else {
            click("m_editPBtn");
            clickMark(deviceTree()->treeView(), row(deviceTree(), "Spring", "Vase"));
        }
        click("m_finishPBtn");
        const int nQuestions = Loomkit::CTestSeams::Instance()->questions().size();
        Loomkit::CTestSeams::Instance()->setNextAnswer(0);
        click("m_backPBtn");
        ASSERT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), nQuestions + 1);
        EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().back().contains(
            QStringLiteral("The content shown for Hall is not updated on the device. Go back and drop it?")));
        EXPECT_EQ(back.count(), 1) << "the page stays";
    }
    click("m_updatePBtn");
    ASSERT_EQ(toasts().back(), QStringLiteral("Hall: content updated."));
    EXPECT_EQ(text(namesOf(deviceContent("Hall"))), "Autumn{Leaf} Spring{} ");
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 2) << "nothing pending after the update";

    enter({"Hall"});
    click("m_addPBtn");
    tick(folderTree(), row(folderTree(), "Winter"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    click("m_backPBtn");
    EXPECT_EQ(back.count(), 3);
    enter({"Hall"});
    EXPECT_EQ(deviceTree()->content().count("Winter"), 0u) << "dropped, as the operator said";
}

// Declining the "is exist" question keeps the declined item ticked in the
// folder panel; what was added is unticked.
TEST_F(ContentUpdate, DecliningAReplacementKeepsItsTick)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    enter({"Hall"});
    click("m_addPBtn");
    pick(makeContent({"Spring/Vase/v.png", "Spring/Leaf/l.png", "Spring/Bowl/b.png", "Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Spring"));
    tick(folderTree(), row(folderTree(), "Autumn"));
    Loomkit::CTestSeams::Instance()->setNextAnswer(0); // keep Spring
    click("m_addToDevicePBtn");
    const auto checked = [this](const char* szSeries, const char* szProduct = "") {
        return row(folderTree(), szSeries, szProduct).data(Qt::CheckStateRole).toInt();
    };
    EXPECT_EQ(checked("Spring"), int(Qt::Checked));
    EXPECT_EQ(checked("Spring", "Vase"), int(Qt::Checked));
    EXPECT_EQ(checked("Autumn"), int(Qt::Unchecked));
    // A product declined in a partly ticked series stays ticked, the added one does not.
    tick(folderTree(), row(folderTree(), "Spring")); // unticks it and its products
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    tick(folderTree(), row(folderTree(), "Spring", "Leaf"));
    Loomkit::CTestSeams::Instance()->setNextAnswer(0); // keep Vase
    click("m_addToDevicePBtn");
    EXPECT_EQ(checked("Spring", "Vase"), int(Qt::Checked));
    EXPECT_EQ(checked("Spring", "Leaf"), int(Qt::Unchecked));
    EXPECT_EQ(checked("Spring"), int(Qt::PartiallyChecked));
    click("m_finishPBtn");
    EXPECT_EQ(text(namesOf(deviceTree()->content())), "Autumn{Leaf} Spring{Leaf,Vase} ");
}

// Several devices chosen together, each listing the ticked product's name
// its own way (Hall twice in one series, Lobby in the second of two series
// of that name, Mall not at all): each then lists it once, with the
// folder's files, beside what it held, and shows so when opened alone.
TEST_F(ContentUpdate, SeveralDevicesEachHoldATickedProductOnceWhereverTheyListedIt)
{
    addDevice("Hall", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\n"
                      "product 9 Bowl\npicture b.png\n");
    addDevice("Lobby", "series 1 Spring\nproduct 1 Bowl\npicture b.png\nseries 2 Spring\nproduct 3 Vase\npicture v.png\n");
    addDevice("Mall", "series 3 Winter\nproduct 1 Snow\npicture s.png\n");
    enter({"Hall", "Lobby", "Mall"});
    pick(makeContent({"Spring/Vase/new.png", "Spring/Leaf/l.png"}));
    tick(folderTree(), row(folderTree(), "Spring", "Vase"));
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated.\nLobby: content updated.\nMall: content updated."}));
    EXPECT_EQ(listing("Hall"), "Spring{Vase[new.png],Bowl[b.png]} ");
    EXPECT_EQ(listing("Lobby"), "Spring{Bowl[b.png],Vase[new.png]} ");
    EXPECT_EQ(listing("Mall"), "Winter{Snow[s.png]} Spring{Vase[new.png]} ");
    const struct
    {
        const char* szDevice;
        const char* szTree;
    } shown[] = {{"Hall", "Spring{Bowl{b.png} Vase{new.png}}"},
                 {"Lobby", "Spring{Bowl{b.png} Vase{new.png}}"},
                 {"Mall", "Spring{Vase{new.png}} Winter{Snow{s.png}}"}};
    for (const auto& s : shown) {
        click("m_backPBtn");
        enter({s.szDevice});
        EXPECT_EQ(rowsOf(deviceTree()), s.szTree) << s.szDevice;
    }
}

// A name the device lists twice, replaced: the series of that name that the
// update empties goes too, so the device lists the name once; a series of
// that name still holding another product stays.
TEST_F(ContentUpdate, AReplacedNameListedTwiceIsListedOnce)
{
    const struct
    {
        const char* szDevice;
        const char* szAfter;
    } cases[] = {
        {"series 1 Winter\nproduct 1 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n",
         "Winter{Ice[i.png],Snow[new.png]} "},
        {"series 1 Winter\nproduct 1 Snow\npicture a.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n",
         "Winter{Snow[new.png]} "},
        {"series 1 Winter\nproduct 1 Ice\npicture i.png\nseries 2 Winter\nproduct 3 Snow\npicture s.png\n"
         "product 4 Lamp\npicture l.png\n",
         "Winter{Ice[i.png],Snow[new.png]} Winter{Lamp[l.png]} "},
    };
    // Frost beside Snow: Snow alone is a series chosen in part.
    const QString strFolder = makeContent({"Winter/Snow/new.png", "Winter/Frost/f.png"});
    int nDevice = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szDevice);
        const std::string strDevice = "Hall" + std::to_string(++nDevice);
        addDevice(strDevice, c.szDevice);
        enter({strDevice});
        click("m_addPBtn");
        pick(strFolder);
        tick(folderTree(), row(folderTree(), "Winter", "Snow"));
        Loomkit::CTestSeams::Instance()->setNextAnswer(1); // replace Snow
        click("m_addToDevicePBtn");
        click("m_finishPBtn");
        click("m_updatePBtn");
        ASSERT_EQ(toasts().back().toStdString(), strDevice + ": content updated.");
        EXPECT_EQ(listing(strDevice), c.szAfter);
        click("m_backPBtn");
    }
}

// A product the device lists several times shows each copy with its files;
// the delete marks of the copies (Edit) keep the one the operator wants,
// which the device then holds alone.
TEST_F(ContentUpdate, AProductListedTwiceShowsEachCopyAndTheOperatorKeepsOne)
{
    addDevice("Hall", "series 4 Spring\nproduct 7 Vase\npicture a.png\nproduct 8 Vase\npicture c.png\nvideo c.mp4\n"
                      "product 9 Bowl\npicture b.png\nseries 5 Spring\nproduct 2 Vase\npicture e.png\n");
    enter({"Hall"});
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{Copy 1 of 3{a.png} Copy 2 of 3{c.png c.mp4} "
                                    "Copy 3 of 3{e.png}}}");
    click("m_editPBtn");
    QAbstractItemModel* pModel = deviceTree()->treeView()->model();
    clickMark(deviceTree()->treeView(), pModel->index(2, 0, row(deviceTree(), "Spring", "Vase")));
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{Copy 1 of 2{a.png} Copy 2 of 2{c.png c.mp4}}}");
    clickMark(deviceTree()->treeView(), pModel->index(0, 0, row(deviceTree(), "Spring", "Vase")));
    click("m_finishPBtn");
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{c.png c.mp4}}");
    click("m_updatePBtn");
    ASSERT_EQ(toasts(), (QStringList{"Hall: content updated."}));
    EXPECT_EQ(listing("Hall"), "Spring{Vase[c.png|c.mp4],Bowl[b.png]} ");
    EXPECT_EQ(rowsOf(deviceTree()), "Spring{Bowl{b.png} Vase{c.png c.mp4}}");
}

// A product whose every picture the check leaves out is no product: the
// pick names it and leaves it out of the folder's tree, and neither road
// adds it, also when its pictures are torn after the pick; the device keeps
// what it held under that name.
TEST_F(ContentUpdate, AProductWithNoPictureLeftIsNotAddedOnAnyRoad)
{
    const QString strUnusable = QStringLiteral("Product %1 of series %2 is left out: none of its pictures can be used.");
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(1);
    int nFolder = 0;
    for (const bool bSeveral : {false, true}) {
        SCOPED_TRACE(bSeveral ? "several devices" : "one device");
        const std::string strSuffix = bSeveral ? "M" : "S";
        const std::string strHall = "Hall" + strSuffix;
        addDevice(strHall, "series 4 Spring\nproduct 7 Vase\npicture a.png\n");
        addDevice("Lobby" + strSuffix, "series 1 Winter\n");
        const QString strContent =
            makeContent({"Spring/Leaf/l.png", "Spring/Lily/y.png", "Autumn/Bowl/b.png", "Autumn/Bowl/b.mp4"},
                        QStringLiteral("content%1").arg(++nFolder), {"Spring/Vase/torn.png", "Autumn/Cup/cut.jpg"});
        if (bSeveral) {
            enter({strHall, "Lobby" + strSuffix});
        } else {
            enter({strHall});
            click("m_addPBtn");
        }
        const int nToasts = toasts().size();
        pick(strContent);
        const QStringList picked = toasts().mid(nToasts).join('\n').split('\n');
        EXPECT_TRUE(picked.contains(strUnusable.arg("Vase", "Spring"))) << picked.join('|').toStdString();
        EXPECT_TRUE(picked.contains(strUnusable.arg("Cup", "Autumn"))) << picked.join('|').toStdString();
        EXPECT_EQ(rowsOf(folderTree()), "Autumn{Bowl} Spring{Leaf Lily}");
        tick(folderTree(), row(folderTree(), "Autumn"));
        tick(folderTree(), row(folderTree(), "Spring", "Leaf"));
        if (!bSeveral) {
            click("m_addToDevicePBtn");
            click("m_finishPBtn");
        }
        // Torn after the pick: the check at Update leaves Bowl out (its video alone is no product).
        ASSERT_TRUE(writeContentFile(strContent + "/Autumn/Bowl/b.png", true));
        click("m_updatePBtn");
        const QStringList lines = toasts().back().split('\n');
        EXPECT_TRUE(lines.contains(strUnusable.arg("Bowl", "Autumn"))) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromStdString(strHall + ": content updated.")))
            << lines.join('|').toStdString();
        EXPECT_EQ(listing(strHall), "Spring{Vase[a.png],Leaf[l.png]} ");
        click("m_backPBtn");
    }
}

TEST_F(ContentUpdate, StoppedStorageListenerFailsTheUpload)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    enter({"Hall", "Lobby"});
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    // The storage listener gone (its announcement withdrawn); the devices still answer their reads.
    Keel::CSingleton<Datacourt::ClientFileTransManager>::Instance()->clearStorageServer();
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"Upload Server Failed"}));
    EXPECT_TRUE(QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
