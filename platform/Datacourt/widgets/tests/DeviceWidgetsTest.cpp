/*
 * Drives a paged table, a helper that numbers the rows of a model, and a panel that slides over a
 * shade, and checks what each of them shows. The paging tests share SPagedList and read the rows
 * through the inner table's model, so they see one page at a time. After rows are removed from the
 * source they call DoPaging before checking. The panel test waits for a signal at the end of each
 * slide, because the geometry is final only then.
 */
#include "TestSupport.h"

#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/CMultiPageTableView.h>

#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTableView.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <WaitUntil.h>

using namespace Datacourt;

namespace {

class DeviceWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
};

// 45 rows "row 01" .. "row 45" in two columns, behind a sort proxy as the pages build it.
struct SPagedList
{
    SPagedList()
    {
        // Values run against the names, from 99 for row 01 down to 55 for row 45, so a sort by
        // value is told apart from the original order. They are stored as text, but with two
        // digits each they sort as numbers would.
        for (int i = 1; i <= 45; ++i)
            source.appendRow({new QStandardItem(QStringLiteral("row %1").arg(i, 2, 10, QLatin1Char('0'))),
                              new QStandardItem(QString::number(100 - i))});
        source.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
        proxy.setSourceModel(&source);
        view.resize(600, 700);
        view.SetModel(&proxy);
        view.SetPageRowCount(20);
        view.show();
    }
    QStringList shownNames() const
    {
        QStringList names;
        // The inner table's own model and not the proxy, so the names are those of the page on
        // show.
        const QAbstractItemModel* pModel = view.GetTableView()->model();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            names << pModel->index(nRow, 0).data().toString();
        return names;
    }
    QToolButton* button(const char* szName) { return view.findChild<QToolButton*>(QLatin1String(szName)); }

    QStandardItemModel source;
    QSortFilterProxyModel proxy;
    CMultiPageTableView view;
};

} // namespace

TEST_F(DeviceWidgetsTest, PagedViewShowsFortyFiveRowsOnThreePages)
{
    SPagedList list;
    // 45 rows at 20 a page fill two pages and leave 5 rows for a third.
    EXPECT_EQ(3, list.view.GetPageCount());
    EXPECT_EQ(1, list.view.GetCurrentPage());
    EXPECT_EQ(20, list.shownNames().size());
    EXPECT_EQ(QStringLiteral("row 01"), list.shownNames().front());

    QSignalSpy pages(&list.view, &CMultiPageTableView::SignalPageChanged);
    QTest::mouseClick(list.button("buttonNext"), Qt::LeftButton);
    EXPECT_EQ(2, list.view.GetCurrentPage());
    QTest::mouseClick(list.button("buttonLast"), Qt::LeftButton);
    EXPECT_EQ(3, list.view.GetCurrentPage());
    EXPECT_EQ(QStringList({"row 41", "row 42", "row 43", "row 44", "row 45"}), list.shownNames());
    EXPECT_FALSE(list.button("buttonNext")->isEnabled());
    EXPECT_EQ(2, pages.count());

    // A page number typed into the field and "Go".
    auto* pEdit = list.view.findChild<QLineEdit*>(QStringLiteral("lineEditPage"));
    ASSERT_TRUE(pEdit);
    // Typed keys are added to whatever the field already holds, so it is emptied first.
    pEdit->clear();
    QTest::keyClicks(pEdit, QStringLiteral("2"));
    QTest::mouseClick(list.button("buttonGo"), Qt::LeftButton);
    EXPECT_EQ(2, list.view.GetCurrentPage());
    EXPECT_EQ(QStringLiteral("row 21"), list.shownNames().front());
}

TEST_F(DeviceWidgetsTest, PagingKeepsTheCurrentPageInRangeAfterRowsGo)
{
    SPagedList list;
    list.view.SetCurrentPage(3);
    // Rows 10 to 39, counted from 0, go; row 01 to row 10 and row 41 to row 45 stay. Page 3 no
    // longer exists then, and DoPaging has to bring the view back to page 1.
    list.source.removeRows(10, 30); // 15 rows left: one page
    list.view.DoPaging();
    EXPECT_EQ(1, list.view.GetPageCount());
    EXPECT_EQ(1, list.view.GetCurrentPage());
    EXPECT_EQ(15, list.shownNames().size());
    list.source.removeRows(0, 15);
    list.view.DoPaging();
    // An empty list still counts as one page, so the current page number stays valid.
    EXPECT_EQ(1, list.view.GetPageCount());
    EXPECT_TRUE(list.shownNames().isEmpty());
}

TEST_F(DeviceWidgetsTest, HeaderClickReportsTheColumnAndSortsTheWholeList)
{
    SPagedList list;
    list.view.SetSortingEnabled(true, 0);
    QSignalSpy clicks(&list.view, &CMultiPageTableView::SignalTableHeaderClicked);
    QHeaderView* pHeader = list.view.GetTableView()->horizontalHeader();
    EXPECT_EQ(-1, pHeader->sortIndicatorSection()); // none on the check-box column
    // Section positions are relative to the header's viewport, so the click is sent there, to the
    // middle of the Value section.
    const QPoint valueSection(pHeader->sectionViewportPosition(1) + pHeader->sectionSize(1) / 2, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, valueSection);
    ASSERT_EQ(1, clicks.count());
    EXPECT_EQ(1, clicks[0][0].toInt());
    // Values 99 .. 55 sorted ascending: the first page starts with the smallest of all.
    EXPECT_EQ(QStringLiteral("row 45"), list.shownNames().front());

    // The check-box column reports the click but does not sort.
    const QPoint nameSection(pHeader->sectionViewportPosition(0) + 10, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, nameSection);
    ASSERT_EQ(2, clicks.count());
    EXPECT_EQ(0, clicks[1][0].toInt());
    // An ascending sort by name would have put row 01 first.
    EXPECT_EQ(QStringLiteral("row 45"), list.shownNames().front());
    EXPECT_EQ(1, pHeader->sortIndicatorSection());
}

TEST_F(DeviceWidgetsTest, NumberingStartsAfterTheValueGivenToUpdateNo)
{
    QStandardItemModel model(5, 1);
    CModelNoAutoSet numbers(&model, Qt::UserRole + 1);
    auto numbersOf = [&model] {
        std::vector<int> list;
        for (int nRow = 0; nRow < model.rowCount(); ++nRow)
            list.push_back(model.index(nRow, 0).data(Qt::UserRole + 1).toInt());
        return list;
    };
    numbers.UpdateNo(40);
    // UpdateNo takes the number before the first one: after 40 the first row gets 41.
    EXPECT_EQ(std::vector<int>({41, 42, 43, 44, 45}), numbersOf());
    model.insertRow(2);
    // An insertion in the middle renumbers the rows behind it without another UpdateNo.
    EXPECT_EQ(std::vector<int>({41, 42, 43, 44, 45, 46}), numbersOf());
    model.removeRow(0);
    EXPECT_EQ(std::vector<int>({41, 42, 43, 44, 45}), numbersOf());
    numbers.EnableAutoSet(false);
    model.appendRow(new QStandardItem);
    // With automatic numbering off the new row has no value for the role, and an invalid QVariant
    // reads as 0.
    EXPECT_EQ(0, numbersOf().back());
    // An explicit UpdateNo still numbers all the rows while automatic numbering is off.
    numbers.UpdateNo(0);
    EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 5, 6}), numbersOf());
}

TEST_F(DeviceWidgetsTest, APanelSlidesInAndOutOverItsShade)
{
    QWidget page;
    page.resize(800, 600);
    auto* pShade = new Loomkit::CShadeFrame(&page);
    pShade->hide();
    auto* pPanel = new CAnimationBaseFrame(pShade, &page);
    pPanel->setGeometry(0, 0, 300, 600);
    pPanel->hide();
    auto* pClose = new QPushButton(QStringLiteral("Cancel"), pPanel);
    QObject::connect(pClose, &QPushButton::clicked, pPanel, &CAnimationBaseFrame::onHideFrame);
    page.show();

    QSignalSpy shown(pPanel, &CAnimationBaseFrame::signalFrameShown);
    QSignalSpy hidden(pPanel, &CAnimationBaseFrame::signalFrameHidden);
    pPanel->onShowFrame();
    EXPECT_TRUE(pShade->isVisible());
    EXPECT_TRUE(pPanel->isVisible());
    EXPECT_GT(pPanel->x(), 500); // starts at the right edge
    ASSERT_TRUE(shown.wait(vlmtest::kHangBoundMs));
    // The page is 800 wide and the panel 300, so it comes to rest at 800 - 300 = 500.
    EXPECT_EQ(QRect(500, 0, 300, 600), pPanel->geometry());
    EXPECT_EQ(page.rect(), pShade->geometry());
    // Above the shade: the panel is the topmost child.
    EXPECT_EQ(pPanel, page.childAt(600, 300));

    QTest::mouseClick(pClose, Qt::LeftButton);
    ASSERT_TRUE(hidden.wait(vlmtest::kHangBoundMs));
    EXPECT_FALSE(pPanel->isVisible());
    EXPECT_FALSE(pShade->isVisible());
    // The panel ends with its left edge on the page's right edge, just out of view.
    EXPECT_EQ(800, pPanel->x());
}
