// The tree view that keeps its tree unfolded, over a filter proxy as the
// release page shows its terminal groups.
#include "TestSupport.h"

#include <Datacourt/CExpandTreeView.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace Datacourt;

namespace {

// A heading with two items under it, appended to the model.
QStandardItem* addGroup(QStandardItemModel& model, const QString& strName)
{
    auto* pGroup = new QStandardItem(strName);
    pGroup->appendRow(new QStandardItem(strName + QStringLiteral(" 1")));
    pGroup->appendRow(new QStandardItem(strName + QStringLiteral(" 2")));
    model.appendRow(pGroup);
    return pGroup;
}

class ExpandTreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        addGroup(m_model, QStringLiteral("hall"));
        addGroup(m_model, QStringLiteral("gate"));
        m_proxy.setSourceModel(&m_model);
        m_proxy.setRecursiveFilteringEnabled(true);
    }
    // Whether every heading the view shows is unfolded.
    bool allExpanded(const CExpandTreeView& view) const
    {
        for (int nRow = 0; nRow < m_proxy.rowCount(); ++nRow) {
            const QModelIndex heading = m_proxy.index(nRow, 0);
            if (m_proxy.hasChildren(heading) && !view.isExpanded(heading))
                return false;
        }
        return m_proxy.rowCount() > 0;
    }

    QStandardItemModel m_model;
    QSortFilterProxyModel m_proxy;
};

} // namespace

TEST_F(ExpandTreeViewTest, ExpandAllUnfoldsTheTreeAndEveryLaterArrival)
{
    CExpandTreeView view;
    view.setModel(&m_proxy, true);
    EXPECT_TRUE(view.isExpandAll());
    EXPECT_EQ(view.model(), &m_proxy);
    EXPECT_TRUE(allExpanded(view));

    addGroup(m_model, QStringLiteral("lift"));
    EXPECT_TRUE(allExpanded(view));

    // Filtering away and back brings the headings in again, unfolded.
    m_proxy.setFilterFixedString(QStringLiteral("gate"));
    ASSERT_EQ(m_proxy.rowCount(), 1);
    m_proxy.setFilterFixedString(QString());
    ASSERT_EQ(m_proxy.rowCount(), 3);
    EXPECT_TRUE(allExpanded(view));

    m_model.clear();
    addGroup(m_model, QStringLiteral("roof"));
    EXPECT_TRUE(allExpanded(view));
}

TEST_F(ExpandTreeViewTest, WithoutExpandAllTheTreeStaysFoldedAndAnEarlierModelIsLetGo)
{
    QStandardItemModel earlier;
    CExpandTreeView view;
    view.setModel(&earlier, true);
    view.setModel(&m_proxy, false);
    EXPECT_FALSE(view.isExpandAll());
    EXPECT_FALSE(view.isExpanded(m_proxy.index(0, 0)));
    addGroup(m_model, QStringLiteral("lift"));
    EXPECT_FALSE(view.isExpanded(m_proxy.index(2, 0)));

    // The earlier model's arrivals no longer reach the view.
    auto* pGroup = new QStandardItem(QStringLiteral("old"));
    pGroup->appendRow(new QStandardItem(QStringLiteral("old 1")));
    earlier.appendRow(pGroup);
    EXPECT_FALSE(view.isExpanded(m_proxy.index(0, 0)));

    view.setModel(nullptr, true);
    EXPECT_EQ(view.model(), nullptr);
}
