// The paged table view under changes of its model while rows are ticked,
// sorted, filtered and paged: the table always shows exactly the rows of
// its page, and nothing it emits writes back into the model mid-change.
#include "TestSupport.h"

#include <Datacourt/CMultiPageTableView.h>

#include <Loomkit/CTableView.h>

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <random>

using namespace Datacourt;

namespace {

class PagedTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        m_pView = std::make_unique<CMultiPageTableView>();
        m_proxy.setSourceModel(&m_source);
        m_proxy.setDynamicSortFilter(true);
        m_proxy.setFilterKeyColumn(1);
        m_pView->resize(600, 700);
        m_pView->SetModel(&m_proxy);
        m_pView->SetSortingEnabled(true, 0);
        m_pView->show();
    }

    // Column 0 a check box, column 1 a name, column 2 a number.
    void appendRow(int nRow, int nId)
    {
        auto* pCheck = new QStandardItem;
        pCheck->setCheckable(true);
        pCheck->setCheckState(Qt::Unchecked);
        m_source.insertRow(nRow,
                           {pCheck, new QStandardItem(QStringLiteral("terminal %1").arg(nId)),
                            new QStandardItem(QString::number((nId * 37) % 101))});
    }

    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel* pModel = m_pView->GetTableView()->model();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            names << pModel->index(nRow, 1).data().toString();
        return names;
    }

    QStringList expectedNames() const
    {
        QStringList names;
        const int nFirst = (m_pView->GetCurrentPage() - 1) * m_pView->GetPageRowCount();
        for (int nRow = nFirst; nRow < qMin(m_proxy.rowCount(), nFirst + m_pView->GetPageRowCount()); ++nRow)
            names << m_proxy.index(nRow, 1).data().toString();
        return names;
    }

    QToolButton* button(const char* szName) const { return m_pView->findChild<QToolButton*>(QLatin1String(szName)); }

    QStandardItemModel m_source;
    QSortFilterProxyModel m_proxy;
    std::unique_ptr<CMultiPageTableView> m_pView;
};

} // namespace

// Rows ticked, then the filter that left them is cleared, then the page is
// turned: the table follows each change (the ticked row was the view's
// selection while the filter removed and inserted rows under it).
TEST_F(PagedTableViewTest, ClearingAFilterOverATickedRowThenTurningThePageShowsThePage)
{
    for (int i = 0; i < 47; ++i)
        appendRow(i, i);
    QAbstractItemModelTester tester(m_pView->GetTableView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A page that ticks the rows the operator selects and unticks those
    // that leave the selection, as the pages used to.
    QItemSelectionModel* pSelection = m_pView->GetTableView()->selectionModel();
    QObject::connect(pSelection, &QItemSelectionModel::selectionChanged,
                     [&](const QItemSelection& selected, const QItemSelection& deselected) {
                         const auto tick = [&](const QItemSelection& rows, Qt::CheckState eState) {
                             const QItemSelection inSource =
                                 m_proxy.mapSelectionToSource(m_pView->GetPageProxyModel()->mapSelectionToSource(rows));
                             for (const QModelIndex& index : inSource.indexes())
                                 if (index.column() == 0)
                                     m_source.setData(index, eState, Qt::CheckStateRole);
                         };
                         tick(selected, Qt::Checked);
                         tick(deselected, Qt::Unchecked);
                     });

    m_proxy.setFilterFixedString(QStringLiteral("terminal 33"));
    EXPECT_EQ(QStringList{QStringLiteral("terminal 33")}, shownNames());
    pSelection->select(m_pView->GetTableView()->model()->index(0, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(Qt::Checked, m_source.item(33, 0)->checkState());

    m_proxy.setFilterFixedString(QString());
    EXPECT_EQ(3, m_pView->GetPageCount());
    EXPECT_EQ(expectedNames(), shownNames());
    QTest::mouseClick(button("buttonNext"), Qt::LeftButton);
    EXPECT_EQ(2, m_pView->GetCurrentPage());
    EXPECT_EQ(expectedNames(), shownNames());
    QTest::mouseClick(button("buttonLast"), Qt::LeftButton);
    EXPECT_EQ(QStringList({QStringLiteral("terminal 40"), QStringLiteral("terminal 41"), QStringLiteral("terminal 42"),
                           QStringLiteral("terminal 43"), QStringLiteral("terminal 44"), QStringLiteral("terminal 45"),
                           QStringLiteral("terminal 46")}),
              shownNames());
    EXPECT_EQ(Qt::Checked, m_source.item(33, 0)->checkState());
}

// Long random sequences of model changes and page moves; after each the
// table shows the page's rows of the sorted, filtered list, the bar counts
// them and the page stays in range.
TEST_F(PagedTableViewTest, RandomChangesAndPageMovesKeepThePageTrue)
{
    // The variable's bytes live as long as seedText, not the call's temporary.
    const QByteArray seedText = qgetenv("VLM_TEST_SEED");
    const unsigned nSeed = seedText.isEmpty() ? 20261216u : unsigned(seedText.toULong());
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    const auto pick = [&random](int nBound) { return int(random() % unsigned(nBound)); };

    int nNextId = 0;
    for (; nNextId < 45; ++nNextId)
        appendRow(nNextId, nNextId);
    QAbstractItemModelTester tester(m_pView->GetTableView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* pTotal = m_pView->findChild<QLabel*>(QStringLiteral("labelTotal"));
    auto* pRows = m_pView->findChild<QComboBox*>(QStringLiteral("comboBoxPageRows"));
    auto* pEdit = m_pView->findChild<QLineEdit*>(QStringLiteral("lineEditPage"));
    ASSERT_TRUE(pTotal && pRows && pEdit);
    const QStringList filters = {QString(), QStringLiteral("1"), QStringLiteral("terminal 2"), QStringLiteral("4"),
                                 QStringLiteral("none")};

    for (int nMove = 0; nMove < 600; ++nMove) {
        QAbstractItemModel* pPage = m_pView->GetTableView()->model();
        switch (pick(10)) {
        case 0: appendRow(pick(m_source.rowCount() + 1), nNextId++); break;
        case 1:
            if (m_source.rowCount() > 0)
                m_source.removeRow(pick(m_source.rowCount()));
            break;
        case 2: m_proxy.setFilterFixedString(filters.at(pick(filters.size()))); break;
        case 3:
            QTest::mouseClick(
                m_pView->GetTableView()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                QPoint(m_pView->GetTableView()->horizontalHeader()->sectionViewportPosition(1 + pick(2)) + 5, 5));
            break;
        case 4: QTest::mouseClick(button(pick(2) ? "buttonNext" : "buttonPrevious"), Qt::LeftButton); break;
        case 5: QTest::mouseClick(button(pick(2) ? "buttonHome" : "buttonLast"), Qt::LeftButton); break;
        case 6:
            pEdit->clear();
            QTest::keyClicks(pEdit, QString::number(1 + pick(4)));
            QTest::keyClick(pEdit, Qt::Key_Return);
            break;
        case 7: pRows->setCurrentIndex(pick(pRows->count())); break;
        case 8:
            if (pPage->rowCount() > 0) {
                const QModelIndex box = pPage->index(pick(pPage->rowCount()), 0);
                const bool bChecked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                pPage->setData(box, bChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            break;
        default:
            if (m_source.rowCount() > 0) // a number changes under a sort by it
                m_source.item(pick(m_source.rowCount()), 2)->setText(QString::number(pick(101)));
            break;
        }
        ASSERT_EQ(expectedNames(), shownNames()) << "after move " << nMove;
        const int nPages = qMax(1, (m_proxy.rowCount() + m_pView->GetPageRowCount() - 1) / m_pView->GetPageRowCount());
        ASSERT_EQ(nPages, m_pView->GetPageCount()) << "after move " << nMove;
        ASSERT_GE(m_pView->GetCurrentPage(), 1);
        ASSERT_LE(m_pView->GetCurrentPage(), nPages);
        ASSERT_EQ(QStringLiteral("Total of %1").arg(m_proxy.rowCount()).toStdString(), pTotal->text().toStdString())
            << "after move " << nMove;
    }
}
