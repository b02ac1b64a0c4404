// The play-item list through its real input paths: binding, the row
// buttons, the Delete key, drag-moves of rows, channel and missing-material
// rows, and the order of signals when a play item is added.
#include "EditorFolderTest.h"
#include "model/CWindowDataContainer.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CPlayItemListWidget.h"
#include "properties/CWindowPlayItemListDelegate.h"

#include <Datacourt/CProgramResourceManager.h>
#include <Keel/CSingleton.h>

#include <QMetaMethod>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Canvasmith;
using Role = CWindowPlayItemListDelegate::ItemDataRole;

namespace {

// Each test binds a window to the shared list, drives it through its viewport, keys or model, then
// compares two readings of the order: modelIds from the play items and rowIds from the rows.
// Checking both catches a change that reached only one side.
class PlayItemListTest : public EditorFolderTest
{
protected:
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        // ASSERT leaves only this function, but googletest skips the test body after a fatal
        // failure in SetUp, so no test runs without a program.
        ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
        // Clicks and painting need rows that are laid out and visible. At 30 pixels a row, the
        // four rows a test uses at most fit into 300 without scrolling.
        m_list.resize(400, 300);
        m_list.show();
    }
    // A picture window with n pictures.
    std::shared_ptr<CWindowDataContainer> pictures(int nItems)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Picture, -1);
        for (int i = 0; i < nItems; ++i) {
            const int iMaterial = addPictureMaterial(QStringLiteral("p%1.png").arg(i), 16, 16);
            // EXPECT and not ASSERT, because a fatal assertion returns void and cannot stand in a
            // function that returns a value.
            EXPECT_GT(iMaterial, 0);
            pWindow->addPlayItem(iMaterial, false);
        }
        return pWindow;
    }
    static std::vector<int> modelIds(const CWindowDataContainer& window)
    {
        std::vector<int> ids;
        for (const auto& item : window.getPlayItems())
            ids.push_back(item.id);
        return ids;
    }
    std::vector<int> rowIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < m_list.count(); ++i)
            ids.push_back(m_list.item(i)->data(Role::RolePlayItemId).toInt());
        return ids;
    }
    // Rows come out in ascending order whatever order they were clicked in, so tests can compare
    // with a plain list.
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < m_list.count(); ++i)
            if (m_list.item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
    // The centre of an area of a row, in viewport coordinates.
    QPoint areaCentre(int iRow, int iRole) const
    {
        // The option carries just the row's rectangle and the widget, and the delegate's own
        // areaRect does the layout. Tests therefore follow the buttons when their geometry
        // changes, with no pixel positions of their own.
        QStyleOptionViewItem option;
        option.rect = m_list.visualRect(m_list.model()->index(iRow, 0));
        option.widget = &m_list;
        return CWindowPlayItemListDelegate::areaRect(iRole, option).center();
    }
    // The event goes to the viewport, since that is the widget which receives an item view's mouse
    // input and whose coordinates areaCentre uses.
    void click(int iRow, int iRole, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_list.viewport(), Qt::LeftButton, modifiers, areaCentre(iRow, iRole));
    }

    // Built before SetUp runs, so before a program is set, and destroyed before the members of the
    // base fixture.
    CPlayItemListWidget m_list;
};

TEST_F(PlayItemListTest, BindingSelectsTheFirstRowAndTheModelFollows)
{
    const auto pWindow = pictures(3);
    m_list.setWindowDataContainer(pWindow);
    EXPECT_EQ(rowIds(), modelIds(*pWindow));
    EXPECT_EQ(m_list.item(1)->data(Role::RoleName).toString(), QString("p1.png"));
    EXPECT_EQ(m_list.item(1)->sizeHint().height(), 30);
    // Nothing was clicked: binding alone selects row 0, and the selection is passed on to the
    // window.
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    EXPECT_EQ(pWindow->getSelectedPlayItems(), std::vector<int>{0});

    // With no first row to select, binding has to leave the selection empty instead of reporting
    // index 0.
    const auto pEmpty = std::make_shared<CWindowDataContainer>(2, ProgramWindowType::Picture, -1);
    m_list.setWindowDataContainer(pEmpty);
    EXPECT_EQ(m_list.count(), 0);
    EXPECT_TRUE(pEmpty->getSelectedPlayItems().empty());

    // The first window is still alive here and still changes, so a connection left over from its
    // binding would show up as a row.
    pWindow->addPlayItem(addPictureMaterial("late.png", 8, 8), false);
    EXPECT_EQ(m_list.count(), 0) << "the previous window no longer reaches the list";
}

TEST_F(PlayItemListTest, DragMovesReorderThePlayItems)
{
    const auto pWindow = pictures(4);
    m_list.setWindowDataContainer(pWindow);
    const std::vector<int> ids = modelIds(*pWindow);

    // Row 0 dropped below row 2.
    ASSERT_TRUE(m_list.model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    // The destination counts rows before the move: 3 means in front of old row 3. Taking out row 0
    // shifts the rest up, so the item lands at index 2.
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[1], ids[2], ids[0], ids[3]}));
    EXPECT_EQ(rowIds(), modelIds(*pWindow));

    // Row 2 dropped at the top.
    ASSERT_TRUE(m_list.model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    // An upward move needs no such shift: destination 0 is also the final index. It undoes the
    // first move, so the original order returns.
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[0], ids[1], ids[2], ids[3]}));
    EXPECT_EQ(rowIds(), modelIds(*pWindow));
}

TEST_F(PlayItemListTest, RowButtonsMoveAndDelete)
{
    const auto pWindow = pictures(4);
    m_list.setWindowDataContainer(pWindow);
    const std::vector<int> ids = modelIds(*pWindow);

    click(3, Role::RoleMoveTop);
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[3], ids[0], ids[1], ids[2]}));
    EXPECT_EQ(rowIds(), modelIds(*pWindow));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    // The window's selection holds positions, not ids: the item with ids[3] is now at the top and
    // is reported as 0. The selection has followed the moved item.
    EXPECT_EQ(pWindow->getSelectedPlayItems(), std::vector<int>{0});

    struct Case
    {
        int iRow;
        int iRole;
        std::vector<int> expected;
    };
    // The cases build on each other: each starts from the order the one before it left, so they
    // cannot be reordered or removed singly. Moving row 1 down turns 3,0,1,2 into 3,1,0,2; sending
    // row 0 to the bottom gives 1,0,2,3; moving row 2 up gives 1,2,0,3.
    const Case cases[] = {
        {0, Role::RoleMoveUp, {ids[3], ids[0], ids[1], ids[2]}},   // the first row stays
        {0, Role::RoleMoveTop, {ids[3], ids[0], ids[1], ids[2]}},  // likewise
        {3, Role::RoleMoveDown, {ids[3], ids[0], ids[1], ids[2]}}, // the last row stays
        {1, Role::RoleMoveDown, {ids[3], ids[1], ids[0], ids[2]}},
        {0, Role::RoleMoveBottom, {ids[1], ids[0], ids[2], ids[3]}},
        {2, Role::RoleMoveUp, {ids[1], ids[2], ids[0], ids[3]}},
    };
    for (const Case& c : cases) {
        click(c.iRow, c.iRole);
        EXPECT_EQ(modelIds(*pWindow), c.expected) << "row " << c.iRow << " role " << c.iRole;
        EXPECT_EQ(rowIds(), c.expected);
    }

    // Row 1 holds ids[2] after the last case, so that is the id which disappears.
    click(1, Role::RoleDelete);
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[1], ids[0], ids[3]}));
    EXPECT_EQ(rowIds(), modelIds(*pWindow));
}

TEST_F(PlayItemListTest, DeleteKeyRemovesEverySelectedRow)
{
    const auto pWindow = pictures(4);
    m_list.setWindowDataContainer(pWindow);
    const std::vector<int> ids = modelIds(*pWindow);
    // The name area has no button, so this click only selects, and it replaces the selection of
    // row 0 made by binding.
    click(1, Role::RoleName);
    click(3, Role::RoleName, Qt::ControlModifier);
    ASSERT_EQ(selectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(pWindow->getSelectedPlayItems().size(), 2u);

    QTest::keyClick(&m_list, Qt::Key_Delete);
    // Once row 1 is gone, old row 3 sits at index 2. Deleting by the old indexes in ascending
    // order would miss it and leave ids[3] behind.
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[0], ids[2]}));
    EXPECT_EQ(rowIds(), modelIds(*pWindow));
}

TEST_F(PlayItemListTest, ReleaseOverAnotherButtonActsOnTheButtonUnderTheRelease)
{
    const auto pWindow = pictures(3);
    m_list.setWindowDataContainer(pWindow);
    const std::vector<int> ids = modelIds(*pWindow);
    QTest::mousePress(m_list.viewport(), Qt::LeftButton, {}, areaCentre(1, Role::RoleMoveDown));
    QTest::mouseRelease(m_list.viewport(), Qt::LeftButton, {}, areaCentre(1, Role::RoleMoveUp));
    // Moving row 1 up gives 1,0,2, whereas moving it down would give 0,2,1, so the order tells
    // which of the two buttons acted.
    EXPECT_EQ(modelIds(*pWindow), (std::vector<int>{ids[1], ids[0], ids[2]}));
}

TEST_F(PlayItemListTest, ChannelsAndMissingMaterialsGetRowsOfTheirOwn)
{
    Windows windows = storedWindow(ProgramWindowType::Picture);
    // The middle item names a material this test never adds. If its row were left out, b.png would
    // sit at row 1 while its play item has index 2, and row actions would hit the wrong item.
    windows.PlayItemList = {storedItem(1, addPictureMaterial("a.png", 8, 8)), storedItem(2, 999),
                            storedItem(3, addPictureMaterial("b.png", 8, 8))};
    const auto pStored = std::make_shared<CWindowDataContainer>(windows);
    m_list.setWindowDataContainer(pStored);
    ASSERT_EQ(m_list.count(), 3) << "every play item has a row";
    EXPECT_EQ(m_list.item(1)->data(Role::RoleName).toString(), QString("Missing material 999"));
    EXPECT_TRUE(m_list.item(1)->data(Role::RoleThumbnail).toString().isEmpty());
    click(2, Role::RoleDelete);
    EXPECT_EQ(modelIds(*pStored), (std::vector<int>{1, 2})) << "the row hit the play item of its index";

    const auto pLive = std::make_shared<CWindowDataContainer>(2, ProgramWindowType::LiveVideo, -1);
    // With true the number is taken as a channel; the picture tests pass false with a material id.
    pLive->addPlayItem(5, true);
    m_list.setWindowDataContainer(pLive);
    EXPECT_EQ(m_list.item(0)->data(Role::RoleName).toString(), QString("Channel 5"));
    EXPECT_EQ(m_list.item(0)->data(Role::RoleThumbnail).toString(), QString(":/VLM/Images/ProgramEditor/IPCIcon.svg"));
}

// Web pages, documents and texts have no thumbnail: their rows show the
// kind's picture, as the material list does, not an empty place.
TEST_F(PlayItemListTest, RowsWithoutAThumbnailShowTheirKindsPicture)
{
    auto pWindow = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Document, -1);
    for (const char* pszName : {"page.html", "manual.pdf", "notes.txt"}) {
        const int iMaterial = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addStaticMaterial(
            writeFile(QString::fromLatin1(pszName), "<html><body>x</body></html>"), false);
        ASSERT_GT(iMaterial, 0) << pszName;
        pWindow->addPlayItem(iMaterial, false);
    }
    m_list.setWindowDataContainer(pWindow);
    // Binding selected row 0; clearing that keeps its highlight out of the sampled colours.
    m_list.clearSelection();
    ASSERT_EQ(m_list.count(), 3);
    const QImage shown = m_list.viewport()->grab().toImage();
    for (int iRow = 0; iRow < m_list.count(); ++iRow) {
        QStyleOptionViewItem option;
        option.rect = m_list.visualRect(m_list.model()->index(iRow, 0));
        option.widget = &m_list;
        const QRect area = CWindowPlayItemListDelegate::areaRect(Role::RoleThumbnail, option);
        QSet<QRgb> colours;
        // The grabbed image may have more pixels than the viewport has units, so coordinates are
        // scaled: at a ratio of 2, x = 10 reads pixel 20.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                colours.insert(shown.pixel(x * shown.width() / m_list.viewport()->width(),
                                           y * shown.height() / m_list.viewport()->height()));
        // A flat fill yields one colour and a fill with a plain border two, so more than two means
        // a picture was drawn.
        EXPECT_GT(colours.size(), 2) << m_list.item(iRow)->data(Role::RoleName).toString().toStdString();
    }
}

TEST_F(PlayItemListTest, LongNamesEndBeforeTheButtons)
{
    const auto pWindow = pictures(1);
    m_list.setWindowDataContainer(pWindow);
    QStyleOptionViewItem option;
    option.rect = m_list.visualRect(m_list.model()->index(0, 0));
    option.widget = &m_list;
    const QRect name = CWindowPlayItemListDelegate::areaRect(Role::RoleName, option);
    EXPECT_LT(name.right(), CWindowPlayItemListDelegate::areaRect(Role::RoleMoveUp, option).left());
    EXPECT_LE(CWindowPlayItemListDelegate::areaRect(Role::RoleDelete, option).right(),
              m_list.viewport()->rect().right());
    // The row is painted without running into the buttons' pictures.
    QPixmap picture(m_list.viewport()->size());
    // Set on the row alone, and far wider than the 400 pixel list, so the name has to be cut off.
    m_list.item(0)->setData(Role::RoleName, QString(200, QLatin1Char('W')));
    m_list.viewport()->render(&picture);
    const QColor text("#E6E6E6");
    const int y = name.center().y();
    bool bTextAfterName = false;
    // Scans one line of pixels at the name's mid-height. right() is the last pixel inside a QRect,
    // so the gap starts one further on and stops short of the first button.
    for (int x = name.right() + 1; x < CWindowPlayItemListDelegate::areaRect(Role::RoleMoveUp, option).left(); ++x)
        bTextAfterName |= picture.toImage().pixelColor(x, y) == text;
    EXPECT_FALSE(bTextAfterName);
}

TEST_F(PlayItemListTest, AddedPlayItemIsSelectedBeforeAddPlayItemReturns)
{
    const auto pWindow = pictures(3);
    m_list.setWindowDataContainer(pWindow);
    QStringList log;
    // Connected after binding, so the initial selection is not logged. The lambda runs directly
    // inside the emit and reads both sides at that moment; -1 stands for anything but exactly one
    // selected entry.
    QObject::connect(pWindow.get(), &CWindowDataContainer::signalSelectedPlayItemChanged,
                     [&](const std::vector<int>& selection) {
                         log << QStringLiteral("model %1, rows %2")
                                    .arg(selection.size() == 1 ? selection[0] : -1)
                                    .arg(selectedRows().size() == 1 ? selectedRows()[0] : -1);
                     });
    pWindow->addPlayItem(addPictureMaterial("new.png", 8, 8), false);
    log << QStringLiteral("returned");
    // One entry before "returned" means the signal came once, during the call, with the new row
    // already selected. An intermediate state would add a line.
    EXPECT_EQ(log, (QStringList{"model 3, rows 3", "returned"}));
    EXPECT_EQ(m_list.currentRow(), 3);

    m_list.clear();
    EXPECT_EQ(m_list.count(), 0);
}

TEST_F(PlayItemListTest, DelegateSlotsAreInvokableByTheirSignatures)
{
    const QMetaObject* pMeta = &CWindowPlayItemListDelegate::staticMetaObject;
    // Lookup is by normalized signature, where const references are written as plain types. A
    // renamed slot or changed parameter gives -1.
    const int iMouse =
        pMeta->indexOfMethod("onMouseEvent(QMouseEvent*,QAbstractItemView*,QStyleOptionViewItem,QModelIndex)");
    ASSERT_GE(iMouse, 0);
    // The meta-object keeps the return type as text, and invoking by name compares that text, so
    // the class qualifier matters.
    EXPECT_EQ(QByteArray(pMeta->method(iMouse).typeName()), QByteArray("CWindowPlayItemListDelegate::ItemDataRole"));
    // type() returns 0 for a name that is not registered with the meta-type system.
    EXPECT_NE(QMetaType::type("CWindowPlayItemListDelegate::ItemDataRole"), 0);
    EXPECT_GE(pMeta->indexOfMethod("onHoverEvent(QHoverEvent*,QAbstractItemView*,QStyleOptionViewItem,QModelIndex)"),
              0);
}

} // namespace
