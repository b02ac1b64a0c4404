// Draws the discovery panel collapsed and expanded (rows of both states,
// registration states read back at two page widths), the screen during and
// after an activation (busy dialog, results, question) and its four dialogs
// with the program's style, its style sheets and the English words, checks
// that no text is cut off, and keeps the pictures in VLM_SCREENSHOT_DIR.
// Without the variable the tests are skipped (they change the
// application's style). Under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/tests/fleetdeck_tests --gtest_filter='LanprobeScreenshotsTest.*'
// (and with 1366x768x24 for the smaller screen).
#include "CFakeLanprobe.h"
#include "DialogDriver.h"

#include "ui/Lanprobe/CActiveDeviceDialog.h"
#include "ui/Lanprobe/CCMSRegisterConfig.h"
#include "ui/Lanprobe/CLanprobeComebackDlg.h"
#include "ui/Lanprobe/LanprobeFrame.h"
#include "ui/Lanprobe/ModifyNetParaDlg.h"

#include <Datacourt/TerminalRecords.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include "tests/ScreenGrab.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QSemaphore>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <QTranslator>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

// gtest builds a new fixture for each test, so the translator and the fake start fresh every time.
// The style and the style sheets belong to the application and stay set after the test.
class LanprobeScreenshotsTest : public ::testing::Test
{
protected:
    // The folder is checked before anything else, so a skipped test leaves the application as it
    // was. A skip or a fatal failure in here also keeps the test's body from running.
    void SetUp() override
    {
        m_strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
        if (m_strFolder.isEmpty())
            GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
        // entryList gives bare file names, so the folder goes to ReadAll as well.
        const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
        qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
        // The translator has to be in place before a test builds its first widget, because the
        // measured widths depend on the words shown.
        ASSERT_TRUE(m_translator.load(QStringLiteral(":/Fleetdeck/Translations/Fleetdeck_en.qm")));
        QApplication::installTranslator(&m_translator);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. An empty folder means that no translator was
        // installed.
        if (!m_strFolder.isEmpty())
            QApplication::removeTranslator(&m_translator);
    }

    // Measures the labels and buttons below the widget in their current layout. The checks are not
    // fatal, so one run reports all the clipped texts together, each with szWhat to tell the
    // moment it was measured.
    static void expectNoClippedText(QWidget* pWidget, const char* szWhat)
    {
        for (QLabel* pLabel : pWidget->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show with pWidget, so labels on hidden
            // parts do not count. Labels without text, such as those holding a picture, have
            // nothing to measure.
            if (!pLabel->isVisibleTo(pWidget) || pLabel->text().isEmpty())
                continue;
            // A wrapped text is cut off at the bottom, a single line at the side, so each kind is
            // measured in its own direction. A label 200 wide whose text needs 48 in height there
            // fails if it is only 32 high.
            if (pLabel->wordWrap())
                EXPECT_LE(pLabel->heightForWidth(pLabel->width()), pLabel->height())
                    << szWhat << ": " << qPrintable(pLabel->objectName());
            else
                EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()), pLabel->contentsRect().width())
                    << szWhat << ": " << qPrintable(pLabel->text());
        }
        for (QAbstractButton* pButton : pWidget->findChildren<QAbstractButton*>()) {
            if (!pButton->isVisibleTo(pWidget) || pButton->text().isEmpty())
                continue;
            // The 12 pixels leave room beside the text: a text 60 wide passes on a button of 72
            // and fails on one of 71.
            EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()) + 12, pButton->width())
                << szWhat << ": " << qPrintable(pButton->text());
        }
    }
    // Draws the widget itself into a picture, so other windows lying over it do not appear. The
    // fatal check ends only this method; the calling test goes on.
    void save(QWidget* pWidget, const char* szName)
    {
        // Pending layout and paint events are handled first, so that the picture shows the state
        // the test has just set up.
        QApplication::processEvents();
        const QImage picture = pWidget->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The format follows from the name's suffix. QImage::save makes no folders, so m_strFolder
        // must exist already.
        EXPECT_TRUE(picture.save(m_strFolder + QLatin1Char('/') + QLatin1String(szName)));
    }

    QString m_strFolder;
    QTranslator m_translator;
    CFakeLanprobe m_fake;
};

TEST_F(LanprobeScreenshotsTest, PanelCollapsedAndExpanded)
{
    // The device page's background and style sheet around the panel.
    QWidget page;
    // The name has to match the #DevicePage selector below, or the page gets no dark background.
    page.setObjectName(QStringLiteral("DevicePage"));
    page.setStyleSheet(
        QStringLiteral("#DevicePage { background-color: #212326; }") +
        Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Fleetdeck.qss")}, QStringLiteral(":/VLM/Qss/Fleetdeck/")));
    page.resize(1400, 300);
    auto* pPanel = new LanprobeFrame(&page);
    // Keeps the panel at the page's bottom edge with its own height: a panel 100 high on this page
    // of 300 starts at 200. It is called by hand once and then by signalBeExpand whenever the
    // panel changes its height.
    const auto dock = [&] { pPanel->setGeometry(0, page.height() - pPanel->height(), page.width(), pPanel->height()); };
    QObject::connect(pPanel, &LanprobeFrame::signalBeExpand, dock);
    page.show();
    dock();
    m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845412", "192.168.1.64", 0x9820,
                                        false, "44-19-B6-3A-10-01"),
                    CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845413", "192.168.1.65", 0x9820,
                                        true, "44-19-B6-3A-10-02"),
                    CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D6055UN20210302AACHG00112233", "192.168.1.110",
                                        0x9820, false, "44-19-B6-3A-10-03")});
    // Handles the user events posted to the panel right away, so the delivered terminals are in
    // the table before anything is measured.
    QCoreApplication::sendPostedEvents(pPanel, QEvent::User);
    expectNoClippedText(pPanel, "collapsed");
    // With nothing selected every action is greyed out alike, the command button too.
    const QImage picture = page.grab().toImage();
    // Gives the colour of one pixel near the button's left edge at half height, away from the
    // centred text. The point is mapped to the page because the picture shows the whole page.
    const auto fill = [&](const char* szButton) {
        auto* pButton = pPanel->findChild<QPushButton*>(QLatin1String(szButton));
        EXPECT_FALSE(pButton->isEnabled()) << szButton;
        return picture.pixel(pButton->mapTo(&page, QPoint(4, pButton->height() / 2)));
    };
    EXPECT_EQ(fill("m_cmsRegBtn"), fill("m_activeBtn"));
    save(&page, "LanprobePanelCollapsed.png");
    // The click makes the panel emit signalBeExpand, and dock moves the taller panel back to the
    // bottom before it is measured again.
    QTest::mouseClick(pPanel->findChild<QPushButton*>(QStringLiteral("m_pShowBtn")), Qt::LeftButton);
    expectNoClippedText(pPanel, "expanded");
    save(&page, "LanprobePanelExpanded.png");
}

TEST_F(LanprobeScreenshotsTest, PanelWithRegistrationStates)
{
    // Each pass builds its own page and panel, so no row or column width is carried over from the
    // wider page to the narrower one.
    for (const int nWidth : {1920, 1366}) {
        QWidget page;
        page.setObjectName(QStringLiteral("DevicePage"));
        page.setStyleSheet(QStringLiteral("#DevicePage { background-color: #212326; }") +
                           Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Fleetdeck.qss")},
                                                   QStringLiteral(":/VLM/Qss/Fleetdeck/")));
        page.resize(nWidth, 300);
        auto* pPanel = new LanprobeFrame(&page);
        pPanel->setGeometry(0, 0, nWidth, LanprobeFrame::kCollapsedHeight);
        page.show();
        QTest::mouseClick(pPanel->findChild<QPushButton*>(QStringLiteral("m_pShowBtn")), Qt::LeftButton);
        // No dock is connected in this test, so the panel is placed by hand once the click has
        // given it its expanded height.
        pPanel->setGeometry(0, page.height() - pPanel->height(), nWidth, pPanel->height());
        m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845412", "192.168.1.64",
                                            0x9820, false, "44-19-B6-3A-10-01"),
                        CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845413", "192.168.1.65",
                                            0x9820, false, "44-19-B6-3A-10-02"),
                        CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D6055UN20210302AACHG00112233", "192.168.1.110",
                                            0x9820, true, "44-19-B6-3A-10-03")});
        QCoreApplication::sendPostedEvents(pPanel, QEvent::User);
        // Three cases end up in one picture: a terminal registered at a server, one with a default
        // record, and a third for which no state is set.
        Datacourt::TerminalRegister registered;
        registered.bEnabled = true;
        registered.strServerIpv4 = "192.168.1.20";
        pPanel->setRegisterState(QStringLiteral("DS-D5043UC20201218AACHF21845412"),
                                 LanprobeFrame::registerStateText(registered));
        pPanel->setRegisterState(QStringLiteral("DS-D5043UC20201218AACHF21845413"),
                                 LanprobeFrame::registerStateText(Datacourt::TerminalRegister()));
        expectNoClippedText(pPanel, "registration states");
        save(&page, nWidth == 1920 ? "LanprobeRegistState1920.png" : "LanprobeRegistState1366.png");
    }
}

TEST_F(LanprobeScreenshotsTest, PanelDuringAndAfterAnActivation)
{
    // The device page as large as the screen's free area, the panel at its bottom.
    Loomkit::CTestSeams::Instance()->clear();
    for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
        pToast->close();
    const QRect rectArea = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget page;
    page.setObjectName(QStringLiteral("DevicePage"));
    page.setStyleSheet(
        QStringLiteral("#DevicePage { background-color: #212326; }") +
        Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Fleetdeck.qss")}, QStringLiteral(":/VLM/Qss/Fleetdeck/")));
    page.setGeometry(rectArea);
    auto* pPanel = new LanprobeFrame(&page);
    const auto dock = [&] { pPanel->setGeometry(0, page.height() - pPanel->height(), page.width(), pPanel->height()); };
    QObject::connect(pPanel, &LanprobeFrame::signalBeExpand, dock);
    dock();
    page.show();
    // The pictures here are taken of the screen and not of the widget, so the window must really
    // be on it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(pPanel->findChild<QPushButton*>(QStringLiteral("m_pShowBtn")), Qt::LeftButton);
    m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845412", "192.168.1.64", 0x9820,
                                        true, "44-19-B6-3A-10-01"),
                    CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D5043UC20201218AACHF21845413", "192.168.1.65", 0x9820,
                                        true, "44-19-B6-3A-10-02"),
                    CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D6055UN20210302AACHG00112233", "192.168.1.110",
                                        0x9820, true, "44-19-B6-3A-10-03"),
                    CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "DS-D6055UN20210302AACHG00112234", "192.168.1.111",
                                        0x9820, false, "44-19-B6-3A-10-04")});
    QCoreApplication::sendPostedEvents(pPanel, QEvent::User);
    auto* pView = pPanel->findChild<QAbstractItemView*>(QStringLiteral("m_DeviceTableView"));
    // The plain click on row 0 starts a new selection and the clicks with Control add rows 1 and 2
    // to it. The fourth row stays unselected.
    for (int nRow : {0, 1, 2})
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, nRow ? Qt::ControlModifier : Qt::NoModifier,
                          pView->visualRect(pView->model()->index(nRow, 3)).center());
    // One of the selected terminals is entered as refused, so that the results are not all alike.
    m_fake.m_mapActivateRefusals["DS-D6055UN20210302AACHG00112233"] = 7;

    // The last terminal's activation waits until the picture of the first
    // two results under the busy dialog is taken.
    QSemaphore pictureTaken;
    // Counted atomically because the hook has to run outside the GUI thread: it blocks there while
    // the GUI thread takes the picture and releases the semaphore.
    std::atomic<int> nActivations{0};
    m_fake.m_onActivate = [&](const std::string&) {
        // Calls 1 and 2 pass straight through and call 3 waits. The limit of 20 seconds lets the
        // activation go on even if no picture is ever taken.
        if (++nActivations == 3)
            pictureTaken.tryAcquire(1, 20000);
    };
    const QMetaObject::Connection during =
        QObject::connect(Loomkit::CTestSeams::Instance(), &Loomkit::CTestSeams::signalToastShown, &page, [&] {
            // The signal comes for each toast, and only the second one leads to a picture: with
            // one toast it is too early, with three the activation is over.
            if (Loomkit::CTestSeams::Instance()->toasts().size() != 2)
                return;
            // The timer puts the picture off until control is back in the event loop, when the
            // code showing the second toast has returned.
            QTimer::singleShot(0, &page, [&] {
                EXPECT_FALSE(saveScreen(m_strFolder, QStringLiteral("LanprobeActivationRunning")).isEmpty());
                // Released whether or not the picture could be saved, since the check above does
                // not end the function.
                pictureTaken.release();
            });
        });
    // Both handlers are set before the click, because the click runs the dialogs and comes back
    // only after them. This first one fills in the password, the next one answers the question.
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog,
                 {{"m_pPasswordLEdit", QStringLiteral("Activate#2026")},
                  {"m_pPasswordVerLEdit", QStringLiteral("Activate#2026")}});
        confirm(pDialog);
    });
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([&](QDialog* pQuestion) {
        // One toast for each selected terminal is expected, and none may lie over the question, or
        // the user could not read both.
        EXPECT_EQ(Loomkit::CInformationDlg::VisibleToasts().size(), 3);
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            EXPECT_FALSE(pToast->frameGeometry().intersects(pQuestion->frameGeometry()))
                << pToast->GetText().toStdString();
        expectNoClippedText(pQuestion, "question");
        EXPECT_FALSE(saveScreen(m_strFolder, QStringLiteral("LanprobeActivationDone")).isEmpty());
        cancel(pQuestion);
    });
    // The whole activation runs inside this click, including the hook and the two handlers that
    // use local variables by reference.
    QTest::mouseClick(pPanel->findChild<QPushButton*>(QStringLiteral("m_activeBtn")), Qt::LeftButton);
    // The seams object and the fake outlive this function's local variables, so the connection and
    // the hook that refer to them are removed here.
    QObject::disconnect(during);
    m_fake.m_onActivate = nullptr;
    for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
        pToast->close();
}

TEST_F(LanprobeScreenshotsTest, Dialogs)
{
    // The dialog gets a pointer to the record, so the record is declared first and is destroyed
    // after it. The same order holds for the other dialogs here. They are opened with show, which
    // returns at once, so they can be filled in and measured from this code.
    Datacourt::TerminalRegister settings;
    CCMSRegisterConfig registration(&settings, 1, true);
    registration.show();
    typeInto(&registration, {{"m_pEditPassword", QStringLiteral("Admin#2026")}});
    expectNoClippedText(&registration, "registration");
    save(&registration, "LanprobeCmsRegister.png");

    QString strPassword;
    CActiveDeviceDialog activation(nullptr, &strPassword);
    activation.SetTitle(QStringLiteral("Activate"));
    activation.SetConfirmBtnText(QStringLiteral("OK"));
    activation.show();
    typeInto(&activation, {{"m_pPasswordLEdit", QStringLiteral("Abcdefg1")}});
    expectNoClippedText(&activation, "activation");
    save(&activation, "LanprobeActivate.png");

    for (bool bGateway : {true, false}) {
        LanprobeDeviceRecord record;
        setRecordText(record.ipv4Address, "192.168.1.64");
        setRecordText(record.commandAddress, "192.168.1.64");
        setRecordText(record.subnetMask, "255.255.255.0");
        setRecordText(record.gateway, "192.168.1.1");
        record.port = 8000;
        // The only field that differs between the two passes: 1 for the picture with the gateway,
        // 0 for the one without it.
        record.extraFlags[2] = bGateway ? 1 : 0;
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(record.macAddress), SActionAt());
        dialog.show();
        expectNoClippedText(&dialog, "network parameters");
        save(&dialog, bGateway ? "LanprobeNetParameters.png" : "LanprobeNetParametersNoGateway.png");
    }
    {
        // A hidden gateway the terminal never said: refused under the fields.
        LanprobeDeviceRecord record;
        setRecordText(record.ipv4Address, "192.168.1.64");
        setRecordText(record.commandAddress, "192.168.1.64");
        setRecordText(record.subnetMask, "255.255.255.0");
        record.port = 8000;
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(), SActionAt());
        dialog.show();
        typeInto(&dialog, {{"m_pLineEditPassword", QStringLiteral("Manager#1")}});
        // The dialog stays open after the refusal, so the message can be measured and drawn along
        // with the fields.
        confirm(&dialog);
        expectNoClippedText(&dialog, "network parameters, no gateway said");
        save(&dialog, "LanprobeNetParametersNoGatewaySaid.png");
    }

    // The terminal it acts on is named, with the longest serial and address.
    LanprobeDeviceRecord resetRecord;
    setRecordText(resetRecord.serialNo, QByteArray(47, 'S'));
    SActionAt resetAt;
    std::snprintf(resetAt.at.szIPv4, sizeof(resetAt.at.szIPv4), "%s", "255.255.255.255");
    CLanprobeComebackDlg reset(nullptr, resetRecord, resetAt);
    reset.show();
    typeInto(&reset, {{"m_pPasswordLEdit", QStringLiteral("Abcdef#1")}});
    expectNoClippedText(&reset, "reset");
    save(&reset, "LanprobeReset.png");
}

} // namespace
} // namespace fleetdecktest
