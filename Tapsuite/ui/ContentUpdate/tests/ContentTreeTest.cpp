/*
 * Drives a content tree widget through its public calls and through simulated clicks on check
 * boxes and delete marks, then compares the series maps it hands back. The same device data serves
 * as input and as expected value, so a test spells out just what differs. Ticks are collected in
 * check mode and rows are deleted in edit mode, so the mode has to be set first. Confirmation
 * questions go through a singleton: answers must be queued before the call that asks, and it is
 * cleared around each test.
 */
#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/ContentUpdate/TreeViewWithRightPixmapHolderDelegate.h"

#include <CheckBoxClick.h>
#include <TestSupport.h>

#include <Loomkit/CTestSeams.h>
#include <Loomkit/CTreeView.h>

#include <QStandardItemModel>
#include <QTest>

using namespace Tapsuite;

namespace {

ProductContent product(int nFlag, std::set<ContentFile> files = {{1, "a.png"}})
{
    return ProductContent{nFlag, std::move(files)};
}

// Series S1 (device number 4) with products P, Q, R; series S2.
SeriesContentList deviceContent()
{
    // The numbers 11, 12, 13 and 21 differ per product, so a comparison of maps also notices a
    // product that ends up with the number of another.
    return {{"S1", {4, {{"P", product(11)}, {"Q", product(12)}, {"R", product(13, {{2, "r.mp4"}, {5, "odd.bin"}})}}}},
            {"S2", {5, {{"X", product(21)}}}}};
}

class ContentTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        // The singleton outlives a test, so a leftover answer or recorded question would show up
        // in the next one.
        Loomkit::CTestSeams::Instance()->clear();
        m_tree.resize(345, 493);
        // The clicks below need rows that are laid out, since their positions come from the view's
        // own geometry.
        m_tree.show();
    }
    void TearDown() override { Loomkit::CTestSeams::Instance()->clear(); }

    QAbstractItemModel* model() { return m_tree.treeView()->model(); }
    // The search starts at the first sibling and stops at the first exact match. A missing series
    // or product gives an invalid index, which Qt takes as the top level when it is passed on as a
    // parent.
    QModelIndex row(const QString& strSeries, const QString& strProduct = QString())
    {
        const QModelIndexList series =
            model()->match(model()->index(0, 0), Qt::DisplayRole, strSeries, 1, Qt::MatchExactly);
        if (series.isEmpty() || strProduct.isEmpty())
            return series.value(0);
        return model()
            ->match(model()->index(0, 0, series.front()), Qt::DisplayRole, strProduct, 1, Qt::MatchExactly)
            .value(0);
    }
    // A click on the row's check box.
    void tick(const QModelIndex& index) { ASSERT_TRUE(vlmtest::clickCheckBox(m_tree.treeView(), index)); }
    // A click on the row's delete mark.
    void deleteRow(const QModelIndex& index)
    {
        // The mark's place is asked from the delegate instead of being written as pixels, so the
        // click follows a change of layout. The asserts here leave this helper, not the calling
        // test.
        auto* pDelegate = qobject_cast<TreeViewWithRightPixmapHolderDelegate*>(m_tree.treeView()->itemDelegate());
        ASSERT_NE(nullptr, pDelegate);
        QStyleOptionViewItem option;
        option.rect = m_tree.treeView()->visualRect(index);
        const QRect mark = pDelegate->GetItemPixmapRect(Loomkit::ItemEditRole, option, index,
                                                        pDelegate->ItemPixmapAlignment(option, index));
        // An empty rectangle still has a centre, so without this check the click would land on
        // some unrelated spot.
        ASSERT_FALSE(mark.isEmpty());
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view around it.
        QTest::mouseClick(m_tree.treeView()->viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
    }

    ContentTreeWidget m_tree;
};

TEST_F(ContentTree, CheckModeShowsSeriesAndProductsAndCollectsWhatIsTicked)
{
    // The list starts with an entry so that both clearing it and adding to it would be noticed:
    // outside check mode collectChecked must leave it as it is.
    SeriesContentList untouched = {{"keep", {9, {}}}};
    m_tree.showContent(deviceContent(), ContentTreeWidget::ModeView);
    m_tree.collectChecked(untouched);
    EXPECT_EQ((SeriesContentList{{"keep", {9, {}}}}), untouched);
    EXPECT_EQ(2, model()->rowCount(row("S1", "R"))); // files in view mode, the odd kind too
    EXPECT_TRUE(model()->index(1, 0, row("S1", "R")).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model()->index(0, 0, row("S1", "R")).data(Qt::DecorationRole).value<QIcon>().isNull());

    m_tree.setTreeMode(ContentTreeWidget::ModeCheck);
    ASSERT_EQ(2, model()->rowCount());
    EXPECT_EQ(3, model()->rowCount(row("S1")));
    EXPECT_EQ(0, model()->rowCount(row("S1", "P")));

    // One of three products ticked leaves the series partially checked. It is then collected with
    // flag 1 in place of its own 4 and holds Q alone, while Q keeps its number 12.
    tick(row("S1", "Q"));
    EXPECT_EQ(Qt::PartiallyChecked, row("S1").data(Qt::CheckStateRole).toInt());
    SeriesContentList chosen;
    m_tree.collectChecked(chosen);
    EXPECT_EQ((SeriesContentList{{"S1", {1, {{"Q", product(12)}}}}}), chosen);

    tick(row("S1")); // the whole series
    EXPECT_EQ(Qt::Checked, row("S1", "P").data(Qt::CheckStateRole).toInt());
    m_tree.collectChecked(chosen);
    // A fully ticked series comes back with its own flag 4 and its three products, which sets it
    // apart from the partial choice with flag 1.
    EXPECT_EQ((SeriesContentList{{"S1", deviceContent().at("S1")}}), chosen);

    tick(row("S1"));
    // The list still holds S1 from the call before, so an empty result shows that collectChecked
    // replaces what it is given.
    m_tree.collectChecked(chosen);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ContentTree, AddingAsksOncePerExistingSeriesOrProductInKeyOrder)
{
    // addContent narrows the selection in place, and accepted is what must be left of it. The
    // answers are queued in the order of the questions: 1 replaces, 0 declines.
    struct Case
    {
        const char* name;
        SeriesContentList selection;
        std::vector<int> answers;
        QStringList questions;
        SeriesContentList accepted;
    };
    // Flag 0 on a series means that it is added as a whole; flag 1, as in productsOfS1, means that
    // its products are added one by one.
    const SeriesContentList newSeries = {{"N", {0, {{"n", product(0)}}}}};
    const SeriesContentList wholeS1 = {{"S1", {0, {{"P", product(0, {{1, "new.png"}})}}}}};
    // Q is written before P, yet P is asked about first. Z is new to the device, so it raises no
    // question and is accepted even when P and Q are declined.
    const SeriesContentList productsOfS1 = {
        {"S1", {1, {{"Q", product(0, {{1, "q2.png"}})}, {"P", product(0, {{1, "p2.png"}})}, {"Z", product(0)}}}}};
    // The questions are compared word for word, so a change of wording in the widget has to be
    // made here too.
    const QString strSeriesQuestion = "Information\nThe series S1 is exist, do you want to repalace it?";
    const QString strP = "Information\nThe product P of series S1 is exist, do you want to repalace it?";
    const QString strQ = "Information\nThe product Q of series S1 is exist, do you want to repalace it?";
    const Case cases[] = {
        {"new series, no question", newSeries, {}, {}, newSeries},
        {"whole series replaced", wholeS1, {1}, {strSeriesQuestion}, wholeS1},
        {"whole series declined", wholeS1, {0}, {strSeriesQuestion}, {}},
        {"two products, both replaced",
         productsOfS1,
         {1, 1},
         {strP, strQ},
         {{"S1", {1, {{"P", product(11, {{1, "p2.png"}})}, {"Q", product(12, {{1, "q2.png"}})}, {"Z", product(0)}}}}}},
        {"two products declined", productsOfS1, {0, 0}, {strP, strQ}, {{"S1", {1, {{"Z", product(0)}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loomkit::CTestSeams::Instance()->clear();
        for (int nAnswer : c.answers)
            Loomkit::CTestSeams::Instance()->setNextAnswer(nAnswer);
        m_tree.showContent(deviceContent(), ContentTreeWidget::ModeView);
        // A copy is passed because addContent changes its argument, and the flags of the original
        // selection are needed further down.
        SeriesContentList selection = c.selection;
        m_tree.addContent(selection);
        EXPECT_EQ(c.questions, Loomkit::CTestSeams::Instance()->questions());
        EXPECT_EQ(c.accepted, selection);
        SeriesContentList expected = deviceContent();
        for (const auto& series : c.accepted) {
            // A whole series takes the place of the old one: after wholeS1 is accepted, S1 holds P
            // with new.png, and Q and R are gone.
            if (series.second.flag == 0) {
                expected[series.first] = series.second;
                continue;
            }
            for (const auto& chosen : series.second.products)
                expected[series.first].products[chosen.first].files = chosen.second.files;
        }
        // The flags are read from c.selection because c.accepted has the device's numbers for
        // replaced products. P goes in with 0 and is handed back with 11, but stands in the tree
        // with 0; R, not being chosen, keeps 13.
        for (auto& series : c.accepted) // replaced products take the selection's flag
            for (auto& chosen : series.second.products)
                if (series.second.flag != 0)
                    expected[series.first].products[chosen.first].flag =
                        c.selection.at(series.first).products.at(chosen.first).flag;
        EXPECT_EQ(expected, m_tree.content());

        // The backup was taken: restoring undoes the addition.
        m_tree.restoreContent();
        EXPECT_EQ(deviceContent(), m_tree.content());
    }
}

TEST_F(ContentTree, EditModeRecordsRemovalsAndACancelledEditForgetsThem)
{
    m_tree.showContent(deviceContent(), ContentTreeWidget::ModeEdit);
    // Data under ItemEditRole stands for a row's delete mark: series rows have it in edit mode,
    // file rows do not.
    EXPECT_FALSE(row("S1").data(Loomkit::ItemEditRole).isNull());
    EXPECT_TRUE(model()->index(0, 0, row("S1", "P")).data(Loomkit::ItemEditRole).isNull()); // files carry none

    deleteRow(row("S1", "P"));
    EXPECT_TRUE(row("S1").isValid());
    EXPECT_FALSE(row("S1", "P").isValid());
    SeriesContentList removed;
    m_tree.takeRemoved(removed);
    // The removed product is reported under its series, which keeps its own flag 4 although it is
    // still in the tree with Q and R.
    EXPECT_EQ((SeriesContentList{{"S1", {4, {{"P", product(11)}}}}}), removed);

    // Deleting the series then keeps the product removed before.
    deleteRow(row("S1"));
    EXPECT_FALSE(row("S1").isValid());
    m_tree.takeRemoved(removed);
    EXPECT_EQ((SeriesContentList{{"S1", deviceContent().at("S1")}}), removed);
    EXPECT_EQ(0u, m_tree.content().count("S1"));

    // Cancelled: content and removals as when the edit began.
    m_tree.restoreContent();
    EXPECT_EQ(deviceContent(), m_tree.content());
    // The list still holds S1 here, so an empty result shows both that the record was dropped and
    // that the call replaces its argument.
    m_tree.takeRemoved(removed);
    EXPECT_TRUE(removed.empty());

    // Outside edit mode a click on a row removes nothing.
    m_tree.setTreeMode(ContentTreeWidget::ModeView);
    // The slot is called directly, so the check does not depend on a mark being there to click.
    m_tree.onDeleteNode(row("S2"), Loomkit::ItemEditRole);
    EXPECT_EQ(deviceContent(), m_tree.content());
}

// A product the device lists three times: one row per listing with its
// files (and its delete mark in edit mode); deleting copies counts the rest
// anew, down to the product listed once with that listing's files and
// number; a cancelled edit brings the copies back. Check mode lists none.
TEST_F(ContentTree, AProductListedSeveralTimesShowsEachCopy)
{
    SeriesContentList listed = deviceContent();
    ProductContent& p = listed.at("S1").products.at("P");
    // The second number of a listing is the product's number in that listing, which is why the
    // flag expected below is 14 once the second listing alone is left.
    p.listings = {{4, 11, {{1, "a.png"}}}, {4, 14, {{1, "b.png"}, {2, "b.mp4"}}}, {6, 2, {{0, "title.png"}}}};
    // The rows are looked up afresh on each call, since a deletion makes earlier indexes stale. A
    // row without children gives its bare text, so a file directly under the product reads "b.png"
    // with no colon.
    const auto copies = [this] {
        QStringList rows;
        for (int nRow = 0; nRow < model()->rowCount(row("S1", "P")); ++nRow) {
            const QModelIndex copy = model()->index(nRow, 0, row("S1", "P"));
            QStringList files;
            for (int nFile = 0; nFile < model()->rowCount(copy); ++nFile)
                files << model()->index(nFile, 0, copy).data().toString();
            rows << copy.data().toString() + (files.isEmpty() ? QString() : ": " + files.join(' '));
        }
        return rows;
    };
    m_tree.showContent(listed, ContentTreeWidget::ModeView);
    EXPECT_EQ(copies(), (QStringList{"Copy 1 of 3: a.png", "Copy 2 of 3: b.png b.mp4", "Copy 3 of 3: title.png"}));
    m_tree.setTreeMode(ContentTreeWidget::ModeCheck);
    EXPECT_EQ(copies(), QStringList());

    m_tree.setTreeMode(ContentTreeWidget::ModeEdit);
    EXPECT_FALSE(model()->index(1, 0, row("S1", "P")).data(Loomkit::ItemEditRole).isNull());
    deleteRow(model()->index(0, 0, row("S1", "P")));
    EXPECT_EQ(copies(), (QStringList{"Copy 1 of 2: b.png b.mp4", "Copy 2 of 2: title.png"}));
    // Row 1 is now the copy that was third, because the first deletion moved the others up. With
    // one listing left the copy rows vanish and its files hang directly under the product.
    deleteRow(model()->index(1, 0, row("S1", "P")));
    EXPECT_EQ(copies(), (QStringList{"b.png", "b.mp4"}));
    const ProductContent& kept = m_tree.content().at("S1").products.at("P");
    EXPECT_EQ(kept.flag, 14);
    EXPECT_EQ(kept.listings, (std::vector<ProductListing>{{4, 14, {{1, "b.png"}, {2, "b.mp4"}}}}));
    SeriesContentList removed;
    m_tree.takeRemoved(removed);
    // The record gathers both deletions under the one product, with each listing's own numbers and
    // files, and leaves out the listing that stayed.
    EXPECT_EQ(removed.at("S1").products.at("P").listings,
              (std::vector<ProductListing>{{4, 11, {{1, "a.png"}}}, {6, 2, {{0, "title.png"}}}}));

    m_tree.restoreContent();
    EXPECT_TRUE(sameListings(listed, m_tree.content()));
}

} // namespace
