/*
 * Checks how lists and programs are shown: a proxy model that filters and sorts rows, a table that
 * paints a status text while it has no rows, and a preview that draws a program one page at a
 * time. The list tests build a small item model in memory and read back what the proxy or the view
 * makes of it. The preview tests start the resource manager first, because a play item refers to
 * its material by the number the manager hands out. They then set a program on the frame, show it,
 * and compare window rectangles and grabbed pixels. Colours in the program data are written as
 * 0xRRGGBB.
 */
#include "TestSupport.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CMultiConditionsSortFilterModel.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/ProgramWindowType.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Keel/CSingleton.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace Datacourt;

namespace {

const int kNameRole = Qt::UserRole + 4;
const int kWordRole = Qt::UserRole + 6;

// Rows of a name and a word under their roles, the name also displayed.
std::unique_ptr<QStandardItemModel> makeRows(const QList<QPair<QString, QString>>& rows)
{
    std::unique_ptr<QStandardItemModel> pModel(new QStandardItemModel);
    for (const auto& row : rows) {
        auto* pItem = new QStandardItem(row.first);
        pItem->setData(row.first, kNameRole);
        pItem->setData(row.second, kWordRole);
        // The model takes ownership of the item. The proxy does not own its source model, so the
        // tests declare the rows before the filter, which is then destroyed first.
        pModel->appendRow(pItem);
    }
    return pModel;
}

// Reads the displayed text in the model's own row order, so one comparison covers both which rows
// pass and how they are sorted.
QStringList shownNames(const QAbstractItemModel& model)
{
    QStringList names;
    for (int nRow = 0; nRow < model.rowCount(); ++nRow)
        names << model.index(nRow, 0).data().toString();
    return names;
}

class ProgramViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
};

// Starts the resource manager once the program folder is set up and stops it before the folder is
// torn down. When the ASSERT in SetUp fails, the test body is skipped but TearDown still runs, so
// unInitManager is also called after a failed start.
class ProgramPreviewTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(Keel::CSingleton<CProgramResourceManager>::Instance()->initManager());
    }
    void TearDown() override
    {
        Keel::CSingleton<CProgramResourceManager>::Instance()->unInitManager();
        ProgramFolderTest::TearDown();
    }
};

// Renders the widget afresh and reads one pixel. The point is in the canvas's own coordinates, the
// same ones programArea and windowRect are compared in.
QColor pixelAt(QWidget* pCanvas, const QPoint& point)
{
    return pCanvas->grab().toImage().pixelColor(point);
}

} // namespace

TEST_F(ProgramViewsTest, RulesPerRoleMustAllPass)
{
    const auto pSource = makeRows({{"Morning News", "Landscape"},
                                   {"Evening news", "VerticalScreen"},
                                   {"Menu", "Custom(1280*720)"},
                                   {"News ticker", "Landscape"}});
    CMultiConditionsSortFilterModel filter;
    // Watches the filter's signals through each rule change and aborts the run if they contradict
    // its rows.
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    filter.setSourceModel(pSource.get());
    struct Case
    {
        const char* szName;
        const char* szWord;
        QStringList shown;
    };
    // A rule passes when the role's text contains it, ignoring case: "news" finds "Morning News",
    // and "Custom" finds "Custom(1280*720)". An empty rule passes all rows. With "news" and
    // "Landscape" together, "Evening news" drops out because its word is "VerticalScreen".
    const Case cases[] = {
        {"", "", {"Morning News", "Evening news", "Menu", "News ticker"}},
        {"news", "", {"Morning News", "Evening news", "News ticker"}},
        {"news", "Landscape", {"Morning News", "News ticker"}},
        {"", "Custom", {"Menu"}},
        {"", "VerticalScreen", {"Evening news"}},
        {"Weather", "", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.szName) + "/" + test.szWord);
        // Both roles are set in each round, so a rule left from the previous case is replaced, by
        // an empty one if need be.
        filter.setFilterRule(kNameRole, QString::fromLatin1(test.szName));
        filter.setFilterRule(kWordRole, QString::fromLatin1(test.szWord));
        EXPECT_EQ(test.shown, shownNames(filter));
        EXPECT_EQ(QString::fromLatin1(test.szWord), filter.filterRule(kWordRole));
    }
    // The last case left both rules empty, so a rule that hides "Menu" is set first; otherwise
    // clearing would have nothing to undo.
    filter.setFilterRule(kNameRole, QStringLiteral("news"));
    filter.clearFilterRules();
    EXPECT_EQ(4, filter.rowCount());
}

TEST_F(ProgramViewsTest, SortsNamesInNaturalOrder)
{
    // Digits compare as numbers and case is ignored. A plain text sort would put "Program 09b",
    // "Program 10" and "Program 100" before "program 9", since capitals come first and 1 precedes
    // 9. Here 9 < 10 < 100, and "09b" follows "9" because the number is equal and a letter comes
    // after it.
    const auto pSource =
        makeRows({{"Program 10", ""}, {"program 9", ""}, {"Program 100", ""}, {"Alpha", ""}, {"Program 09b", ""}});
    CMultiConditionsSortFilterModel filter;
    filter.setSourceModel(pSource.get());
    filter.sort(0, Qt::AscendingOrder);
    EXPECT_EQ((QStringList{"Alpha", "program 9", "Program 09b", "Program 10", "Program 100"}), shownNames(filter));
    filter.sort(0, Qt::DescendingOrder);
    EXPECT_EQ((QStringList{"Program 100", "Program 10", "Program 09b", "program 9", "Alpha"}), shownNames(filter));
}

TEST_F(ProgramViewsTest, TableShowsItsStatusWhileEmpty)
{
    CTableViewWithStatus view;
    EXPECT_TRUE(view.IsStatusShown()); // no model yet
    EXPECT_EQ("No data", view.GetStatusText());
    // Three columns and no rows: having columns does not make the table count as filled.
    QStandardItemModel model(0, 3);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.IsStatusShown());
    // Kept to compare with a second picture taken after the text is emptied. Nothing else changes
    // in between, so a difference shows that the status was really painted.
    const QImage withStatus = view.viewport()->grab().toImage();
    view.SetStatusText(QString());
    EXPECT_FALSE(view.IsStatusShown());
    EXPECT_NE(withStatus, view.viewport()->grab().toImage()); // the text was drawn
    // The text is set again before the row is added, so it is the row that hides the status and
    // not a missing text.
    view.SetStatusText(QStringLiteral("Nothing stored"));
    model.appendRow({new QStandardItem("a"), new QStandardItem("b"), new QStandardItem("c")});
    EXPECT_FALSE(view.IsStatusShown());

    // These are settings the view makes for itself, as the test touches none of them. Header
    // sections can be clicked, yet the view's built-in sorting stays off, so a click does not
    // reorder the rows by itself.
    EXPECT_EQ(QAbstractItemView::SelectRows, view.selectionBehavior());
    EXPECT_FALSE(view.verticalHeader()->isVisible());
    EXPECT_TRUE(view.horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(view.isSortingEnabled());
}

TEST_F(ProgramPreviewTest, ShowsEachPageWithItsWindowsAndThumbnails)
{
    // One flat colour, so the thumbnail is red at whichever point is sampled, however it is
    // scaled.
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString strPng = folder() + QStringLiteral("/red.png");
    ASSERT_TRUE(red.save(strPng, "PNG"));
    const int nMaterial = Keel::CSingleton<CProgramResourceManager>::Instance()->addStaticMaterial(strPng, false);
    ASSERT_GT(nMaterial, 0) << qPrintable(CErrorInfoMgr().GetErrorInfo());

    ProgramModuleNameSpace::Program program;
    program.programName = "Lobby";
    program.Resolution = {"1920*1080", 1920, 1080};
    ProgramModuleNameSpace::Page first;
    first.id = 1;
    first.PageBasicInfo.BackgroundColor = 0x0000FF;
    ProgramModuleNameSpace::Windows window;
    window.id = 7;
    // Positions lie on a grid of 1920 by 1920 whatever the resolution. 960 is therefore half the
    // height as well as half the width, although the program is only 1080 high.
    window.Position = {0, 0, 960, 960}; // the upper left quarter
    ProgramModuleNameSpace::PlayItem item;
    item.materialNo = nMaterial;
    window.PlayItemList.push_back(item);
    // The lists keep copies, so the item goes into the window, the window into the page and the
    // page into the program only once each is filled in.
    first.WindowsList.push_back(window);
    ProgramModuleNameSpace::Page second;
    second.id = 2;
    second.PageBasicInfo.BackgroundColor = 0x00FF00;
    program.PageList = {first, second};

    CProgramPreviewFrame preview;
    preview.setProgramInfo(program);
    preview.resize(1000, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* pCanvas = preview.findChild<QWidget*>(QStringLiteral("previewCanvas"));
    auto* pPageLabel = preview.findChild<QLabel*>(QStringLiteral("pageLabel"));
    auto* pPrevious = preview.findChild<QPushButton*>(QStringLiteral("previousPageBtn"));
    auto* pNext = preview.findChild<QPushButton*>(QStringLiteral("nextPageBtn"));
    ASSERT_TRUE(pCanvas && pPageLabel && pPrevious && pNext);
    EXPECT_EQ("Lobby", preview.findChild<QLabel*>(QStringLiteral("programNameLabel"))->text());

    const QRect area = preview.programArea();
    // 1920 / 1080 is about 1.78. The margin allows for sides rounded to whole pixels.
    EXPECT_NEAR(16.0 / 9.0, double(area.width()) / area.height(), 0.02);
    const QRect windowRect = preview.windowRect(7);
    EXPECT_EQ(area.topLeft(), windowRect.topLeft());
    EXPECT_NEAR(area.width() / 2, windowRect.width(), 1);
    EXPECT_NEAR(area.height() / 2, windowRect.height(), 1);
    // No window has the id 8, and an unknown id gives an empty rectangle.
    EXPECT_TRUE(preview.windowRect(8).isEmpty());

    EXPECT_EQ("1/2", pPageLabel->text());
    EXPECT_FALSE(pPrevious->isEnabled());
    EXPECT_TRUE(pNext->isEnabled());
    EXPECT_EQ(QColor(Qt::red), pixelAt(pCanvas, windowRect.center()));
    // A quarter of the size beyond the centre is three quarters across and down, well outside the
    // window, so the page's own background shows there.
    EXPECT_EQ(QColor(Qt::blue), pixelAt(pCanvas, area.center() + QPoint(area.width() / 4, area.height() / 4)));

    QTest::mouseClick(pNext, Qt::LeftButton);
    // currentPage counts from 0 while the label counts from 1, so index 1 reads "2/2".
    EXPECT_EQ(1, preview.currentPage());
    EXPECT_EQ("2/2", pPageLabel->text());
    EXPECT_FALSE(pNext->isEnabled());
    // Window 7 belongs to the first page, and windowRect answers for the current page only. The
    // rectangle saved earlier is used to sample the same spot, which now shows the second page's
    // background.
    EXPECT_TRUE(preview.windowRect(7).isEmpty());
    EXPECT_EQ(QColor(Qt::green), pixelAt(pCanvas, windowRect.center()));
    QTest::mouseClick(pPrevious, Qt::LeftButton);
    EXPECT_EQ(0, preview.currentPage());

    // A program without pages has no current page: the index is -1, not 0, and both buttons are
    // off.
    preview.setProgramInfo(ProgramModuleNameSpace::Program());
    EXPECT_EQ(-1, preview.currentPage());
    EXPECT_EQ("0/0", pPageLabel->text());
    EXPECT_FALSE(pPrevious->isEnabled());
    EXPECT_FALSE(pNext->isEnabled());
}

TEST_F(ProgramPreviewTest, ShowsATextWindowWithItsTextColoursAndBackground)
{
    // Wide letters at a large font size, so that the words cover enough pixels to be counted
    // below.
    const int nText = Keel::CSingleton<CProgramResourceManager>::Instance()->addTextMaterial(
        QStringLiteral("WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW"));
    ASSERT_GT(nText, 0) << qPrintable(CErrorInfoMgr().GetErrorInfo());
    ProgramModuleNameSpace::Program program;
    program.Resolution = {"1920*1080", 1920, 1080};
    ProgramModuleNameSpace::Page page;
    page.id = 1;
    page.PageBasicInfo.BackgroundColor = 0x0000FF;
    ProgramModuleNameSpace::Windows window;
    window.id = 3;
    window.Position = {0, 0, 960, 960};
    // The window is marked as a document window here, which the picture window of the previous
    // test did not need.
    window.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(ProgramWindowType::Document);
    ProgramModuleNameSpace::PlayItem item;
    item.materialNo = nText;
    item.CharactersEffect.fontSize = 200;
    item.CharactersEffect.FontColor = 0xFF0000;
    item.CharactersEffect.BackColor = 0xFFFF00;
    // 255 makes the background opaque: the pixel checked below is pure yellow, with none of the
    // page's blue mixed in.
    item.CharactersEffect.backTransparent = 255;
    window.PlayItemList.push_back(item);
    page.WindowsList.push_back(window);
    program.PageList = {page};

    CProgramPreviewFrame preview;
    preview.setProgramInfo(program);
    preview.resize(1000, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QRect rect = preview.windowRect(3);
    const QImage picture = preview.findChild<QWidget*>(QStringLiteral("previewCanvas"))->grab().toImage();
    // The background fills the window; the words, wrapped and clipped to it,
    // cover a good part of its upper half in the font colour.
    EXPECT_EQ(QColor(Qt::yellow), picture.pixelColor(rect.bottomRight() - QPoint(2, 2)));
    int nWordPixels = 0;
    int nOutside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // Smoothed letter edges blend red into the yellow behind them, so nearly red is
            // accepted instead of an exact match. Yellow fails on its green of 255 and the blue
            // page on its red of 0, so only text is counted.
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                ++(rect.contains(x, y) ? nWordPixels : nOutside);
        }
    }
    // One twentieth of the window: for a window of 400 by 225 pixels, more than 4500 of its 90000
    // must be text.
    EXPECT_GT(nWordPixels, rect.width() * rect.height() / 20);
    // The page around the window is blue, so a red pixel there could only be text drawn past the
    // window's edge.
    EXPECT_EQ(0, nOutside);
}
