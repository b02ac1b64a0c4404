// Automatic tool tips and the screen-size test of the application object.
#include "ui/VLMApplication/ApplicationServices.h"

#include <QComboBox>
#include <QFont>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using Velmora::InstallFontSubstitutions;
using Velmora::IsScreenSizeEnough;
using Velmora::ShowTextAsToolTip;

namespace {

// The words a reader sees in the tip shown now.
QString shownToolTip()
{
    // Laying the tip out as HTML and reading back plain text shows whether markup in the source
    // was escaped: unescaped, "<b>Terminal</b> 1" would come back as "Terminal 1".
    QTextDocument document;
    document.setHtml(QToolTip::text());
    return document.toPlainText();
}

bool requestToolTip(QObject* pReceiver)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), QPoint(40, 40));
    return ShowTextAsToolTip(pReceiver, &event);
}

// An object whose "text" is a null string and whose "currentText" is set.
class CTextless : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString currentText READ currentText)
public:
    QString text() const { return QString(); }
    QString currentText() const { return m_strCurrent; }
    QString m_strCurrent;
};

} // namespace

TEST(AutomaticToolTip, WidgetsWithoutTipShowTheirTextAsPlainText)
{
    QLabel label;
    QComboBox combo;
    // Adding items to an empty combo box makes the first one current, so "Lobby <i>screen</i>" is
    // the text expected below.
    combo.addItems({QStringLiteral("Lobby <i>screen</i>"), QStringLiteral("Hall")});
    CTextless textless;
    textless.m_strCurrent = QStringLiteral("a & b");
    const struct
    {
        const char* szCase;
        QObject* pReceiver;
        QString strText;
    } cases[] = {
        {"label", &label, QStringLiteral("<b>Terminal</b> 1")},
        {"combo box", &combo, QStringLiteral("Lobby <i>screen</i>")},
        {"null text falls to current text", &textless, QStringLiteral("a & b")},
    };
    label.setText(cases[0].strText);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.szCase);
        EXPECT_TRUE(requestToolTip(entry.pReceiver));
        EXPECT_EQ(shownToolTip(), entry.strText);
    }
}

TEST(AutomaticToolTip, OwnTipsLineEditsAndTextlessObjectsAreLeftToQt)
{
    QLabel withTip(QStringLiteral("Name"));
    withTip.setToolTip(QStringLiteral("own tip"));
    QLineEdit edit(QStringLiteral("typed"));
    CTextless textless; // both properties null
    QObject plain;
    for (QObject* pReceiver :
         {static_cast<QObject*>(&withTip), static_cast<QObject*>(&edit), static_cast<QObject*>(&textless), &plain}) {
        EXPECT_FALSE(requestToolTip(pReceiver)) << pReceiver->metaObject()->className();
    }
    // A label with a tip, but an event that is no tip request: it is a plain QEvent, so the
    // function has to look at the type before treating it as a QHelpEvent.
    QEvent other(QEvent::Show);
    EXPECT_FALSE(ShowTextAsToolTip(&withTip, &other));
}

// 1024 by 768 is just enough, and one pixel less either way is not. The cases with two screens fit
// the area they span together: two of 800 by 600 side by side span 1600 by 600 and fail on the
// height, 1280 by 600 above 800 by 600 spans 1280 by 1200 and passes, and 800 by 800 beside 600 by
// 400 spans 1400 by 800 and passes though neither screen is 1024 wide.
TEST(ScreenSize, NeedsTheWidthAndTheHeightSomewhere)
{
    const struct
    {
        const char* szCase;
        QVector<QRect> screens;
        bool bEnough;
    } cases[] = {
        {"no screen", {}, false},
        {"800 by 600", {QRect(0, 0, 800, 600)}, false},
        {"1024 by 768", {QRect(0, 0, 1024, 768)}, true},
        {"1023 by 768", {QRect(0, 0, 1023, 768)}, false},
        {"1024 by 767", {QRect(0, 0, 1024, 767)}, false},
        {"two 800 by 600 side by side", {QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)}, false},
        {"wide one and high one", {QRect(0, 0, 1280, 600), QRect(0, 600, 800, 600)}, true},
        {"second screen right of the first", {QRect(0, 0, 800, 800), QRect(800, 0, 600, 400)}, true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(IsScreenSizeEnough(entry.screens), entry.bEnough) << entry.szCase;
}

#include "ApplicationServicesTest.moc"

TEST(FontSubstitutions, BothSpellingsOfYaHeiFallBackAlike)
{
    // Font substitutions are kept for the whole process, so these stay in force for tests that run
    // later.
    InstallFontSubstitutions();
    const QStringList listYaHei = QFont::substitutes(QStringLiteral("Microsoft YaHei"));
    // Checked before the comparison, because two families without substitutes would both give an
    // empty list and compare equal.
    EXPECT_FALSE(listYaHei.isEmpty());
    EXPECT_EQ(QFont::substitutes(QStringLiteral("MicrosoftYaHei")), listYaHei);
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("Arial")).isEmpty());
}
