// The colour label, the file field with select and clear buttons and the
// password field of the editor's panes and the discovery panel, and the
// bounded name fields of the registration dialog.
#include "TestSupport.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/CVLMValidateDescriptLineEdit.h>
#include <Datacourt/CVLMValidateLineEdit.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QToolButton>
#include <QValidator>

#include <memory>

using namespace Datacourt;

namespace {

// The seams object is shared by the whole process, so it is cleared both before and after each
// test. Otherwise a colour that one test queued and left unused would answer the colour dialog of
// the next.
class PaneWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        Loomkit::CTestSeams::Instance()->clear();
    }
    void TearDown() override { Loomkit::CTestSeams::Instance()->clear(); }
};

// The three values start at -1, which makes an invalid QColor, so a label that left them unwritten
// would fail the comparison instead of passing for black.
QColor shownColor(const CColorLabel& label)
{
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

    // The queued colour answers the dialog that the click would otherwise open and wait on, so it
    // must be set before the click. Its alpha of 10 is dropped: the label hands out red, green and
    // blue, and the colour compared below is opaque.
    Loomkit::CTestSeams::Instance()->setNextColor(QColor(200, 100, 50, 10));
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(shownColor(label), QColor(200, 100, 50));

    // Two answers that must leave the label alone. An invalid QColor is how a colour dialog
    // reports a cancel, and picking the colour already shown is no change, so the count stays at 1
    // from the first click.
    struct Case
    {
        QColor picked;
        const char* why;
    };
    for (const Case& c : {Case{QColor(), "a cancelled dialog"}, Case{QColor(200, 100, 50), "the same colour"}}) {
        Loomkit::CTestSeams::Instance()->setNextColor(c.picked);
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(changed.count(), 1) << c.why;
        EXPECT_EQ(shownColor(label), QColor(200, 100, 50)) << c.why;
    }

    // Blue differs from the colour shown, so if the right button opened the dialog the count would
    // go to 2. Whatever stays queued is cleared in TearDown.
    Loomkit::CTestSeams::Instance()->setNextColor(Qt::blue);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(changed.count(), 1) << "only the left button opens the dialog";
}

TEST_F(PaneWidgetsTest, PictureFieldSignalsSelectAndClearAndHidesClearWhenAsked)
{
    CSelectPictureLineEdit edit;
    edit.resize(136, 32);
    // A child widget counts as visible only while its parent is shown, so the isVisible checks on
    // the clear button mean something only after this.
    edit.show();
    QSignalSpy select(&edit, &CSelectPictureLineEdit::signalSelect);
    QSignalSpy clear(&edit, &CSelectPictureLineEdit::signalClear);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_FALSE(edit.clearButton()->isVisible()) << "nothing to clear";

    QTest::mouseClick(edit.selectButton(), Qt::LeftButton);
    EXPECT_EQ(select.count(), 1);

    // Read-only stops typing but not setText, which is how the field gets its file name. The click
    // on clear then both emits the signal and empties the text, and the empty text hides the
    // button again.
    edit.setText("sky.png");
    ASSERT_TRUE(edit.clearButton()->isVisible());
    QTest::mouseClick(edit.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clear.count(), 1);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.clearButton()->isVisible());

    // The clear button needs both the permission and some text. Here the text is present while the
    // permission is off; granting it again shows the button at once, without a new text.
    edit.setClearVisible(false);
    edit.setText("sky.png");
    EXPECT_FALSE(edit.clearButton()->isVisible());
    edit.setClearVisible(true);
    EXPECT_TRUE(edit.clearButton()->isVisible());
    EXPECT_EQ(select.count(), 1);
}

TEST_F(PaneWidgetsTest, PasswordFieldEchoesBulletsUnlessNormalEchoIsAsked)
{
    CVLMValidatePasswordLineEdit edit;
    edit.show();
    QSignalSpy changed(&edit, &CVLMValidatePasswordLineEdit::SignalTextChanged);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

    // Each typed character emits once, hence three signals, and the signal carries the real text
    // while displayText gives the masked one that is painted.
    QTest::keyClicks(&edit, "ab1");
    EXPECT_EQ(edit.text(), QString("ab1"));
    EXPECT_NE(edit.displayText(), QString("ab1"));
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toString(), QString("ab1"));

    edit.setNormalEcho(true);
    EXPECT_EQ(edit.displayText(), QString("ab1"));
    edit.setText("7,17");
    EXPECT_EQ(changed.last().at(0).toString(), QString("7,17"));
    edit.setNormalEcho(false);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

TEST_F(PaneWidgetsTest, BoundedFieldsTakeTextUpToTheirLimit)
{
    // The descriptive field counts bytes of the local code page, here UTF-8.
    QTextCodec* pLocale = QTextCodec::codecForLocale();
    // The locale codec is global to the process, so the old one is put back at the end. The checks
    // in between are EXPECT ones, because an ASSERT would leave the test early and keep UTF-8 for
    // those that follow.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    struct Case
    {
        bool bDescriptive;
        int nLimit;
        QString strTyped;
        QString strTaken;
    };
    const QString strWide = QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9"); // three characters, six bytes
    // With a limit of 4 the plain field takes all three accented letters, as it counts characters.
    // The descriptive one takes two, 2 + 2 = 4 bytes, and refuses the third, which would make 6. A
    // space counts like a letter, so "ab cd" stops at "ab c".
    const Case cases[] = {
        {false, 4, QStringLiteral("abcdef"), QStringLiteral("abcd")},
        {false, 4, strWide, strWide},
        {false, 32, QStringLiteral("Lobby east 2"), QStringLiteral("Lobby east 2")},
        {true, 4, QStringLiteral("ab cd"), QStringLiteral("ab c")},
        {true, 4, strWide, strWide.left(2)},
        {true, 64, QStringLiteral("Hall 3"), QStringLiteral("Hall 3")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CVLMValidateLineEdit> pEdit(c.bDescriptive ? new CVLMValidateDescriptLineEdit
                                                                   : new CVLMValidateLineEdit);
        pEdit->SetMaxTextLength(c.nLimit);
        pEdit->show();
        // An empty field is within its limit and still not valid.
        EXPECT_FALSE(pEdit->IsTextValid());
        // Key events carrying each character, as a keyboard layout sends them.
        for (const QChar ch : c.strTyped)
            QTest::sendKeyEvent(QTest::Click, pEdit.get(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(pEdit->text(), c.strTaken) << c.nLimit << qPrintable(c.strTyped);
        EXPECT_TRUE(pEdit->IsTextValid()) << qPrintable(c.strTyped);
        EXPECT_EQ(pEdit->GetMaxTextLength(), c.nLimit);
        // Text set by code is not validated by the edit, but it is judged.
        pEdit->setText(QString(c.nLimit + 1, QLatin1Char('x')));
        EXPECT_FALSE(pEdit->IsTextValid()) << qPrintable(c.strTyped);
        // At three characters this fits each limit in the table, so it is the tab that makes it
        // invalid.
        pEdit->setText(QStringLiteral("a\tb"));
        EXPECT_FALSE(pEdit->IsTextValid());
    }
    QTextCodec::setCodecForLocale(pLocale);
}

TEST_F(PaneWidgetsTest, BoundedFieldTakesAtLeastOneCharacterAndReplacesItsOwnValidator)
{
    CVLMValidateLineEdit edit;
    // A limit of 0 is raised to 1, so the field can take some text.
    edit.SetMaxTextLength(0);
    EXPECT_EQ(edit.GetMaxTextLength(), 1);
    // QPointer turns null when its object is destroyed. No events run between the two calls, so
    // the second SetMaxTextLength must delete the old validator itself and not leave it to
    // deleteLater.
    const QPointer<const QValidator> pFirst = edit.validator();
    edit.SetMaxTextLength(8);
    EXPECT_TRUE(pFirst.isNull());
    QTest::keyClicks(&edit, "123456789");
    EXPECT_EQ(edit.text(), QStringLiteral("12345678"));
}
