// Draws the hologram content page with its long notices, in a window of
// the screen's size below a strip where the main window has its title bar
// and tabs, at 1920 x 1080 and 1366 x 768, with the program's style: the
// notice of a pick deep in the operator's folders that leaves out a series
// and a product folder whose names are longer than an update carries, and
// the notice of an Update to two devices with long names that each list the
// product more often than the page shows it. Checks that each notice stands
// inside the window and shows its whole text, and keeps the pictures in
// VLM_SCREENSHOT_DIR. Without the variable the tests are skipped (they
// change the application's style). Under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/tests/tapsuite_tests --gtest_filter='HologramNoticesScreenshotsTest.*'
#include "plugin/CTapsuiteManagePlugin.h"
#include "ui/ContentUpdate/tests/ContentUpdateFixture.h"

#include <Loomkit/CFile.h>

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QVBoxLayout>

using namespace TapsuiteTests;

namespace {

// The main window's title bar and tab strip above its pages (32 px each).
constexpr int kMainWindowBars = 64;

// Names of 250 bytes, as operators give them: words with spaces, and words
// joined by underscores that leave no place to break a line.
const QString kLongSeries = QStringLiteral(
    "Spring 2027 lobby campaign - glazed stoneware, crystal and porcelain pieces turning on the hologram fans of the "
    "north and west entrances, with the price cards and the opening hours of the showroom for the long weekend "
    "before Easter (approved final 2)");
const QString kLongProduct = QStringLiteral(
    "Celadon_glazed_stoneware_vase_tall_hand_painted_cherry_blossoms_360_degree_turn_on_black_4K_30fps_loop_for_the_"
    "HF65_fan_at_the_north_entrance_approved_by_marketing_on_2027-03-14_revision_7_final_with_price_card_and_opening_"
    "hours_overlay_v2_use_this_1");

class HologramNoticesScreenshotsTest : public ContentUpdate
{
protected:
    void SetUp() override
    {
        m_strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
        if (m_strFolder.isEmpty())
            GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
        ContentUpdate::SetUp();
        if (HasFatalFailure())
            return;
        m_strStyle = QApplication::style()->objectName();
        QStyle* pStyle = QStyleFactory::create(QStringLiteral("COvixStyle"));
        ASSERT_NE(pStyle, nullptr);
        QApplication::setStyle(pStyle);
        const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
        qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
        // The page's own style sheet, as the plug-in's page adapter gives it.
        m_frame.setStyleSheet(Loomkit::CFile::ReadAll(QLatin1String(Tapsuite::kStyleSheet)));

        m_pWindow = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        m_pWindow->setObjectName(QStringLiteral("MainWindow"));
        m_pWindow->setStyleSheet(QStringLiteral("#MainWindow, #MainWindowBars { background-color: #191C1F; }"));
        auto* pLayout = new QVBoxLayout(m_pWindow.get());
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(0);
        auto* pBars = new QFrame(m_pWindow.get());
        pBars->setObjectName(QStringLiteral("MainWindowBars"));
        pBars->setFixedHeight(kMainWindowBars);
        pLayout->addWidget(pBars);
        pLayout->addWidget(&m_frame, 1);
    }

    void TearDown() override
    {
        if (m_strFolder.isEmpty())
            return;
        // The page is the fixture's: out of the window before the window goes.
        if (m_pWindow) {
            m_frame.hide();
            m_frame.setParent(nullptr);
            m_pWindow.reset();
        }
        qApp->setStyleSheet(QString());
        if (!m_strStyle.isEmpty())
            QApplication::setStyle(QStyleFactory::create(m_strStyle));
        ContentUpdate::TearDown();
    }

    void showAt(const QSize& size)
    {
        m_pWindow->setGeometry(QRect(QPoint(0, 0), size));
        m_pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
    }

    // A device in the registry under a long name, holding Vase of Spring
    // 2027; another copy of it comes on the device right after the
    // device's first read (the Update's on the multi-device page).
    void addDeviceGainingACopy(const std::string& strKey, const QString& strName)
    {
        termsim::CTerminal& terminal = addDevice(strKey, "series 4 Spring 2027\nproduct 7 Vase\npicture a.png\n");
        addCopyAfterRead(terminal, strKey, 1, {8, "Vase", {"late.png"}, {}});
        const int nId = static_cast<int>(m_ids.at(strKey));
        Datacourt::DeviceParam record = holograms()->findDeviceByID(nId)->getDeviceParam();
        record.strName = strName.toStdString();
        ASSERT_TRUE(holograms()->modifyDevice(nId, record, true));
    }

    // Each notice shown stands inside the window, and its text, wrapped as
    // its label wraps it, fits the label.
    void expectNoticesWhole(const QString& strWhat)
    {
        QApplication::processEvents();
        const QList<Loomkit::CInformationDlg*> notices = Loomkit::CInformationDlg::VisibleToasts();
        EXPECT_FALSE(notices.isEmpty()) << qPrintable(strWhat);
        for (Loomkit::CInformationDlg* pNotice : notices) {
            EXPECT_TRUE(m_pWindow->geometry().contains(pNotice->geometry()))
                << qPrintable(strWhat) << ": the notice at " << pNotice->x() << "," << pNotice->y() << " "
                << pNotice->width() << "x" << pNotice->height();
            auto* pText = pNotice->findChild<QLabel*>(QStringLiteral("m_pTextLabel"));
            ASSERT_NE(pText, nullptr);
            const QRect needed = pText->fontMetrics().boundingRect(QRect(0, 0, pText->width(), QWIDGETSIZE_MAX),
                                                                   Qt::TextWordWrap, pText->text());
            EXPECT_LE(needed.width(), pText->width()) << qPrintable(strWhat);
            EXPECT_LE(needed.height(), pText->height()) << qPrintable(strWhat);
        }
    }

    // The window with the notices over it, as the operator sees it.
    void save(const QString& strName)
    {
        QApplication::processEvents();
        QImage picture = m_pWindow->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        QPainter painter(&picture);
        for (Loomkit::CInformationDlg* pNotice : Loomkit::CInformationDlg::VisibleToasts())
            painter.drawPixmap(pNotice->geometry().topLeft() - m_pWindow->geometry().topLeft(), pNotice->grab());
        painter.end();
        EXPECT_TRUE(picture.save(m_strFolder + QLatin1Char('/') + strName));
    }

    static void closeNotices()
    {
        for (Loomkit::CInformationDlg* pNotice : Loomkit::CInformationDlg::VisibleToasts())
            pNotice->close();
    }

    QString m_strFolder;
    QString m_strStyle;
    std::unique_ptr<QWidget> m_pWindow;
};

} // namespace

TEST_F(HologramNoticesScreenshotsTest, LongNamesInThePicksAndTheUpdatesNotices)
{
    ASSERT_EQ(kLongSeries.toUtf8().size(), 250);
    ASSERT_EQ(kLongProduct.toUtf8().size(), 250);
    const QString strReason = QStringLiteral(": the name is 250 bytes long, longer than the 244 bytes a series or "
                                             "product name may have.");
    const QString strNorth = QStringLiteral("Showroom hologram north entrance");
    const QString strWest = QStringLiteral("Showroom hologram, west entrance");
    const QString strCopy = QStringLiteral(": content updated, but product Vase of series Spring 2027 is listed more "
                                           "often than the page shows it: a copy added on the device behind this "
                                           "page stays listed beside it.");
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(strSize.toStdString());
        // Fresh devices: each has its copy added at its first read.
        const std::string strKeys[] = {"N" + std::to_string(size.width()), "W" + std::to_string(size.width())};
        addDeviceGainingACopy(strKeys[0], strNorth);
        addDeviceGainingACopy(strKeys[1], strWest);
        if (HasFatalFailure())
            return;
        showAt(size);
        enter({strKeys[0], strKeys[1]});
        // A folder of its own: the path box takes no second pick of the same.
        const QString strContent =
            makeContent({"Spring 2027/Vase/front.png", "Spring 2027/" + kLongProduct + "/front.png",
                         kLongSeries + "/Vase/front.png"},
                        strSize + QStringLiteral("/home/operator/Hologram content"));
        QStringList leftOut{"Left out, " + strContent + "/" + kLongSeries + strReason,
                            "Left out, " + strContent + "/Spring 2027/" + kLongProduct + strReason};
        leftOut.sort();

        QStringList picked = pickNotices(strContent);
        picked.sort();
        EXPECT_EQ(picked.join(QLatin1Char('\n')).toStdString(), leftOut.join(QLatin1Char('\n')).toStdString());
        expectNoticesWhole(strSize + " pick");
        save(QStringLiteral("hologram-pick-left-out-%1.png").arg(strSize));
        closeNotices();

        ASSERT_EQ(rowsOf(folderTree()), "Spring 2027{Vase}");
        tick(folderTree(), row(folderTree(), "Spring 2027", "Vase"));
        click("m_updatePBtn");
        EXPECT_EQ(lastToast(), strNorth + strCopy + "\n" + strWest + strCopy);
        expectNoticesWhole(strSize + " update");
        save(QStringLiteral("hologram-update-copies-%1.png").arg(strSize));
        closeNotices();
        m_pWindow->hide();
    }
}
