// The ticks of the device-select page, driven as the operator drives them:
// clicks on the row boxes and the header box, the page bar, the search
// field and "ContentManagement". A tick belongs to its device: it survives
// paging, sorting and searching; the page acts on the ticked devices the
// search leaves, on every page.
#include "model/ThreeDimDeviceModel.h"
#include "model/ThreeDimDeviceProxyModel.h"
#include "tests/HologramDeviceFixture.h"
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"

#include <CheckBoxClick.h>
#include <CHologramRole.h>
#include <CTerminal.h>
#include <DeviceTestSupport.h>
#include <WaitUntil.h>

#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>

using namespace Tapsuite;

namespace {

constexpr const char* kTicksKey = "ticks-test-key";

// Pads the number to two digits, so names up to "dev 99" sort as text in the order of their
// numbers: 7 gives "dev 07". The searches count on it: among sixty devices "dev 1" finds dev 10 to
// dev 19 and not dev 01.
QString deviceName(int nDevice)
{
    return QStringLiteral("dev %1").arg(nDevice, 2, 10, QLatin1Char('0'));
}

// Registers devices, drives the page through its widgets and reads the result from the page's
// proxy or from the signal it sends. m_ids, name to ID, turns the IDs handed on back into names,
// so each test can state its expectation in names.
class DeviceTicks : public HologramDeviceFixture
{
protected:
    DeviceTicks() : HologramDeviceFixture(kTicksKey, 120) { }

    void TearDown() override
    {
        // The page goes before the fixture it was built on. Left to the destructor, m_pFrame would
        // outlive HologramDeviceFixture::TearDown().
        m_pFrame.reset();
        HologramDeviceFixture::TearDown();
    }

    // A registry device without a terminal, updated nDaysAgo.
    void addPlainDevice(const QString& strName, int nDaysAgo = 1)
    {
        Datacourt::DeviceParam record = param(strName.toStdString(), "10.0.0.1");
        record.strName = strName.toStdString();
        record.llUpdateTime = QDateTime::currentDateTime().addDays(-nDaysAgo).toSecsSinceEpoch();
        auto pDevice = holograms()->createDevice(record.strName, record);
        // A failed ASSERT leaves this helper only. The calling test runs on, with the device
        // absent from m_ids.
        ASSERT_TRUE(pDevice);
        // The random test also reads m_ids as the set of devices that exist, so whatever registers
        // or deletes a device has to keep it in step.
        m_ids[record.strName] = static_cast<ID>(pDevice->getID());
    }
    void addPlainDevices(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            addPlainDevice(deviceName(i));
    }

    // Builds and shows the page at the first call, and the other helpers reach it through here. A
    // test that registers its devices first therefore opens the page on a filled registry. The
    // fixed size matters because clicks are aimed at pixel positions and the adaptive page length
    // depends on the height.
    DeviceSelectFrame& frame()
    {
        if (!m_pFrame) {
            m_pFrame = std::make_unique<DeviceSelectFrame>();
            m_pFrame->resize(1100, 520);
            m_pFrame->show();
        }
        return *m_pFrame;
    }
    // Holds the rows of the current page only: its rowCount() is the page's, not the list's. The
    // whole searched list is its source model.
    CPageTagProxyModel* page() { return frame().deviceTable()->pageProxy(); }
    DeviceSelectTableView* table() { return frame().deviceTable()->tableView(); }
    template<typename T>
    T* child(const char* szName)
    {
        T* pChild = frame().findChild<T*>(QLatin1String(szName));
        // The name goes into the message because a wrong object name and a wrong widget type both
        // end in null here.
        EXPECT_NE(nullptr, pChild) << szName;
        return pChild;
    }

    // The names shown on the page, and those of them shown ticked.
    QStringList shownNames()
    {
        QStringList names;
        for (int nRow = 0; nRow < page()->rowCount(); ++nRow)
            names << page()->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        return names;
    }
    // Reads the check state the page's model offers to the view, not the filter's own record of
    // ticks, so a tick that is kept but not shown is noticed.
    QStringList shownTicked()
    {
        QStringList names;
        for (int nRow = 0; nRow < page()->rowCount(); ++nRow) {
            if (page()->index(nRow, ThreeDimDeviceModel::ColumnCheck).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                names << page()->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        }
        return names;
    }
    Qt::CheckState headerBox()
    {
        // A header without a check state gives an invalid variant, which toInt() turns into 0,
        // that is Qt::Unchecked.
        return Qt::CheckState(page()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    }

    // A click on the check box of a shown row.
    void clickBox(int nRow)
    {
        ASSERT_TRUE(vlmtest::clickCheckBox(table(), page()->index(nRow, ThreeDimDeviceModel::ColumnCheck))) << nRow;
    }
    // Finds the device on the current page only. For one on another page, or hidden by the search,
    // indexOf() gives -1 and the assertion fails, so the test has to turn to the right page first.
    void clickBox(const QString& strName)
    {
        const int nRow = shownNames().indexOf(strName);
        ASSERT_GE(nRow, 0) << strName.toStdString();
        clickBox(nRow);
    }
    void clickHeaderBox()
    {
        QHeaderView* pHeader = table()->horizontalHeader();
        // Aims 16 pixels into the first section at half height, where the box is drawn.
        // sectionViewportPosition() allows for a header that is scrolled sideways.
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    }
    void clickButton(const char* szButton) { QTest::mouseClick(child<QPushButton>(szButton), Qt::LeftButton); }
    // The search field's text replaced by strText, then its search button.
    void search(const QString& strText)
    {
        auto* pEdit = child<Loomkit::CFancyLineEdit>("m_filterEdit");
        pEdit->setFocus();
        // Selecting all and deleting empties the field by keys, as an operator would. With an
        // empty strText nothing is typed afterwards, and the click applies the empty search; this
        // is how the tests clear it.
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        QTest::keyClicks(pEdit, strText);
        QTest::mouseClick(pEdit->GetRightButton(), Qt::LeftButton);
    }

    // The devices "ContentManagement" hands on, by name, in the order handed.
    QStringList handedOn()
    {
        // Collects every emission and not just the last, so that a click that hands on twice fails
        // the count below.
        std::vector<QVector<ID>> handed;
        const QMetaObject::Connection connection =
            QObject::connect(&frame(), &DeviceSelectFrame::signalGoToContentUpdateFrame,
                             [&handed](QVector<ID>& vecID) { handed.push_back(vecID); });
        // The toasts are compared as a whole list further down, so those of earlier clicks must be
        // gone before this one.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        clickButton("m_pBtnUpdate");
        // The slot writes to the local vector by reference. It has to be disconnected before this
        // function returns, or the next click would write to a vector that no longer exists.
        QObject::disconnect(connection);
        QStringList names;
        // No signal means that no device was acted on. The page must then have said so in exactly
        // one toast, and the caller gets an empty list.
        if (handed.empty()) {
            EXPECT_EQ((QStringList{"No Device Selected."}), Loomkit::CTestSeams::Instance()->toasts());
            return names;
        }
        EXPECT_EQ(1u, handed.size());
        for (ID id : handed.front()) {
            // The map is keyed by name, so the ID is looked up by a walk through the entries. An
            // unknown ID becomes "?", which shows up in the caller's comparison instead of being
            // dropped.
            const auto found =
                std::find_if(m_ids.begin(), m_ids.end(), [id](const auto& entry) { return entry.second == id; });
            names << (found == m_ids.end() ? QStringLiteral("?") : QString::fromStdString(found->first));
        }
        return names;
    }
    // For comparisons in which only the members count and not the order. The list is taken by
    // value, so the caller's stays as it was.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    std::unique_ptr<DeviceSelectFrame> m_pFrame;
};

// 60 devices: dev 00 to dev 49 on page 1, dev 50 to dev 59 on page 2.
TEST_F(DeviceTicks, ATickOnAnotherPageKeepsTheTicksOfTheFirst)
{
    addPlainDevices(60);
    ASSERT_EQ(50, shownNames().size());
    clickBox(QStringLiteral("dev 03"));
    clickButton("pNextBtn");
    ASSERT_EQ(QStringLiteral("dev 50"), shownNames().front());
    clickBox(QStringLiteral("dev 52"));
    EXPECT_EQ((QStringList{"dev 52"}), shownTicked());
    // Asked from page 2, yet dev 03 of page 1 must be in the answer, and in the list's order.
    EXPECT_EQ((QStringList{"dev 03", "dev 52"}), handedOn());
    clickButton("pPreviousBtn");
    EXPECT_EQ((QStringList{"dev 03"}), shownTicked());
}

// A tick shown after paging or after a search and its clearing is kept
// when another device is ticked.
TEST_F(DeviceTicks, AShownTickIsNotTakenBackByTheNextTick)
{
    addPlainDevices(60);
    // Each case leaves page 1 and comes back to it by another way. They share one page, so a case
    // has to end on page 1 with no search applied, which the check of dev 00 confirms.
    const struct
    {
        const char* szCase;
        std::function<void()> move;
    } moves[] = {
        {"next and previous page",
         [this] {
             clickButton("pNextBtn");
             clickButton("pPreviousBtn");
         }},
        {"search and its clearing",
         [this] {
             // Leaves dev 10 to dev 19, so the ticked dev 03 is filtered out and then comes back.
             search(QStringLiteral("dev 1"));
             search(QString());
         }},
        {"last page and a typed page",
         [this] {
             clickButton("pLastPageBtn");
             auto* pEdit = child<QLineEdit>("pPageEdit");
             QTest::keyClicks(pEdit, QStringLiteral("1"));
             clickButton("pJumpBtn");
         }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.szCase);
        clickBox(QStringLiteral("dev 03"));
        move.move();
        ASSERT_EQ(QStringLiteral("dev 00"), shownNames().front());
        EXPECT_EQ((QStringList{"dev 03"}), shownTicked());
        // The second tick is the real check: if dev 03 were only drawn as ticked and not held as
        // ticked, it would be lost here or missing from what is handed on.
        clickBox(QStringLiteral("dev 05"));
        EXPECT_EQ((QStringList{"dev 03", "dev 05"}), shownTicked());
        EXPECT_EQ((QStringList{"dev 03", "dev 05"}), handedOn());
        // Unticks both, so that the next case starts with no ticks.
        clickBox(QStringLiteral("dev 03"));
        clickBox(QStringLiteral("dev 05"));
        EXPECT_TRUE(shownTicked().isEmpty());
    }
}

// A ticked device the search hides is neither shown nor acted on, and
// shows ticked again when the search is cleared.
TEST_F(DeviceTicks, ATickHiddenByTheSearchIsNotActedOnAndComesBack)
{
    addPlainDevices(60);
    clickBox(QStringLiteral("dev 03"));
    search(QStringLiteral("dev 1"));
    ASSERT_EQ(10, shownNames().size());
    // dev 03 is still ticked but hidden, so handedOn() also expects the "No Device Selected."
    // toast here.
    EXPECT_TRUE(handedOn().isEmpty());
    clickBox(QStringLiteral("dev 12"));
    EXPECT_EQ((QStringList{"dev 12"}), shownTicked());
    EXPECT_EQ((QStringList{"dev 12"}), handedOn());
    // Either no panel is shown, or its tooltip must not name the hidden device.
    EXPECT_FALSE(frame().isPanelShown() && child<QLabel>("m_deviceInformation")->toolTip().contains("dev 03"));
    search(QString());
    EXPECT_EQ((QStringList{"dev 03", "dev 12"}), shownTicked());
    EXPECT_EQ((QStringList{"dev 03", "dev 12"}), handedOn());
}

// The header box stands for every device the search leaves, on all pages.
TEST_F(DeviceTicks, TheHeaderBoxTicksEveryDeviceTheSearchLeaves)
{
    addPlainDevices(60);
    clickHeaderBox();
    EXPECT_EQ(Qt::Checked, headerBox());
    // The page can show only 50 of the ticks; the 60 handed on below prove that page 2 was ticked
    // as well.
    EXPECT_EQ(50, shownTicked().size());
    EXPECT_EQ(60, handedOn().size());
    // Takes one tick away: 59 of 60 are left, so the header box is partly checked.
    clickBox(QStringLiteral("dev 07"));
    EXPECT_EQ(Qt::PartiallyChecked, headerBox());
    clickHeaderBox(); // partly: ticks the rest
    EXPECT_EQ(Qt::Checked, headerBox());
    EXPECT_EQ(60, handedOn().size());
    clickHeaderBox();
    EXPECT_EQ(Qt::Unchecked, headerBox());
    EXPECT_TRUE(handedOn().isEmpty());

    clickBox(QStringLiteral("dev 03"));
    search(QStringLiteral("dev 5"));
    // dev 03 is ticked but hidden. The box counts only the ten devices dev 50 to dev 59, none of
    // them ticked.
    EXPECT_EQ(Qt::Unchecked, headerBox());
    clickHeaderBox();
    EXPECT_EQ(Qt::Checked, headerBox());
    EXPECT_EQ(
        sorted({"dev 50", "dev 51", "dev 52", "dev 53", "dev 54", "dev 55", "dev 56", "dev 57", "dev 58", "dev 59"}),
        sorted(handedOn()));
    search(QString());
    EXPECT_EQ(Qt::PartiallyChecked, headerBox());
    // The ten ticked through the header box and dev 03, which neither the search nor the header
    // click touched: 11 of 60, hence partly checked.
    EXPECT_EQ(11, handedOn().size());
}

// The model tester's complaints, as failures of the test that runs it.
class ModelTesterComplaints
{
public:
    // The handler is a plain function pointer and cannot carry an object, so the state is static.
    // Only one instance may live at a time: a second would save handle() as its own predecessor,
    // and passing a message on would then recurse without end.
    ModelTesterComplaints() { s_pPrevious = qInstallMessageHandler(&ModelTesterComplaints::handle); }
    ~ModelTesterComplaints() { qInstallMessageHandler(s_pPrevious); }
    // Empties the list as it returns it, so a complaint is charged to the move that caused it and
    // not to the later ones as well.
    QStringList take() { return std::exchange(s_complaints, QStringList()); }

private:
    static void handle(QtMsgType eType, const QMessageLogContext& context, const QString& strMessage)
    {
        // Only the tester's category is collected and held back; other messages go on to the
        // handler that was installed before.
        if (context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest"))
            s_complaints << strMessage;
        else if (s_pPrevious)
            s_pPrevious(eType, context, strMessage);
    }
    static inline QtMessageHandler s_pPrevious = nullptr;
    static inline QStringList s_complaints;
};

// Long random sequences of the operator's moves over three pages of devices
// (six answer content reads), with devices registered and deleted meanwhile.
// After every move: the models pass the model tester, the rows show ticked
// exactly the ticked devices, the header box stands for the devices the
// search leaves, "ContentManagement" hands on exactly the ticked devices the
// search leaves in the list's order, and one such device alone has its
// content read. VLM_TEST_SEED replaces the seed.
TEST_F(DeviceTicks, RandomMovesKeepTheActedOnDevicesTheShownTicks)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    // The variable is read as a decimal number; text that is not a number gives seed 0.
    const unsigned uSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 20261216u;
    // Puts the seed into every failure message, so that a failing run can be repeated.
    SCOPED_TRACE("seed " + std::to_string(uSeed) + " (VLM_TEST_SEED)");
    std::mt19937 random(uSeed);
    // Gives 0 to nCount - 1, both included, so nCount must be at least 1; moves that pick from a
    // list return first when it is empty. The standard leaves the distribution's algorithm open,
    // so one seed may give other moves with another standard library.
    auto pick = [&random](int nCount) { return std::uniform_int_distribution<int>(0, nCount - 1)(random); };

    // The devices with a terminal that answers. The delete move spares them, so there is always
    // something whose content can be read.
    std::set<QString> readable;
    for (int i = 0; i < 6; ++i) {
        addHologramDevice(deviceName(i).toStdString(), "series 1 Spring\n",
                          [](termsim::CTerminal& terminal, const termsim::HologramContent& content) {
                              termsim::answerHologramContent(terminal, content);
                          });
        readable.insert(deviceName(i));
    }
    // Runs on through the whole test and is never set back, so a deleted device's name is not used
    // again.
    int nNextDevice = 6;
    // Ages run from 1 to 20 days and repeat: device 19 is 20 days old and device 20 one day.
    // Devices therefore share ages.
    for (; nNextDevice < 60; ++nNextDevice)
        addPlainDevice(deviceName(nNextDevice), nNextDevice % 20 + 1);

    // Has to exist before the testers, which already check their model when constructed, and as it
    // is declared first it also outlives them.
    ModelTesterComplaints complaints;
    QAbstractItemModel* pFilter = page()->sourceModel();
    ASSERT_NE(nullptr, pFilter);
    // Warning mode turns a complaint into a log message, which ModelTesterComplaints catches. The
    // test can then name the move to blame, where Fatal would end the program.
    QAbstractItemModelTester pageTester(page(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester filterTester(pFilter, QAbstractItemModelTester::FailureReportingMode::Warning);
    // The third model of the chain: page, then filter, then the device list itself. Testing each
    // one shows which of them breaks the rules.
    QAbstractItemModelTester deviceTester(qobject_cast<QAbstractProxyModel*>(pFilter)->sourceModel(),
                                          QAbstractItemModelTester::FailureReportingMode::Warning);

    // What the operator expects: the devices ticked, and the search applied.
    std::set<QString> ticked;
    QString strSearch;
    // An empty search is contained in every name, so a cleared search leaves all devices.
    auto left = [&strSearch](const QString& strName) { return strName.contains(strSearch, Qt::CaseInsensitive); };
    // The names the search leaves over all pages, in the current sort order. This is the order in
    // which devices must be handed on.
    auto listed = [pFilter] {
        QStringList names;
        for (int nRow = 0; nRow < pFilter->rowCount(); ++nRow)
            names << pFilter->index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        return names;
    };
    // Several turns of the event loop, because work done in one turn may post more for the next.
    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    auto clickPage = [this](const char* szButton) { clickButton(szButton); };
    auto comboKey = [this](Qt::Key eKey) { QTest::keyClick(child<QComboBox>("pPageCmbBox"), eKey); };

    // Each move does something to the page and makes the matching change to ticked, strSearch or
    // m_ids from its own rules. No move reads the ticks back from the page, as the comparison
    // would then prove nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"click a box",
         [&] {
             const QStringList shown = shownNames();
             if (shown.isEmpty())
                 return;
             const int nRow = pick(shown.size());
             clickBox(nRow);
             // A toggle: erase() returns 0 when the name was not in the set, and only then is it
             // inserted.
             if (!ticked.erase(shown[nRow]))
                 ticked.insert(shown[nRow]);
         }},
        {"shift-click a row",
         [&] {
             const QStringList shown = shownNames();
             if (shown.isEmpty())
                 return;
             const int nRow = pick(shown.size());
             // The range runs from the nearest other ticked row on the page to the clicked one.
             // With rows 2 and 9 ticked and a click on 5, the distances are 3 and 4, so rows 2 to
             // 5 are ticked. At equal distance the upper row wins, and with no other tick the
             // range starts at row 0.
             int nNearest = 0;
             int nDistance = -1;
             for (int nOther = 0; nOther < shown.size(); ++nOther) {
                 if (nOther != nRow && ticked.count(shown[nOther]) &&
                     (nDistance < 0 || std::abs(nOther - nRow) < nDistance)) {
                     nDistance = std::abs(nOther - nRow);
                     nNearest = nOther;
                 }
             }
             QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                               table()->visualRect(page()->index(nRow, ThreeDimDeviceModel::ColumnName)).center());
             // Only adds ticks: rows in the range that are already ticked stay so.
             for (int nTick = std::min(nRow, nNearest); nTick <= std::max(nRow, nNearest); ++nTick)
                 ticked.insert(shown[nTick]);
         }},
        {"header box",
         [&] {
             const QStringList names = listed();
             // Only a fully ticked list is cleared by the click; in any other state the missing
             // ticks are added. Ticks on devices the search hides are left alone.
             const bool bAll = std::all_of(names.begin(), names.end(),
                                           [&ticked](const QString& strName) { return ticked.count(strName) > 0; });
             clickHeaderBox();
             for (const QString& strName : names) {
                 if (bAll)
                     ticked.erase(strName);
                 else
                     ticked.insert(strName);
             }
         }},
        {"next page", [&] { clickPage("pNextBtn"); }},
        {"previous page", [&] { clickPage("pPreviousBtn"); }},
        {"home page", [&] { clickPage("pHomePageBtn"); }},
        {"last page", [&] { clickPage("pLastPageBtn"); }},
        {"typed page",
         [&] {
             auto* pEdit = child<QLineEdit>("pPageEdit");
             pEdit->clear();
             // Types 1 to 5, which may lie beyond the last page. No expectation changes, since a
             // jump must not alter the ticks.
             QTest::keyClicks(pEdit, QString::number(pick(5) + 1));
             clickPage("pJumpBtn");
         }},
        {"rows per page down", [&] { comboKey(Qt::Key_Down); }},
        {"rows per page up", [&] { comboKey(Qt::Key_Up); }},
        {"sort",
         [&] {
             QHeaderView* pHeader = table()->horizontalHeader();
             // Columns 1 to 4; column 0 is left out because a click there is the header box.
             const int nColumn = 1 + pick(4);
             QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(pHeader->sectionViewportPosition(nColumn) + 20, pHeader->height() / 2));
         }},
        {"search",
         [&] {
             // "DEV 0" tests that case is ignored, "nothing" leaves an empty list, and "dev 6"
             // finds devices only once some have been registered during the run.
             const char* const searches[] = {"dev 1", "DEV 0", "4", "dev 5", "dev 6", "nothing"};
             strSearch = QLatin1String(searches[pick(6)]);
             search(strSearch);
         }},
        {"search cleared",
         [&] {
             strSearch.clear();
             search(strSearch);
         }},
        {"a device registered",
         [&] {
             addPlainDevice(deviceName(nNextDevice++), pick(30) + 1);
             settle();
         }},
        {"a device deleted",
         [&] {
             std::vector<std::string> plain;
             for (const auto& entry : m_ids) {
                 if (!readable.count(QString::fromStdString(entry.first)))
                     plain.push_back(entry.first);
             }
             if (plain.empty())
                 return;
             const std::string strName = plain[static_cast<size_t>(pick(static_cast<int>(plain.size())))];
             ASSERT_TRUE(holograms()->deleteDevice(static_cast<int>(m_ids.at(strName))));
             m_ids.erase(strName);
             // The tick goes with its device, so the expected set has to drop it too.
             ticked.erase(QString::fromStdString(strName));
             settle();
         }},
    };

    // Adaptive rows per page: three or more pages of the sixty devices.
    comboKey(Qt::Key_Down);
    comboKey(Qt::Key_Down);
    ASSERT_GE(frame().deviceTable()->pageCount(), 3u);
    // Stops after the first move that fails, since what follows would only repeat the same
    // difference. This also ends the run when an ASSERT has left only the move's lambda.
    for (int nMove = 0; nMove < 300 && !HasFailure(); ++nMove) {
        const auto& move = moves[static_cast<size_t>(pick(static_cast<int>(moves.size())))];
        SCOPED_TRACE("move " + std::to_string(nMove) + ": " + move.first);
        move.second();
        settle();
        EXPECT_EQ(QStringList(), complaints.take());

        const QStringList names = listed();
        QStringList expectedListed;
        for (const auto& entry : m_ids) {
            if (left(QString::fromStdString(entry.first)))
                expectedListed << QString::fromStdString(entry.first);
        }
        // Compared without order: m_ids runs by name, the list by whatever column was sorted last.
        EXPECT_EQ(sorted(expectedListed), sorted(names));
        QStringList expectedShown;
        for (const QString& strName : shownNames()) {
            if (ticked.count(strName))
                expectedShown << strName;
        }
        // Both lists follow the rows of the page, so this compares the order as well as the names.
        EXPECT_EQ(expectedShown, shownTicked());
        QStringList actedOn;
        for (const QString& strName : names) {
            if (ticked.count(strName))
                actedOn << strName;
        }
        // The empty case must be asked first. When the search leaves no device both sizes are 0,
        // and the second test would call that Checked.
        EXPECT_EQ(actedOn.isEmpty()                    ? Qt::Unchecked
                      : actedOn.size() == names.size() ? Qt::Checked
                                                       : Qt::PartiallyChecked,
                  headerBox());
        // The count the filter keeps as ticks and rows change is a full recount.
        EXPECT_EQ(actedOn.size(), frame().findChild<ThreeDimDeviceProxyModel*>()->tickedCount());
        // The panel belongs to a single device acted on: with none or several it must be hidden,
        // even if more ticks exist behind the search.
        EXPECT_EQ(actedOn.size() == 1, frame().isPanelShown());
        if (actedOn.size() == 1 && readable.count(actedOn.front())) {
            EXPECT_EQ(QStringLiteral("Device [%1] contains:").arg(actedOn.front()),
                      child<QLabel>("m_deviceInformation")->text());
        }
        EXPECT_EQ(actedOn, handedOn());
    }
}

} // namespace
