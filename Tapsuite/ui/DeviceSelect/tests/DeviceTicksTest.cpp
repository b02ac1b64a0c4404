// The ticks of the device-select page, driven as the operator drives them:
// clicks on the row boxes and the header box, the page bar, the search
// field and "ContentManagement". A tick belongs to its device: it survives
// paging, sorting and searching; the page acts on the ticked devices the
// search leaves, on every page.
#include "model/ThreeDimDeviceModel.h"
#include "tests/HologramDeviceFixture.h"
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"

#include <CHologramRole.h>
#include <CTerminal.h>
#include <DeviceTestSupport.h>

#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

using namespace Tapsuite;

namespace {

constexpr const char* kTicksKey = "ticks-test-key";

QString deviceName(int nDevice)
{
    return QStringLiteral("dev %1").arg(nDevice, 2, 10, QLatin1Char('0'));
}

class DeviceTicks : public HologramDeviceFixture
{
protected:
    DeviceTicks() : HologramDeviceFixture(kTicksKey, 120) { }

    void TearDown() override
    {
        m_pFrame.reset();
        HologramDeviceFixture::TearDown();
    }

    // A registry device without a terminal, updated nDaysAgo.
    void addPlainDevice(const QString& strName, int nDaysAgo = 1)
    {
        Datacourt::DeviceParam record = param(strName.toStdString(), "10.0.0.1");
        record.strName = strName.toStdString();
        record.llUpdateTime = QDateTime::currentDateTime().addDays(-nDaysAgo).toSecsSinceEpoch();
        auto pDevice = holograms()->createDevice(record.strName, record);
        ASSERT_TRUE(pDevice);
        m_ids[record.strName] = static_cast<ID>(pDevice->getID());
    }
    void addPlainDevices(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            addPlainDevice(deviceName(i));
    }

    DeviceSelectFrame& frame()
    {
        if (!m_pFrame) {
            m_pFrame = std::make_unique<DeviceSelectFrame>();
            m_pFrame->resize(1100, 520);
            m_pFrame->show();
        }
        return *m_pFrame;
    }
    CPageTagProxyModel* page() { return frame().deviceTable()->pageProxy(); }
    DeviceSelectTableView* table() { return frame().deviceTable()->tableView(); }
    template<typename T>
    T* child(const char* szName)
    {
        T* pChild = frame().findChild<T*>(QLatin1String(szName));
        EXPECT_NE(nullptr, pChild) << szName;
        return pChild;
    }

    // The names shown on the page, and those of them shown ticked.
    QStringList shownNames()
    {
        QStringList names;
        for (int nRow = 0; nRow < page()->rowCount(); ++nRow)
            names << page()->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        return names;
    }
    QStringList shownTicked()
    {
        QStringList names;
        for (int nRow = 0; nRow < page()->rowCount(); ++nRow) {
            if (page()->index(nRow, ThreeDimDeviceModel::ColumnCheck).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                names << page()->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        }
        return names;
    }
    Qt::CheckState headerBox()
    {
        return Qt::CheckState(page()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    }

    // A click on the check box of a shown row.
    void clickBox(int nRow)
    {
        QStyleOptionViewItem option;
        option.initFrom(table()->viewport());
        option.rect = table()->visualRect(page()->index(nRow, ThreeDimDeviceModel::ColumnCheck));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = table()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table());
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }
    void clickBox(const QString& strName)
    {
        const int nRow = shownNames().indexOf(strName);
        ASSERT_GE(nRow, 0) << strName.toStdString();
        clickBox(nRow);
    }
    void clickHeaderBox()
    {
        QHeaderView* pHeader = table()->horizontalHeader();
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    }
    void clickButton(const char* szButton) { QTest::mouseClick(child<QPushButton>(szButton), Qt::LeftButton); }
    // The search field's text replaced by strText, then its search button.
    void search(const QString& strText)
    {
        auto* pEdit = child<Loomkit::CFancyLineEdit>("m_filterEdit");
        pEdit->setFocus();
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        QTest::keyClicks(pEdit, strText);
        QTest::mouseClick(pEdit->GetRightButton(), Qt::LeftButton);
    }

    // The devices "ContentManagement" hands on, by name, in the order handed.
    QStringList handedOn()
    {
        std::vector<QVector<ID>> handed;
        const QMetaObject::Connection connection =
            QObject::connect(&frame(), &DeviceSelectFrame::signalGoToContentUpdateFrame,
                             [&handed](QVector<ID>& vecID) { handed.push_back(vecID); });
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        clickButton("m_pBtnUpdate");
        QObject::disconnect(connection);
        QStringList names;
        if (handed.empty()) {
            EXPECT_EQ((QStringList{"No Device Selected."}), Loomkit::CTestSeams::Instance()->toasts());
            return names;
        }
        EXPECT_EQ(1u, handed.size());
        for (ID id : handed.front()) {
            const auto found =
                std::find_if(m_ids.begin(), m_ids.end(), [id](const auto& entry) { return entry.second == id; });
            names << (found == m_ids.end() ? QStringLiteral("?") : QString::fromStdString(found->first));
        }
        return names;
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    std::unique_ptr<DeviceSelectFrame> m_pFrame;
};

// 60 devices: dev 00 to dev 49 on page 1, dev 50 to dev 59 on page 2.
TEST_F(DeviceTicks, ATickOnAnotherPageKeepsTheTicksOfTheFirst)
{
    addPlainDevices(60);
    ASSERT_EQ(50, shownNames().size());
    clickBox(QStringLiteral("dev 03"));
    clickButton("pNextBtn");
    ASSERT_EQ(QStringLiteral("dev 50"), shownNames().front());
    clickBox(QStringLiteral("dev 52"));
    EXPECT_EQ((QStringList{"dev 52"}), shownTicked());
    EXPECT_EQ((QStringList{"dev 03", "dev 52"}), handedOn());
    clickButton("pPreviousBtn");
    EXPECT_EQ((QStringList{"dev 03"}), shownTicked());
}

// A tick shown after paging or after a search and its clearing is kept
// when another device is ticked.
TEST_F(DeviceTicks, AShownTickIsNotTakenBackByTheNextTick)
{
    addPlainDevices(60);
    const struct
    {
        const char* szCase;
        std::function<void()> move;
    } moves[] = {
        {"next and previous page",
         [this] {
             clickButton("pNextBtn");
             clickButton("pPreviousBtn");
         }},
        {"search and its clearing",
         [this] {
             search(QStringLiteral("dev 1"));
             search(QString());
         }},
        {"last page and a typed page",
         [this] {
             clickButton("pLastPageBtn");
             auto* pEdit = child<QLineEdit>("pPageEdit");
             QTest::keyClicks(pEdit, QStringLiteral("1"));
             clickButton("pJumpBtn");
         }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.szCase);
        clickBox(QStringLiteral("dev 03"));
        move.move();
        ASSERT_EQ(QStringLiteral("dev 00"), shownNames().front());
        EXPECT_EQ((QStringList{"dev 03"}), shownTicked());
        clickBox(QStringLiteral("dev 05"));
        EXPECT_EQ((QStringList{"dev 03", "dev 05"}), shownTicked());
        EXPECT_EQ((QStringList{"dev 03", "dev 05"}), handedOn());
        clickBox(QStringLiteral("dev 03"));
        clickBox(QStringLiteral("dev 05"));
        EXPECT_TRUE(shownTicked().isEmpty());
    }
}

// A ticked device the search hides is neither shown nor acted on, and
// shows ticked again when the search is cleared.
TEST_F(DeviceTicks, ATickHiddenByTheSearchIsNotActedOnAndComesBack)
{
    addPlainDevices(60);
    clickBox(QStringLiteral("dev 03"));
    search(QStringLiteral("dev 1"));
    ASSERT_EQ(10, shownNames().size());
    EXPECT_TRUE(handedOn().isEmpty());
    clickBox(QStringLiteral("dev 12"));
    EXPECT_EQ((QStringList{"dev 12"}), shownTicked());
    EXPECT_EQ((QStringList{"dev 12"}), handedOn());
    EXPECT_FALSE(frame().isPanelShown() && child<QLabel>("m_deviceInformation")->toolTip().contains("dev 03"));
    search(QString());
    EXPECT_EQ((QStringList{"dev 03", "dev 12"}), shownTicked());
    EXPECT_EQ((QStringList{"dev 03", "dev 12"}), handedOn());
}

// The header box stands for every device the search leaves, on all pages.
TEST_F(DeviceTicks, TheHeaderBoxTicksEveryDeviceTheSearchLeaves)
{
    addPlainDevices(60);
    clickHeaderBox();
    EXPECT_EQ(Qt::Checked, headerBox());
    EXPECT_EQ(50, shownTicked().size());
    EXPECT_EQ(60, handedOn().size());
    clickBox(QStringLiteral("dev 07"));
    EXPECT_EQ(Qt::PartiallyChecked, headerBox());
    clickHeaderBox(); // partly: ticks the rest
    EXPECT_EQ(Qt::Checked, headerBox());
    EXPECT_EQ(60, handedOn().size());
    clickHeaderBox();
    EXPECT_EQ(Qt::Unchecked, headerBox());
    EXPECT_TRUE(handedOn().isEmpty());

    clickBox(QStringLiteral("dev 03"));
    search(QStringLiteral("dev 5"));
    EXPECT_EQ(Qt::Unchecked, headerBox());
    clickHeaderBox();
    EXPECT_EQ(Qt::Checked, headerBox());
    EXPECT_EQ(
        sorted({"dev 50", "dev 51", "dev 52", "dev 53", "dev 54", "dev 55", "dev 56", "dev 57", "dev 58", "dev 59"}),
        sorted(handedOn()));
    search(QString());
    EXPECT_EQ(Qt::PartiallyChecked, headerBox());
    EXPECT_EQ(11, handedOn().size());
}

} // namespace
