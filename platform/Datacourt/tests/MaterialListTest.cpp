// The editor's material list: its three groups, the drag data of selected
// rows, page templates by orientation and the import through the toolkit's
// file dialog.
#include "ContentFolderTest.h"

#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDataStream>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Datacourt;

namespace {

// The test seams are one object for the whole process, so they are cleared before and after each
// test; otherwise a queued file name or an old toast would reach the next one.
class MaterialListTest : public ContentFolderTest
{
protected:
    void SetUp() override
    {
        ContentFolderTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    }
    // Undoes SetUp in reverse, with the base fixture's folder going last.
    void TearDown() override
    {
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
        Loomkit::CTestSeams::Instance()->clear();
        ContentFolderTest::TearDown();
    }

    static QAbstractItemModel* model(const MultiMaterialWidget& list) { return list.treeView()->model(); }
    // The names of the rows under a group path (rows of rows).
    static QStringList names(const MultiMaterialWidget& list, std::initializer_list<int> path)
    {
        // Each row number picks a child that becomes the next parent: {2, 1} ends at the second
        // subgroup of the third group. An empty path would list the top level.
        QModelIndex parent;
        for (int nRow : path)
            parent = model(list)->index(nRow, 0, parent);
        QStringList listNames;
        for (int nRow = 0; nRow < model(list)->rowCount(parent); ++nRow)
            listNames << model(list)->index(nRow, 0, parent).data().toString();
        return listNames;
    }
    // Direction 0 is listed as landscape and 1 as portrait. The id stays 0 if the manager doesn't
    // set it.
    static int addPageTemplate(const std::string& strName, int nDirection)
    {
        int nId = 0;
        ProgramModuleNameSpace::Page page;
        EXPECT_TRUE(Keel::CSingleton<MultiTemplateManager>::Instance()->addPageTemplate(page, nullptr, strName,
                                                                                        nDirection, &nId));
        return nId;
    }
};

} // namespace

TEST_F(MaterialListTest, ShowsMaterialsTemplatesAndChannelsAndDragsTheirRoles)
{
    const int nPicture =
        Keel::CSingleton<CProgramResourceManager>::Instance()->addStaticMaterial(writePng("sky.png", 32, 18), false);
    ASSERT_GT(nPicture, 0);
    MultiMaterialWidget list;
    // Checks the model's structure and signals for as long as it lives. In Warning mode it logs
    // what it finds and doesn't fail the test.
    QAbstractItemModelTester tester(model(list), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Row 0 holds the materials, row 1 the templates and row 2 the channels; the paths below
    // depend on this order.
    ASSERT_EQ(model(list)->rowCount(), 3);
    EXPECT_EQ(names(list, {0}), QStringList("sky.png"));
    EXPECT_EQ(names(list, {2}).size(), 2);
    EXPECT_EQ(names(list, {2, 0}).size(), 128);
    EXPECT_EQ(names(list, {2, 1}).size(), 128);

    const QModelIndex picture = model(list)->index(0, 0, model(list)->index(0, 0));
    // Path 2, 1, 4 is the fifth row of the second channel subgroup. Rows count from 0 and channels
    // from 1, so its drag data must carry channel 5.
    const QModelIndex recorder = model(list)->index(4, 0, model(list)->index(1, 0, model(list)->index(2, 0)));
    std::unique_ptr<QMimeData> pMimeData(model(list)->mimeData({picture, recorder}));
    ASSERT_TRUE(MultiMaterialWidget::isOwnDrag(pMimeData.get()));
    // The data holds row, column and role map for each dragged item, the layout Qt's item models
    // use, with no count in front; it is read until the stream ends.
    QDataStream stream(pMimeData->data(MultiMaterialWidget::dragFormat()));
    std::vector<QMap<int, QVariant>> rows;
    while (!stream.atEnd()) {
        int nRow = 0;
        int nColumn = 0;
        QMap<int, QVariant> roles;
        stream >> nRow >> nColumn >> roles;
        // A cut-off record fails here instead of being added as an empty map.
        ASSERT_EQ(stream.status(), QDataStream::Ok);
        rows.push_back(roles);
    }
    // The rows come in the order the indexes were passed: the picture, then the recorder channel.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(MaterialDragRole::DragKind).toInt(), MaterialDragKind::Material);
    EXPECT_EQ(rows[0].value(MaterialDragRole::MaterialId).toInt(), nPicture);
    EXPECT_EQ(rows[0].value(MaterialDragRole::MaterialType).toInt(), MaterialType::Picture);
    EXPECT_EQ(rows[1].value(MaterialDragRole::DragKind).toInt(), MaterialDragKind::Channel);
    EXPECT_EQ(rows[1].value(MaterialDragRole::Channel).toInt(), 5);
    EXPECT_EQ(rows[1].value(MaterialDragRole::MaterialType).toInt(), MaterialType::NvrChannel);
    // A group heading is no material, so it must not start a drag.
    EXPECT_FALSE(model(list)->flags(model(list)->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(MaterialListTest, ListsThePageTemplatesOfTheOrientationAndFiltersByKind)
{
    // Both templates are stored before the list is built, so the list can read them as it is
    // created.
    addPageTemplate("wide", 0);
    addPageTemplate("tall", 1);
    MultiMaterialWidget list;
    EXPECT_EQ(names(list, {1, 1}), QStringList("wide"));
    // Switching the orientation replaces the rows: "wide" goes and "tall" appears under the same
    // path.
    list.setTemplateHorizon(false);
    EXPECT_EQ(names(list, {1, 1}), QStringList("tall"));
    const QModelIndex tall = model(list)->index(0, 0, model(list)->index(1, 0, model(list)->index(1, 0)));
    EXPECT_EQ(tall.data(MaterialDragRole::TemplatePortrait).toInt(), 1);
    EXPECT_EQ(tall.data(MaterialDragRole::DragKind).toInt(), MaterialDragKind::PageTemplate);

    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    ASSERT_GT(pStore->addStaticMaterial(writePng("a.png", 8, 8), false), 0);
    ASSERT_GT(pStore->addStaticMaterial(writeWav("b.wav", 200), false), 0);
    // The two files entered the store after the list was built. Both are listed after this call,
    // so it empties the view and not the store.
    list.clearContent();
    EXPECT_EQ(names(list, {0}), QStringList({"a.png", "b.wav"}));
    // The entry is found by its material type, so the test depends on neither the order nor the
    // captions of the filter.
    list.kindFilter()->setCurrentIndex(list.kindFilter()->findData(MaterialType::Audio));
    EXPECT_EQ(names(list, {0}), QStringList("b.wav"));
}

TEST_F(MaterialListTest, ImportButtonAddsTheChosenFilesAndToastsRefusals)
{
    MultiMaterialWidget list;
    const QString strGood = writePng("new.png", 16, 9);
    const QString strBad = writeFile("notes.xyz", "not a material");
    // The seam answers the file dialog with several files as one text, parted by line breaks. The
    // refused file must not keep the good one out.
    Loomkit::CTestSeams::Instance()->setNextFileName(strGood + "\n" + strBad);
    QTest::mouseClick(list.importButton(), Qt::LeftButton);
    EXPECT_EQ(names(list, {0}), QStringList("new.png"));
    // Only the refusal is toasted, and the text names the file.
    const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.front().startsWith("Add material notes.xyz failed.")) << toasts.front().toStdString();

    // An empty answer from the dialog adds nothing: the row from the first import stays the only
    // one.
    Loomkit::CTestSeams::Instance()->setNextFileName(QString());
    QTest::mouseClick(list.importButton(), Qt::LeftButton);
    EXPECT_EQ(names(list, {0}), QStringList("new.png"));
}
