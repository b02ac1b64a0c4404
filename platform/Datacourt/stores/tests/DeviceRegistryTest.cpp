/*
 * Exercises the device registries as a whole: look-ups, change notices, login state,
 * authentication codes, thread rules and storage in a SQLite file. A change made through screens()
 * or holograms() is in memory and told to registry observers at once, while the file follows
 * later: the turn's changes are handed over when events are processed, and a writer commits them.
 * Tests therefore poll the file with waitUntil, or call unInitManager(), which writes what is
 * pending before it returns, and initManager() to load the registry again. The helpers read the
 * file through connections of their own and so see only committed rows.
 */
#include "DeviceTestSupport.h"

#include <WaitUntil.h>
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/ScreenDeviceManageModel.h>

#include <CLogCapture.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace Datacourt;

namespace {

using RegistryTest = DeviceRegistryFixture;

// Records the registry's list notices.
class CListRecorder : public CDeviceManagerObserver
{
public:
    // A call becomes a short text, row before id: "insert 0 5" is device 5 placed at row 0.
    // Comparing the whole vector thus checks kind, order and number of the calls at once.
    void onDeviceInserted(int nRow, const std::shared_ptr<CBaseDevice>& pDevice) override
    {
        calls.push_back("insert " + std::to_string(nRow) + " " + std::to_string(pDevice->getID()));
    }
    void onDeviceRemoved(int nRow, int nId) override
    {
        calls.push_back("remove " + std::to_string(nRow) + " " + std::to_string(nId));
    }
    void onDeviceUpdated(int nRow, int nId) override
    {
        calls.push_back("update " + std::to_string(nRow) + " " + std::to_string(nId));
    }
    std::vector<std::string> calls;
};

// Keeps the order of the list, so a comparison checks the order too. Entries must not be null.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<CBaseDevice>>& devices)
{
    std::vector<std::string> names;
    for (const auto& pDevice : devices)
        names.push_back(pDevice->getName());
    return names;
}

// Returns the first column of the first row, or -1 when the file cannot be opened, the statement
// does not compile or there is no row. A missing table therefore differs from an empty one, whose
// COUNT(*) is 0.
int sqliteInt(const QString& strPath, const char* szSql)
{
    sqlite3* pDb = nullptr;
    int nValue = -1;
    // Read-only, so that a look at the file can neither create nor change it.
    if (sqlite3_open_v2(strPath.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, szSql, -1, &pStmt, nullptr) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_ROW)
            nValue = sqlite3_column_int(pStmt, 0);
        sqlite3_finalize(pStmt);
    }
    // Runs after a failed open as well, since SQLite may hand out a handle even then. The
    // statement has to be finalized first, or the connection would not close.
    sqlite3_close(pDb);
    return nValue;
}

// "id name" of every row of a device table, in id order; empty when the
// file cannot be read at the moment.
std::vector<std::string> storedRows(const QString& strPath, const char* szTable)
{
    std::vector<std::string> rows;
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(strPath.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A table name cannot be bound as a parameter, so it is put into the text; callers pass
        // literals.
        const std::string strSql = std::string("SELECT ID, Name FROM ") + szTable + " ORDER BY ID";
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, strSql.c_str(), -1, &pStmt, nullptr) == SQLITE_OK) {
            // A step that fails ends the loop just as the last row does. The list is then too
            // short, and a caller that polls simply compares again.
            while (sqlite3_step(pStmt) == SQLITE_ROW)
                rows.push_back(std::to_string(sqlite3_column_int(pStmt, 0)) + " " +
                               reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 1)));
        }
        sqlite3_finalize(pStmt);
    }
    sqlite3_close(pDb);
    return rows;
}

using vlmtest::waitUntil;

} // namespace

TEST_F(RegistryTest, FindsTerminalsByIdAccountAddressAndLoginHandle)
{
    auto pFirst = screens()->createDevice("first", param("ACC-1", "10.0.0.1"));
    auto pSecond = screens()->createDevice("second", param("ACC-2", "10.0.0.2"));
    ASSERT_TRUE(pFirst && pSecond);
    // Only the second device gets a handle. The first one stays at -1, so the look-up for -1 below
    // has a device it could wrongly match.
    pSecond->setLoginHandle(42);

    struct Case
    {
        const char* szWhat;
        std::function<std::shared_ptr<CScreenDevice>()> find;
        const char* szFound; // nullptr: none
    };
    // Empty text and -1 mean that nothing is set and must not find a device; accounts are compared
    // with case.
    const Case cases[] = {
        {"id", [&] { return screens()->findDeviceByID(pSecond->getID()); }, "second"},
        {"unknown id", [] { return screens()->findDeviceByID(999); }, nullptr},
        {"account", [] { return screens()->findDeviceByDevAccount("ACC-1"); }, "first"},
        {"account differs in case", [] { return screens()->findDeviceByDevAccount("acc-1"); }, nullptr},
        {"empty account", [] { return screens()->findDeviceByDevAccount(""); }, nullptr},
        {"address", [] { return screens()->findDeviceByDevIp("10.0.0.2"); }, "second"},
        {"unknown address", [] { return screens()->findDeviceByDevIp("10.0.0.9"); }, nullptr},
        {"login handle", [] { return screens()->findDeviceByDevHandle(42); }, "second"},
        {"no handle (-1)", [] { return screens()->findDeviceByDevHandle(-1); }, nullptr},
        {"handle nobody holds", [] { return screens()->findDeviceByDevHandle(7); }, nullptr},
    };
    // The look-ups change nothing, so the cases are independent of their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const auto pFound = c.find();
        if (!c.szFound) {
            EXPECT_FALSE(pFound);
            continue;
        }
        ASSERT_TRUE(pFound);
        EXPECT_EQ(c.szFound, pFound->getName());
    }
    // A hologram device is not found in the screen registry, and the other way round.
    auto pHologram = holograms()->createDevice("holo", param("ACC-H", "10.0.0.3"));
    ASSERT_TRUE(pHologram);
    EXPECT_FALSE(screens()->findDeviceByDevAccount("ACC-H"));
    EXPECT_FALSE(holograms()->findDeviceByDevAccount("ACC-1"));
    // Compares the pointers: the look-up returns the very object that createDevice returned, not a
    // second one.
    EXPECT_EQ(pHologram, holograms()->findDeviceByDevIp("10.0.0.3"));
}

TEST_F(RegistryTest, TheAddressLookUpFollowsAddsReaddressesDeletesAndRestarts)
{
    // Two devices may share an address: the earlier one in registry order is found.
    ASSERT_TRUE(screens()->createDevice("a", param("ACC-A", "10.0.1.1")));
    ASSERT_TRUE(screens()->createDevice("b", param("ACC-B", "10.0.1.1")));
    ASSERT_TRUE(screens()->createDevice("c", param("ACC-C", "10.0.1.2")));
    // Looks the device up by account at each call, because a step in between reloads the registry.
    // Only the address differs from the current record, and the last argument chooses between an
    // operator's change and a terminal's report.
    const auto readdress = [](const char* szAccount, const std::string& strIp, bool bByOperator) {
        const auto pDevice = screens()->findDeviceByDevAccount(szAccount);
        ASSERT_TRUE(pDevice);
        DeviceParam next = pDevice->getDeviceParam();
        next.strIp = strIp;
        ASSERT_TRUE(screens()->modifyDevice(pDevice->getID(), next, bByOperator));
    };
    const auto remove = [](const char* szAccount) {
        const auto pDevice = screens()->findDeviceByDevAccount(szAccount);
        ASSERT_TRUE(pDevice);
        ASSERT_TRUE(screens()->deleteDevice(pDevice->getID()));
    };

    struct Step
    {
        const char* szWhat;
        std::function<void()> act;
        std::vector<std::pair<const char*, const char*>> expected; // address, name found (nullptr: none)
    };
    const Step steps[] = {
        {"created", [] {}, {{"10.0.1.1", "a"}, {"10.0.1.2", "c"}, {"10.0.1.3", nullptr}, {"", nullptr}}},
        {"the first of two moves away",
         [&] { readdress("ACC-A", "10.0.1.3", true); },
         {{"10.0.1.1", "b"}, {"10.0.1.3", "a"}}},
        {"it moves back and is first again",
         [&] { readdress("ACC-A", "10.0.1.1", true); },
         {{"10.0.1.1", "a"}, {"10.0.1.3", nullptr}}},
        {"a terminal's report moves it",
         [&] { readdress("ACC-C", "10.0.1.3", false); },
         {{"10.0.1.2", nullptr}, {"10.0.1.3", "c"}}},
        {"the first of two is deleted", [&] { remove("ACC-A"); }, {{"10.0.1.1", "b"}, {"10.0.1.3", "c"}}},
        {"restart",
         [] {
             // Stopping writes the pending changes and starting reads them back, so the look-up
             // must be rebuilt from the file with the moved addresses.
             screens()->unInitManager();
             ASSERT_TRUE(screens()->initManager());
         },
         {{"10.0.1.1", "b"}, {"10.0.1.2", nullptr}, {"10.0.1.3", "c"}}},
        {"the last of an address is deleted", [&] { remove("ACC-B"); }, {{"10.0.1.1", nullptr}}},
        {"an address is cleared", [&] { readdress("ACC-C", "", true); }, {{"10.0.1.3", nullptr}, {"", nullptr}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szWhat);
        step.act();
        // Only the addresses that the step affects are listed; a null name means that nobody may
        // be found there.
        for (const auto& expected : step.expected) {
            SCOPED_TRACE(expected.first);
            const auto pFound = screens()->findDeviceByDevIp(expected.first);
            if (!expected.second) {
                EXPECT_FALSE(pFound);
                continue;
            }
            ASSERT_TRUE(pFound);
            EXPECT_EQ(expected.second, pFound->getName());
        }
    }
}

TEST_F(RegistryTest, CategoriesSelectOneRegistryOrBothInRegistryOrder)
{
    // Created in mixed order on purpose: the list of both categories must come out as s1, s2, h1,
    // grouped by registry and not by time of creation.
    screens()->createDevice("s1", param("S1", "10.0.1.1"));
    holograms()->createDevice("h1", param("H1", "10.0.2.1"));
    screens()->createDevice("s2", param("S2", "10.0.1.2"));

    struct Case
    {
        int nCategory;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {DeviceCategory::ScreenDevice, {"s1", "s2"}},
        {DeviceCategory::HologramDevice, {"h1"}},
        {DeviceCategory::AllDevice, {"s1", "s2", "h1"}},
        {0, {}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCategory);
        // The category alone decides, not the registry that is asked: either one must give the
        // same list and count.
        for (const CBaseDeviceManager* pRegistry :
             {static_cast<CBaseDeviceManager*>(screens()), static_cast<CBaseDeviceManager*>(holograms())}) {
            std::vector<std::shared_ptr<CBaseDevice>> devices = {nullptr}; // emptied first
            pRegistry->getAllDevices(devices, c.nCategory);
            EXPECT_EQ(c.names, namesOf(devices));
            EXPECT_EQ(static_cast<int>(c.names.size()), pRegistry->deviceCount(c.nCategory));
        }
    }
}

TEST_F(RegistryTest, CreateModifyAndDeleteEachNotifyTheirChange)
{
    // Two channels are watched. The recorder is called inside each change, while the model's
    // notice comes only after the events have been processed; hence the different places of the
    // checks below.
    CListRecorder recorder;
    screens()->RegisterObserver(&recorder);
    ScreenDeviceManageModel model(screens());
    QSignalSpy notices(&model, &CBaseDeviceManageModel::signalDeviceManagerOutEvent);
    // Reads the notices and empties the spy, so each check sees only what came since the previous
    // one.
    auto kinds = [&notices] {
        std::vector<int> list;
        for (const auto& args : notices)
            list.push_back(args[0].value<DeviceManagerEvent>().getEventKind());
        notices.clear();
        return list;
    };

    auto pDevice = screens()->createDevice("lobby", param("LOBBY", "10.0.0.5", "code-1"));
    ASSERT_TRUE(pDevice);
    const int nId = pDevice->getID();
    const std::string strId = std::to_string(nId);
    // Checked before any event runs: the observer was told within createDevice. Row 0 is the first
    // place of an empty registry.
    EXPECT_EQ(std::vector<std::string>({"insert 0 " + strId}), recorder.calls);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<int>({DeviceManagerEvent::DeviceAdded}), kinds());

    // By the operator: the whole record, key and port included.
    DeviceParam edited = pDevice->getDeviceParam();
    edited.strName = "hall";
    edited.strKey = "code-2";
    edited.eKeyKind = DeviceKeyKind::AuthCode;
    edited.nPort = 9000;
    recorder.calls.clear();
    // The operator's record replaces the stored one completely, as the comparison of whole records
    // shows.
    ASSERT_TRUE(screens()->modifyDevice(nId, edited, true));
    EXPECT_EQ(std::vector<std::string>({"update 0 " + strId}), recorder.calls);
    EXPECT_EQ(edited, pDevice->getDeviceParam());
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<int>({DeviceManagerEvent::DeviceChanged}), kinds());

    // From a terminal's report: a fresh record keeps the key, its kind and the port.
    DeviceParam report;
    // The report sets just these three fields. The name, which it leaves alone, must also stay
    // "hall".
    report.strDevAccount = "LOBBY";
    report.strSerialNo = "SN0001";
    report.strIp = "10.0.0.6";
    recorder.calls.clear();
    ASSERT_TRUE(screens()->modifyDevice(nId, report, false));
    EXPECT_EQ(std::vector<std::string>({"update 0 " + strId}), recorder.calls);
    const DeviceParam stored = pDevice->getDeviceParam();
    EXPECT_EQ("hall", stored.strName);
    EXPECT_EQ("SN0001", stored.strSerialNo);
    EXPECT_EQ("10.0.0.6", stored.strIp);
    EXPECT_EQ("code-2", stored.strKey);
    EXPECT_EQ(DeviceKeyKind::AuthCode, stored.eKeyKind);
    EXPECT_EQ(9000, stored.nPort);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<int>({DeviceManagerEvent::DeviceChanged}), kinds());

    recorder.calls.clear();
    ASSERT_TRUE(screens()->deleteDevice(nId));
    // The recorder gets the row the device had and its id, not the object.
    EXPECT_EQ(std::vector<std::string>({"remove 0 " + strId}), recorder.calls);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<int>({DeviceManagerEvent::DeviceRemoved}), kinds());

    // Refusals name their reason and notify nothing.
    recorder.calls.clear();
    EXPECT_FALSE(screens()->deleteDevice(nId));
    EXPECT_EQ(ErrDeviceNotFound, GetLastErrorCode());
    EXPECT_FALSE(screens()->modifyDevice(nId, edited, true));
    EXPECT_EQ(ErrDeviceNotFound, GetLastErrorCode());
    EXPECT_FALSE(screens()->createDevice("", param("X", "10.0.0.7")));
    EXPECT_EQ(ErrInvalidArgument, GetLastErrorCode());
    // The successful creation notifies as well, so the recorder is cleared after it and before the
    // refused one.
    ASSERT_TRUE(screens()->createDevice("a", param("SAME", "10.0.0.8")));
    recorder.calls.clear();
    // Name and address are new here; the account alone makes it a duplicate.
    EXPECT_FALSE(screens()->createDevice("b", param("SAME", "10.0.0.9")));
    EXPECT_EQ(ErrDeviceExists, GetLastErrorCode());
    EXPECT_TRUE(recorder.calls.empty());
    // The recorder is a local and the registry outlives this function, so it must be removed
    // before it is destroyed.
    screens()->SyncUnregisterObserver(&recorder);
}

TEST_F(RegistryTest, AlarmUpdateSetsAndClearsTheWorkState)
{
    auto pDevice = screens()->createDevice("door", param("DOOR", "10.0.0.5"));
    ASSERT_TRUE(pDevice);
    // A new device starts at work state 1, which is normal; an alarm turns it to 0.
    EXPECT_EQ(1, pDevice->getWorkState());
    // The third round sets the alarm again, to show that clearing leaves the device able to report
    // the next one.
    for (bool bAlarm : {true, false, true}) {
        SCOPED_TRACE(bAlarm);
        DeviceAlarm alarm;
        alarm.bAlarm = bAlarm;
        alarm.strDetail = "fan";
        ASSERT_TRUE(screens()->updateDeviceAlarm(pDevice->getID(), alarm));
        EXPECT_EQ(bAlarm ? 0 : 1, pDevice->getWorkState());
        // The state is kept in the record too, and both must agree.
        EXPECT_EQ(bAlarm ? 0 : 1, pDevice->getDeviceParam().nWorkState);
        EXPECT_EQ(bAlarm, pDevice->getDeviceAlarm().bAlarm);
    }
    // An id that no device has is refused.
    EXPECT_FALSE(screens()->updateDeviceAlarm(12345, DeviceAlarm()));
}

TEST_F(RegistryTest, ADeletedDeviceStaysUsableWhileReferenced)
{
    auto pDevice = screens()->createDevice("kept", param("KEPT", "10.0.0.5", "k"));
    ASSERT_TRUE(pDevice);
    pDevice->setLoginHandle(3);
    // The weak pointer does not keep the device alive; it tells at the end whether anything else
    // still does.
    std::weak_ptr<CScreenDevice> watch = pDevice;
    const int nId = pDevice->getID();
    ASSERT_TRUE(screens()->deleteDevice(nId));

    // The registry forgets the device at once, by id and by handle, although the object itself
    // still holds handle 3 as checked below.
    EXPECT_FALSE(screens()->findDeviceByID(nId));
    EXPECT_FALSE(screens()->findDeviceByDevHandle(3));
    EXPECT_TRUE(pDevice->isDeleted());
    EXPECT_EQ("kept", pDevice->getName());
    EXPECT_EQ(3, pDevice->getLoginHandle());
    pDevice->logout(); // no registry any more: only the object changes
    EXPECT_FALSE(pDevice->isOnline());
    // Gives up the test's reference. If the object lived on, the registry would still be holding
    // one.
    pDevice.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RegistryTest, OnlineMeansHoldingALoginHandleAndLogoutDropsIt)
{
    auto pDevice = screens()->createDevice("t", param("T", "10.0.0.5"));
    ASSERT_TRUE(pDevice);
    EXPECT_FALSE(pDevice->isOnline());
    EXPECT_EQ(-1, pDevice->getLoginHandle());
    EXPECT_TRUE(pDevice->getOnlineTime().empty());
    // 0 is a valid handle; a test for "greater than zero" would take this device for offline.
    pDevice->setLoginHandle(0);
    EXPECT_TRUE(pDevice->isOnline());
    // Ten characters of date, one space and eight of time make 19. Before the first login the text
    // is empty.
    EXPECT_EQ(19u, pDevice->getOnlineTime().size()); // "yyyy-MM-dd hh:mm:ss"
    pDevice->logout();
    EXPECT_FALSE(pDevice->isOnline());
    EXPECT_EQ(-1, pDevice->getLoginHandle());

    // A handle set on another thread is handed to the GUI thread.
    std::thread([pDevice] { pDevice->setLoginHandle(9); }).join();
    // The other thread has finished, yet nothing has changed: the new handle waits in the event
    // queue until the next line runs it.
    EXPECT_FALSE(pDevice->isOnline());
    QCoreApplication::processEvents();
    EXPECT_EQ(9, pDevice->getLoginHandle());
}

TEST_F(RegistryTest, TheOwnAuthenticationKeyIsTheKeyOnlyForAnAuthenticationCode)
{
    DeviceParam byAddress = param("A", "10.0.0.1", "password");
    DeviceParam byId = param("B", "", "auth-code");
    // Only the key's kind separates the two devices for getAuthKey(); the other one keeps the kind
    // that param() gives it.
    byId.eKeyKind = DeviceKeyKind::AuthCode;
    auto pByAddress = screens()->createDevice("a", byAddress);
    auto pById = screens()->createDevice("b", byId);
    ASSERT_TRUE(pByAddress && pById);
    // A login password is not given out as an authentication key, though the record still holds
    // it, as the last check shows.
    EXPECT_EQ("", pByAddress->getAuthKey());
    EXPECT_EQ("auth-code", pById->getAuthKey());
    EXPECT_EQ("password", pByAddress->getDeviceParam().strKey);
}

TEST_F(RegistryTest, TheCodeOfAnAccountFollowsEveryChangeOfKeysAccountsAndDevices)
{
    DeviceParam coded = param("CODED", "10.0.0.1", "code-1");
    coded.eKeyKind = DeviceKeyKind::AuthCode;
    auto pCoded = screens()->createDevice("coded", coded);
    auto pPlain = screens()->createDevice("plain", param("PLAIN", "10.0.0.2", "password"));
    ASSERT_TRUE(pCoded && pPlain);
    // Edits a copy of the current record, so everything the edit does not touch keeps its value.
    const auto modify = [](const std::shared_ptr<CScreenDevice>& pDevice, bool bByOperator,
                           const std::function<void(DeviceParam&)>& edit) {
        DeviceParam record = pDevice->getDeviceParam();
        edit(record);
        ASSERT_TRUE(screens()->modifyDevice(pDevice->getID(), record, bByOperator));
    };
    struct Step
    {
        const char* szStep;
        std::function<void()> change;
        std::vector<std::pair<std::string, std::string>> answers; // account, code
    };
    // The steps build on each other. PLAIN answers nothing at first, then "password" once its kind
    // becomes AuthCode, with the key itself unchanged, and nothing again after the change back.
    // When CODED is renamed to MOVED, the old account must stop answering in the same step. A key
    // sent in a terminal's report is dropped.
    const Step steps[] = {
        {"as created", [] {}, {{"CODED", "code-1"}, {"PLAIN", ""}, {"", ""}, {"NONE", ""}}},
        {"a terminal's report keeps the code",
         [&] {
             modify(pCoded, false, [](DeviceParam& r) {
                 r.strKey = "reported";
                 r.strSerialNo = "SN";
             });
         },
         {{"CODED", "code-1"}}},
        {"the operator's new code",
         [&] { modify(pCoded, true, [](DeviceParam& r) { r.strKey = "code-2"; }); },
         {{"CODED", "code-2"}}},
        {"the operator gives the plain one a code",
         [&] { modify(pPlain, true, [](DeviceParam& r) { r.eKeyKind = DeviceKeyKind::AuthCode; }); },
         {{"PLAIN", "password"}}},
        {"a new account takes the code along",
         [&] { modify(pCoded, true, [](DeviceParam& r) { r.strDevAccount = "MOVED"; }); },
         {{"CODED", ""}, {"MOVED", "code-2"}}},
        {"back to a login password",
         [&] { modify(pPlain, true, [](DeviceParam& r) { r.eKeyKind = DeviceKeyKind::LoginPassword; }); },
         {{"PLAIN", ""}}},
        {"deleted", [&] { ASSERT_TRUE(screens()->deleteDevice(pCoded->getID())); }, {{"MOVED", ""}}},
        {"a restart",
         [] {
             // The reload must bring back neither the deleted device's code nor one for the login
             // password.
             screens()->unInitManager();
             ASSERT_TRUE(screens()->initManager());
         },
         {{"PLAIN", ""}, {"MOVED", ""}}},
    };
    for (const Step& step : steps) {
        step.change();
        for (const auto& answer : step.answers)
            EXPECT_EQ(screens()->authKeyOfAccount(answer.first), answer.second) << step.szStep << ": " << answer.first;
    }
    // A code given before a restart is answered after it.
    DeviceParam again = param("AGAIN", "10.0.0.3", "code-3");
    // Set explicitly, because only a key of this kind is answered by authKeyOfAccount().
    again.eKeyKind = DeviceKeyKind::AuthCode;
    ASSERT_TRUE(screens()->createDevice("again", again));
    EXPECT_EQ(screens()->authKeyOfAccount("AGAIN"), "code-3");
    screens()->unInitManager();
    ASSERT_TRUE(screens()->initManager());
    EXPECT_EQ(screens()->authKeyOfAccount("AGAIN"), "code-3");
    // Each registry answers for its own accounts only.
    EXPECT_EQ(holograms()->authKeyOfAccount("AGAIN"), "");
}

TEST_F(RegistryTest, ChangesOffTheGuiThreadAreRefused)
{
    auto pDevice = screens()->createDevice("t", param("T", "10.0.0.5"));
    ASSERT_TRUE(pDevice);
    // The arguments would be accepted on the GUI thread, so the thread is the reason for the
    // refusals. The error code is read on the thread that made the call.
    std::thread([&] {
        EXPECT_FALSE(screens()->createDevice("u", param("U", "10.0.0.6")));
        EXPECT_EQ(ErrWrongThread, GetLastErrorCode());
        EXPECT_FALSE(screens()->modifyDevice(pDevice->getID(), pDevice->getDeviceParam(), true));
        EXPECT_FALSE(screens()->deleteDevice(pDevice->getID()));
        EXPECT_FALSE(screens()->updateDeviceAlarm(pDevice->getID(), DeviceAlarm()));
    }).join();
    // Neither the creation nor the deletion took effect. The thread has been joined, so nothing
    // can still be under way.
    EXPECT_EQ(1, screens()->deviceCount(DeviceCategory::ScreenDevice));
}

TEST_F(RegistryTest, TwoThreadsReadWhileTheGuiThreadChangesTheRegistry)
{
    std::atomic<bool> bStop{false};
    std::atomic<int> nReads{0};
    // One pass lists the devices and reads each of them. The shared pointers keep a device usable
    // even when the GUI thread deletes it during the pass.
    auto reader = [&] {
        while (!bStop.load()) {
            std::vector<std::shared_ptr<CBaseDevice>> devices;
            screens()->getAllDevices(devices, DeviceCategory::AllDevice);
            for (const auto& pDevice : devices) {
                const DeviceParam record = pDevice->getDeviceParam();
                // A device must not become visible before its record is filled in; every device
                // here is created with a name.
                EXPECT_FALSE(record.strName.empty());
                (void)pDevice->getAuthKey();
                (void)pDevice->isOnline();
                // Null is a correct answer here, since the device may have been deleted after the
                // list was taken.
                if (auto pSame = screens()->findDeviceByID(pDevice->getID())) {
                    EXPECT_EQ(pDevice->getID(), pSame->getID());
                }
            }
            (void)screens()->findDeviceByDevAccount("T5");
            (void)screens()->findDeviceByDevHandle(5);
            ++nReads;
        }
    };
    // On a loaded machine the readers may start late: the changes begin once
    // they read, and end only after they read again (bounded waits).
    const auto readsReach = [&](int nCount) {
        // The time limit turns readers that never get going into a failed check instead of a test
        // that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (nReads.load() < nCount && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return nReads.load() >= nCount;
    };
    std::thread first(reader);
    std::thread second(reader);
    EXPECT_TRUE(readsReach(2));
    for (int i = 0; i < 300; ++i) {
        const std::string strName = "T" + std::to_string(i);
        // 250 addresses serve 300 devices, so numbers 0 and 250, for example, share one unless the
        // first has been deleted.
        auto pDevice = screens()->createDevice(strName, param(strName, "10.1.0." + std::to_string(i % 250)));
        ASSERT_TRUE(pDevice);
        pDevice->setLoginHandle(i);
        DeviceParam record = pDevice->getDeviceParam();
        record.strRemark = "r" + std::to_string(i);
        screens()->modifyDevice(pDevice->getID(), record, true);
        // Every third device goes, that is 100 of 300, which leaves the 200 counted at the end.
        // The others log out again.
        if (i % 3 == 0)
            screens()->deleteDevice(pDevice->getID());
        else
            pDevice->logout();
        // Lets the queued work run now and then during the changes, at 0, 50 and so on up to 250.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_TRUE(readsReach(nReads.load() + 2));
    // The readers use this function's locals by reference, so both must have ended before it
    // returns.
    bStop = true;
    first.join();
    second.join();
    EXPECT_EQ(200, screens()->deviceCount(DeviceCategory::ScreenDevice));
}

TEST_F(RegistryTest, ARestartKeepsDevicesKeysPortsAndKeyKindsWithEveryDeviceOffline)
{
    DeviceParam byId = param("ID-1", "", "auth-7");
    byId.eKeyKind = DeviceKeyKind::AuthCode;
    byId.nPort = 8123;
    byId.strRemark = "roof";
    auto pScreen = screens()->createDevice("by id", byId);
    // Has an address but no account. It is deleted again below, so the stored ids have a gap and a
    // device without account is created after one was removed.
    auto pOther = screens()->createDevice("by address", param("", "10.0.0.9", "pw"));
    auto pHologram = holograms()->createDevice("holo", param("H-1", "10.0.0.10", "hk"));
    ASSERT_TRUE(pScreen && pOther && pHologram);
    ASSERT_TRUE(screens()->deleteDevice(pOther->getID()));
    pOther = screens()->createDevice("later", param("", "10.0.0.11"));
    pScreen->setLoginHandle(5);
    pHologram->setLoginHandle(6);
    // Taken while the screen device is online. The records must still be equal after the reload,
    // so the login state is no part of them.
    const std::vector<DeviceParam> before = {pScreen->getDeviceParam(), pOther->getDeviceParam()};

    // Both registries are stopped before either is started, as at a real restart. The old objects
    // are still held here and serve as the reference.
    screens()->unInitManager();
    holograms()->unInitManager();
    ASSERT_TRUE(screens()->initManager());
    ASSERT_TRUE(holograms()->initManager());

    std::vector<std::shared_ptr<CBaseDevice>> devices;
    screens()->getAllDevices(devices, DeviceCategory::ScreenDevice);
    ASSERT_EQ(2u, devices.size());
    // Order counts too: the first device created is the first one loaded.
    EXPECT_EQ(before[0], devices[0]->getDeviceParam());
    EXPECT_EQ(before[1], devices[1]->getDeviceParam());
    EXPECT_EQ(pScreen->getID(), devices[0]->getID());
    EXPECT_EQ("auth-7", devices[0]->getAuthKey());
    // A handle belongs to a running session, so 5 and 6 must not come back from the file.
    for (const auto& pDevice : devices)
        EXPECT_FALSE(pDevice->isOnline());
    auto pHoloAgain = holograms()->findDeviceByDevAccount("H-1");
    ASSERT_TRUE(pHoloAgain);
    EXPECT_FALSE(pHoloAgain->isOnline());
    EXPECT_EQ("hk", pHoloAgain->getDeviceParam().strKey);
    // New ids never reuse stored ones.
    auto pNew = screens()->createDevice("new", param("NEW", "10.0.0.12"));
    ASSERT_TRUE(pNew);
    // The new id is above the highest stored one; the gap left by the deleted device is not
    // filled.
    EXPECT_GT(pNew->getID(), devices[1]->getID());
}

TEST_F(RegistryTest, WritesOfOneEventLoopTurnReachTheFileTogether)
{
    const QString strPath = CDatacourt::databasePath("DevicesDB");
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(screens()->createDevice("t" + std::to_string(i), param("A" + std::to_string(i), "10.0.0.1")));
    // No event has been processed yet, so none of the 50 rows may be in the file. The table itself
    // exists, otherwise the answer would be -1.
    EXPECT_EQ(0, sqliteInt(strPath, "SELECT COUNT(*) FROM ScreenDevice"));
    QCoreApplication::processEvents();
    // The writer commits the turn's rows in one transaction: the file
    // shows none of them or all.
    int nStored = 0;
    // A file that cannot be read at the moment gives -1, which keeps the wait going just as 0
    // does.
    ASSERT_TRUE(waitUntil([&] {
        nStored = sqliteInt(strPath, "SELECT COUNT(*) FROM ScreenDevice");
        return nStored > 0;
    }));
    // The first count above zero must already be the full one; a smaller number would mean that
    // the turn was split.
    EXPECT_EQ(50, nStored);
}

TEST_F(RegistryTest, EveryWriteReachesTheFileInOrderWithoutAStop)
{
    const QString strPath = CDatacourt::databasePath("DevicesDB");
    // Several turns, each changing what the one before wrote: creations,
    // renames, deletions, a rename after a rename and a creation that is
    // deleted within its own turn.
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i) {
        auto pDevice = screens()->createDevice("v1-" + std::to_string(i), param("W" + std::to_string(i), "10.0.2.1"));
        ASSERT_TRUE(pDevice);
        ids.push_back(pDevice->getID());
    }
    // Ends the first turn: the 300 creations are handed over before any of them is changed.
    QCoreApplication::processEvents();
    // Expects the id to be in the registry, since the look-up's result is used unchecked.
    const auto rename = [](int nId, const std::string& strName) {
        DeviceParam record = screens()->findDeviceByID(nId)->getDeviceParam();
        record.strName = strName;
        ASSERT_TRUE(screens()->modifyDevice(nId, record, true));
    };
    for (int i = 0; i < 300; i += 2)
        rename(ids[size_t(i)], "v2-" + std::to_string(i));
    QCoreApplication::processEvents();
    // Takes every third device, among them even ones that were renamed a turn earlier.
    for (int i = 0; i < 300; i += 3)
        ASSERT_TRUE(screens()->deleteDevice(ids[size_t(i)]));
    for (int i = 0; i < 300; i += 4) {
        // Multiples of 3 are gone by now and could not be looked up any more.
        if (i % 3 != 0)
            rename(ids[size_t(i)], "v3-" + std::to_string(i));
    }
    // Created and deleted before the turn ends, so the file must never keep a row for it; the
    // expected list has none.
    auto pShortLived = screens()->createDevice("gone", param("GONE", "10.0.2.2"));
    ASSERT_TRUE(pShortLived);
    ASSERT_TRUE(screens()->deleteDevice(pShortLived->getID()));
    QCoreApplication::processEvents();

    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0)
            continue;
        // The last rename decides. 1 was never renamed and is v1, 2 was renamed once and is v2, 4
        // was renamed twice and is v3, and 6 was deleted and is skipped. Multiples of 4 are even
        // too, so they have to be tested first.
        const char* szVersion = i % 4 == 0 ? "v3-" : i % 2 == 0 ? "v2-" : "v1-";
        expected.push_back(std::to_string(ids[size_t(i)]) + " " + szVersion + std::to_string(i));
    }
    // Without a flush: the writer commits on its own.
    ASSERT_TRUE(waitUntil([&] { return storedRows(strPath, "ScreenDevice") == expected; }));
    // Stopping must neither lose a row nor apply a change a second time, so the file is compared
    // once more.
    screens()->unInitManager();
    EXPECT_EQ(storedRows(strPath, "ScreenDevice"), expected);
}

TEST_F(RegistryTest, TheGuiThreadDoesNotWaitForALockedFileAndStopWritesWhatIsPending)
{
    const QString strPath = CDatacourt::databasePath("DevicesDB");
    // Another connection holds the file: a commit on the GUI thread would
    // wait here (and give up after the busy time-out).
    sqlite3* pHolder = nullptr;
    // Opened before the change is made, so that the lock is in place when the writer gets its
    // work.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(strPath.toUtf8().constData(), &pHolder));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(pHolder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
    auto pDevice = screens()->createDevice("held", param("HELD", "10.0.3.1"));
    ASSERT_TRUE(pDevice);
    QCoreApplication::processEvents();
    // The turn ended with the change handed over, not written.
    sqlite3_stmt* pStmt = nullptr;
    // Asked through the connection that holds the lock, because another one could be turned away
    // while the lock lasts.
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(pHolder, "SELECT COUNT(*) FROM ScreenDevice", -1, &pStmt, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(pStmt));
    EXPECT_EQ(0, sqlite3_column_int(pStmt, 0));
    sqlite3_finalize(pStmt);
    // The transaction changed nothing; ending it just releases the file. The statement had to be
    // finalized first so that no read is left open.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(pHolder, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(pHolder);
    // Once the file is free the writer commits it; nothing was lost.
    const std::string strId = std::to_string(pDevice->getID());
    ASSERT_TRUE(
        waitUntil([&] { return storedRows(strPath, "ScreenDevice") == std::vector<std::string>{strId + " held"}; }));

    // A change still pending at the stop is written before it returns.
    DeviceParam record = pDevice->getDeviceParam();
    record.strName = "renamed";
    // No event is processed between this change and the stop, so the change has not been handed
    // over by the end of a turn; the stop itself has to take care of it.
    ASSERT_TRUE(screens()->modifyDevice(pDevice->getID(), record, true));
    screens()->unInitManager();
    EXPECT_EQ(storedRows(strPath, "ScreenDevice"), std::vector<std::string>{strId + " renamed"});
}

TEST_F(RegistryTest, TheDatabaseIsOwnerOnlyAndNoKeyReachesTheLog)
{
    const QString strPath = CDatacourt::databasePath("DevicesDB");
    // Qt also reports flags for the current user, so the value is masked down to owner, group and
    // others before it is compared.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFileInfo(strPath).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                   QFile::WriteOther));

    // Must be in place before the key is used for the first time, or an early message would be
    // missed.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());

    const std::string strKey = "Key-9f3e1c";
    DeviceParam record = param("SECRET-TERM", "10.0.0.5", strKey);
    record.eKeyKind = DeviceKeyKind::AuthCode;
    auto pDevice = screens()->createDevice("t", record);
    ASSERT_TRUE(pDevice);
    // The account is taken, so this is refused; the next line is refused because no device has id
    // 777. Both calls carry the key in their record and so could leak it into a message.
    EXPECT_FALSE(screens()->createDevice("u", record)); // refused: logged
    EXPECT_FALSE(screens()->modifyDevice(777, record, true));
    // Opens the file to other users, so that the final check shows that starting the registry
    // narrows the mode again.
    QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    screens()->unInitManager();
    ASSERT_TRUE(screens()->initManager()); // restores the mode, logs the load
    const QByteArray text = log.text().toUtf8();
    // Without this check an empty capture would pass the next one: a message about this very
    // record must be present for the missing key to mean something.
    EXPECT_TRUE(text.contains("SECRET-TERM")); // the refusal was logged
    EXPECT_FALSE(text.contains(strKey.c_str()));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFileInfo(strPath).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
}

TEST_F(RegistryTest, UplinkDeviceTypesMapToCategories)
{
    // Pairs of reported type and expected category. 1 and 2 map to themselves and the other values
    // to 0. 0xA00002 ends in 2 and still gives 0, so the whole number counts and not just its low
    // part.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}, {0xA00002, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, CBaseDeviceManager::convertDeviceType(c.first)) << c.first;
}

TEST(DevicesDatabaseUpgradeTest, AnEarlierFileGetsTheDeviceTablesAndKeepsItsRows)
{
    // This test runs without the fixture and has to set up the application object itself.
    ensureApplication();
    QTemporaryDir dir;
    const QString strDb = dir.path() + "/db";
    ASSERT_TRUE(QDir().mkpath(strDb));
    const QString strPath = strDb + "/DevicesDB.db";
    {
        sqlite3* pDb = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(strPath.toUtf8().constData(), &pDb));
        // Builds a file at version 1 that has no device tables, plus a table the registries know
        // nothing of, whose row must survive.
        ASSERT_EQ(SQLITE_OK,
                  sqlite3_exec(pDb,
                               "CREATE TABLE DbInfo (Name TEXT NOT NULL, Version INTEGER NOT NULL);"
                               "INSERT INTO DbInfo VALUES ('DevicesDB', 1);"
                               "CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('kept');",
                               nullptr, nullptr, nullptr));
        // Closed before the upgrade, so that this connection cannot stand in its way.
        sqlite3_close(pDb);
    }
    QString strError;
    // The file already exists, so it has to be upgraded in place and not replaced.
    ASSERT_TRUE(CDatabaseCreator::createMissing(strDb, nullptr, &strError)) << qPrintable(strError);
    EXPECT_EQ(2, sqliteInt(strPath, "SELECT Version FROM DbInfo"));
    // The row put in by hand is still there: the upgrade kept the file's content.
    EXPECT_EQ(1, sqliteInt(strPath, "SELECT COUNT(*) FROM Notes"));
    // 0 means that the table exists and is empty; without the table sqliteInt would return -1.
    EXPECT_EQ(0, sqliteInt(strPath, "SELECT COUNT(*) FROM ScreenDevice"));
    EXPECT_EQ(0, sqliteInt(strPath, "SELECT COUNT(*) FROM HologramDevice"));
    // The file was created by a plain open with the default mode of the process. The upgrade must
    // narrow it to the owner, just as for a file it creates itself.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFileInfo(strPath).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
}
