/*
 * Checks two small input widgets by clicking and typing into them. The switch must signal when the
 * operator clicks it but stay silent when code sets it, so spies count both signals throughout.
 * The text edit must keep its old text when new input would pass its cap, whether typed or set.
 */
#include "TestSupport.h"

#include <Datacourt/CSwitchControlButton.h>
#include <Datacourt/CVLMValidateTextEdit.h>

#include <QSignalSpy>
#include <QTest>

using namespace Datacourt;

namespace {

class SwitchAndTextEditTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
};

} // namespace

TEST_F(SwitchAndTextEditTest, SwitchTogglesOnClickAndIsSetSilentlyFromCode)
{
    CSwitchControlButton button;
    EXPECT_EQ(QSize(40, 20), button.size());
    button.show();
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    // Switched there and back, so that a signal from either direction would show in the counts.
    button.setToggle(true);
    EXPECT_TRUE(button.isToggled());
    button.setToggle(false);
    EXPECT_FALSE(button.isToggled());
    EXPECT_EQ(0, toggled.count());
    EXPECT_EQ(0, clicked.count());

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(1, toggled.count());
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(2, toggled.count());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());

    // A disabled switch ignores the click, so the count stays at 2.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(2, toggled.count());
    EXPECT_FALSE(button.grab().isNull());
}

TEST_F(SwitchAndTextEditTest, TextEditRefusesWhatPassesItsCapWhole)
{
    CVLMValidateTextEdit edit;
    edit.SetMaxTextLength(5);
    edit.show();
    QSignalSpy refused(&edit, &CVLMValidateTextEdit::signalTextRefused);

    QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(QStringLiteral("abcde"), edit.toPlainText());
    // One signal for each refused key: "f" and "g" came after the cap of five was reached.
    EXPECT_EQ(2, refused.count());

    // A pasted or set text that does not fit is refused as a whole.
    edit.setPlainText(QStringLiteral("0123456789"));
    EXPECT_EQ(QStringLiteral("abcde"), edit.toPlainText());
    edit.clear();
    EXPECT_TRUE(edit.toPlainText().isEmpty());

    // Characters, not UTF-16 units: four emoji and a letter fit five.
    const QString strWide = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // Four emoji take two UTF-16 units each, so the text has 9 units but 5 characters and just
    // fits; the "y" after it does not.
    edit.setPlainText(strWide + QStringLiteral("x"));
    EXPECT_EQ(strWide + QStringLiteral("x"), edit.toPlainText());
    QTest::keyClicks(&edit, QStringLiteral("y"));
    EXPECT_EQ(strWide + QStringLiteral("x"), edit.toPlainText());

    // No cap: any length.
    edit.SetMaxTextLength(-1);
    // A negative cap switches the limit off.
    edit.setPlainText(QString(300, QLatin1Char('r')));
    EXPECT_EQ(300, edit.toPlainText().size());
}
