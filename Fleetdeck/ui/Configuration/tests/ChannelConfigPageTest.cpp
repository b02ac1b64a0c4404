// The IP-camera channel page against a simulated terminal: what a load
// shows, the row operations, the checks at Apply and the record written,
// byte for byte; and the page reached through the remote-configuration frame.
#include "ui/Configuration/ChannelConfigDlg.h"
#include "ui/Configuration/FixedArrayText.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"
#include "ui/RemoteConfig/tests/RemoteConfigFixture.h"

#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTableWidget.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

using namespace Fleetdeck;

namespace {

using Entry = tagNET_UPLINQ_RELATE_IPC_CHANNEL;
using Record = tagNET_UPLINQ_RELATE_IPC_INFO;

// Clears the field before copying, so a shorter text leaves nothing of a longer one: putting ""
// over "admin" must give zeros for the byte-for-byte comparisons. A text as long as the field
// leaves no terminating zero.
template<size_t N>
void put(char (&field)[N], const std::string& strText)
{
    std::memset(field, 0, N);
    std::memcpy(field, strText.data(), std::min(N, strText.size()));
}

// An association as the page writes it: ID number equal to the link channel.
Entry camera(int nChannel, const std::string& strHost, const std::string& strIpv4)
{
    // Starts from zeros, so members not set here, such as nIpcType and byRes1, compare as zero
    // with what the page writes.
    Entry entry{};
    entry.nIdNumber = nChannel;
    entry.nLinkChannel = nChannel;
    entry.nAddressForm = 1;
    put(entry.szHostName, strHost);
    put(entry.szIpVersion, "v4");
    put(entry.szIpv4Address, strIpv4);
    entry.nPort = 8000;
    entry.nIpcChannel = 1;
    put(entry.szUserName, "admin");
    put(entry.szPassword, "Cam#2026x");
    entry.nTransProtocol = 1;
    entry.nStreamType = 1;
    return entry;
}

// Unused slots stay zero and dwCount gives the number in use. The copy has no bound of its own, so
// the entries must fit into struChannels.
Record record(const std::vector<Entry>& entries)
{
    Record info{};
    info.dwCount = static_cast<uint32_t>(entries.size());
    std::copy(entries.begin(), entries.end(), info.struChannels);
    return info;
}

class ChannelConfigPageTest : public RemoteConfigFixture
{
protected:
    // The page is destroyed before the base fixture's own teardown, so it does not outlive
    // anything that step takes away.
    void TearDown() override
    {
        m_pPage.reset();
        RemoteConfigFixture::TearDown();
    }

    // A terminal that reports these associations and a page loaded for it.
    void loadPage(const Record& reported)
    {
        m_id = online("Cam-A", 21);
        // The answer has to be in place before startLoading, because the load asks the terminal
        // for it.
        terminal(0).commands().preset(NET_UCMS_CMD_GET_IPC_INFO, bytesOf(reported));
        m_pPage = std::make_unique<ChannelConfigDlg>(m_id);
        m_pPage->resize(667, 615);
        m_pPage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
        // Created before the load starts, so that an end signalled early is still counted.
        QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
        m_pPage->startLoading();
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
        // Forgets what the load reported, so the tests see just the messages of their own steps.
        seams()->clear();
    }

    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_pPage->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }
    Loomkit::CTableWidget* table() const { return child<Loomkit::CTableWidget>("m_tableWidget"); }
    // Column 1 holds the association. A row without an item reads as an empty string, the same as
    // an item with no text.
    QString cell(int iRow) const { return table()->item(iRow, 1) ? table()->item(iRow, 1)->text() : QString(); }
    QString cellTip(int iRow) const { return table()->item(iRow, 1) ? table()->item(iRow, 1)->toolTip() : QString(); }
    // Gives -1 both for no selection and for several rows, so a match with a row number also
    // proves that it is the single selected one.
    int selectedRow() const
    {
        const QModelIndexList rows = table()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    QString field(const char* szName) const { return child<QLineEdit>(szName)->text(); }
    bool enabled(const char* szName) const { return child(szName)->isEnabled(); }

    // Clicks the cell's position in the viewport, so the selection changes through the table's own
    // mouse handling as it does for an operator.
    void clickRow(int iRow)
    {
        const QRect rect = table()->visualRect(table()->model()->index(iRow, 1));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void click(const char* szButton) { QTest::mouseClick(child<QAbstractButton>(szButton), Qt::LeftButton); }
    // Replaces the whole text, but only if there is something to type: an empty strText sends no
    // keys and leaves the field as it was.
    void type(const char* szName, const QString& strText)
    {
        auto* pEdit = child<QLineEdit>(szName);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strText);
    }
    void typePort(const QString& strText)
    {
        auto* pSpin = child<QSpinBox>("m_pIPPortSpinEdit");
        pSpin->selectAll();
        QTest::keyClicks(pSpin, strText);
    }
    // The record last written (a read's preset until the first write).
    std::vector<uint8_t> written() { return terminal(0).commands().stored(NET_UCMS_CMD_SET_IPC_INFO); }
    // How many writes reached the terminal.
    size_t writes()
    {
        // The terminal logs a command by its number as decimal text, so the kind and that text
        // together single out the writes from the reads.
        const std::vector<termsim::SReceived> all = terminal(0).received();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const termsim::SReceived& r) {
            return r.strKind == "command" && r.strText == std::to_string(NET_UCMS_CMD_SET_IPC_INFO);
        }));
    }
    std::vector<QString> cells() const { return {cell(0), cell(1), cell(2), cell(3)}; }

    int m_id = -1;
    std::unique_ptr<ChannelConfigDlg> m_pPage;
};

} // namespace

TEST_F(ChannelConfigPageTest, ALoadShowsTheAssociationsAndApplyWritesThemBackAsTheTableShows)
{
    Entry second = camera(2, "cam", "192.168.7.20");
    Entry third = camera(3, "", "192.168.7.30");
    put(third.szUserName, "");
    // Only the link channel marks the slot as empty; the host name and address are filled in to
    // show that they are ignored.
    Entry empty = camera(0, "ghost", "10.9.9.9"); // link channel 0: an empty slot
    // Channel 6 has no row; its bytes go back as the terminal sent them.
    Entry sixth = camera(6, "", "192.168.7.60");
    sixth.nIpcType = 9;
    sixth.nIdNumber = 77;
    sixth.byRes1[5] = 0x5A;
    // Reported in the order 6, 0, 3, 2 to show that the order does not matter: the page keeps
    // associations by channel, so they are written back as 2, 3, 6 and the empty slot disappears.
    loadPage(record({sixth, empty, third, second}));

    EXPECT_EQ(cells(), (std::vector<QString>{"", "cam", "192.168.7.30", ""}));
    // A host name hides the IPv4 line; no user name, no user line.
    EXPECT_EQ(cellTip(1), QStringLiteral("Host Name:cam\nPort Num:8000\nUser Name:admin"));
    EXPECT_EQ(cellTip(2), QStringLiteral("IPv4 Addr:192.168.7.30\nPort Num:8000"));
    // Channel 2 was reported last, but it is the first row with an association, and that row is
    // current after the load.
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(field("m_IPCLinkChannelEdit"), QStringLiteral("2"));
    EXPECT_EQ(field("m_pIP4AddrlineEdit"), QStringLiteral("192.168.7.20"));
    EXPECT_EQ(child<QLabel>("m_label")->text(), QStringLiteral("cam"));
    EXPECT_FALSE(enabled("m_toolButtonAdd"));
    EXPECT_TRUE(enabled("m_toolButtonDelete"));
    EXPECT_TRUE(enabled("m_widget"));
    EXPECT_TRUE(seams()->toasts().isEmpty());

    put(third.szUserName, "viewer"); // the check wants a user name
    // Leaving row 1 saves the form into channel 2. The comparison below therefore also proves that
    // a trip through the form leaves an unedited association's bytes unchanged.
    clickRow(2);
    type("m_pUserNamelineEdit", QStringLiteral("viewer"));
    ASSERT_TRUE(m_pPage->applyToDevices());
    EXPECT_EQ(written(), bytesOf(record({second, third, sixth})));
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nCam-A configure Success.")});
    // The last association with a row is current.
    EXPECT_EQ(selectedRow(), 2);
}

TEST_F(ChannelConfigPageTest, ANewAssociationIsCheckedAtApplyAndSentOnlyWhenComplete)
{
    loadPage(record({}));
    // With no associations loaded no row is current, so there is nothing for the buttons to act
    // on, Add included.
    for (const char* szButton : {"m_toolButtonAdd", "m_toolButtonDelete", "m_toolButtonUp", "m_toolButtonDown"})
        EXPECT_FALSE(enabled(szButton)) << szButton;
    clickRow(0);
    EXPECT_TRUE(enabled("m_toolButtonAdd"));
    click("m_toolButtonAdd");
    EXPECT_EQ(cell(0), QStringLiteral("New IPC Association"));
    EXPECT_FALSE(enabled("m_toolButtonAdd"));
    EXPECT_TRUE(enabled("m_toolButtonDelete"));

    struct Step
    {
        const char* szField; // typed before the Apply, "" for none
        const char* szText;
        const char* szToast; // "" when the Apply went through
    };
    // The steps build on one another, since the form keeps what was typed. The address is reported
    // first, then the password, and the third Apply goes through. The user name is never
    // complained about because a new association already has one.
    const Step steps[] = {
        {"", "", "\nChannel_1:IP address is not correct."},
        {"m_pIP4AddrlineEdit", "192.168.7.11", "\nChannel_1:Password can't empty."},
        {"m_pPasswordlineEdit", "Cam#2026x", ""},
    };
    for (const Step& s : steps) {
        if (*s.szField)
            type(s.szField, QLatin1String(s.szText));
        seams()->clear();
        const bool bSent = m_pPage->applyToDevices();
        EXPECT_EQ(bSent, *s.szToast == '\0') << s.szText;
        if (!bSent) {
            EXPECT_EQ(seams()->toasts(), QStringList{QLatin1String(s.szToast)}) << s.szText;
            // A rejected Apply must not reach the terminal at all, not even with the associations
            // that are correct.
            EXPECT_EQ(writes(), 0u) << s.szText;
        }
    }
    // Only the address and password were typed, so the rest of this record, such as port 8000 and
    // user "admin", has to come from the new association's defaults.
    Entry added = camera(1, "", "192.168.7.11");
    EXPECT_EQ(written(), bytesOf(record({added})));
    EXPECT_EQ(cell(0), QStringLiteral("192.168.7.11"));

    // Deleting the association and applying writes an empty list.
    click("m_toolButtonDelete");
    EXPECT_EQ(cell(0), QString());
    EXPECT_TRUE(enabled("m_toolButtonAdd"));
    EXPECT_FALSE(enabled("m_widget"));
    ASSERT_TRUE(m_pPage->applyToDevices());
    // A count of zero and every slot zero: the deleted association leaves none of its bytes, the
    // password included, in the record.
    EXPECT_EQ(written(), std::vector<uint8_t>(sizeof(Record), 0));
}

TEST_F(ChannelConfigPageTest, ApplyWithNoAssociationsWritesAnEmptyList)
{
    loadPage(record({}));
    // An empty list is sent here because the read succeeded and really found none; after a failed
    // read Apply sends nothing.
    ASSERT_TRUE(m_pPage->applyToDevices());
    EXPECT_EQ(written(), std::vector<uint8_t>(sizeof(Record), 0));
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nCam-A configure Success.")});
}

TEST_F(ChannelConfigPageTest, UpAndDownMoveAnAssociationOnlyWhereARowCanTakeIt)
{
    const Entry first = camera(1, "", "192.168.7.11");
    loadPage(record({first}));
    const std::vector<QString> unchanged{"192.168.7.11", "", "", ""};
    struct Case
    {
        const char* szWhat;
        int iRow;
        const char* szButton;
    };
    // Two cases step off the table's ends, from row index 3 down and from 0 up. The other two
    // would swap channels 2 and 3, which both have no association.
    const Case nothing[] = {
        {"Down on row 4", 3, "m_toolButtonDown"},
        {"Up on row 1", 0, "m_toolButtonUp"},
        {"Up between two empty rows", 2, "m_toolButtonUp"},
        {"Down between two empty rows", 1, "m_toolButtonDown"},
    };
    for (const Case& c : nothing) {
        clickRow(c.iRow);
        click(c.szButton);
        EXPECT_EQ(cells(), unchanged) << c.szWhat;
        EXPECT_EQ(selectedRow(), c.iRow) << c.szWhat;
        // Selecting rows still loads the form.
        clickRow(c.iRow == 0 ? 1 : 0);
        // The click before this one leaves row 0 when it was the current row, so selecting it here
        // is a real change that has to fill the form again.
        clickRow(0);
        EXPECT_EQ(field("m_IPCLinkChannelEdit"), QStringLiteral("1")) << c.szWhat;
        EXPECT_TRUE(enabled("m_toolButtonDelete")) << c.szWhat;
    }

    clickRow(0);
    click("m_toolButtonDown");
    EXPECT_EQ(cells(), (std::vector<QString>{"", "192.168.7.11", "", ""}));
    EXPECT_EQ(selectedRow(), 1);
    // The association takes the channel of its new row: going from row 0 to row 1 turns channel 1
    // into 2 in the form and, in the record below, in both the link channel and the ID number.
    EXPECT_EQ(field("m_IPCLinkChannelEdit"), QStringLiteral("2"));
    ASSERT_TRUE(m_pPage->applyToDevices());
    EXPECT_EQ(written(), bytesOf(record({camera(2, "", "192.168.7.11")})));

    // Two associations swap places with their channels.
    clickRow(0);
    click("m_toolButtonAdd");
    type("m_pIP4AddrlineEdit", QStringLiteral("192.168.7.99"));
    type("m_pPasswordlineEdit", QStringLiteral("Cam#2026x"));
    // The typed address and password are still only in the form. Down has to save them before
    // swapping, or the row would move without them.
    click("m_toolButtonDown");
    EXPECT_EQ(cells(), (std::vector<QString>{"192.168.7.11", "192.168.7.99", "", ""}));
    ASSERT_TRUE(m_pPage->applyToDevices());
    // The new camera at .99 now has channel 2 and the older one is back on channel 1. Each keeps
    // its own settings; only the channel numbers were exchanged.
    EXPECT_EQ(written(), bytesOf(record({camera(1, "", "192.168.7.11"), camera(2, "", "192.168.7.99")})));
}

TEST_F(ChannelConfigPageTest, AnEditIsKeptOnARowChangeAndCheckedOnlyAtApply)
{
    loadPage(record({camera(2, "", "192.168.7.20")}));
    ASSERT_EQ(selectedRow(), 1);
    typePort(QStringLiteral("8554"));
    // Select-all and Delete are sent as keys because typing an empty text would leave the password
    // in place.
    QTest::keyClick(child<QLineEdit>("m_pPasswordlineEdit"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(child<QLineEdit>("m_pPasswordlineEdit"), Qt::Key_Delete); // wrong, but not yet checked
    clickRow(0);
    // The tool tip shows port 8554 after the row change, so the edit was stored; the missing
    // password raised no message at that point.
    EXPECT_EQ(cellTip(1), QStringLiteral("IPv4 Addr:192.168.7.20\nPort Num:8554\nUser Name:admin"));
    EXPECT_TRUE(seams()->toolTips().isEmpty());
    EXPECT_TRUE(seams()->toasts().isEmpty());

    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nChannel_2:Password can't empty.")});
    EXPECT_EQ(seams()->toolTips(), QStringList{QStringLiteral("Password can't empty.")});
    // Row 0 was current when Apply was called, so the page itself went back to the faulty
    // association's row.
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(writes(), 0u);
}

TEST_F(ChannelConfigPageTest, AFailedReadIsToastedAndLeavesTheTableEmpty)
{
    // Does the steps of loadPage by hand, because that helper prepares a successful answer and
    // clears the toasts this test wants to read.
    m_id = online("Cam-A", 21);
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_IPC_INFO, 3);
    m_pPage = std::make_unique<ChannelConfigDlg>(m_id);
    m_pPage->show();
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->startLoading();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    // The table looks the same as after reading an empty list; the refusal to apply further down
    // is what tells the two apart.
    EXPECT_EQ(cells(), (std::vector<QString>{"", "", "", ""}));
    EXPECT_FALSE(enabled("m_widget"));
    const QString strToast = nextToast();
    EXPECT_TRUE(strToast.startsWith(QStringLiteral("Cam-A:"))) << strToast.toStdString();
    // Apply writes the whole list: an empty one would wipe what was not read.
    seams()->clear();
    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_EQ(nextToast(), QStringLiteral("The terminal's current setting could not be read, so nothing was sent."));
    EXPECT_EQ(writes(), 0u);
}

TEST_F(ChannelConfigPageTest, TheFrameShowsThePageUnderItsTreeItemAndAppliesIt)
{
    const int id = online("Cam-A", 21);
    terminal(0).commands().preset(NET_UCMS_CMD_GET_IPC_INFO, bytesOf(record({camera(3, "lobby", "192.168.7.30")})));
    QWidget devicePage;
    devicePage.resize(1400, 900);
    auto* pShade = new Loomkit::CShadeFrame(&devicePage);
    auto* pFrame = new TerminalConfigurationFrame(pShade, &devicePage);
    pFrame->setGeometry(440, 0, 960, 900);
    devicePage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&devicePage));
    pFrame->setDeviceId(id);
    auto* pTree = pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
    ASSERT_TRUE(pTree);
    // The item is found by position, so its text is checked before the click; a reordered tree
    // fails here instead of opening another page.
    QTreeWidgetItem* pItem = pTree->topLevelItem(1)->child(0);
    ASSERT_EQ(pItem->text(0), QStringLiteral("Ipc channel config"));
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, pTree->visualItemRect(pItem).center());
    auto* pPage = qobject_cast<ChannelConfigDlg*>(pFrame->page(100));
    ASSERT_TRUE(pPage);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPage->isLoading(); }));
    auto* pTable = pPage->findChild<Loomkit::CTableWidget*>(QStringLiteral("m_tableWidget"));
    // Channel 3 belongs to row index 2. Waiting for its text makes sure the result is in the table
    // before the form is edited.
    ASSERT_TRUE(vlmtest::waitUntil(
        [&] { return pTable->item(2, 1) && pTable->item(2, 1)->text() == QStringLiteral("lobby"); }));

    // No row is clicked first: the load has already made the only association current, so the form
    // holds channel 3.
    auto* pPort = pPage->findChild<QSpinBox*>(QStringLiteral("m_pIPPortSpinEdit"));
    pPort->selectAll();
    QTest::keyClicks(pPort, QStringLiteral("554"));
    QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
    Entry expected = camera(3, "lobby", "192.168.7.30");
    expected.nPort = 554;
    // Nothing waits after the click on Apply, so the write has to be complete by the time the
    // click's handling returns.
    EXPECT_EQ(terminal(0).commands().stored(NET_UCMS_CMD_SET_IPC_INFO), bytesOf(record({expected})));
}

TEST_F(ChannelConfigPageTest, AFaultyAssociationWithoutARowBlocksApplyAndLeavesTheRowsAlone)
{
    // Channel 2 is valid, so the check gets past it and stops at channel 6, which has no row that
    // could be selected to show the fault.
    const Entry second = camera(2, "", "192.168.7.20");
    Entry sixth = camera(6, "", "192.168.7.60");
    put(sixth.szPassword, "");
    loadPage(record({second, sixth}));
    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nChannel_6:Password can't empty.")});
    EXPECT_EQ(writes(), 0u);
    // The form shows the selected row's association again, so a row change
    // keeps channel 2 as it was.
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(field("m_IPCLinkChannelEdit"), QStringLiteral("2"));
    // Leaving row 1 saves the form into channel 2. If the form still held channel 6 after the
    // failed check, this would overwrite channel 2 with address 192.168.7.60.
    clickRow(0);
    clickRow(1);
    EXPECT_EQ(field("m_pIP4AddrlineEdit"), QStringLiteral("192.168.7.20"));
    EXPECT_EQ(cells(), (std::vector<QString>{"", "192.168.7.20", "", ""}));
}
