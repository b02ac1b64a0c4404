/*
 * Drives the device-select page with simulated clicks and keys and checks what the operator would
 * see. Devices enter the registry first, some backed by a simulated terminal and some as bare
 * records; the first call of frame() then builds and shows the page. Ticking a single device makes
 * the page query its terminal and fill the title and the content tree, and failures surface as
 * toasts. The terminals count the queries they receive, which shows when the page asks again and
 * when it does not. Other tests cover search, update time range, sorting and paging.
 */
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"
#include "model/ThreeDimDeviceModel.h"
#include "tests/HologramDeviceFixture.h"

#include <CheckBoxClick.h>
#include <CHologramRole.h>
#include <CLogCapture.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>

#include <WaitUntil.h>

using namespace Tapsuite;

namespace {

constexpr const char* kSelectKey = "select-test-key";

// The device-select page over the registry of this test, with termsim
// hologram devices registered through the uplink gate and entered in the
// registry under their login ids.
class DeviceSelect : public HologramDeviceFixture
{
protected:
    DeviceSelect() : HologramDeviceFixture(kSelectKey, 50) { }

    void TearDown() override
    {
        // The page goes first, while the registry and terminals that the base fixture set up are
        // still there.
        m_pFrame.reset();
        HologramDeviceFixture::TearDown();
    }

    // A registered hologram terminal with content, in the registry as strName.
    termsim::CTerminal& addDevice(const std::string& strName, const char* szContent)
    {
        // The callback makes the terminal answer content queries with the content given here. The
        // returned reference lets a test count those queries or change the answer later.
        return addHologramDevice(strName, szContent,
                                 [](termsim::CTerminal& terminal, const termsim::HologramContent& content) {
                                     termsim::answerHologramContent(terminal, content);
                                 });
    }

    // A registry device without a terminal; nDaysAgo < 0: never updated.
    void addPlainDevice(const std::string& strName, int nDaysAgo = -1)
    {
        Datacourt::DeviceParam record = param(strName, "10.0.0.1");
        record.strName = strName;
        if (nDaysAgo >= 0)
            record.llUpdateTime = QDateTime::currentDateTime().addDays(-nDaysAgo).toSecsSinceEpoch();
        // Nothing here can answer a content query, so these devices serve the tests of the list
        // itself. A failed ASSERT leaves this helper, not the calling test.
        auto pDevice = holograms()->createDevice(strName, record);
        ASSERT_TRUE(pDevice);
        // Ids are kept under the name used at creation; a later rename in the registry does not
        // change the key.
        m_ids[strName] = static_cast<ID>(pDevice->getID());
    }

    DeviceSelectFrame& frame()
    {
        // Built on first use, so devices added or changed before that are already in the registry
        // when the page appears. Later calls return the same page with its ticks and filters.
        if (!m_pFrame) {
            m_pFrame = std::make_unique<DeviceSelectFrame>();
            m_pFrame->show();
        }
        return *m_pFrame;
    }

    void tick(const QString& strName)
    {
        // Searches the shown page only, from its first row, for the exact name; a device on
        // another page is not found. Because it clicks the row, calling it for a ticked device
        // unticks that device.
        CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
        const QModelIndexList found = pPage->match(pPage->index(0, 2), Qt::DisplayRole, strName, 1, Qt::MatchExactly);
        ASSERT_EQ(1, found.size()) << strName.toStdString();
        DeviceSelectTableView* pTable = frame().deviceTable()->tableView();
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(found.front()).center());
    }

    QString panelLabel() { return frame().findChild<QLabel*>(QStringLiteral("m_deviceInformation"))->text(); }
    QStringList treeSeries()
    {
        // Collects the top-level rows only, so a product below a series does not appear in the
        // list.
        QStringList list;
        QAbstractItemModel* pModel = frame().contentTree()->findChild<QAbstractItemView*>()->model();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            list << pModel->index(nRow, 0).data().toString();
        return list;
    }
    // The list grows over a test: a second failure makes it two entries long, with the latest at
    // the back.
    QStringList toasts() { return Loomkit::CTestSeams::Instance()->toasts(); }
    // The shown page: the column's texts from the top.
    QStringList shown(int nColumn, int nRole = Qt::DisplayRole)
    {
        // Reads through the page proxy, so the result holds the current page and not the whole
        // list. Another role reads tool tips instead of the text.
        QStringList texts;
        CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
        for (int nRow = 0; nRow < pPage->rowCount(); ++nRow)
            texts << pPage->index(nRow, nColumn).data(nRole).toString();
        return texts;
    }
    QStringList shownNames() { return shown(2); }

    std::unique_ptr<DeviceSelectFrame> m_pFrame;
};

TEST_F(DeviceSelect, OneTickedDeviceShowsItsContentAndTwoHideThePanel)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 2 Vase\npicture title.png\n");
    termsim::CTerminal& lobby = addDevice("Lobby", "series 1 Winter\n");
    EXPECT_FALSE(frame().isPanelShown());

    tick(QStringLiteral("Hall"));
    // No wait follows the click: the query and its answer must be complete by the time the click
    // returns.
    EXPECT_TRUE(frame().isPanelShown());
    EXPECT_EQ(QStringLiteral("Device [Hall] contains:"), panelLabel());
    EXPECT_EQ((QStringList{"Spring"}), treeSeries());
    EXPECT_EQ(1u, hall.receivedCount("xml"));

    // With two devices ticked there is no single content to show, so the panel closes and Lobby is
    // not queried.
    tick(QStringLiteral("Lobby"));
    EXPECT_FALSE(frame().isPanelShown());
    EXPECT_EQ(0u, lobby.receivedCount("xml"));

    tick(QStringLiteral("Hall")); // back to Lobby alone: asked again
    EXPECT_TRUE(frame().isPanelShown());
    EXPECT_EQ(QStringLiteral("Device [Lobby] contains:"), panelLabel());
    EXPECT_EQ((QStringList{"Winter"}), treeSeries());
    // This is Lobby's first query; none was sent while it was ticked together with Hall.
    EXPECT_EQ(1u, lobby.receivedCount("xml"));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DeviceSelect, ALongDeviceNameIsElidedSoThePanelTitleStaysWhole)
{
    // A terminal's serial takes a short name only: the operator names it in the registry.
    addDevice("Wall", "series 1 Spring\n");
    addDevice("Hall", "series 1 Winter\n");
    const std::string strLong = "Showroom window wall by the main door";
    // The record is a local copy, and the new name takes effect only through modifyDevice() below.
    // The page does not exist yet, so it starts out with the long name.
    Datacourt::DeviceParam record = holograms()->findDeviceByID(m_ids.at("Wall"))->getDeviceParam();
    record.strName = strLong;
    ASSERT_TRUE(holograms()->modifyDevice(m_ids.at("Wall"), record, true));
    auto* pLabel = frame().findChild<QLabel*>(QStringLiteral("m_deviceInformation"));
    const QString strFull = QStringLiteral("Device [%1] contains:").arg(QString::fromStdString(strLong));

    tick(QString::fromStdString(strLong));
    EXPECT_TRUE(frame().isPanelShown());
    const QString strShown = panelLabel();
    // The cut falls inside the name: its first letters, its last letter and the closing words
    // stay, with an ellipsis (U+2026) between them.
    EXPECT_TRUE(strShown.startsWith(QStringLiteral("Device [Sh"))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.endsWith(QStringLiteral("r] contains:"))) << qPrintable(strShown);
    EXPECT_TRUE(strShown.contains(QChar(0x2026))) << qPrintable(strShown);
    // Compares the text in the label's own font with the room inside its margins, so an elided
    // title that is still too wide fails.
    EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(strShown), pLabel->contentsRect().width());
    // The tool tip keeps the full title, the one place where the whole name can still be read.
    EXPECT_EQ(strFull, pLabel->toolTip());

    tick(QString::fromStdString(strLong)); // unticked: then Hall alone, whose title fits
    tick(QStringLiteral("Hall"));
    EXPECT_EQ(QStringLiteral("Device [Hall] contains:"), panelLabel());
    // A title that fits must replace the tool tip too, or the long name would linger there.
    EXPECT_EQ(QStringLiteral("Device [Hall] contains:"), pLabel->toolTip());
}

TEST_F(DeviceSelect, AClickOnARowsCheckBoxTicksIt)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\n");
    DeviceSelectTableView* pTable = frame().deviceTable()->tableView();
    // A plain index is not adjusted when rows move. It can be reused below because the list holds
    // one device and is not sorted or filtered.
    const QModelIndex box = frame().deviceTable()->pageProxy()->index(0, ThreeDimDeviceModel::ColumnCheck);
    // The other tests click the name cell; this one hits the box itself. If the box and the row
    // both acted on the click, the two toggles would cancel out and the state would stay
    // unchecked.
    ASSERT_TRUE(vlmtest::clickCheckBox(pTable, box));
    EXPECT_EQ(int(Qt::Checked), box.data(Qt::CheckStateRole).toInt());
    EXPECT_TRUE(frame().isPanelShown());
    EXPECT_EQ(1u, hall.receivedCount("xml"));
    ASSERT_TRUE(vlmtest::clickCheckBox(pTable, box));
    EXPECT_EQ(int(Qt::Unchecked), box.data(Qt::CheckStateRole).toInt());
    EXPECT_FALSE(frame().isPanelShown());
}

TEST_F(DeviceSelect, AnOfflineDeviceIsMarkedAndTickingItNamesTheCause)
{
    termsim::CTerminal& gone = addDevice("Gone", "series 1 Spring\n");
    addDevice("Hall", "series 1 Winter\n");
    auto pGone = holograms()->findDeviceByID(static_cast<int>(m_ids["Gone"]));
    ASSERT_TRUE(pGone);
    pGone->setLoginHandle(-1); // what the uplink centre does when the device goes offline
    // The rows stand in the order the devices were added, so the first tool tip is Gone's.
    EXPECT_EQ((QStringList{"Offline", "Online"}), shown(ThreeDimDeviceModel::ColumnName, Qt::ToolTipRole));
    CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
    EXPECT_FALSE(pPage->index(0, ThreeDimDeviceModel::ColumnName).data(Qt::DecorationRole).isNull());

    // Ticking Hall first gives the panel a title and a tree. Without that, the later checks for an
    // empty label and tree would pass even if a failure cleared nothing.
    tick(QStringLiteral("Hall"));
    ASSERT_EQ(QStringLiteral("Device [Hall] contains:"), panelLabel());
    tick(QStringLiteral("Hall"));
    // Capturing starts after Hall's successful query, just ahead of the tick that has to write the
    // error.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    tick(QStringLiteral("Gone"));
    // Looked up by code rather than spelled out, so the toast and the log line are compared with
    // the same text the error table gives.
    const QString strOffline = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                                        Datacourt::ErrDeviceOffline);
    EXPECT_EQ((QStringList{QStringLiteral("Get Contents of Device failed. ") + strOffline}), toasts());
    EXPECT_EQ(QString(), panelLabel());
    EXPECT_TRUE(treeSeries().isEmpty());
    // The page stops before sending anything: the terminal of an offline device sees no query.
    EXPECT_EQ(0u, gone.receivedCount("xml"));
    EXPECT_TRUE(log.text().contains(
        QStringLiteral("ERROR Content of hologram device %1 (Gone) not read: %2").arg(m_ids["Gone"]).arg(strOffline)))
        << qPrintable(log.text());
}

TEST_F(DeviceSelect, TheSameIdsReportedAgainDoNotAskTheDevice)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\n");
    tick(QStringLiteral("Hall"));
    ASSERT_EQ(1u, hall.receivedCount("xml"));
    // A search that leaves it and a sort report the same id.
    auto* pEdit = frame().findChild<Loomkit::CFancyLineEdit*>(QStringLiteral("m_filterEdit"));
    // Both letters and the button press run the search again, and "ha" keeps Hall listed, so the
    // ticked id stays the same throughout.
    QTest::keyClicks(pEdit, QStringLiteral("ha"));
    QTest::mouseClick(pEdit->GetRightButton(), Qt::LeftButton);
    QHeaderView* pHeader = frame().deviceTable()->tableView()->horizontalHeader();
    // Clicks the name header 20 pixels in from its left edge, which sorts the list.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(2) + 20, pHeader->height() / 2));
    // Still the one query from the tick. Asking on each report, and not just on a change of ids,
    // would raise this count.
    EXPECT_EQ(1u, hall.receivedCount("xml"));
    EXPECT_TRUE(frame().isPanelShown());
}

TEST_F(DeviceSelect, FailedQueriesAreToldAndLeaveNoEarlierTree)
{
    termsim::CTerminal& busy = addDevice("Busy", "series 1 Old\n");
    termsim::CTerminal& silent = addDevice("Silent", "series 1 Old\n");
    addDevice("Good", "series 1 Spring\n");
    // Two ways to fail: Busy answers with an error status, while Silent does not answer at all and
    // runs into the timeout.
    termsim::answerHologramStatus(busy, 4);
    termsim::silenceHologramQuery(silent);

    // Leaves a tree on the page that the failing query must then remove.
    tick(QStringLiteral("Good"));
    EXPECT_EQ((QStringList{"Spring"}), treeSeries());
    // Good has to be unticked first, since two ticked devices would close the panel without any
    // query.
    tick(QStringLiteral("Good"));
    tick(QStringLiteral("Busy"));
    EXPECT_EQ(QString(), panelLabel()) << "no title over a tree that was not read";
    EXPECT_TRUE(treeSeries().isEmpty());
    ASSERT_EQ(1, toasts().size());
    EXPECT_EQ(QStringLiteral("Get Contents of Device failed. ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(11, 2003),
              toasts().back());

    // Unticking Busy leaves nothing ticked and adds no toast, so the second toast below belongs to
    // Silent.
    tick(QStringLiteral("Busy"));
    tick(QStringLiteral("Silent"));
    ASSERT_EQ(2, toasts().size());
    EXPECT_EQ(QStringLiteral("Get Contents of Device failed. ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(1, NET_UCMS_ERR_TIMEOUT),
              toasts().back());
}

TEST_F(DeviceSelect, ContentManagementNeedsATickedDeviceAndHandsTheIdsOn)
{
    addDevice("Hall", "series 1 Spring\n");
    QPushButton* pButton = frame().findChild<QPushButton*>(QStringLiteral("m_pBtnUpdate"));
    std::vector<QVector<ID>> handed;
    // The signal passes the ids by reference; the handler stores a copy for the checks below.
    QObject::connect(&frame(), &DeviceSelectFrame::signalGoToContentUpdateFrame,
                     [&handed](QVector<ID>& vecID) { handed.push_back(vecID); });
    // With nothing ticked the button gives a toast and the signal is not sent, so the next page is
    // never opened with an empty list.
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_EQ((QStringList{"No Device Selected."}), toasts());
    EXPECT_TRUE(handed.empty());
    tick(QStringLiteral("Hall"));
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ(1, handed.front().size());
}

// The search follows the text as it is typed, in any letter case, like the
// device page's and the release list's; Enter and the search button keep
// what the text says.
TEST_F(DeviceSelect, SearchFiltersWhileTypingInAnyLetterCase)
{
    addPlainDevice("Hall East", 1);
    addPlainDevice("Lobby", 1);
    addPlainDevice("HALL West", 1);
    auto* pEdit = frame().findChild<Loomkit::CFancyLineEdit*>(QStringLiteral("m_filterEdit"));
    ASSERT_TRUE(pEdit);
    CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
    // Sorted so that the steps need not care about list order. The sort is case-sensitive and
    // capitals come first: "HALL West" stands before "Hall East".
    const auto shown = [pPage] {
        QStringList names;
        for (int nRow = 0; nRow < pPage->rowCount(); ++nRow)
            names << pPage->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    };
    ASSERT_EQ(3, pPage->rowCount());
    pEdit->setFocus();
    // The steps build on each other: every move starts from the text the one before it left. After
    // the first two the field holds "hall w".
    const struct
    {
        const char* szMove;
        std::function<void()> move;
        const char* szShown; // sorted, joined by ", "
    } steps[] = {
        {"h typed", [&] { QTest::keyClicks(pEdit, QStringLiteral("h")); }, "HALL West, Hall East"},
        {"all w typed", [&] { QTest::keyClicks(pEdit, QStringLiteral("all w")); }, "HALL West"},
        {"Enter", [&] { QTest::keyClick(pEdit, Qt::Key_Return); }, "HALL West"},
        {"two letters taken back",
         [&] {
             // Takes back the "w" and the space. "hall" is left, which matches both names again.
             QTest::keyClick(pEdit, Qt::Key_Backspace);
             QTest::keyClick(pEdit, Qt::Key_Backspace);
         },
         "HALL West, Hall East"},
        {"the search button", [&] { QTest::mouseClick(pEdit->GetRightButton(), Qt::LeftButton); },
         "HALL West, Hall East"},
        {"LOB typed over it",
         [&] {
             // Selects the whole text, so the first letter typed replaces it instead of being
             // appended.
             QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(pEdit, QStringLiteral("LOB"));
         },
         "Lobby"},
        {"text removed",
         [&] {
             QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(pEdit, Qt::Key_Backspace);
         },
         "HALL West, Hall East, Lobby"},
    };
    for (const auto& step : steps) {
        step.move();
        // The message carries the move and the text in the field, because all the steps share this
        // one check.
        EXPECT_EQ(step.szShown, shown()) << step.szMove << ", text \"" << pEdit->text().toStdString() << "\"";
    }
}

TEST_F(DeviceSelect, ADeviceLeavingTheRegistryLeavesTheListAndTheSelection)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\n");
    addDevice("Lobby", "series 1 Winter\n");
    tick(QStringLiteral("Hall"));
    tick(QStringLiteral("Lobby"));
    ASSERT_FALSE(frame().isPanelShown());
    // Hall was queried when it was ticked alone, and ticking Lobby did not ask again. The second
    // query further down is counted from here.
    ASSERT_EQ(1u, hall.receivedCount("xml"));

    ASSERT_TRUE(holograms()->deleteDevice(static_cast<int>(m_ids["Lobby"])));
    // The registry tells the list at once and the page a turn later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame().isPanelShown(); }, vlmtest::kHangBoundMs));
    EXPECT_EQ((QStringList{"Hall"}), shownNames());
    EXPECT_EQ(QStringLiteral("1"), frame().findChild<QLabel*>(QStringLiteral("pSumLabel"))->text());
    // Hall alone is ticked now: its content is read again.
    EXPECT_EQ(QStringLiteral("Device [Hall] contains:"), panelLabel());
    EXPECT_EQ(2u, hall.receivedCount("xml"));
    std::vector<QVector<ID>> handed;
    QObject::connect(&frame(), &DeviceSelectFrame::signalGoToContentUpdateFrame,
                     [&handed](QVector<ID>& vecID) { handed.push_back(vecID); });
    QTest::mouseClick(frame().findChild<QPushButton*>(QStringLiteral("m_pBtnUpdate")), Qt::LeftButton);
    ASSERT_EQ(1u, handed.size());
    // The deleted device must also be gone from the ids handed on, not just from the visible rows.
    EXPECT_EQ((QVector<ID>{m_ids["Hall"]}), handed.front());
}

TEST_F(DeviceSelect, AnotherUpdateTimeRangeRefiltersAtOnce)
{
    // One day, 400 days and no update at all: the first lies inside the initial three months, the
    // second well outside.
    addPlainDevice("Recent", 1);
    addPlainDevice("Old", 400);
    addPlainDevice("Never");
    EXPECT_EQ((QStringList{"Recent", "Never"}), shownNames()); // the last three months
    auto* pRange = frame().findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_DateTimeWidget"));
    ASSERT_NE(nullptr, pRange);
    // The operator steps the begin two years back and the end three days back.
    const struct
    {
        QDateTimeEdit* pEdit;
        QDateTimeEdit::Section eSection;
        int nSteps;
        QStringList expected;
    } steps[] = {
        {pRange->GetBeginEdit(), QDateTimeEdit::YearSection, 2, {"Recent", "Old", "Never"}},
        {pRange->GetEndEdit(), QDateTimeEdit::DaySection, 3, {"Old", "Never"}},
    };
    for (const auto& step : steps) {
        step.pEdit->setFocus();
        // The Down key steps the current section, so the year or the day has to be chosen before
        // the keys are sent.
        step.pEdit->setCurrentSection(step.eSection);
        for (int i = 0; i < step.nSteps; ++i)
            QTest::keyClick(step.pEdit, Qt::Key_Down);
        // No button is pressed between the keys and this check: changing the field alone must
        // refilter the list.
        EXPECT_EQ(step.expected, shownNames()) << step.eSection;
    }
}

TEST_F(DeviceSelect, UpdateTimeRangeEndsAtThePresentUntilTheOperatorPicksOne)
{
    addPlainDevice("Recent", 1);
    addPlainDevice("Later", 1);
    auto* pRange = frame().findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_DateTimeWidget"));
    ASSERT_NE(nullptr, pRange);
    const qint64 llShownEnd = pRange->GetEndDateTime().toSecsSinceEpoch();
    frame().hide();
    // Times are kept in whole seconds. Waiting until the clock has passed the shown end makes sure
    // the update below lies after it.
    ASSERT_TRUE(QTest::qWaitFor([llShownEnd] { return QDateTime::currentSecsSinceEpoch() > llShownEnd; },
                                vlmtest::kHangBoundMs));
    // Updated after the end shown first: listed, and the end shown next covers it.
    Datacourt::DeviceParam later = holograms()->findDeviceByID(static_cast<int>(m_ids["Later"]))->getDeviceParam();
    later.llUpdateTime = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(holograms()->modifyDevice(static_cast<int>(m_ids["Later"]), later, true));
    frame().show();
    // The page may take the present a little after the update was stamped, so its end may be
    // later, but not earlier.
    EXPECT_GE(pRange->GetEndDateTime().toSecsSinceEpoch(), later.llUpdateTime);
    EXPECT_EQ((QStringList{"Recent", "Later"}), shownNames());

    // An end the operator picked stays.
    QDateTimeEdit* pEnd = pRange->GetEndEdit();
    pEnd->setFocus();
    pEnd->setCurrentSection(QDateTimeEdit::DaySection);
    // One day back puts the end before Later's update of a moment ago. Recent was stamped one day
    // before the test's start and the end has moved on since, so it still falls inside.
    QTest::keyClick(pEnd, Qt::Key_Down);
    const QDateTime picked = pRange->GetEndDateTime();
    EXPECT_EQ((QStringList{"Recent"}), shownNames());
    frame().hide();
    frame().show();
    // Showing the page again moved the end earlier in this test; once the operator has picked one,
    // it must come back unchanged.
    EXPECT_EQ(picked, pRange->GetEndDateTime());
}

// A start the operator picks leaves the end at the present: a device
// updated after the page showed its end stays listed. A device never updated
// reads "never", and the filter's box says whether such devices are listed.
TEST_F(DeviceSelect, APickedStartKeepsTheEndAtThePresentAndTheBoxDecidesOnNeverUpdated)
{
    addPlainDevice("Recent", 1);
    addPlainDevice("Later", 1);
    addPlainDevice("Never");
    auto* pRange = frame().findChild<Loomkit::CRangeDateTimeEdit*>(QStringLiteral("m_DateTimeWidget"));
    auto* pNever = frame().findChild<QCheckBox*>(QStringLiteral("m_neverUpdatedBox"));
    ASSERT_TRUE(pRange && pNever);
    EXPECT_EQ((QStringList{"Recent", "Later", "Never"}), shownNames());
    EXPECT_EQ(QStringLiteral("never"), shown(3).back());
    EXPECT_EQ(QStringLiteral("Include never updated"), pNever->text());
    EXPECT_TRUE(pNever->isChecked());

    QDateTimeEdit* pBegin = pRange->GetBeginEdit();
    pBegin->setFocus();
    pBegin->setCurrentSection(QDateTimeEdit::DaySection);
    // Moves the begin one day back, which hides none of the devices. What matters is that the end
    // does not become a fixed time through it.
    QTest::keyClick(pBegin, Qt::Key_Down);
    const qint64 llShownEnd = pRange->GetEndDateTime().toSecsSinceEpoch();
    ASSERT_TRUE(QTest::qWaitFor([llShownEnd] { return QDateTime::currentSecsSinceEpoch() > llShownEnd; },
                                vlmtest::kHangBoundMs));
    Datacourt::DeviceParam later = holograms()->findDeviceByID(static_cast<int>(m_ids["Later"]))->getDeviceParam();
    // Stamped after the end that the field showed. Unlike the test before, the page stays visible,
    // so no showing of it can renew the end.
    later.llUpdateTime = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(holograms()->modifyDevice(static_cast<int>(m_ids["Later"]), later, true));
    EXPECT_EQ((QStringList{"Recent", "Later", "Never"}), shownNames());

    // The click must refilter by itself: Never leaves at once and returns with the next click.
    QTest::mouseClick(pNever, Qt::LeftButton);
    EXPECT_EQ((QStringList{"Recent", "Later"}), shownNames());
    QTest::mouseClick(pNever, Qt::LeftButton);
    EXPECT_EQ((QStringList{"Recent", "Later", "Never"}), shownNames());
}

TEST_F(DeviceSelect, SortingOrdersTheWholeListAndNumbersFollowThePages)
{
    // Two digits with a leading zero make text order equal number order: "dev 09" sorts before
    // "dev 10".
    for (int i = 0; i < 55; ++i)
        addPlainDevice(QStringLiteral("dev %1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    // Both ends are included and the direction follows the arguments: (0, 49) counts up, (54, 5)
    // counts down, and either gives 50 names.
    auto names = [](int nFrom, int nTo) {
        QStringList list;
        for (int i = nFrom; nFrom < nTo ? i <= nTo : i >= nTo; i += nFrom < nTo ? 1 : -1)
            list << QStringLiteral("dev %1").arg(i, 2, 10, QLatin1Char('0'));
        return list;
    };
    auto numbers = [](int nFrom, int nTo) {
        QStringList list;
        for (int i = nFrom; i <= nTo; ++i)
            list << QString::number(i);
        return list;
    };
    // A page holds 50 rows, so the last five of the 55 devices are left for the second page.
    EXPECT_EQ(names(0, 49), shownNames());
    EXPECT_EQ(numbers(1, 50), shown(1));

    // The name header twice: descending over all 55 devices, then paged.
    QHeaderView* pHeader = frame().deviceTable()->tableView()->horizontalHeader();
    const QPoint nameHeader(pHeader->sectionViewportPosition(2) + 20, pHeader->height() / 2);
    // The first click sorts by name ascending and the second turns the order round.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, nameHeader);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, nameHeader);
    ASSERT_EQ(Qt::DescendingOrder, pHeader->sortIndicatorOrder());
    // If only the shown page were sorted, this would run from 49 to 0. Starting at 54 proves that
    // the order is made before the pages are cut.
    EXPECT_EQ(names(54, 5), shownNames());
    // Numbers belong to the position in the list, not to the device, so they still start at 1
    // after the sort.
    EXPECT_EQ(numbers(1, 50), shown(1));
    QTest::mouseClick(frame().findChild<QPushButton*>(QStringLiteral("pNextBtn")), Qt::LeftButton);
    EXPECT_EQ(names(4, 0), shownNames());
    // Numbering continues across pages: the five rows left follow the 50 of the first page.
    EXPECT_EQ(numbers(51, 55), shown(1));
}

} // namespace
