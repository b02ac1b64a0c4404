// The content-update page of the hologram plug-in over a registry of
// simulated hologram devices, as its tests drive it: clicks, ticks, the
// path box's dialog, and the devices' own answers.
#pragma once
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

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

namespace TapsuiteTests {

using namespace Tapsuite;

constexpr const char* kUpdateKey = "update-test-key";

// A series listing of over a megabyte: more than the device's link takes, so it closes it.
inline std::string oversizedSeriesReply()
{
    std::string strText = "<ProductSeriesList>";
    for (int i = 0; strText.size() <= 1024 * 1024; ++i)
        strText += "<ProductSeries flag=\"" + std::to_string(i) + "\" name=\"S" + std::to_string(i) + "\"/>";
    return strText + "</ProductSeriesList>";
}

// The content-update page over the registry of this test, with termsim
// hologram devices that take updates, registered through the uplink gate
// (its storage listener takes the uploads) and entered in the registry.
class ContentUpdate : public HologramDeviceFixture
{
protected:
    ContentUpdate() : HologramDeviceFixture("update-test-key", 60) { }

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

    // From now on the device answers its series query through onRead,
    // called with the number of the read (1 the first): its answer when it
    // gives one, else the device's content as it then stands.
    void watchReads(termsim::CTerminal& terminal, const std::string& strDevice,
                    std::function<std::optional<std::string>(int)> onRead)
    {
        auto pReads = std::make_shared<int>(0);
        const auto behind = m_behind.at(strDevice);
        terminal.setXmlHandler(uplinqwire::EXmlMethod::Get, termsim::kHologramSeriesUrl,
                               [pReads, behind, onRead](const std::string&) {
                                   if (const std::optional<std::string> answer = onRead(++*pReads))
                                       return *answer;
                                   termsim::HologramContent content;
                                   behind([&content](termsim::HologramContent& held) { content = held; });
                                   return termsim::hologramSeriesReply(content);
                               });
    }
    // Right after the device answers its read number nRead, another copy
    // comes into its first series behind the page: the device answered
    // without it.
    void addCopyAfterRead(termsim::CTerminal& terminal, const std::string& strDevice, int nRead,
                          const termsim::SHologramProduct& copy)
    {
        const auto behind = m_behind.at(strDevice);
        watchReads(terminal, strDevice, [behind, nRead, copy](int nThisRead) -> std::optional<std::string> {
            if (nThisRead != nRead)
                return std::nullopt;
            termsim::HologramContent content;
            behind([&content](termsim::HologramContent& held) { content = held; });
            behind([&copy](termsim::HologramContent& held) { held[0].vecProducts.push_back(copy); });
            return termsim::hologramSeriesReply(content);
        });
    }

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

    // The page that adds content to the devices: the multi-device page for
    // several, a single device's own page with Add pressed.
    void openForAdding(const std::vector<std::string>& names)
    {
        enter(names);
        if (names.size() == 1)
            click("m_addPBtn");
    }

    // Picks the folder; the notices the pick gave, one per line.
    QStringList pickNotices(const QString& strFolder)
    {
        const int nToasts = toasts().size();
        pick(strFolder);
        return toasts().mid(nToasts).join('\n').split('\n');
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
    // The latest notice: a failure, not a read before the list, when none was shown.
    QString lastToast()
    {
        const QStringList all = toasts();
        EXPECT_FALSE(all.isEmpty()) << "no notice was shown";
        return all.isEmpty() ? QString() : all.back();
    }
    // The notice shown with this text; null when none is.
    static Loomkit::CInformationDlg* shownNotice(const QString& strText)
    {
        for (Loomkit::CInformationDlg* pNotice : Loomkit::CInformationDlg::VisibleToasts())
            if (pNotice->GetText() == strText)
                return pNotice;
        return nullptr;
    }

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

    // Series names and their product names, a product once per listing,
    // e.g. "Spring{Bowl,Vase,Vase} Winter{} ".
    using Names = std::map<std::string, std::multiset<std::string>>;
    static Names namesOf(const SeriesContentList& content)
    {
        Names names;
        for (const auto& series : content) {
            std::multiset<std::string>& products = names[series.first];
            for (const auto& product : series.second.products)
                for (size_t i = 0; i < std::max<size_t>(1, product.second.listings.size()); ++i)
                    products.insert(product.first);
        }
        return names;
    }
    static std::string text(const Names& names)
    {
        std::string strText;
        for (const auto& series : names) {
            strText += series.first + "{";
            for (auto it = series.second.begin(); it != series.second.end(); ++it)
                strText += (it == series.second.begin() ? "" : ",") + *it;
            strText += "} ";
        }
        return strText;
    }
    // The series the device lists empty beside another of the same name.
    std::string emptySeriesListedTwice(const std::string& strName)
    {
        const auto pDevice = holograms()->findDeviceByID(static_cast<int>(m_ids.at(strName)));
        Datacourt::ProductSeriesList list;
        EXPECT_TRUE(getDeviceProductSeries(list, pDevice->getLoginHandle()));
        std::map<std::string, int> listed;
        for (const Datacourt::ProductSeries& series : list.series)
            ++listed[series.name];
        std::string strEmpty;
        for (const Datacourt::ProductSeries& series : list.series)
            if (series.products.empty() && listed.at(series.name) > 1)
                strEmpty += series.name + " ";
        return strEmpty;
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

} // namespace TapsuiteTests
