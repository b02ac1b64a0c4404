/*
 * Tests the small widgets and helpers behind the configuration pages on their own, without a
 * terminal: a clock that ticks each second, a date-time edit that signals a press, and a byte
 * limit on a text edit. Time is supplied by the test and the timer is fired by hand, so no test
 * waits for a real second to pass.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/CDatetimeEditWithSignal.h"
#include "ui/RemoteConfig/CSecondClock.h"
#include "ui/RemoteConfig/CUtf8ByteLimit.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

// Fires the clock's timer as its expiry would.
void fireTimer(QObject* pClock)
{
    QTimer* pTimer = pClock->findChild<QTimer*>(QStringLiteral("m_pClockTimer"));
    ASSERT_TRUE(pTimer);
    ASSERT_TRUE(QMetaObject::invokeMethod(pTimer, "timeout"));
}

} // namespace

TEST(ConfigPageWidgetsTest, ClockTicksWithItsTimeSource)
{
    CSecondClock clock;
    QDateTime now(QDate(2026, 3, 1), QTime(8, 0, 0));
    // The source captures the variable by reference, so changing it below moves the clock's time.
    clock.setTimeSource([&now] { return now; });
    QSignalSpy ticks(&clock, &CSecondClock::signalTick);

    clock.start();
    EXPECT_TRUE(clock.isRunning());
    EXPECT_EQ(1000, clock.findChild<QTimer*>()->interval());
    // Starting emits a tick at once, before the timer has expired.
    ASSERT_EQ(1, ticks.count());
    EXPECT_EQ(now, ticks.at(0).at(0).toDateTime());

    now = now.addSecs(1);
    fireTimer(&clock);
    ASSERT_EQ(2, ticks.count());
    EXPECT_EQ(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 1)), ticks.at(1).at(0).toDateTime());

    clock.stop();
    EXPECT_FALSE(clock.isRunning());
    // Without a source the clock falls back to the system time; one second of difference is
    // allowed because the two readings are taken one after the other.
    clock.setTimeSource(nullptr);
    EXPECT_LE(qAbs(clock.now().secsTo(QDateTime::currentDateTime())), 1);
}

TEST(ConfigPageWidgetsTest, PressOnDateTimeEditSignalsFirst)
{
    CDatetimeEditWithSignal edit;
    edit.resize(240, 32);
    edit.show();
    edit.setDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)));
    bool bSeenBeforeFocus = false;
    // The slot runs while the signal is being emitted, so the flag records the value the edit held
    // at that moment.
    QObject::connect(&edit, &CDatetimeEditWithSignal::signalPressPop,
                     [&] { bSeenBeforeFocus = edit.dateTime() == QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)); });
    QSignalSpy presses(&edit, &CDatetimeEditWithSignal::signalPressPop);
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, 16));
    EXPECT_EQ(1, presses.count());
    EXPECT_TRUE(bSeenBeforeFocus);
}

TEST(ConfigPageWidgetsTest, TextEditTakesWholeCharactersUpToTheLimit)
{
    QTextEdit edit;
    CUtf8ByteLimit limit(&edit, 10);
    edit.show();
    edit.setFocus();

    QTest::keyClicks(&edit, QStringLiteral("abcdefghijKL"));
    EXPECT_EQ(QStringLiteral("abcdefghij"), edit.toPlainText());

    // A two-byte character with one byte of room is not taken; with two it is.
    edit.setPlainText(QStringLiteral("abcdefghi"));
    edit.moveCursor(QTextCursor::End);
    typeText(&edit, QString(QChar(0x00e9)));
    EXPECT_EQ(QStringLiteral("abcdefghi"), edit.toPlainText());
    edit.setPlainText(QStringLiteral("abcdefgh"));
    edit.moveCursor(QTextCursor::End);
    // Eight bytes plus two reach the limit of 10, so the "z" after them is refused.
    typeText(&edit, QString(QChar(0x00e9)) + QStringLiteral("z"));
    EXPECT_EQ(QStringLiteral("abcdefgh\u00e9"), edit.toPlainText());

    // Typing in the middle of a full text keeps the text after the cursor.
    edit.setPlainText(QStringLiteral("0123456789"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(3);
    edit.setTextCursor(cursor);
    QTest::keyClicks(&edit, QStringLiteral("X"));
    EXPECT_EQ(QStringLiteral("0123456789"), edit.toPlainText());
    // Delete removes the "3" after the cursor and leaves 9 bytes: "X" fits, "Y" does not, and the
    // cursor stops behind the "X" at 4.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, QStringLiteral("XY"));
    EXPECT_EQ(QStringLiteral("012X456789"), edit.toPlainText());
    EXPECT_EQ(4, edit.textCursor().position());

    // A paste that does not fit keeps what fits where it went.
    edit.setPlainText(QStringLiteral("ab"));
    cursor = edit.textCursor();
    cursor.setPosition(1);
    edit.setTextCursor(cursor);
    // Two bytes are present, so 8 are free. Each pasted character takes 3, so two go in, making 8
    // in total, and the third would make 11.
    edit.insertPlainText(QStringLiteral("\u4e2d\u4e2d\u4e2d"));
    EXPECT_EQ(QStringLiteral("a\u4e2d\u4e2db"), edit.toPlainText());
}
