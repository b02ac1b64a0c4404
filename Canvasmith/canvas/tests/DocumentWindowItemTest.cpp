// Text window items with the real material store in a program folder of the
// test's own: the first key of a new window creates its text material and
// play item, commits rewrite that material, and failures of the store are
// shown and tried again.
#include "EditorFolderTest.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CPlainTextEdit.h"
#include "canvas/CTextWindowProxyWidget.h"
#include "model/DataLibrary.h"

#include <Datacourt/MaterialType.h>

#include <Loomkit/CInformationDlg.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;

// Connects a shown view with the material store, so that a test can type into an editor and then
// read from the store what was really saved. Windows are added with addTextWindow, and model()
// speaks for the newest one.
class DocumentWindowTest : public EditorFolderTest
{
protected:
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
        m_scene.setSceneRect(0, 0, 1920, 1080);
        m_view.setScene(&m_scene);
        m_view.resize(960, 540);
        m_view.show();
        QApplication::setActiveWindow(&m_view);
        // Keyboard focus needs an active window, and one of the tests gives focus to the line
        // editor before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    }
    void TearDown() override
    {
        for (auto* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        // The items go before the models they were built on, and the base class is taken down
        // last, in the reverse order of SetUp.
        m_scene.clear();
        m_models.clear();
        EditorFolderTest::TearDown();
    }
    // A text window at (100, 100, 800, 300); with a material, a stored one
    // whose play item holds it, selected.
    CDocumentWindowItem* addTextWindow(int iMaterial = 0)
    {
        Datacourt::ProgramModuleNameSpace::Windows windows;
        windows.id = static_cast<int>(m_models.size()) + 1;
        windows.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(ProgramWindowType::Document);
        windows.layerNo = 1;
        // Without a material the window has no play item at all, which is the state of a new
        // window that the first key must change.
        if (iMaterial > 0) {
            Datacourt::ProgramModuleNameSpace::PlayItem item;
            item.id = 1;
            item.materialNo = iMaterial;
            windows.PlayItemList.push_back(item);
        }
        auto pModel = std::make_shared<CWindowDataContainer>(windows);
        pModel->setResolutionPosition(Datacourt::TinyXMLNameSpace::Position(100, 100, 300, 800));
        // The play-item list's rule: a new play item becomes the only
        // selected one before addPlayItem returns.
        QObject::connect(pModel.get(), &CWindowDataContainer::signalPlayItemAdded, pModel.get(),
                         [p = pModel.get()](int iIndex) { p->setSelectedPlayItems({iIndex}); });
        m_models.push_back(pModel);
        auto* pItem = new CDocumentWindowItem(pModel);
        m_scene.addItem(pItem);
        // The selection is made after the item exists, so the item has to follow the change. The
        // number is a position in the list: the play item with id 1 is at index 0.
        if (iMaterial > 0)
            pModel->setSelectedPlayItems({0});
        return pItem;
    }
    static QString storedText(int iMaterial)
    {
        QString strText;
        // A failed read marks the test as failed but lets it go on with an empty text.
        EXPECT_TRUE(materialStore()->getDocumentTextByID(strText, iMaterial));
        return strText;
    }
    static int textMaterials()
    {
        int iCount = 0;
        // The store hands out weak pointers, so entries that have expired are skipped. The
        // comparison adds 1 for each text material and 0 for others.
        for (const auto& weak : materialStore()->getAllResourceInfo())
            if (const auto pInfo = weak.lock())
                iCount += pInfo->getProgramResourceType() == Datacourt::MaterialType::Document;
        return iCount;
    }
    static void leave(QWidget* pEditor)
    {
        // The event goes straight to the editor, so leaving it does not depend on how the desktop
        // moves the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(pEditor, &out);
    }
    static QStringList toastTexts()
    {
        QStringList texts;
        for (auto* pToast : Loomkit::CInformationDlg::VisibleToasts())
            texts << pToast->GetText();
        return texts;
    }
    // Needs at least one window. After a second addTextWindow it means the second one, so checks
    // on the first must come earlier.
    CWindowDataContainer& model() { return *m_models.back(); }

    QGraphicsScene m_scene;
    QGraphicsView m_view;
    std::vector<std::shared_ptr<CWindowDataContainer>> m_models;
};

TEST_F(DocumentWindowTest, TheFirstKeyOfANewWindowCreatesOneMaterialLaterCommitsRewriteIt)
{
    CDocumentWindowItem* pItem = addTextWindow();
    CPlainTextEdit* pEditor = pItem->plainTextEdit();
    EXPECT_EQ(pEditor->placeholderText(), QStringLiteral("Please input text"));
    // A window without a text is ready for typing from the start, unlike a stored one.
    EXPECT_TRUE(pItem->isEditing());
    EXPECT_EQ(pItem->proxy()->widget(), pEditor);

    QTest::keyClick(pEditor, Qt::Key_H);
    // Stops the test here if no play item was made, since the next line reads the first.
    ASSERT_EQ(model().getPlayItems().size(), 1);
    const int iMaterial = model().getPlayItem(0).materialNo;
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("h"));
    EXPECT_EQ(model().getPlayDuration(0).duration, 30);
    EXPECT_EQ(textMaterials(), 1);

    // Later keys must neither make a second material nor write to the first. The store keeps "h"
    // until the focus leaves, and then gets "hello" in one commit.
    QTest::keyClicks(pEditor, QStringLiteral("ello"));
    EXPECT_EQ(textMaterials(), 1);
    EXPECT_EQ(model().getPlayItems().size(), 1);
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("h"));
    leave(pEditor);
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("hello"));
    EXPECT_FALSE(pItem->isEditing());
}

TEST_F(DocumentWindowTest, AStoredWindowStartsNotEditingAndLeavingUnchangedWritesNothing)
{
    const int iMaterial = materialStore()->addTextMaterial(QStringLiteral("stored"));
    CDocumentWindowItem* pItem = addTextWindow(iMaterial);
    EXPECT_FALSE(pItem->isEditing());
    EXPECT_EQ(pItem->plainTextEdit()->toPlainText(), QStringLiteral("stored"));
    materialStore()->unInitManager(); // any write would fail and show a toast
    // A stored window does not start in editing, so the editor is made editable by hand; its text
    // stays as loaded.
    pItem->plainTextEdit()->setTextInteractionFlags(Qt::TextEditorInteraction);
    leave(pItem->plainTextEdit());
    EXPECT_TRUE(toastTexts().isEmpty());
    // Opens the store again, so that the test leaves it in the state it was given.
    ASSERT_TRUE(materialStore()->initManager());
}

TEST_F(DocumentWindowTest, NoneOrSeveralSelectedItemsDisableBothEditors)
{
    const int iMaterial = materialStore()->addTextMaterial(QStringLiteral("first"));
    CDocumentWindowItem* pItem = addTextWindow(iMaterial);
    // The fixture's rule selects the added play item, so each selection tested below is set
    // explicitly.
    model().addPlayItem(materialStore()->addTextMaterial(QStringLiteral("second")), false);
    // The two cases are no selection and both items; the size printed on failure, 0 or 2, tells
    // which one failed.
    for (const auto& selection : {std::vector<int>{}, std::vector<int>{0, 1}}) {
        model().setSelectedPlayItems(selection);
        EXPECT_FALSE(pItem->plainTextEdit()->isEnabled()) << selection.size();
        EXPECT_FALSE(pItem->lineEdit()->isEnabled()) << selection.size();
    }
    // A single selection enables the editor again and loads the text of that item, here the
    // second.
    model().setSelectedPlayItems({1});
    EXPECT_TRUE(pItem->plainTextEdit()->isEnabled());
    EXPECT_EQ(pItem->plainTextEdit()->toPlainText(), QStringLiteral("second"));
}

TEST_F(DocumentWindowTest, TheScrollWordChoosesTheEditorAndReturnCommits)
{
    const int iMaterial = materialStore()->addTextMaterial(QStringLiteral("single line"));
    CDocumentWindowItem* pItem = addTextWindow(iMaterial);
    // The effect is read, changed in one word and written back, so its other settings stay as they
    // were.
    auto effect = model().getSelectedCharactersEffect();
    effect.scrollDirection = "left";
    model().setCharactersEffect(effect);
    ASSERT_TRUE(pItem->isSingleLine());
    QLineEdit* pLine = pItem->lineEdit();
    EXPECT_EQ(pItem->proxy()->widget(), pLine);
    EXPECT_EQ(pLine->text(), QStringLiteral("single line"));
    // The cursor stands at the start, which is why the typed character ends up in front of the
    // stored text.
    EXPECT_EQ(pLine->cursorPosition(), 0);
    pLine->setFocus();
    QTest::keyClicks(pLine, QStringLiteral(">"));
    QTest::keyClick(pLine, Qt::Key_Return);
    EXPECT_EQ(storedText(iMaterial), QStringLiteral(">single line"));

    // Each round first returns to "up", which brings back the editor of several lines. The switch
    // that follows is then due to the word under test: an empty or unknown word means a single
    // line.
    for (const char* szWord : {"", "sideways"}) {
        effect.scrollDirection = "up";
        model().setCharactersEffect(effect);
        EXPECT_FALSE(pItem->isSingleLine());
        EXPECT_EQ(pItem->plainTextEdit()->toPlainText(), QStringLiteral(">single line"));
        effect.scrollDirection = szWord;
        model().setCharactersEffect(effect);
        EXPECT_TRUE(pItem->isSingleLine()) << szWord;
    }
}

TEST_F(DocumentWindowTest, FinishEditingCommitsInTheCurrentModeAndAModeChangeKeepsTypedText)
{
    const int iMaterial = materialStore()->addTextMaterial(QStringLiteral("abc"));
    CDocumentWindowItem* pItem = addTextWindow(iMaterial);
    pItem->plainTextEdit()->setPlainText(QStringLiteral("typed"));
    pItem->finishEditing();
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("typed"));

    // This text is never committed by hand. The change of mode must save it before the line editor
    // loads its text, or the typing would be lost.
    pItem->plainTextEdit()->setPlainText(QStringLiteral("not committed"));
    auto effect = model().getSelectedCharactersEffect();
    effect.scrollDirection = "right";
    model().setCharactersEffect(effect);
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("not committed"));
    EXPECT_EQ(pItem->lineEdit()->text(), QStringLiteral("not committed"));

    // The item is now in single-line mode, so finishEditing has to take the text from the line
    // editor and not from the hidden one.
    pItem->lineEdit()->setText(QStringLiteral("line"));
    pItem->finishEditing();
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("line"));
}

TEST_F(DocumentWindowTest, BackgroundColourAndTransparencyMakeTheStyleSheet)
{
    CDocumentWindowItem* pItem = addTextWindow(materialStore()->addTextMaterial(QStringLiteral("x")));
    // The transparency is set first and must survive the setting of the colour.
    model().setCharactersEffectBgTransparent(128);
    model().setCharactersEffectBgColor(0x336699);
    // 0x336699 splits into 0x33, 0x66 and 0x99, that is 51, 102 and 153; the 128 is passed on
    // unchanged as the alpha value. Both editors get the sheet, although only one is hosted at a
    // time.
    const QString strSheet = QStringLiteral("background-color: rgba(51, 102, 153, 128);");
    EXPECT_EQ(pItem->plainTextEdit()->styleSheet(), strSheet);
    EXPECT_EQ(pItem->lineEdit()->styleSheet(), strSheet);
}

TEST_F(DocumentWindowTest, AFailedStoreIsShownAndTriedAgain)
{
    CDocumentWindowItem* pNew = addTextWindow();
    // With the store closed, the first key can create no material, so no play item may appear
    // either.
    materialStore()->unInitManager();
    QTest::keyClick(pNew->plainTextEdit(), Qt::Key_A);
    EXPECT_TRUE(model().getPlayItems().isEmpty());
    ASSERT_FALSE(toastTexts().isEmpty());
    EXPECT_TRUE(toastTexts().back().startsWith(QStringLiteral("The text could not be saved.\n")));
    // The toast must be longer than its fixed first line, so some reason has to follow it.
    EXPECT_GT(toastTexts().back().size(), QStringLiteral("The text could not be saved.\n").size());
    ASSERT_TRUE(materialStore()->initManager());
    // The next key tries again with the editor's whole text, so the store gets "ab" and the key
    // typed during the failure is kept.
    QTest::keyClick(pNew->plainTextEdit(), Qt::Key_B);
    ASSERT_EQ(model().getPlayItems().size(), 1);
    EXPECT_EQ(storedText(model().getPlayItem(0).materialNo), QStringLiteral("ab"));

    const int iMaterial = materialStore()->addTextMaterial(QStringLiteral("old"));
    CDocumentWindowItem* pStored = addTextWindow(iMaterial);
    pStored->plainTextEdit()->setPlainText(QStringLiteral("new"));
    materialStore()->unInitManager();
    // Toasts from the first part may still be open, so the new one is counted on top of them.
    const int iToasts = toastTexts().size();
    pStored->finishEditing();
    EXPECT_EQ(toastTexts().size(), iToasts + 1);
    ASSERT_TRUE(materialStore()->initManager());
    // The text has not changed since the failed commit. A second call must still write it, so a
    // failure must not count as saved.
    pStored->finishEditing();
    EXPECT_EQ(storedText(iMaterial), QStringLiteral("new"));
}

} // namespace

} // namespace Canvasmith
