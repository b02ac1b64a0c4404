/*
 * Drives a PasswordStatusLineEdit with simulated keys, shortcuts and mouse clicks, and checks its
 * text, signals, tooltips and echo mode. A shared fixture shows and focuses a fresh edit before
 * each test. Tooltips are read from the CTestSeams singleton, which outlives a single test and so
 * has to be emptied before anything is counted.
 */
#include "ui/PortConfig/tests/ProgramFolderFixture.h"

#include "ui/Account/PasswordStatusLineEdit.h"

#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace Velmora {
namespace {

class PasswordStatusLineEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seam object is shared by the whole process, so tooltips recorded by an earlier test
        // would otherwise be counted here.
        Loomkit::CTestSeams::Instance()->clear();
        m_edit.show();
        // Typed keys are meant for the focused widget, and the edit is shown first because a
        // hidden widget cannot take focus.
        m_edit.setFocus();
    }

    PasswordStatusLineEdit m_edit;
};

TEST_F(PasswordStatusLineEditTest, OnlyPermittedCharactersAreTaken)
{
    struct Case
    {
        QString strTyped;
        QString strKept;
        // One signal is expected per accepted character, so "ab c" gives 3 signals for 4 keys.
        int nSignals;
    };
    const QString strSpecials = QStringLiteral(",\\/:*?'\"<>|&%~@#$^-_=+()[]{}.;!`");
    const Case cases[] = {
        {QStringLiteral("aZ09"), QStringLiteral("aZ09"), 4},
        {strSpecials, strSpecials, strSpecials.size()},
        {QStringLiteral("\u4E00\u9FA5x"), QStringLiteral("\u4E00\u9FA5x"), 3}, // CJK ideographs pass
        {QStringLiteral("ab c"), QStringLiteral("abc"), 3},                    // a space is refused
        {QStringLiteral("a\u00e9"), QStringLiteral("a"), 1},                   // so is an accented letter
        {QStringLiteral("\u9FA6"), QString(), 0},                              // and what lies past the block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.strTyped));
        // Clearing comes before the spy is made, so the signal for the emptied text of the
        // previous case is not counted.
        m_edit.clear();
        Loomkit::CTestSeams::Instance()->clear();
        QSignalSpy spy(&m_edit, &PasswordStatusLineEdit::SignalTextChanged);
        UiTest::typeText(&m_edit, c.strTyped);
        EXPECT_EQ(c.strKept, m_edit.text());
        EXPECT_EQ(c.nSignals, spy.count());
        const bool bRefused = c.strKept != c.strTyped;
        // Each refused case holds exactly one bad character, so exactly one tooltip is expected;
        // an accepted case must leave the list empty.
        EXPECT_EQ(bRefused ? QStringList{m_edit.tr("Input cannot contain this character.")} : QStringList(),
                  Loomkit::CTestSeams::Instance()->toolTips());
    }
    // Clearing reports the empty text once.
    UiTest::typeText(&m_edit, QStringLiteral("x"));
    QSignalSpy spy(&m_edit, &PasswordStatusLineEdit::SignalTextChanged);
    m_edit.clear();
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(QString(), spy.at(0).at(0).toString());
}

TEST_F(PasswordStatusLineEditTest, NoClipboardContextMenuOrInputMethod)
{
    UiTest::typeText(&m_edit, QStringLiteral("Secret12"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // With the text selected, a working Copy would change the clipboard, Cut would empty the edit
    // and Paste would replace its text, so the two checks below catch all three.
    m_edit.selectAll();
    for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste}) {
        const QKeySequence sequence(key);
        QTest::keySequence(&m_edit, sequence);
    }
    EXPECT_EQ(QStringLiteral("Secret12"), m_edit.text());
    EXPECT_EQ(QStringLiteral("pasted"), QApplication::clipboard()->text());
    EXPECT_EQ(Qt::NoContextMenu, m_edit.contextMenuPolicy());
    // The call goes through QWidget, where this virtual function is public, and still reaches the
    // edit's own override.
    EXPECT_FALSE(static_cast<QWidget&>(m_edit).inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(PasswordStatusLineEditTest, EyeButtonTogglesTheEcho)
{
    // The starting mode is set explicitly because the steps assume that the first click leads from
    // Password to Normal.
    m_edit.setEchoMode(QLineEdit::Password);
    auto* pEye = m_edit.findChild<QToolButton*>(QStringLiteral("m_pEyeButton"));
    ASSERT_NE(nullptr, pEye);
    const struct
    {
        QLineEdit::EchoMode mode;
        // The tip names what the next click will do, so in Normal mode it offers the cipher text.
        const char* szTip;
        const char* szPicture;
    } steps[] = {
        {QLineEdit::Normal, "show cipher text", "invisible.png"},
        {QLineEdit::Password, "show plain text", "/visible.png"},
    };
    for (const auto& step : steps) {
        QTest::mouseClick(pEye, Qt::LeftButton);
        EXPECT_EQ(step.mode, m_edit.echoMode());
        EXPECT_EQ(m_edit.tr(step.szTip), pEye->toolTip());
        EXPECT_TRUE(pEye->styleSheet().contains(QLatin1String(step.szPicture)));
    }
}

} // namespace
} // namespace Velmora
