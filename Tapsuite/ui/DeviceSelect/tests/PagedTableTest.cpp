/*
 * Checks that a long list is shown page by page and that clicks on a page reach the right row of
 * the list. PagedTable puts a plain item model under a CMultiPageTableView, works the page bar by
 * mouse and keys, and compares labels, button states and the page proxy's rows with the list.
 * PagedDeviceList puts the device model and its tick proxy under the same view, so that a click
 * runs from a page row through the proxies to a device. Page lengths are chosen through the combo
 * box, which steps from 50 to 100 to adaptive with the Down key.
 */
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"
#include "model/ThreeDimDeviceModel.h"
#include "model/ThreeDimDeviceProxyModel.h"

#include <DeviceTestSupport.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

using namespace Tapsuite;

namespace {

class PagedTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        m_view.resize(900, 600);
        m_view.show();
    }

    // The text of each row is its own position in the list, so a text read from the page tells
    // which list row it came from. The model takes ownership of the items.
    void fill(int nRows)
    {
        for (int nRow = 0; nRow < nRows; ++nRow)
            m_list.appendRow(new QStandardItem(QString::number(nRow)));
        m_view.SetListModel(&m_list);
    }

    template<typename T>
    T* child(const char* szName)
    {
        return m_view.findChild<T*>(QLatin1String(szName));
    }
    QString pageLabel() { return child<QLabel>("pPageLabel")->text(); }
    void click(const char* szButton) { QTest::mouseClick(child<QPushButton>(szButton), Qt::LeftButton); }
    // Enabled states of home, previous, next, last.
    std::vector<bool> buttons()
    {
        std::vector<bool> states;
        for (const char* szName : {"pHomePageBtn", "pPreviousBtn", "pNextBtn", "pLastPageBtn"})
            states.push_back(child<QPushButton>(szName)->isEnabled());
        return states;
    }
    // The page tags of the rows shown, each listed once. A single entry therefore means that no
    // row of another page has slipped in.
    QStringList shownTags()
    {
        QStringList tags;
        for (int nRow = 0; nRow < m_view.pageProxy()->rowCount(); ++nRow)
            tags << m_view.pageProxy()->index(nRow, 0).data(CPageTagProxyModel::kPageTagRole).toString();
        tags.removeDuplicates();
        return tags;
    }
    // Types key by key and does not set the text directly, so the field can refuse characters as
    // it would for an operator.
    void jump(const QString& strPage)
    {
        QLineEdit* pEdit = child<QLineEdit>("pPageEdit");
        pEdit->clear();
        QTest::keyClicks(pEdit, strPage);
        click("pJumpBtn");
    }

    // Declared before the view, so that the view is destroyed first and never holds a list that is
    // already gone.
    QStandardItemModel m_list;
    CMultiPageTableView m_view;
};

TEST_F(PagedTable, RowsArePagedAndTheBarFollowsThePage)
{
    fill(120);
    // In Fatal mode the first breach of the model rules ends the program, so no result has to be
    // read from it.
    QAbstractItemModelTester tester(m_view.pageProxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(QStringLiteral("120"), child<QLabel>("pSumLabel")->text());
    // 120 rows at 50 a page make pages of 50, 50 and 20.
    EXPECT_EQ(QStringLiteral("1/3"), pageLabel());
    EXPECT_EQ(50, m_view.pageProxy()->rowCount());
    EXPECT_EQ((QStringList{"Page001"}), shownTags());
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), buttons());

    click("pNextBtn");
    EXPECT_EQ(QStringLiteral("2/3"), pageLabel());
    // The first row of page 2 is list row 50, counted from 0.
    EXPECT_EQ(QStringLiteral("50"), m_view.pageProxy()->index(0, 0).data().toString());
    click("pLastPageBtn");
    EXPECT_EQ(QStringLiteral("3/3"), pageLabel());
    EXPECT_EQ(20, m_view.pageProxy()->rowCount());
    EXPECT_EQ((QStringList{"Page003"}), shownTags());
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), buttons());

    // 100 a page on page 3 of 120 rows: page 2 of 2.
    QSignalSpy itemsChanged(&m_view, &CMultiPageTableView::SignalPageItemChanged);
    QComboBox* pCombo = child<QComboBox>("pPageCmbBox");
    // One step down from 50 selects 100 rows a page, which leaves page 3 without rows; the view
    // has to move to the new last page.
    QTest::keyClick(pCombo, Qt::Key_Down);
    ASSERT_EQ(1, itemsChanged.count());
    EXPECT_EQ(100, m_view.itemsPerPage());
    EXPECT_EQ(QStringLiteral("2/2"), pageLabel());
    EXPECT_EQ(20, m_view.pageProxy()->rowCount());
    EXPECT_EQ((QStringList{"Page002"}), shownTags());

    click("pHomePageBtn");
    EXPECT_EQ(QStringLiteral("1/2"), pageLabel());
    EXPECT_EQ(100, m_view.pageProxy()->rowCount());
}

TEST_F(PagedTable, EmptyListShowsOneOfOneWithEveryButtonDisabled)
{
    fill(0);
    // No rows still count as one page, so the label never reads "1/0" or "0/0".
    EXPECT_EQ(QStringLiteral("1/1"), pageLabel());
    EXPECT_EQ(QStringLiteral("0"), child<QLabel>("pSumLabel")->text());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), buttons());
}

TEST_F(PagedTable, GoJumpsWithinThePagesOnly)
{
    fill(120);
    QSignalSpy changed(&m_view, &CMultiPageTableView::SignalPageChanged);
    QSignalSpy jumped(&m_view, &CMultiPageTableView::SignalPageJump);
    // A jump to the page already shown must not announce a change.
    jump(QStringLiteral("1")); // the current page
    EXPECT_EQ(0, changed.count());
    jump(QStringLiteral("3"));
    EXPECT_EQ(QStringLiteral("3/3"), pageLabel());
    ASSERT_EQ(1, jumped.count());
    EXPECT_EQ(3u, jumped.at(0).at(0).toUInt());
    // None of the three moves the page or sends a jump, so the count after the loop is still the
    // one from "3".
    for (const char* szText : {"abc", "9", " "}) {
        jump(QLatin1String(szText)); // refused by the field, or blank
        EXPECT_EQ(QStringLiteral("3/3"), pageLabel()) << szText;
    }
    EXPECT_EQ(1, jumped.count());
    // Unlike 9, a 0 does lead to a jump, and it ends on the first page.
    jump(QStringLiteral("0")); // kept within the pages
    EXPECT_EQ(QStringLiteral("1/3"), pageLabel());
}

TEST_F(PagedTable, AdaptivePagesByTheRowsThatFit)
{
    DeviceSelectTableView* pTable = m_view.tableView();
    pTable->verticalHeader()->setDefaultSectionSize(27);
    pTable->horizontalHeader()->setFixedHeight(30);
    // The header takes 30 of the 300 pixels, and 270 / 27 leaves room for 10 rows. The 25 rows
    // then make three pages.
    pTable->setFixedHeight(300);
    fill(25);
    QComboBox* pCombo = child<QComboBox>("pPageCmbBox");
    QTest::keyClick(pCombo, Qt::Key_Down);
    QTest::keyClick(pCombo, Qt::Key_Down);
    // 0 is the value for adaptive; perPage() gives the number of rows worked out from the height.
    ASSERT_EQ(0, m_view.itemsPerPage());
    EXPECT_EQ(10, m_view.perPage());
    EXPECT_EQ(10, m_view.pageProxy()->rowCount());
    EXPECT_EQ(QStringLiteral("1/3"), pageLabel());
}

TEST_F(PagedTable, EachButtonShowsItsOwnPictureForItsState)
{
    const std::pair<const char*, const char*> buttons[] = {{"pHomePageBtn", "HomePage"},
                                                           {"pPreviousBtn", "PreviousPage"},
                                                           {"pNextBtn", "NextPage"},
                                                           {"pLastPageBtn", "LastPage"}};
    for (const auto& button : buttons) {
        const QString strBase = QStringLiteral(":/Velmo/ToolKit/Images/Loomkit/Dialog/") + QLatin1String(button.second);
        EXPECT_FALSE(QImage(strBase + ".png").isNull()) << button.second;
        EXPECT_FALSE(QImage(strBase + "Disabled.png").isNull()) << button.second;
        const QString strSheet = child<QPushButton>(button.first)->styleSheet();
        // The sheet is compared character by character, so a change of spacing or order in the
        // button's style fails here even if it looks the same.
        EXPECT_TRUE(strSheet.contains(QStringLiteral("QPushButton{border:none;image:url(%1.png);}").arg(strBase)));
        EXPECT_TRUE(
            strSheet.contains(QStringLiteral(":disabled{border:none;image:url(%1Disabled.png);}").arg(strBase)));
    }
}

// The page shows the list's rows of its place, whatever the list does:
// rows inserted, removed, moved by a sort or the list reset.
TEST_F(PagedTable, ThePageFollowsTheListThroughInsertsRemovalsSortsAndResets)
{
    fill(120);
    QAbstractItemModelTester tester(m_view.pageProxy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Page 2 is rows 50 to 99, so the changes below can fall above the page as well as on it.
    click("pNextBtn");
    auto listRows = [this](int nFrom, int nTo) {
        QStringList texts;
        // Cut off at the end of the list: with 80 rows the second page is rows 50 to 79.
        for (int nRow = nFrom; nRow < std::min(nTo, m_list.rowCount()); ++nRow)
            texts << m_list.index(nRow, 0).data().toString();
        return texts;
    };
    auto shownRows = [this] {
        QStringList texts;
        for (int nRow = 0; nRow < m_view.pageProxy()->rowCount(); ++nRow)
            texts << m_view.pageProxy()->index(nRow, 0).data().toString();
        return texts;
    };
    // The changes build on one another and their order matters. The row count goes from 120 to
    // 121, 117 and 118, stays there for the sort, then goes to 115 and finally 80, so page 2
    // exists after each of them.
    const struct
    {
        const char* szChange;
        std::function<void()> change;
    } changes[] = {
        {"a row inserted above the page", [this] { m_list.insertRow(3, new QStandardItem(QStringLiteral("new"))); }},
        {"rows removed above the page", [this] { m_list.removeRows(0, 4); }},
        {"a row inserted on the page", [this] { m_list.insertRow(60, new QStandardItem(QStringLiteral("mid"))); }},
        {"the list sorted", [this] { m_list.sort(0, Qt::DescendingOrder); }},
        {"rows removed on the page", [this] { m_list.removeRows(70, 3); }},
        {"the list reset",
         [this] {
             QList<QStandardItem*> items;
             for (int nRow = 0; nRow < 80; ++nRow)
                 items << new QStandardItem(QStringLiteral("r%1").arg(nRow));
             // The list is empty for a moment and then grows row by row. Page 2 is still expected
             // right afterwards, so the view must not fall back to page 1 in between.
             m_list.clear();
             for (QStandardItem* pItem : items)
                 m_list.appendRow(pItem);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.szChange);
        change.change();
        // Checked before the event loop runs, since the rows must follow at once, and again after
        // it, since the late update of the bar must not disturb them.
        EXPECT_EQ(listRows(50, 100), shownRows());
        QCoreApplication::processEvents(); // the bar follows a turn later
        EXPECT_EQ(listRows(50, 100), shownRows());
        EXPECT_EQ(QString::number(m_list.rowCount()), child<QLabel>("pSumLabel")->text());
    }
}

class PagedDeviceList : public DeviceRegistryFixture
{ };

TEST_F(PagedDeviceList, TickingARowOnPageTwoReportsThatDevice)
{
    std::vector<ID> ids;
    for (int i = 0; i < 5; ++i) {
        const std::string strName = "dev" + std::to_string(i);
        auto pDevice = holograms()->createDevice(strName, param(strName, "10.0.0.1"));
        ASSERT_TRUE(pDevice);
        // Kept in order of creation, which the test also expects to be the order of the model's
        // rows.
        ids.push_back(static_cast<ID>(pDevice->getID()));
    }
    ThreeDimDeviceModel model;
    ThreeDimDeviceProxyModel proxy;
    proxy.setSourceModel(&model);
    CMultiPageTableView view;
    view.tableView()->setSelectionMode(QAbstractItemView::NoSelection);
    view.tableView()->verticalHeader()->setDefaultSectionSize(27);
    view.tableView()->horizontalHeader()->setFixedHeight(30);
    // Header, three rows of 27 and 5 pixels to spare, too few for a fourth row. The page length is
    // therefore 3, and five devices leave two on page 2.
    view.tableView()->setFixedHeight(30 + 3 * 27 + 5);
    view.resize(700, 200);
    view.show();
    view.SetListModel(&proxy);
    QComboBox* pCombo = view.findChild<QComboBox*>(QStringLiteral("pPageCmbBox"));
    QTest::keyClick(pCombo, Qt::Key_Down);
    QTest::keyClick(pCombo, Qt::Key_Down);
    ASSERT_EQ(3, view.perPage());
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("pNextBtn")), Qt::LeftButton);
    ASSERT_EQ(2, view.pageProxy()->rowCount());

    // Clicks column 2, not the box itself: a click on the row is enough to tick it. Row 1 of page
    // 2 is list row 3 + 1 = 4, hence ids[4]; a page row taken for a list row would tick ids[1].
    QTest::mouseClick(view.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.tableView()->visualRect(view.pageProxy()->index(1, 2)).center());
    EXPECT_EQ((QVector<ID>{ids[4]}), proxy.tickedIds());
    // Read from the source model, which shows that the tick went through both proxies to the right
    // row.
    EXPECT_EQ(int(Qt::Checked), model.index(4, 0).data(Qt::CheckStateRole).toInt());

    // The header box takes the rows of every page.
    QHeaderView* pHeader = view.tableView()->horizontalHeader();
    // One device of five is ticked, so the click adds the other four, three of them on the page
    // not shown.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    EXPECT_EQ((QVector<ID>(ids.begin(), ids.end())), proxy.tickedIds());
}

} // namespace
