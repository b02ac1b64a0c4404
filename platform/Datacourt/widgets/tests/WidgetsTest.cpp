/*
 * Exercises the smaller widgets and the process-wide managers as a form or page would use them.
 * The checked line edit is typed into and read back through its text, validity flag, tooltip and
 * signals; a mark set by the form can override its own check. Singletons are compared by address,
 * and toasts are read from the recording CTestSeams object. The sliding frame works over time, so
 * its test waits for the shown and hidden signals before it looks at geometry or visibility.
 */
#include "TestSupport.h"

#include <Datacourt/CAnimationFrame.h>
#include <Datacourt/CCheckCorretLineEdit.h>
#include <Datacourt/CDoubleArrowLabel.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CTipWidget.h>

#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <WaitUntil.h>

using namespace Datacourt;

namespace {

class WidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
};

// A page as the device page builds one.
class CTestPage : public CAnimationFrame
{
public:
    // An arbitrary number, read back through the base class pointer to show that the override is
    // reached.
    int GetFrameID() override { return 7; }
    QString GetFrameTitle() override { return QStringLiteral("Page"); }
    QPixmap GetFramePixmap() override { return QPixmap(); }
    void OnFrameActivated() override { }
};

} // namespace

TEST_F(WidgetsTest, CheckedFieldJudgesTypedTextByItsKind)
{
    struct Case
    {
        int nType;
        const char* szTyped;
        const char* szShown; // what the field holds after typing
        bool bValid;
    };
    const Case cases[] = {
        {TypeUplinqPort, "7660", "7660", true},
        {TypeUplinqPort, "65535", "65535", true},
        {TypeExternUpgradePort5, "65536", "65536", false},
        {TypeSchedulePort, "0", "0", false},
        {TypeAlarmPort, "12a3", "123", true},      // letters never enter a port field
        {TypeAlarmPort, "1234567", "12345", true}, // at most five digits
        {TypeIPAddress, "192.168.1.20", "192.168.1.20", true},
        {TypeIPAddress, "0.0.0.0", "0.0.0.0", true},
        {TypeExternIPAddress, "256.1.1.1", "256.1.1.1", false},
        {TypeIPAddress, "1.2..4", "1.2..4", false},
        {TypeIPAddress, "1.2.3", "1.2.3", false},
        {TypeIPAddress, "10.0.0.x", "10.0.0.", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szTyped);
        CCheckCorretLineEdit edit;
        ASSERT_TRUE(edit.setDataType(test.nType));
        QSignalSpy texts(&edit, &CCheckCorretLineEdit::signalText);
        // The keys go to the inner line edit, so filtering applies as for an operator: "12a3"
        // loses its letter and "1234567" stops at "12345", a valid port. "10.0.0.x" ends as
        // "10.0.0.", which lacks its last number.
        QTest::keyClicks(edit.lineEdit(), test.szTyped);
        EXPECT_EQ(test.szShown, edit.getText());
        EXPECT_EQ(test.bValid, edit.m_bValid);
        // The tooltip and the flag must agree: a text is there exactly when the field is invalid.
        EXPECT_EQ(test.bValid, edit.getErrorToolTip().isEmpty());
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(test.szShown, texts.last().at(0).toString());
    }
    CCheckCorretLineEdit edit;
    // Numbers outside the known kinds are refused.
    EXPECT_FALSE(edit.setDataType(18));
    EXPECT_FALSE(edit.setDataType(-1));
}

TEST_F(WidgetsTest, FormMarkOverridesTheFormatCheckUntilCleared)
{
    CCheckCorretLineEdit edit;
    edit.setDataType(TypeUplinqPort);
    QSignalSpy texts(&edit, &CCheckCorretLineEdit::signalText);
    edit.setLineEditText("7660");
    EXPECT_EQ(1, texts.count());
    EXPECT_TRUE(edit.m_bValid);

    // The form sets the reason before it marks the field. The text "7660" is still a valid port,
    // so the invalid state comes from the mark alone.
    edit.m_strErrorToolTip = "PortNumberCollision";
    EXPECT_FALSE(edit.IsConflitupdateColor(true, true));
    EXPECT_FALSE(edit.m_bValid);
    EXPECT_FALSE(edit.m_bNoConflict);
    EXPECT_TRUE(edit.lineEdit()->property("error").toBool());
    EXPECT_EQ("PortNumberCollision", edit.getErrorToolTip());

    // Taking the mark away lets the format check decide again, and "7660" passes it.
    EXPECT_TRUE(edit.IsConflitupdateColor(false, true));
    edit.m_strErrorToolTip.clear();
    EXPECT_TRUE(edit.m_bValid);
    EXPECT_FALSE(edit.lineEdit()->property("error").toBool());

    // An empty field marked by the form shows its mark too.
    edit.setLineEditText("");
    edit.IsConflitupdateColor(true, true);
    EXPECT_TRUE(edit.lineEdit()->property("error").toBool());
}

TEST_F(WidgetsTest, PointerOverTheFieldAsksForTheTip)
{
    CCheckCorretLineEdit edit;
    QSignalSpy tips(&edit, &CCheckCorretLineEdit::signalShowTip);
    QEvent enter(QEvent::Enter);
    // Sent to the inner line edit, since that is what lies under the pointer; the outer widget has
    // to pass the news on as its own signal.
    QCoreApplication::sendEvent(edit.lineEdit(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(edit.lineEdit(), &leave);
    ASSERT_EQ(2, tips.count());
    EXPECT_TRUE(tips.at(0).at(0).toBool());
    EXPECT_FALSE(tips.at(1).at(0).toBool());
}

TEST_F(WidgetsTest, TipAndArrowLabel)
{
    QWidget form;
    CTipWidget tip(&form);
    EXPECT_FALSE(tip.isVisible());
    tip.setTipText("InvalidIPAddress");
    EXPECT_EQ("InvalidIPAddress", tip.tipText());
    tip.move(100, 100);
    tip.show();
    EXPECT_TRUE(tip.isVisible());
    // A window of its own despite its parent: it can be visible although the form was never shown.
    EXPECT_TRUE(tip.isWindow());
    tip.hide();
    EXPECT_FALSE(tip.isVisible());

    CDoubleArrowLabel arrows;
    arrows.setFixedWidth(100);
    EXPECT_FALSE(arrows.grab().isNull());
}

TEST_F(WidgetsTest, NoticeIsTheToolkitsToastAndOneManagerServesTheProcess)
{
    CInformationMgr* pNotices = Loomkit::CUiSingleton<CInformationMgr>::Instance();
    ASSERT_EQ(pNotices, CInformationMgr::Instance());
    // Drops toasts recorded by earlier tests, so that the list compared below holds this one
    // alone.
    Loomkit::CTestSeams::Instance()->clear();
    QWidget parent;
    pNotices->ShowInformationAtScreenRightBottom("Login failed.", &parent, false, false);
    EXPECT_EQ(QStringList({"Login failed."}), Loomkit::CTestSeams::Instance()->toasts());
    ASSERT_FALSE(Loomkit::CInformationDlg::VisibleToasts().isEmpty());
    EXPECT_EQ("Login failed.", Loomkit::CInformationDlg::VisibleToasts().last()->GetText());
}

TEST_F(WidgetsTest, ErrorTextManagerIsOneObjectPerProcess)
{
    // Reached through the template and through the class, the manager must be the same object. The
    // pointer is stale once DeleteInstance() has run.
    CErrorInfoMgr* pErrors = Loomkit::CObjectSingleton<CErrorInfoMgr>::CreateInstance();
    EXPECT_EQ(pErrors, CErrorInfoMgr::Instance());
    Loomkit::CObjectSingleton<CErrorInfoMgr>::DeleteInstance();
    EXPECT_FALSE(CErrorInfoMgr::HasInstance());
}

TEST_F(WidgetsTest, AnimatedFrameSlidesPanelsInAndOut)
{
    CTestPage page;
    page.resize(800, 600);
    page.show();
    // The page owns the panel as its parent, and slideInPanel() depends on that: the parentless
    // widget at the end is left hidden.
    QWidget* pPanel = new QWidget(&page);
    pPanel->hide();
    QSignalSpy shown(&page, &CAnimationFrame::signalPanelShown);
    QSignalSpy hidden(&page, &CAnimationFrame::signalPanelHidden);
    Velmora::CBaseFrame* pBase = &page;
    EXPECT_EQ(7, pBase->GetFrameID());

    page.slideInPanel(pPanel, 300);
    ASSERT_TRUE(shown.wait(vlmtest::kHangBoundMs));
    // The panel rests at the right edge, 800 - 300 = 500, over the full height. Before the signal
    // arrives it may still be on its way.
    EXPECT_EQ(QRect(500, 0, 300, 600), pPanel->geometry());
    EXPECT_TRUE(pPanel->isVisible());

    page.slideOutPanel(pPanel);
    ASSERT_TRUE(hidden.wait(vlmtest::kHangBoundMs));
    EXPECT_FALSE(pPanel->isVisible());

    QWidget stranger;
    page.slideInPanel(&stranger);
    EXPECT_FALSE(stranger.isVisible());
}
