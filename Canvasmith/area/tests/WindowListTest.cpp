// The window-list panel bound to a real page model: rows top layer first,
// the selection both ways, the row icons (visibility, lock, delete, moves),
// drag-moves, rows of template windows and the play-item list beside it.
#include "EditorFolderTest.h"
#include "area/CProgramWindowListDelegate.h"
#include "area/CProgramWindowListWidget.h"
#include "area/CWindowListWidget.h"
#include "model/CPageDataContainer.h"
#include "properties/CPlayItemListWidget.h"

#include <QHelpEvent>
#include <algorithm>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace Canvasmith {

using Datacourt::ProgramWindowType;
using Role = CProgramWindowListDelegate::ItemDataRole;

// Each test starts with three picture windows on a fresh page bound to a shown panel. Three
// numberings meet here: window ids count from 1, layer indices from 0 at the bottom, and rows from
// 0 at the top. With three windows, C is id 3, layer 2 and row 0.
class WindowListTest : public EditorFolderTest
{
protected:
    // A failed ASSERT leaves this method at once; gtest then skips the test body but still runs
    // TearDown. The panel is shown before the page is bound because the tests take click positions
    // from the laid-out rows.
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
        m_pPage = std::make_shared<CPageDataContainer>(1, QStringLiteral("Page 1"));
        // A (id 1) at the bottom, B (2), C (3) on top; C plays two pictures.
        for (int i = 0; i < 3; ++i)
            m_pPage->addWindow(ProgramWindowType::Picture, -1);
        const int iPicture = addPictureMaterial("c.png", 64, 32);
        ASSERT_GT(iPicture, 0);
        // Index 2 is the top layer, window C. The same picture is added twice and counts as two
        // play items.
        const auto pC = m_pPage->getWindowDataContainerByIndex(2);
        pC->addPlayItem(iPicture, false);
        pC->addPlayItem(iPicture, false);
        m_panel.resize(700, 125);
        m_panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
        m_panel.setPageDataContainer(m_pPage, false);
    }

    void TearDown() override
    {
        // The panel lets go of the page before the fixture drops its own reference, and both
        // happen before the base class tears down. Resetting an empty pointer is harmless when
        // SetUp stopped early.
        m_panel.clear();
        m_pPage.reset();
        EditorFolderTest::TearDown();
    }

    CProgramWindowListWidget* list() const { return m_panel.windowList(); }
    // The window ids of the rows, top row first.
    std::vector<int> rowIds() const
    {
        // A caption starts with the window id and a dash, so the text before the first dash is the
        // id. Text that is no number becomes 0 and fails the comparison.
        std::vector<int> ids;
        for (int r = 0; r < list()->count(); ++r)
            ids.push_back(list()->item(r)->data(Role::RoleCaption).toString().section('-', 0, 0).toInt());
        return ids;
    }
    // The window ids of the page model, bottom layer first.
    std::vector<int> layerIds() const
    {
        // While list and model agree, this is rowIds() reversed: rows 3, 2, 1 stand for layers 1,
        // 2, 3.
        std::vector<int> ids;
        for (int i = 0; i < m_pPage->getWindowCount(); ++i)
            ids.push_back(m_pPage->getWindowDataContainerByIndex(i)->getWindowId());
        return ids;
    }
    QPoint iconCentre(int iRow, int iIcon) const
    {
        // The delegate works out icon places from the row rectangle, so the option needs only that
        // and the widget. The icon number is the item data role of the same icon.
        QStyleOptionViewItem option;
        option.rect = list()->visualRect(list()->model()->index(iRow, 0));
        option.widget = list();
        return CProgramWindowListDelegate::iconRect(iIcon, option).center();
    }
    QPoint captionPoint(int iRow) const
    {
        // The offset lands on the row away from its icons, so a click here selects without
        // starting an icon action.
        return list()->visualRect(list()->model()->index(iRow, 0)).topLeft() + QPoint(20, 15);
    }
    void clickIcon(int iRow, int iIcon) const
    {
        // An item view gets its mouse events through the viewport, and visualRect() is in viewport
        // coordinates as well.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, iconCentre(iRow, iIcon));
    }
    // Sends the help event straight to the viewport, so the tip is asked for without the hover
    // delay. No visible tip gives an empty string.
    QString toolTipAt(const QPoint& point) const
    {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, point, list()->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::shared_ptr<CPageDataContainer> m_pPage;
    CWindowListWidget m_panel;
};

// The page model reports selected windows as layer indices, not ids: {2} is window 3. Row 0 of
// three converts to layer 3 - 1 - 0 = 2.
TEST_F(WindowListTest, RowsShowTheTopLayerFirstAndBindingSelectsIt)
{
    EXPECT_EQ(rowIds(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{2});
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->row(list()->selectedItems().front()), 0);
    EXPECT_EQ(m_panel.playItemList()->count(), 2);
    EXPECT_EQ(list()->indexAndSequenceconversion(0), 2);
}

// The new window has id 4 and layer 3. The play-item list empties because the selection moves from
// C to a window without play items.
TEST_F(WindowListTest, ANewWindowGetsTheTopRowAndTheSelection)
{
    m_pPage->addWindow(ProgramWindowType::Picture, -1);
    EXPECT_EQ(rowIds(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{3});
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->row(list()->selectedItems().front()), 0);
    EXPECT_EQ(m_panel.playItemList()->count(), 0);
}

TEST_F(WindowListTest, MoveIcons)
{
    // The cases run in sequence and each starts from the order the one before left, so they can't
    // be reordered or removed singly. The first swaps B and C: layers 1, 2, 3 become 1, 3, 2.
    const struct
    {
        int iRow;
        int iIcon;
        std::vector<int> rows;
        std::vector<int> layers;
    } cases[] = {
        {1, Role::RoleMoveUp, {2, 3, 1}, {1, 3, 2}},     // B up
        {0, Role::RoleMoveUp, {2, 3, 1}, {1, 3, 2}},     // already on top: nothing
        {0, Role::RoleMoveDown, {3, 2, 1}, {1, 2, 3}},   // B down again
        {0, Role::RoleMoveBottom, {2, 1, 3}, {3, 1, 2}}, // C to the bottom
        {2, Role::RoleMoveTop, {3, 2, 1}, {1, 2, 3}},    // and back to the top
    };
    for (const auto& c : cases) {
        clickIcon(c.iRow, c.iIcon);
        EXPECT_EQ(rowIds(), c.rows) << "row " << c.iRow << " icon " << c.iIcon;
        EXPECT_EQ(layerIds(), c.layers) << "row " << c.iRow << " icon " << c.iIcon;
    }
    // The moved row is the selected one.
    clickIcon(1, Role::RoleMoveUp);
    // The last case restored rows 3, 2, 1, so B was on row 1 again and has now moved to row 0,
    // which is layer 2.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{2});
}

// B sits in the middle, so each of the four moves would change the order if the lock were ignored.
// The lock icon is a toggle: the second click unlocks.
TEST_F(WindowListTest, ALockedWindowDoesNotMove)
{
    clickIcon(1, Role::RoleLocked);
    EXPECT_TRUE(m_pPage->getWindowDataContainerByIndex(1)->isWindowLocked());
    EXPECT_TRUE(list()->item(1)->data(Role::RoleLocked).toBool());
    for (const int iIcon : {Role::RoleMoveUp, Role::RoleMoveDown, Role::RoleMoveTop, Role::RoleMoveBottom}) {
        clickIcon(1, iIcon);
        EXPECT_EQ(rowIds(), (std::vector<int>{3, 2, 1}));
    }
    clickIcon(1, Role::RoleLocked);
    EXPECT_FALSE(m_pPage->getWindowDataContainerByIndex(1)->isWindowLocked());
}

// The destination of moveRow() is the row to insert before, counted before the moved row is taken
// out. With three rows, 3 therefore means after the last one.
TEST_F(WindowListTest, DragMovesSetTheLayers)
{
    // A's row (bottom) dropped in front of row 0.
    ASSERT_TRUE(list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    EXPECT_EQ(rowIds(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(layerIds(), (std::vector<int>{2, 3, 1}));

    // The second move starts from rows 1, 3, 2 and takes A from the top to the end, which restores
    // 3, 2, 1.
    m_panel.setPageDataContainer(m_pPage, true);
    // The top row (A) dropped after the last row.
    ASSERT_TRUE(list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    EXPECT_EQ(rowIds(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(layerIds(), (std::vector<int>{1, 2, 3}));
    // C's row to the bottom.
    ASSERT_TRUE(list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    EXPECT_EQ(rowIds(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(layerIds(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(list()->dragDropMode(), QAbstractItemView::InternalMove);
}

TEST_F(WindowListTest, SelectionsGoBothWays)
{
    // Control adds A's row to C's, which binding had selected, giving layers 0 and 2. With two
    // windows selected the play-item list is empty, although C has two items.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, captionPoint(2));
    EXPECT_EQ(list()->selectedItems().size(), 2);
    std::vector<int> selected = m_pPage->getSelectedWindows();
    // Sorted because the order in which the model lists its selection is not part of this check.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(m_panel.playItemList()->count(), 0);

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, captionPoint(0));
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{2});
    EXPECT_EQ(m_panel.playItemList()->count(), 2);

    // The model's selection comes back as rows.
    m_pPage->setSelectedWindows({0, 1});
    // Layers 0 and 1 are rows 2 and 1.
    ASSERT_EQ(list()->selectedItems().size(), 2);
    EXPECT_TRUE(list()->item(1)->isSelected());
    EXPECT_TRUE(list()->item(2)->isSelected());
    EXPECT_EQ(m_panel.playItemList()->count(), 0);
}

// The visibility tip names the present state, not what a click will do: a visible window says
// "Show", a hidden one "Hide".
TEST_F(WindowListTest, ShowHideLockAndDeleteIcons)
{
    EXPECT_EQ(toolTipAt(iconCentre(0, Role::RoleVisible)), "Show");
    clickIcon(0, Role::RoleVisible);
    EXPECT_TRUE(m_pPage->getWindowDataContainerByIndex(2)->isWindowHidden());
    // The role holds visibility, the opposite of the model's isWindowHidden().
    EXPECT_FALSE(list()->item(0)->data(Role::RoleVisible).toBool());
    EXPECT_EQ(toolTipAt(iconCentre(0, Role::RoleVisible)), "Hide");
    clickIcon(0, Role::RoleVisible);
    EXPECT_FALSE(m_pPage->getWindowDataContainerByIndex(2)->isWindowHidden());

    const struct
    {
        int iIcon;
        const char* pszTip;
    } tips[] = {{Role::RoleLocked, "UnLock"},    {Role::RoleDelete, "Delete"},
                {Role::RoleMoveUp, "Move Up"},   {Role::RoleMoveDown, "Move Down"},
                {Role::RoleMoveTop, "Move Top"}, {Role::RoleMoveBottom, "Move Bottom"}};
    for (const auto& tip : tips)
        EXPECT_EQ(toolTipAt(iconCentre(1, tip.iIcon)), tip.pszTip);

    // Row 1 is B. The ids of the remaining windows stay as they were, so 1 and 3 are left.
    clickIcon(1, Role::RoleDelete);
    EXPECT_EQ(rowIds(), (std::vector<int>{3, 1}));
    EXPECT_EQ(layerIds(), (std::vector<int>{1, 3}));
}

TEST_F(WindowListTest, TemplateRowsHaveNoIconsTipsOrDrag)
{
    // Layer 0 is A, shown on row 2. The page is bound again after the flag is set, and one
    // template window is enough to turn off dragging for the whole list.
    m_pPage->getWindowDataContainerByIndex(0)->setFromTemplate(true);
    m_panel.setPageDataContainer(m_pPage, true);
    EXPECT_TRUE(list()->item(2)->data(Role::RoleFromTemplate).toBool());
    EXPECT_EQ(list()->dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_EQ(toolTipAt(iconCentre(2, Role::RoleVisible)), QString());
    clickIcon(2, Role::RoleVisible);
    clickIcon(2, Role::RoleDelete);
    EXPECT_FALSE(m_pPage->getWindowDataContainerByIndex(0)->isWindowHidden());
    EXPECT_EQ(m_pPage->getWindowCount(), 3);
}

// With five windows the conversion is 4 minus the row, so the two end rows swap 0 and 4.
TEST_F(WindowListTest, RowConversionAndCollapse)
{
    m_pPage->addWindow(ProgramWindowType::Picture, -1);
    m_pPage->addWindow(ProgramWindowType::Picture, -1);
    ASSERT_EQ(list()->count(), 5);
    EXPECT_EQ(list()->indexAndSequenceconversion(0), 4);
    EXPECT_EQ(list()->indexAndSequenceconversion(4), 0);

    // Both widgets are looked up by object name, so renaming them in the panel breaks this test.
    auto* pCollapse = m_panel.findChild<QToolButton*>("collapseButton");
    QTest::mouseClick(pCollapse, Qt::LeftButton);
    EXPECT_TRUE(m_panel.findChild<QWidget*>("widget")->isHidden());
    QTest::mouseClick(pCollapse, Qt::LeftButton);
    EXPECT_FALSE(m_panel.findChild<QWidget*>("widget")->isHidden());
}

// No rows are left to click, so the row methods are called directly, after the fixture has also
// dropped its reference to the page.
TEST_F(WindowListTest, AGonePageMakesTheListInert)
{
    m_panel.clear();
    EXPECT_EQ(list()->count(), 0);
    m_pPage.reset();
    list()->onRowAction(0, Role::RoleDelete);
    list()->moveRow(0, CProgramWindowListWidget::MoveDirection::Down);
    EXPECT_EQ(list()->count(), 0);
}

} // namespace Canvasmith
