// The in-place editor and its canvas host, driven by keys, clicks and focus.
#include "CanvasFixture.h"
#include "canvas/CPlainTextEdit.h"
#include "canvas/CTextWindowProxyWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace Canvasmith {

namespace {

TEST(PlainTextEditTest, FirstCtrlVReplacesTheTextLaterOnesInsertAtTheCaret)
{
    CPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("old text"));
    // With the caret at the end, a plain insertion would give "old textpasted", so the expected
    // "pasted" can only come from a replacement.
    editor.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("pasted"));
    EXPECT_FALSE(editor.isFirstPaste());
    // The first paste has used up the rule and left the caret behind its text, so this one
    // appends.
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("pastedpasted"));
}

TEST(PlainTextEditTest, ShiftInsertFirstInsertsAndLeavesTheRuleArmed)
{
    CPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("old "));
    editor.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // The other paste shortcut inserts normally and does not count as the first paste. The Ctrl+V
    // after it still replaces everything, including what was just inserted.
    QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("old pasted"));
    EXPECT_TRUE(editor.isFirstPaste());
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("pasted"));
}

TEST(PlainTextEditTest, LosingTheFocusFinishesEditingOnce)
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    // The layout hands both widgets to the window as children, and the window deletes them when it
    // goes out of scope.
    auto* pEditor = new CPlainTextEdit();
    auto* pOther = new QLineEdit();
    pLayout->addWidget(pEditor);
    pLayout->addWidget(pOther);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus events reach widgets of the active window only; without this wait the setFocus() calls
    // below might change nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(pEditor->textInteractionFlags(), Qt::TextEditorInteraction); // a new editor is editable
    QSignalSpy finished(pEditor, &CPlainTextEdit::signalEditingFinished);
    pEditor->setFocus();
    pOther->setFocus();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(pEditor->textInteractionFlags(), Qt::NoTextInteraction);
    // Editing ended with the first loss of focus, so a second round through the same widgets must
    // not signal again.
    pEditor->setFocus();
    pOther->setFocus();
    EXPECT_EQ(finished.count(), 1);
}

TEST(PlainTextEditTest, ADoubleClickMakesItEditableWithoutSelectingAWord)
{
    CPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("several words here"));
    // A new editor is already editable, so this is needed for the double-click to have something
    // to change.
    editor.setTextInteractionFlags(Qt::NoTextInteraction);
    editor.resize(300, 100);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Sent to the viewport, since that is the child that receives the mouse events of a scrolling
    // text widget.
    QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(editor.textInteractionFlags(), Qt::TextEditorInteraction);
    EXPECT_FALSE(editor.textCursor().hasSelection());
}

TEST(TextWindowProxyWidgetTest, TheIconIs24ViewPixelsWideAndAtMostTheHostsHeight)
{
    const std::tuple<double, QRectF> cases[] = {{20, QRectF(52, 0, 48, 40)}, {30, QRectF(52, 0, 48, 48)}};
    for (const auto& [dHeight, expected] : cases) {
        CTextWindowProxyWidget host;
        host.setWidget(new QLabel());
        // The label's own minimum could otherwise make setGeometry() enlarge the host beyond the
        // small heights used here.
        host.setMinimumSize(0, 0);
        host.setGeometry(QRectF(0, 0, 100, dHeight));
        EXPECT_EQ(host.iconRect(2.0), expected) << dHeight;
        EXPECT_EQ(host.type(), 6);
    }
}

class ProxyIconTest : public CanvasTest
{ };

TEST_F(ProxyIconTest, TheIconShowsWhileHoveredAndNotWhileEditing)
{
    auto* pHost = new CTextWindowProxyWidget();
    auto* pLabel = new QLabel();
    pLabel->setStyleSheet(QStringLiteral("background: white;"));
    pHost->setWidget(pLabel);
    pHost->setGeometry(QRectF(100, 100, 200, 60));
    m_scene.addItem(pHost);
    // Counts the strongly red pixels within the host's rectangle. White has full green and fails
    // the second condition, so the label's background adds nothing.
    const auto redPixels = [this] {
        const QImage image = renderScene().copy(100, 100, 200, 60);
        int iCount = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                iCount += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 120;
        return iCount;
    };
    EXPECT_EQ(redPixels(), 0);
    hover(QPointF(150, 130));
    ASSERT_TRUE(pHost->isHovered());
    EXPECT_GT(redPixels(), 50);
    // Set while the pointer is still inside, so the icon can only vanish because of the mark. It
    // is cleared again before the pointer leaves, so the last zero is due to the hover alone.
    pHost->m_bEditingMark = true;
    EXPECT_EQ(redPixels(), 0);
    pHost->m_bEditingMark = false;
    hover(QPointF(600, 600));
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(ProxyIconTest, TheEditorLearnsWhenThePointerEntersAndLeaves)
{
    auto* pHost = new CTextWindowProxyWidget();
    auto* pLabel = new QLabel();
    pHost->setWidget(pLabel);
    pHost->setGeometry(QRectF(100, 100, 200, 60));
    m_scene.addItem(pHost);
    hover(QPointF(150, 130));
    ASSERT_TRUE(pHost->isHovered());
    // The label sits inside the host and gets no pointer events of its own from the window system;
    // the host has to pass entering and leaving on.
    EXPECT_TRUE(pLabel->underMouse());
    hover(QPointF(600, 600));
    EXPECT_FALSE(pHost->isHovered());
    EXPECT_FALSE(pLabel->underMouse());
}

} // namespace

} // namespace Canvasmith
