// Test host of the hologram page (device-select and content-update pages,
// styled as the plug-in styles them): a program folder of its own with fresh
// databases, the uplink gate on loopback ports, simulated hologram devices
// (termsim's hologram role, taking updates) registered through it and
// entered in the registry with their login ids, a sample content folder
// ("content" in the program folder), and the page in a window. The fifth
// device is in the registry but offline.
//   tapsuite_host [--content FILE] [--count N] [--size WxH]   interactive
//   tapsuite_host ... --screenshot DIR              writes select.png, pager.png,
//           tree-check.png, tree-edit.png, update-single.png, update-add.png,
//           notice-pick.png, update-edit.png, update-multi.png,
//           notice-update.png, offline.png and exits
// Without --content every device shows a built-in sample, which lists one
// product twice (two series of one name).
#include "plugin/CTapsuiteManagePlugin.h"
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "plugin/CTapsuiteManageFrame.h"
#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"

#include <CHologramUpdate.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <hostglue/CManagerPageUI.h>

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CTreeView.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>
#include <memory>

namespace {

constexpr const char* kKey = "tapsuite-host-key";

const char* const kSample = "series 1 Spring Collection\n"
                            "product 11 Crystal Vase\npicture title.png\npicture side.jpg\nvideo turn.mp4\n"
                            "product 12 Silver Ring\npicture Title.PNG\nvideo spin.mp4\n"
                            "product 13 Pearl Necklace\npicture front.jpg\n"
                            "series 2 Watches\n"
                            "product 21 Classic\npicture title.png\npicture dial.png\nvideo hands.mp4\n"
                            "series 3 Spring Collection\n"
                            "product 31 Crystal Vase\npicture title.png\npicture old side view.jpg\n";

QString argument(const QStringList& args, const QString& strName, const QString& strDefault = QString())
{
    const int nAt = args.indexOf(strName);
    return nAt > 0 && nAt + 1 < args.size() ? args.at(nAt + 1) : strDefault;
}

// A sample folder to import: two series of products with small pictures;
// the one picture of "Lamps/Floor Lamp with a Long Name" is torn.
QString makeSampleFolder(const QString& strProgramFolder)
{
    const QString strRoot = strProgramFolder + "/content";
    for (const char* szFile : {"Autumn Collection/Maple Leaf/title.png", "Autumn Collection/Maple Leaf/turn.mp4",
                               "Autumn Collection/Oak Bowl/title.png", "Lamps/Desk Lamp/title.png",
                               "Lamps/Floor Lamp with a Long Name/title.png"}) {
        const QString strPath = strRoot + "/" + szFile;
        QDir().mkpath(QFileInfo(strPath).absolutePath());
        // The import takes whole pictures only.
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        if (strPath.endsWith(QLatin1String(".png")))
            picture.save(strPath, "PNG");
        else
            QFile(strPath).open(QIODevice::WriteOnly);
        if (strPath.contains(QLatin1String("Floor Lamp")))
            QFile(strPath).resize(40);
    }
    return strRoot;
}

// The notices shown at the lower right, each closed after its grab.
bool grabNotices(const QString& strPath)
{
    bool bSaved = true;
    for (Loomkit::CInformationDlg* pNotice : Loomkit::CInformationDlg::VisibleToasts()) {
        bSaved = pNotice->grab().save(strPath) && bSaved;
        pNotice->close();
    }
    return bSaved;
}

void click(QWidget* pPage, const char* szButton)
{
    QTest::mouseClick(pPage->findChild<QPushButton*>(szButton), Qt::LeftButton);
    QApplication::processEvents();
}

void tick(Tapsuite::DeviceSelectFrame& frame, int nRow)
{
    Tapsuite::DeviceSelectTableView* pTable = frame.deviceTable()->tableView();
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pTable->visualRect(frame.deviceTable()->pageProxy()->index(nRow, 2)).center());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("COvixStyle"));
    const QString strQss = ":/Loomkit/Qss/Qss/Loomkit";
    app.setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files, QDir::NoSort), strQss));
    const QStringList args = app.arguments();

    QTemporaryDir folder;
    Datacourt::CDatacourt::setProgramFolder(folder.path());
    QString strError;
    if (!Datacourt::CDatabaseCreator::createMissing(folder.path() + "/db", nullptr, &strError)) {
        std::cerr << "databases: " << strError.toStdString() << "\n";
        return 1;
    }
    auto* pRegistry = Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance();
    pRegistry->initManager();
    const std::string strFolder = folder.path().toStdString();
    Keel::FileUtil::InitCurExeDirUtf8(strFolder);
    CUplinkTestHost uplink;
    if (!uplink.startGate(strFolder)) {
        std::cerr << "the uplink gate did not start\n";
        return 1;
    }

    termsim::HologramContent content;
    const QString strContent = argument(args, "--content");
    std::string strLoadError;
    const bool bLoaded = strContent.isEmpty()
        ? termsim::parseHologramContent(kSample, content, strLoadError)
        : termsim::loadHologramContent(strContent.toStdString(), content, strLoadError);
    if (!bLoaded) {
        std::cerr << strLoadError << "\n";
        return 1;
    }
    std::vector<std::unique_ptr<termsim::CTerminal>> terminals;
    const int nCount = argument(args, "--count", "60").toInt();
    for (int i = 0; i < nCount; ++i) {
        termsim::STerminalConfig config;
        config.strName = config.strDeviceId = "Hologram " + std::to_string(i + 1);
        config.strKey = kKey;
        config.strLocalIp = "127.0." + std::to_string(1 + (i + 2) / 250) + "." + std::to_string((i + 2) % 250 + 2);
        config.nCmsPort = uplink.port();
        config.nAlarmPort = uplink.alarmPort();
        config.strSerial = "SN-HOST-" + std::to_string(i + 1);
        config.nDeviceType = termsim::kHologramDeviceType;
        uplink.setKey(config.strDeviceId, kKey);
        terminals.push_back(std::make_unique<termsim::CTerminal>(config));
        if (!terminals.back()->registerOnline())
            continue;
        termsim::acceptHologramUpdates(*terminals.back(), content, strFolder + "/device-" + std::to_string(i + 1));
        Datacourt::DeviceParam record;
        record.strName = record.strDevAccount = record.strDeviceId = config.strName;
        record.strIp = config.strLocalIp;
        record.strOperator = "admin";
        if (i % 3 == 0)
            record.llUpdateTime = QDateTime::currentDateTime().addDays(-i).toSecsSinceEpoch();
        // The fifth device shows an offline terminal: in the registry, not logged in.
        if (auto pDevice = pRegistry->createDevice(config.strName, record); pDevice && i != 4)
            pDevice->setLoginHandle(static_cast<long>(terminals.back()->registrationAnswer().dwLoginID));
    }

    auto pPage = std::make_unique<Tapsuite::CTapsuiteManageFrame>();
    hostglue::CManagerPageUI adapter(pPage.get(), QLatin1String(Tapsuite::kStyleSheet));
    pPage->setStyleSheet(pPage->styleSheet() +
                         "#page_deviceTable, #page_updateContent { background-color: #2B2D30; }"
                         " QLabel { color: #FFFFFF; }");
    Tapsuite::DeviceSelectFrame* pFrame = pPage->deviceSelectPage();
    const QString strSample = makeSampleFolder(folder.path());
    const QStringList size = argument(args, "--size").split('x');
    if (size.size() == 2)
        pPage->resize(size.at(0).toInt(), size.at(1).toInt());
    pPage->show();
    int nResult = 0;
    const QString strShots = argument(args, "--screenshot");
    if (!strShots.isEmpty()) {
        const QDir dir(strShots);
        QApplication::processEvents();
        tick(*pFrame, 1);
        QApplication::processEvents();
        bool bSaved = pPage->grab().save(dir.filePath("select.png"));
        QWidget* pBar = pFrame->findChild<QWidget*>("m_pFramePage");
        bSaved = pBar->grab().save(dir.filePath("pager.png")) && bSaved;
        Tapsuite::ContentTreeWidget tree;
        tree.setStyleSheet("background-color: #2B2D30; color: #FFFFFF;");
        Tapsuite::SeriesContentList list = pFrame->contentTree()->content();
        tree.showContent(list, Tapsuite::ContentTreeWidget::ModeCheck);
        tree.show();
        QApplication::processEvents();
        bSaved = tree.grab().save(dir.filePath("tree-check.png")) && bSaved;
        tree.showContent(list, Tapsuite::ContentTreeWidget::ModeEdit);
        QApplication::processEvents();
        bSaved = tree.grab().save(dir.filePath("tree-edit.png")) && bSaved;
        // The content-update page: one device, its add phase with the
        // folder panel, its edit mode, then three devices.
        Tapsuite::ContentUpdateFrame* pUpdate = pPage->contentUpdatePage();
        click(pFrame, "m_pBtnUpdate");
        bSaved = pPage->grab().save(dir.filePath("update-single.png")) && bSaved;
        click(pUpdate, "m_addPBtn");
        Loomkit::CTestSeams::Instance()->setNextFileName(strSample);
        QTest::mouseClick(pUpdate->findChild<QWidget*>("m_fileSelectComboBox"), Qt::LeftButton);
        QApplication::processEvents();
        bSaved = pPage->grab().save(dir.filePath("update-add.png")) && bSaved;
        bSaved = grabNotices(dir.filePath("notice-pick.png")) && bSaved;
        click(pUpdate, "m_cancelPBtn");
        click(pUpdate, "m_editPBtn");
        bSaved = pPage->grab().save(dir.filePath("update-edit.png")) && bSaved;
        click(pUpdate, "m_cancelPBtn");
        click(pUpdate, "m_backPBtn");
        tick(*pFrame, 2);
        tick(*pFrame, 3);
        click(pFrame, "m_pBtnUpdate");
        bSaved = pPage->grab().save(dir.filePath("update-multi.png")) && bSaved;
        // An update of the ticked Lamps to the three devices: one line each.
        auto* pFolderTree = pUpdate->findChild<Tapsuite::ContentTreeWidget*>("m_fileContentFileWidget");
        QAbstractItemModel* pFolderModel = pFolderTree->treeView()->model();
        pFolderModel->setData(pFolderModel->match(pFolderModel->index(0, 0), Qt::DisplayRole, "Lamps").value(0),
                              Qt::Checked, Qt::CheckStateRole);
        click(pUpdate, "m_updatePBtn");
        bSaved = grabNotices(dir.filePath("notice-update.png")) && bSaved;
        // Back with nothing ticked, then the offline device alone.
        click(pUpdate, "m_backPBtn");
        for (int nRow : {1, 2, 3, 4})
            tick(*pFrame, nRow);
        QApplication::processEvents();
        bSaved = pPage->grab().save(dir.filePath("offline.png")) && bSaved;
        nResult = bSaved ? 0 : 1;
    } else {
        nResult = app.exec();
    }
    pPage.reset();
    terminals.clear();
    uplink.stop();
    pRegistry->unInitManager();
    return nResult;
}
