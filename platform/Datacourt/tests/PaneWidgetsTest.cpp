// The colour label, the file field with select and clear buttons and the
// password field of the editor's panes and the discovery panel.
#include "TestSupport.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Datacourt;

namespace {

class PaneWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is made.
        ensureApplication();
        Loomkit::CTestSeams::Instance()->clear();
    }
    void TearDown() override { Loomkit::CTestSeams::Instance()->clear(); }
};

QColor shownColor(const CColorLabel& label)
{
    // If GetColor left these at -1, the result would be an invalid colour, which equals none of
    // the expected ones.
    int r = -1, g = -1, b = -1;
    label.GetColor(r, g, b);
    return QColor(r, g, b);
}

} // namespace

TEST_F(PaneWidgetsTest, ColourPickedThroughTheDialogIsSignalledAndKept)
{
    CColorLabel label;
    label.resize(56, 32);
    label.show();
    QSignalSpy changed(&label, &CColorLabel::SignalColorChanged);

    label.SetColor(1, 2, 3);
    EXPECT_EQ(shownColor(label), QColor(1, 2, 3));
    EXPECT_EQ(changed.count(), 0) << "a colour set by code is not signalled";

    // GetColor gives red, green and blue only, so the picked alpha of 10 plays no part in the
    // comparison.
    Loomkit::CTestSeams::Instance()->setNextColor(QColor(200, 100, 50, 10));
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(shownColor(label), QColor(200, 100, 50));

    struct Case
    {
        QColor picked;
        const char* why;
    };
    // An invalid QColor is what a cancelled Qt colour dialog returns. The count is never reset, so
    // staying at 1 means that neither case signalled.
    for (const Case& c : {Case{QColor(), "a cancelled dialog"}, Case{QColor(200, 100, 50), "the same colour"}}) {
        Loomkit::CTestSeams::Instance()->setNextColor(c.picked);
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(changed.count(), 1) << c.why;
        EXPECT_EQ(shownColor(label), QColor(200, 100, 50)) << c.why;
    }

    // A colour is waiting, so a right click that opened the dialog would pick blue and raise the
    // count to 2.
    Loomkit::CTestSeams::Instance()->setNextColor(Qt::blue);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(changed.count(), 1) << "only the left button opens the dialog";
}

TEST_F(PaneWidgetsTest, PictureFieldSignalsSelectAndClearAndHidesClearWhenAsked)
{
    CSelectPictureLineEdit edit;
    edit.resize(136, 32);
    // isVisible() is true only when the parent is shown as well, so without this the checks on the
    // clear button would fail.
    edit.show();
    QSignalSpy select(&edit, &CSelectPictureLineEdit::signalSelect);
    QSignalSpy clear(&edit, &CSelectPictureLineEdit::signalClear);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_FALSE(edit.clearButton()->isVisible()) << "nothing to clear";

    QTest::mouseClick(edit.selectButton(), Qt::LeftButton);
    EXPECT_EQ(select.count(), 1);

    edit.setText("sky.png");
    ASSERT_TRUE(edit.clearButton()->isVisible());
    // One click both empties the field and signals; the button then hides, as there is nothing
    // left to clear.
    QTest::mouseClick(edit.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clear.count(), 1);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.clearButton()->isVisible());

    // The setting outranks the text: the button stays hidden although the field is filled, and
    // returns once allowed, without a new text.
    edit.setClearVisible(false);
    edit.setText("sky.png");
    EXPECT_FALSE(edit.clearButton()->isVisible());
    edit.setClearVisible(true);
    EXPECT_TRUE(edit.clearButton()->isVisible());
    // Still the one click from above: neither clearing nor setting the text counts as a selection.
    EXPECT_EQ(select.count(), 1);
}

TEST_F(PaneWidgetsTest, PasswordFieldEchoesBulletsUnlessNormalEchoIsAsked)
{
    CVLMValidatePasswordLineEdit edit;
    edit.show();
    QSignalSpy changed(&edit, &CVLMValidatePasswordLineEdit::SignalTextChanged);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

    QTest::keyClicks(&edit, "ab1");
    EXPECT_EQ(edit.text(), QString("ab1"));
    EXPECT_NE(edit.displayText(), QString("ab1"));
    // One signal for each of the three keys, the last carrying the whole text and not just the new
    // character.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toString(), QString("ab1"));

    edit.setNormalEcho(true);
    EXPECT_EQ(edit.displayText(), QString("ab1"));
    // A text set by code is signalled too, unlike a colour set by code on the colour label.
    edit.setText("7,17");
    EXPECT_EQ(changed.last().at(0).toString(), QString("7,17"));
    edit.setNormalEcho(false);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}
