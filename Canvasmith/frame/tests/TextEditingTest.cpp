// Editing a text window in the editor frame through the clicks the platform
// delivers to the frame's window: however editing began (a window drawn
// with its tool, a double-click on a selected window or on one not
// selected, a window Ctrl+clicked out of the selection while it edits), a
// click elsewhere on the page ends it and keeps what was typed, in the
// single-line and in the multi-line editor.
#include "EditorFrameFixture.h"

#include "area/CProgramArea.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CPlainTextEdit.h"
#include "page/CProgramPageScene.h"
#include "StoredPrograms.h"
#include "TestStores.h"

#include <Datacourt/CProgramResourceManager.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <WaitUntil.h>

namespace Canvasmith {

namespace {

namespace Content = Datacourt::ProgramModuleNameSpace;

enum class Began
{
    Drawn,
    SelectedDoubleClicked,
    DoubleClicked,
    CtrlClickedOut,
};

enum class Elsewhere
{
    PageGround,
    AroundTheCanvas,
    AnotherWindow,
};

class CTextEditingTest : public CProgramEditorFrameTest
{
protected:
    // A stored program of one page with a single-line text window above a
    // multi-line one, opened in the frame.
    void openTwoTextWindows()
    {
        Content::Program program = onePageProgram("Texts");
        const struct
        {
            const char* szText;
            const char* szScroll;
            int iY;
        } windows[] = {{"Hours", "left", 100}, {"Menu", "up", 900}};
        for (const auto& w : windows) {
            auto& list = program.PageList.front().WindowsList;
            list.push_back(storedTextWindow(int(list.size()) + 1,
                                            Datacourt::TinyXMLNameSpace::Position(100, w.iY, 600, 800),
                                            materials()->addTextMaterial(QString::fromLatin1(w.szText))));
            list.back().PlayItemList.front().CharactersEffect.scrollDirection = w.szScroll;
        }
        ASSERT_TRUE(programStore()->saveProgram(program, QImage()));
        ASSERT_TRUE(m_pFrame->openProgram(int(program.id)));
        m_pFrame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
        ASSERT_EQ(textWindows().size(), 2);
        ASSERT_TRUE(textWindows().at(0)->isSingleLine());
        ASSERT_FALSE(textWindows().at(1)->isSingleLine());
        pageView()->setFocus();
        ASSERT_TRUE(vlmtest::waitUntil([this] { return QApplication::focusWidget() == pageView(); }));
    }

    static Datacourt::CProgramResourceManager* materials()
    {
        return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    }
    CProgramPageScene* scene() const { return m_pFrame->programArea()->getCurrentScene(); }
    QGraphicsView* pageView() const { return scene()->views().front(); }
    // The text windows in the order the page lists them.
    QList<CDocumentWindowItem*> textWindows() const
    {
        QList<CDocumentWindowItem*> windows;
        for (CProgramWindowBaseItem* pItem : scene()->getWindowItems())
            if (auto* pText = qobject_cast<CDocumentWindowItem*>(pItem))
                windows.append(pText);
        return windows;
    }
    bool isSelected(CProgramWindowBaseItem* pItem) const { return scene()->getSelectedWindowItems().contains(pItem); }

    // Clicks go through the frame's window, as the platform delivers them.
    QPoint inWindow(const QWidget* pWidget, const QPoint& point) const { return pWidget->mapTo(m_pFrame.get(), point); }
    QPoint inWindow(const QPointF& scenePoint) const
    {
        return inWindow(pageView()->viewport(), pageView()->mapFromScene(scenePoint));
    }
    void clickAt(const QPoint& windowPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_pFrame->windowHandle(), Qt::LeftButton, modifiers, windowPoint);
    }
    void doubleClickAt(const QPointF& scenePoint)
    {
        QTest::mouseDClick(m_pFrame->windowHandle(), Qt::LeftButton, {}, inWindow(scenePoint));
    }
    // A point of the page's ground that no window covers.
    QPoint pageGround() const { return inWindow(QPointF(1880, 1050)); }
    // The centre area's ground beside the canvas.
    QPoint aroundTheCanvas() const
    {
        auto* pCentre = m_pFrame->findChild<QWidget*>(QStringLiteral("centerWidget"));
        return inWindow(pCentre, QPoint(4, pCentre->height() / 2));
    }

    static QString shownText(const CDocumentWindowItem* pWindow)
    {
        return pWindow->isSingleLine() ? pWindow->lineEdit()->text() : pWindow->plainTextEdit()->toPlainText();
    }
    static QString storedText(const CDocumentWindowItem* pWindow)
    {
        const auto pModel = pWindow->getWindowDataContainer().lock();
        if (!pModel || pModel->getPlayItems().size() != 1)
            return QString();
        QString strText;
        materials()->getDocumentTextByID(strText, pModel->getPlayItem(0).materialNo);
        return strText;
    }
};

} // namespace

TEST_F(CTextEditingTest, AClickElsewhereOnThePageEndsEditingHoweverItBeganAndKeepsTheText)
{
    openTwoTextWindows();
    if (HasFatalFailure())
        return;
    const Began began[] = {Began::Drawn, Began::SelectedDoubleClicked, Began::DoubleClicked, Began::CtrlClickedOut};
    const Elsewhere places[] = {Elsewhere::PageGround, Elsewhere::AroundTheCanvas, Elsewhere::AnotherWindow};
    int iCase = 0;
    for (const Began how : began) {
        for (int iWindow = 0; iWindow < 2; ++iWindow) {
            if (how == Began::Drawn && iWindow == 1)
                continue; // a drawn window is one kind
            for (const Elsewhere where : places) {
                ++iCase;
                SCOPED_TRACE(testing::Message() << "case " << iCase << ": began " << int(how) << ", window " << iWindow
                                                << ", then elsewhere " << int(where));
                CDocumentWindowItem* pWindow = nullptr;
                if (how == Began::Drawn) {
                    click("textWindowBtn");
                    clickAt(inWindow(QPointF(1100, 60 + 40 * iCase)));
                    ASSERT_EQ(textWindows().size(), 2 + iCase);
                    pWindow = textWindows().back();
                } else {
                    pWindow = textWindows().at(iWindow);
                    const QPointF centre = pWindow->sceneBoundingRect().center();
                    ASSERT_FALSE(pWindow->isEditing());
                    if (how == Began::SelectedDoubleClicked) {
                        clickAt(inWindow(centre));
                        ASSERT_TRUE(isSelected(pWindow));
                    } else {
                        clickAt(pageGround());
                        ASSERT_FALSE(isSelected(pWindow));
                    }
                    doubleClickAt(centre);
                    if (how == Began::CtrlClickedOut) {
                        clickAt(inWindow(centre), Qt::ControlModifier);
                        ASSERT_FALSE(isSelected(pWindow));
                    }
                }
                ASSERT_TRUE(pWindow->isEditing());
                const QString strBefore = storedText(pWindow);
                QTest::keyClick(pageView(), Qt::Key_End);
                const QString strTyped = QStringLiteral(" %1").arg(iCase);
                QTest::keyClicks(pageView(), strTyped);
                const QString strExpected = strBefore + strTyped;
                ASSERT_EQ(shownText(pWindow), strExpected);

                switch (where) {
                case Elsewhere::PageGround: clickAt(pageGround()); break;
                case Elsewhere::AroundTheCanvas: clickAt(aroundTheCanvas()); break;
                case Elsewhere::AnotherWindow:
                    clickAt(inWindow(
                        textWindows().at(pWindow == textWindows().at(0) ? 1 : 0)->sceneBoundingRect().center()));
                    break;
                }
                EXPECT_FALSE(pWindow->isEditing());
                EXPECT_EQ(storedText(pWindow), strExpected);
                // Keys no longer reach the window's editor.
                QTest::keyClicks(pageView(), QStringLiteral("x"));
                EXPECT_EQ(shownText(pWindow), strExpected);
                EXPECT_EQ(storedText(pWindow), strExpected);
                if (pWindow->isEditing())
                    clickAt(pageGround()); // the next case starts from a window at rest
            }
        }
    }
}

} // namespace Canvasmith
