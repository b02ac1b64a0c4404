// Question boxes, dialog bases, toast and tool tip.
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/TipDialog.h>

#include <QAction>
#include <functional>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Loomkit;

namespace {

// The tests share one CTestSeams instance, so it is cleared before and after each of them. Toasts
// still open are closed as well, because a leftover would count in VisibleToasts() and shift the
// positions the next test measures.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override { CTestSeams::Instance()->clear(); }
    void TearDown() override
    {
        for (CInformationDlg* pToast : CInformationDlg::VisibleToasts())
            pToast->close();
        CTestSeams::Instance()->clear();
    }
};

// Presets are used up in the order they were set, and no box opens while one is waiting. Each
// question is recorded as its title, a line break and its text.
TEST_F(DialogTest, QuestionAnswersThePresetAnswerAndIsRecorded)
{
    CTestSeams* pSeams = CTestSeams::Instance();
    QSignalSpy spyAsked(pSeams, &CTestSeams::signalQuestionAsked);
    pSeams->setNextAnswer(0);
    pSeams->setNextAnswer(1);

    EXPECT_EQ(CWarningDlg::CheckMessageInfo("Information", "Delete it?", nullptr, QPixmap()), 0);
    EXPECT_EQ(CWarningDlg::CheckMessageInfo("Information", "Really?"), 1);

    EXPECT_EQ(pSeams->questions(), QStringList({"Information\nDelete it?", "Information\nReally?"}));
    // The count is asserted because at(0) below needs an entry; argument 1 of the signal is the
    // text of the question.
    ASSERT_EQ(spyAsked.count(), 2);
    EXPECT_EQ(spyAsked.at(0).at(1).toString(), QString("Delete it?"));
    // Both presets must be gone by now, one for each question.
    EXPECT_FALSE(pSeams->takeNextAnswer(nullptr));

    // A queued answer goes before the default: "First" gets the queued 0, then "Second" and
    // "Third" both get 1, so the default is not used up by answering.
    pSeams->setDefaultAnswer(1);
    pSeams->setNextAnswer(0);
    EXPECT_EQ(CWarningDlg::CheckMessageInfo("Information", "First"), 0);
    EXPECT_EQ(CWarningDlg::CheckMessageInfo("Information", "Second"), 1);
    EXPECT_EQ(CWarningDlg::CheckMessageInfo("Information", "Third"), 1);
    pSeams->clearDefaultAnswer();
    EXPECT_FALSE(pSeams->takeNextAnswer(nullptr));
}

// TipDialog runs through CWarningDlg::exec(), so a preset answers it just as it answers the static
// notice. The preset value comes back unchanged even from ShowMessageInfo, which has no Cancel
// button.
TEST_F(DialogTest, TipDialogAndNoticeUseTheSameSeam)
{
    CTestSeams::Instance()->setNextAnswer(1);
    TipDialog tip;
    tip.setTitle("Notice");
    tip.setText("Confirm close this page ?");
    tip.setIcon(TipDialog::getPicturePath(3));
    tip.setCancelBtnVisible(true);
    EXPECT_EQ(tip.exec(), 1);

    CTestSeams::Instance()->setNextAnswer(1);
    EXPECT_EQ(CWarningDlg::ShowMessageInfo("Plakard Lite", "Client is already running."), 1);
    // The record keeps growing across both boxes, in the order they were asked.
    EXPECT_EQ(CTestSeams::Instance()->questions(),
              QStringList({"Notice\nConfirm close this page ?", "Plakard Lite\nClient is already running."}));
}

// open() returns at once and does not pass through CWarningDlg::exec(), so no seam steps in and
// the real buttons can be clicked here. Confirm must end in Accepted, while Cancel and the close
// button both count as Rejected.
TEST_F(DialogTest, RealWarningDialogConfirmAndCancelButtons)
{
    CWarningDlg confirmDlg(nullptr, true, CWarningDlg::getPixmap(CWarningDlg::PixmapWarning));
    confirmDlg.SetTitle("Information");
    confirmDlg.SetText("Sure?");
    confirmDlg.open();
    ASSERT_TRUE(confirmDlg.isVisible());
    QTest::mouseClick(confirmDlg.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_EQ(confirmDlg.result(), int(QDialog::Accepted));
    EXPECT_FALSE(confirmDlg.isVisible());

    CWarningDlg cancelDlg;
    cancelDlg.open();
    QTest::mouseClick(cancelDlg.GetCancelBtn(), Qt::LeftButton);
    EXPECT_EQ(cancelDlg.result(), int(QDialog::Rejected));

    CWarningDlg closeDlg;
    closeDlg.open();
    QTest::mouseClick(closeDlg.GetCloseBtn(), Qt::LeftButton);
    EXPECT_EQ(closeDlg.result(), int(QDialog::Rejected));
}

// With no preset waiting, exec() falls through to the base class and really blocks. The click has
// to be posted beforehand, since nothing after exec() runs until the dialog closes.
TEST_F(DialogTest, ExecReturnsOneWhenConfirmIsClickedInsideTheLoop)
{
    CWarningDlg dlg;
    dlg.SetText("Go on?");
    // The click is queued, so it runs inside exec()'s own event loop.
    QMetaObject::invokeMethod(dlg.GetConfirmBtn(), "click", Qt::QueuedConnection);
    EXPECT_EQ(dlg.exec(), 1);
    // No title was set, so the recorded entry begins with the line break. The question is recorded
    // even though no preset answered it.
    EXPECT_EQ(CTestSeams::Instance()->questions(), QStringList({"\nGo on?"}));
}

// A dialog handler gets the dialog while it is visible, and exec() returns what the handler's
// click decided. A handler that presses nothing must not leave the dialog open: exec() then
// returns 0 and the dialog is hidden.
TEST_F(DialogTest, DialogHandlerAnswersADialogBaseWithoutAnEventLoop)
{
    // What the handler does with the shown dialog, and what exec() returns.
    const struct
    {
        const char* szWhat;
        std::function<void(CBaseDialogWithBottom*)> press;
        int nExpected;
    } cases[] = {
        {"confirm", [](CBaseDialogWithBottom* p) { QTest::mouseClick(p->GetConfirmBtn(), Qt::LeftButton); }, 1},
        {"cancel", [](CBaseDialogWithBottom* p) { QTest::mouseClick(p->GetCancelBtn(), Qt::LeftButton); }, 0},
        {"close", [](CBaseDialogWithBottom* p) { QTest::mouseClick(p->GetCloseBtn(), Qt::LeftButton); }, 0},
        {"left open", [](CBaseDialogWithBottom*) {}, 0},
    };
    for (const auto& c : cases) {
        // Clearing for each case lets dialogTitles() below be compared with this case's title
        // alone.
        CTestSeams::Instance()->clear();
        CBaseDialogWithBottom dlg;
        dlg.SetTitle(QString::fromLatin1(c.szWhat));
        bool bShown = false;
        // The handler runs inside dlg.exec() further down, while the locals it captures by
        // reference are still alive.
        CTestSeams::Instance()->setNextDialogHandler([&](QDialog* pDialog) {
            // A failed ASSERT leaves just the lambda, not the test; bShown then stays false and
            // the check after exec() fails too.
            ASSERT_EQ(pDialog, &dlg);
            bShown = pDialog->isVisible();
            c.press(&dlg);
        });
        EXPECT_EQ(dlg.exec(), c.nExpected) << c.szWhat;
        EXPECT_TRUE(bShown) << c.szWhat;
        EXPECT_FALSE(dlg.isVisible()) << c.szWhat;
        EXPECT_EQ(CTestSeams::Instance()->dialogTitles(), QStringList{QString::fromLatin1(c.szWhat)});
        // A handler serves one dialog and is then gone.
        EXPECT_FALSE(CTestSeams::Instance()->takeNextDialogHandler(nullptr));
    }
}

// ReConnect must replace the button's own connection, not add to it: a click on Confirm then
// triggers the receiver and leaves the dialog open for the receiver to close.
TEST_F(DialogTest, ReConnectKeepsConfirmFromClosing)
{
    CBaseDialogWithBottom dlg;
    // QAction offers both a slot to call, trigger(), and a signal to count, triggered(), so no
    // receiver class of the test's own is needed.
    QAction receiver(nullptr);
    QSignalSpy spyTriggered(&receiver, &QAction::triggered);
    ASSERT_TRUE(CBaseDialogWithBottom::ReConnect(dlg.GetConfirmBtn(), SIGNAL(clicked()), &receiver, SLOT(trigger())));
    // A null sender is reported as false.
    EXPECT_FALSE(CBaseDialogWithBottom::ReConnect(nullptr, SIGNAL(clicked()), &receiver, SLOT(trigger())));

    dlg.open();
    QTest::mouseClick(dlg.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_EQ(spyTriggered.count(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    // Confirm no longer closes the dialog, so the test does it.
    dlg.reject();
}

// The newest toast takes the corner and the older one sits above it. The test also checks that a
// toast does not become the active window, that it shows markup literally, that it survives its
// parent widget, and that the stack moves down when the newest one closes.
TEST_F(DialogTest, ToastIsRecordedAndSitsAtTheLowerRightWithoutOverlap)
{
    QSignalSpy spyToast(CTestSeams::Instance(), &CTestSeams::signalToastShown);
    CInformationDlg* pFirst =
        CInformationDlg::ShowInformationAtScreenRightBottom("Saved <b>ok</b>", nullptr, false, false, false, false);
    CInformationDlg* pSecond = CInformationDlg::ShowInformationAtScreenRightBottom("Second notice");

    EXPECT_EQ(CTestSeams::Instance()->toasts(), QStringList({"Saved <b>ok</b>", "Second notice"}));
    EXPECT_EQ(spyToast.count(), 2);
    ASSERT_EQ(CInformationDlg::VisibleToasts().size(), 2);

    const QRect rectArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect rectSecond = pSecond->frameGeometry();
    const QRect rectFirst = pFirst->frameGeometry();
    EXPECT_TRUE(rectArea.contains(rectSecond));
    // The edges may lie at most 24 pixels from those of the available screen area.
    EXPECT_LE(rectArea.right() - rectSecond.right(), 24);
    EXPECT_LE(rectArea.bottom() - rectSecond.bottom(), 24);
    EXPECT_FALSE(rectFirst.intersects(rectSecond));
    // Apart from not overlapping, the first toast has to lie wholly above the second.
    EXPECT_LT(rectFirst.bottom(), rectSecond.top());
    EXPECT_FALSE(pSecond->isActiveWindow());

    // Markup stays text.
    auto* pLabel = pFirst->findChild<QLabel*>("m_pTextLabel");
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->textFormat(), Qt::PlainText);

    // A notice outlives the widget it was shown for.
    auto* pPage = new QWidget();
    CInformationDlg* pThird = CInformationDlg::ShowInformationAtScreenRightBottom("Page closed", pPage);
    delete pPage;
    EXPECT_EQ(CInformationDlg::VisibleToasts().size(), 3);
    // The third toast is closed so that the second is the newest again for the check below.
    pThird->close();

    // Closing the newest lets the older one move down into its place.
    pSecond->close();
    // Pending events are handled before the position is read, so that a move posted by the close
    // has taken effect.
    QCoreApplication::processEvents();
    EXPECT_LE(rectArea.bottom() - pFirst->frameGeometry().bottom(), 24);
}

// With an active window the corner is that window's. The window is kept away from the screen's
// edges, so a toast placed at the screen's corner would fail the containment check.
TEST_F(DialogTest, ToastSitsAtTheLowerRightOfTheActiveWindow)
{
    QWidget window;
    window.setGeometry(200, 150, 640, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);

    auto* pPage = new QLabel(&window);
    CInformationDlg* pToast = CInformationDlg::ShowInformationAtScreenRightBottom("Saved", pPage);
    const QRect rectWindow = window.frameGeometry();
    const QRect rectToast = pToast->frameGeometry();
    EXPECT_TRUE(rectWindow.contains(rectToast));
    // In the window's lower right, not at the screen's.
    EXPECT_GT(rectToast.left(), rectWindow.center().x());
    EXPECT_GT(rectToast.top(), rectWindow.center().y());
}

// The dialog is the active window here, yet the toast belongs in the corner of the window behind
// it, where it does not cover the dialog.
TEST_F(DialogTest, ToastOfADialogSitsAtItsWindowsLowerRightBesideTheDialog)
{
    // Within the screen (the headless one is 800 x 600).
    QWidget window;
    window.setGeometry(20, 20, 760, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CBaseDialogWithBottom dialog(&window);
    dialog.resize(420, 320);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);

    // Shown for the dialog and for a widget of the window alike.
    for (QWidget* pParent : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&window)}) {
        CInformationDlg* pToast = CInformationDlg::ShowInformationAtScreenRightBottom("Modified", pParent);
        const QRect rectWindow = window.frameGeometry();
        const QRect rectToast = pToast->frameGeometry();
        EXPECT_TRUE(rectWindow.contains(rectToast));
        // Without a frame the window ends at x 779 and y 579, so the toast has to reach at least x
        // 755 and y 555.
        EXPECT_LE(rectWindow.right() - rectToast.right(), 24);
        EXPECT_LE(rectWindow.bottom() - rectToast.bottom(), 24);
        EXPECT_FALSE(rectToast.intersects(dialog.frameGeometry()));
        // Closed so that the second pass measures a single toast and not a stack.
        pToast->close();
    }
}

// A window manager keeps a window that exactly covers the screen above the
// program's other windows, unless they are transient for it: each notice
// belongs to the window it reports on.
TEST_F(DialogTest, EveryNoticeIsTransientForTheWindowItReportsOn)
{
    // The window fills an 800 x 600 screen, which is the situation described above.
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* pPage = new QLabel(&window);
    CBaseDialogWithBottom dialog(&window);
    dialog.resize(300, 200);
    QWidget other;
    other.setGeometry(100, 100, 200, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    // Each case makes pActive the active window, shows a notice and names the window it must be
    // transient for. A parent goes before the active window, and a toast for a dialog normally
    // belongs to the window behind it. With neither a parent nor an active window the large window
    // is expected, although the small one is shown too.
    const struct
    {
        const char* pszCase;
        std::function<QWidget*()> show; // shows the notice, answers its window
        QWidget* pActive;
        QWidget* pReportedOn;
    } cases[] = {
        {"toast for a page of the window",
         [&] { return CInformationDlg::ShowInformationAtScreenRightBottom("Save program success.", pPage); }, nullptr,
         &window},
        {"toast for a dialog of the window",
         [&] { return CInformationDlg::ShowInformationAtScreenRightBottom("Login failed.", &dialog); }, &dialog,
         &window},
        {"toast without a parent while the window is active",
         [&] { return CInformationDlg::ShowInformationAtScreenRightBottom("Release finished."); }, &window, &window},
        {"toast without a parent while another window is active",
         [&] { return CInformationDlg::ShowInformationAtScreenRightBottom("Release finished."); }, &other, &other},
        {"toast without a parent or an active window",
         [&] { return CInformationDlg::ShowInformationAtScreenRightBottom("Release finished."); }, nullptr, &window},
        {"toast at the parent's window",
         [&] {
             // The fifth argument makes the toast belong to the dialog itself; without it the case
             // above expects the window behind.
             return CInformationDlg::ShowInformationAtScreenRightBottom("Activate success.", &dialog, false, false,
                                                                        true);
         },
         &dialog, &dialog},
        {"notice box for a page of the window",
         [&] {
             auto* pBox = new CWarningDlg(pPage, false);
             // The box is made with new, so the close() at the end of the loop has to free it.
             pBox->setAttribute(Qt::WA_DeleteOnClose);
             pBox->SetText("Save failed.");
             pBox->show();
             return pBox;
         },
         nullptr, &window},
    };
    for (const auto& c : cases) {
        // The dialog is shown just for the cases in which it is the active window, so that it does
        // not influence the others.
        dialog.setVisible(c.pActive == &dialog);
        QApplication::setActiveWindow(c.pActive);
        ASSERT_EQ(QApplication::activeWindow(), c.pActive) << c.pszCase;
        QWidget* pNotice = c.show();
        // transientParent() belongs to the native window, which has to exist before it can be
        // asked.
        ASSERT_NE(pNotice->windowHandle(), nullptr) << c.pszCase;
        EXPECT_EQ(pNotice->windowHandle()->transientParent(), c.pReportedOn->windowHandle()) << c.pszCase;
        pNotice->close();
    }
}

TEST_F(DialogTest, ToastStaysLongerForALongerText)
{
    // Equal limits demand an exact time: 4000 ms for a short text and 15000 ms for 2000
    // characters. The two-line text must fall between 8000 and 10000 ms, which shows that the time
    // grows between those ends.
    struct Case
    {
        QString strText;
        int nMinMs;
        int nMaxMs;
    };
    const Case cases[] = {
        {"Saved", 4000, 4000},
        // The two-line registration result.
        {"\n192.168.1.64 register succeed.\n192.168.1.65 Login failed: user name or password error.", 8000, 10000},
        {QString(2000, QLatin1Char('x')), 15000, 15000},
    };
    for (const Case& c : cases) {
        const int nMs = CInformationDlg::ShowMs(c.strText);
        // Just the first 40 characters go into the message, so that a failure with the long text
        // stays readable.
        EXPECT_GE(nMs, c.nMinMs) << c.strText.left(40).toStdString();
        EXPECT_LE(nMs, c.nMaxMs) << c.strText.left(40).toStdString();
    }
}

// A word wider than the notice's line (a long name in a path) is broken
// where the line ends, between two characters, never inside one; the label
// shows every character of the text, and words that fit are left whole.
TEST_F(DialogTest, ToastBreaksAWordWiderThanItsLineAndCutsNothing)
{
    // 30 characters repeated 8 times make 240, with no blank at which a line could end.
    const QString strName = QStringLiteral("Celadon_glazed_stoneware_vase_").repeated(8);
    // A combining accent belongs to the letter before it, so a break between the two would split
    // one visible character.
    const QChar acute(0x0301);
    // bBroken tells whether the label's text must differ from the given text, that is, whether
    // break marks were inserted. Han characters need none, because a line may end between them
    // anyway.
    const struct
    {
        const char* szWhat;
        QString strText;
        bool bBroken;
    } cases[] = {
        {"words that fit", "Left out, /home/operator/Spring 2027/Vase: the name is too long.", false},
        {"a long name in a path",
         "Left out, /home/operator/Hologram content/Spring 2027/" + strName + ": the name is 240 bytes long.", true},
        {"a long name of letters with combining accents", (QStringLiteral("e") + acute).repeated(120), true},
        {"a long name of Han characters, which break anywhere", QString(QChar(0x6C49)).repeated(80), false},
        {"two lines, the second with a long name", "Left out:\n" + strName, true},
    };
    for (const auto& c : cases) {
        CInformationDlg* pToast = CInformationDlg::ShowInformationAtScreenRightBottom(c.strText);
        auto* pLabel = pToast->findChild<QLabel*>("m_pTextLabel");
        ASSERT_NE(pLabel, nullptr) << c.szWhat;
        // GetText() must return the text as given, without the break marks that the label holds.
        EXPECT_EQ(pToast->GetText(), c.strText) << c.szWhat;
        const QString strShown = pLabel->text();
        // The break mark is U+200B, the zero width space. Taking the marks out has to give the
        // original back, so nothing was lost or replaced.
        EXPECT_EQ(QString(strShown).remove(QChar(0x200B)), c.strText) << c.szWhat;
        EXPECT_EQ(strShown != c.strText, c.bBroken) << c.szWhat;
        // The loop stops one short of the end because it looks at the character after each mark.
        for (int i = 0; i + 1 < strShown.size(); ++i)
            if (strShown.at(i) == QChar(0x200B)) {
                EXPECT_NE(strShown.at(i + 1), acute) << c.szWhat << " at " << i;
            }
        // Wrapped at the label's width, every line fits the label.
        const QRect needed = pLabel->fontMetrics().boundingRect(QRect(0, 0, pLabel->width(), QWIDGETSIZE_MAX),
                                                                Qt::TextWordWrap, strShown);
        // A line wider than the label means that a word was not broken; the height check below
        // catches lines cut off at the bottom.
        EXPECT_LE(needed.width(), pLabel->width()) << c.szWhat;
        EXPECT_LE(needed.height(), pLabel->height()) << c.szWhat;
        pToast->close();
    }
}

// A tip is recorded when shown and ends with the widget it was shown for.
TEST_F(DialogTest, ToolTipShowsPlainTextAndIsRecorded)
{
    QWidget widget;
    widget.show();
    CToolTip::ShowText(QPoint(10, 10), "Password ranges from 1 to 16.", &widget);
    EXPECT_EQ(CToolTip::CurrentText(), QString("Password ranges from 1 to 16."));
    EXPECT_EQ(CTestSeams::Instance()->toolTips(), QStringList({"Password ranges from 1 to 16."}));
    // Hiding the widget must take the tip down without a call to HideText().
    widget.hide();
    EXPECT_TRUE(CToolTip::CurrentText().isEmpty());
    // Empty text shows no tip, so the current text stays empty.
    CToolTip::ShowText(QPoint(10, 10), QString());
    EXPECT_TRUE(CToolTip::CurrentText().isEmpty());
}

TEST_F(DialogTest, ToolTipKeepsAShortMessageOnOneLineAndWrapsALongOne)
{
    QWidget widget;
    widget.show();
    // CurrentText() gives just the text, so the label itself is looked up by object name among the
    // top-level widgets. Hidden ones are passed over.
    const auto tip = []() -> QLabel* {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->objectName() == QLatin1String("Loomkit_CToolTip") && pWidget->isVisible())
                return qobject_cast<QLabel*>(pWidget);
        return nullptr;
    };
    CToolTip::ShowText(QPoint(10, 10), "Terminal password ranges from 1 to 16.", &widget);
    QLabel* pTip = tip();
    ASSERT_NE(pTip, nullptr);
    // The unwrapped text fits the contents, so it needs one line; the height below stays under two
    // lines plus 24 pixels.
    EXPECT_LE(pTip->fontMetrics().horizontalAdvance(pTip->text()), pTip->contentsRect().width());
    EXPECT_LT(pTip->height(), 2 * pTip->fontMetrics().lineSpacing() + 24);

    // 29 characters repeated 8 times make 232, too long for one line within the 480 pixels allowed
    // below.
    const QString strLong = QString("Valid password range [8-16]. ").repeated(8);
    CToolTip::ShowText(QPoint(10, 10), strLong, &widget);
    // pTip is not looked up again: the test relies on the second ShowText() reusing the same
    // label.
    EXPECT_LE(pTip->width(), 480);
    // The tip must not be taller than its text needs at that width, yet it has to be higher than
    // two lines, which shows that the text wrapped.
    EXPECT_GE(pTip->heightForWidth(pTip->width()), pTip->height());
    EXPECT_GT(pTip->height(), 2 * pTip->fontMetrics().lineSpacing());
    CToolTip::HideText();
}

} // namespace
