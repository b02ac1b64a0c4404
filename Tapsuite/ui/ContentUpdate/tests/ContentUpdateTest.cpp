#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "model/DeviceContentQuery.h"
#include "tests/HologramDeviceFixture.h"
#include "ui/ContentUpdate/TreeViewWithRightPixmapHolderDelegate.h"

#include <CheckBoxClick.h>
#include <CHologramUpdate.h>
#include <CLogCapture.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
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
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>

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
                                     termsim::acceptHologramUpdates(
                                         terminal, content, folder().toStdString() + "/device-" + strName, bCanFetch);
                                 });
    }

    void enter(const std::vector<std::string>& names)
    {
        QVector<ID> ids;
        for (const std::string& strName : names)
            ids.append(m_ids.count(strName) ? m_ids.at(strName) : 999);
        m_frame.onGetDatafromDeviceSelectFrame(ids);
    }

    // Writes content files below folder()/content from relative paths.
    QString makeContent(const QStringList& files)
    {
        const QString strRoot = folder() + QStringLiteral("/content");
        for (const QString& strFile : files) {
            const QString strPath = strRoot + QLatin1Char('/') + strFile;
            EXPECT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
            QFile file(strPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(strFile.toUtf8());
        }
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
    EXPECT_TRUE(m_frame.pendingRemovals().empty());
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

TEST_F(ContentUpdate, StoppedStorageListenerFailsTheUpload)
{
    addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    enter({"Hall", "Lobby"});
    pick(makeContent({"Autumn/Leaf/title.png"}));
    tick(folderTree(), row(folderTree(), "Autumn"));
    m_terminals.clear();
    m_host.stop();
    click("m_updatePBtn");
    EXPECT_EQ(toasts(), (QStringList{"Upload Server Failed"}));
    EXPECT_TRUE(QDir(stagingFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
