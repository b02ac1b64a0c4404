#pragma once
#include "ActionTarget.h"
#include "LanprobeDeviceRecord.h"

#include <Datacourt/TerminalRecords.h>
#include <Lanprobe/CEventQueue.h>

#include <QFrame>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QMap>
#include <QSet>
#include <QPersistentModelIndex>
#include <QStringList>

#include <map>
#include <mutex>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTimer;

namespace Loomkit {
class CTableView;
}

namespace Fleetdeck {

// The LAN discovery panel docked at the device page's bottom edge. It lists
// the terminals that the Lanprobe library finds (through ILanprobeApi),
// while it is shown: discovery starts on show (the library's start sends
// the first inquiry, so the terminals are listed at once) and stops on hide
// (which empties the table). Every 20 s while nothing is selected, and at
// the refresh button, the library asks the network again; the rows stay,
// and a row leaves only when the library reports its terminal gone (a
// farewell, or silent for the library's gone-time). Its actions activate
// new terminals, change a terminal's network parameters, reset a forgotten
// password, write this client's uplink server into terminals (CMS
// Register) and read their registration back (Get Register State).
//
// Threads: the library's callback only adds its record to the panel's
// waiting records (folded per serial, under their own lock) and, when they
// were empty, posts one CLanprobeEvent of kind 0 that has the GUI thread take
// them up, a few hundred per turn of its event loop, in the order they came.
// So a neighbour that floods the library cannot flood the GUI thread with
// events nor grow the waiting records beyond the serials it touched.
// Everything else (rows, records, maps) changes on the GUI thread. The
// activation job runs on Qt's pool under the toolkit's wait watcher and
// reports through the queued signalActiveDeviceFinish. The registration
// walks run on Qt's pool under the wait watcher on a snapshot of the
// selected rows taken on the GUI thread; each terminal's job runs on
// Fleetdeck's work group, one at a time. Their result lines and read-back
// records are taken up by the GUI thread after the wait dialog closed.
//
// Order and selection: the rows are listed by address (then serial) however
// the answers come in. A refresh takes no row away, so the selection, the
// current row and the scroll offset stay as they were. The buttons follow the
// selected rows' state, also when it changes under the selection (an
// activation marks its rows "Active" at once). A marked row that some
// claimant says is not activated offers Activate whatever state it shows.
//
// A row is one serial: every action on it names that serial to the library
// and reads no other row's record. Each action acts on a serial at one
// target (targetOf): the one address that claims it, or, when several do,
// the address the operator picks before the action's first form; every
// exchange, record and login of the action goes there alone, and nothing
// goes once the target moved (another claim, a move, the row leaving)
// while a question, dialog or form was open. An action keeps serials,
// never rows or records, across its questions (discovery changes the list
// meanwhile) and finds each again after every question; one that left
// gets nothing. A registration adds a terminal to the device page only
// once it took the settings.
//
// Signals: signalBeExpand(expanded) whenever the panel expands (250 px) or
// collapses (52 px); signalCmsRegisterAddDevice(address) asks the page to
// add a terminal that took this client's registration settings; signalActiveDeviceFinish once per activated or refused
// terminal (iID: its index in the activation's work list, -1 on failure).
class LanprobeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit LanprobeFrame(QWidget* pParent = nullptr);
    ~LanprobeFrame() override;

    static constexpr int kCollapsedHeight = 52;
    static constexpr int kExpandedHeight = 250;
    static constexpr int kRefreshMs = 20000;
    // The type of a record the library built from its known-terminals file alone.
    static constexpr uint32_t kFileOnlyType = 0;

    // Roles of column 0.
    enum ERole
    {
        RoleSortKey = Qt::UserRole + 140,
        // The list's order: the address in full form, then the serial (new
        // terminals often share their factory address).
        RoleOrderKey = Qt::UserRole + 141,
        RoleSerial = Qt::UserRole + 1001,
        RoleMac = Qt::UserRole + 1002,
        RoleActive = Qt::UserRole + 1003,
        RoleRegisterState = Qt::UserRole + 1004,
        RoleMoved = Qt::UserRole + 1005,   // the serial answered from another address since the list was built
        RoleSeveral = Qt::UserRole + 1006, // more than one address answers for it: the row keeps what it showed
        // Marked, and an address that claims it said "not activated" (since it
        // was listed or this client activated it): Activate is offered.
        RoleClaimedInactive = Qt::UserRole + 1007,
        // The address the terminal's announcement names when it is not the
        // one it came from (the row's address); empty otherwise.
        RoleNamedAddress = Qt::UserRole + 1008
    };
    enum EColumn
    {
        ColumnIp,
        ColumnDescription,
        ColumnMac,
        ColumnSerial,
        ColumnVersion,
        ColumnActive,
        ColumnRegisterState,
        ColumnCount
    };

    // Types listed, and types the actions accept.
    static bool isListedType(uint32_t nType);
    static bool isActionType(uint32_t nType);

    // The library's found-device callback (any thread): posts the record to the panel.
    static void deviceFoundCallback(const LANPROBE_DEVICE_INFO* pInfo, void* pUser);

    // Fills a source row from a record.
    void fillDeviceRow(int nRow, const LanprobeDeviceRecord& record);
    // The moved mark of a row's first item: icon, tool tip and roles.
    void fillDeviceMark(QStandardItem* pItem, const QString& strSerial);
    // Where a marked row's actions go, as its tool tip says it: the one
    // address that claims its serial, or the question each action asks.
    QString actionsText(const QString& strSerial) const;
    void fillDeviceItems(const QList<QStandardItem*>& items, const LanprobeDeviceRecord& record);
    // The "Regist State" text kept for a serial (shown while the terminal is listed).
    void setRegisterState(const QString& strSerial, const QString& strState);
    QString registerState(const QString& strSerial) const;
    // The "Regist State" text of a read-back record: "registered(<address>)"
    // or "unregistered".
    static QString registerStateText(const Datacourt::TerminalRegister& record);

    QStandardItemModel* deviceModel() const { return m_pDeviceModel; }
    const QList<LanprobeDeviceRecord*>& devices() const { return m_listDevices; }
    bool isStarted() const { return m_bStarted; }
    // Records taken from the library are still being applied, a few hundred
    // per turn of the event loop, or wait for the next turn.
    bool isApplyingRecords() const;
    bool isRefreshing() const;

signals:
    void signalActiveDeviceFinish(const QString& strDeviceName, const bool bFailed, const int iErrorCode,
                                  const int iID = -1);
    void signalBeExpand(bool bExpand);
    void signalCmsRegisterAddDevice(const std::string& strDevIp);
    void signalRegisterStateUpdate(int iSuccess);

public slots:
    void onExpendLANPROBETableClicked();
    void onSlotDataChangedOnline(QModelIndex miIndexBegin, QModelIndex miIndexEnd);
    void onRowInsertedLanprobe(QModelIndex miIndex, int iStart, int iEnd);
    void onRowRemovedLanprobe(QModelIndex miIndex, int iStart, int iEnd);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onActiveLanprobeBtnClicked();
    void onResetKeyBtnClicked();
    void onModifyNetInfoBtnClicked();
    void onCMSRegisterBtnClicked();
    void onSortLanprobeTable(int iColumn);
    void onSignalActiveDeviceFinish(const QString& strDeviceName, const bool bFailed, const int iErrorCode,
                                    const int iID);
    void onSignalActiveDeviceFinish(const QString& strDeviceName, const bool bFailed, const int iErrorCode);
    void onManualUpdate();
    void OnGetCMSRegisterStatus();
    void onRegisterStateUpdate(int iSuccess);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void customEvent(QEvent* pEvent) override;

private:
    // One unit of the activation job: the password, the serial and the
    // address its results name (the row's, or the one the operator
    // confirmed); and the confirmed address, when the library asked for a
    // confirmation.
    struct ActivateEntry
    {
        QString strPassword;
        QString strSerial;
        QString strAddress;
        bool bConfirmed = false;
        LANPROBE_ENDPOINT confirmed{};
    };
    // Where a login goes: an address and its login port.
    struct LoginEndpoint
    {
        std::string strIp;
        unsigned short wPort = 0;
    };

    // Where an action acts on one serial: the address and port every
    // exchange goes to (its login goes to that address), and what the choice
    // rested on.
    struct ActionTarget
    {
        LANPROBE_ENDPOINT at{};
        QString strClaims;            // what the choice rested on (claimsOf)
        bool bMoved = false;          // it stood no more at some moment since (watchTarget): for good
        bool bConfirmedFirst = false; // the operator confirmed it for a first password ("Confirm activation")
        bool bFirstPassword = false;  // that first password went there
    };

    void buildForm();
    void applyExpanded(bool bExpanded);
    void showCounter();
    void addDevice(const LanprobeDeviceRecord& record);
    void updateDevice(const LanprobeDeviceRecord& record);
    void removeDevice(const QString& strSerial);
    void clearDevices();
    // Drops the records waiting and being applied: they belong to the list that ends.
    void dropWaitingRecords();
    // One turn: applies up to a few hundred waiting records, and plans the next turn while more wait.
    void applyWaitingRecords();
    // After a change moved the terminal from strLeft to movedTo: drops the
    // serial's waiting records that came, unmarked, from strLeft (the
    // library hands over what it heard before the change before the change
    // returns, and words of that address after it are either dropped by the
    // library or marked). When one of them is marked and the library's
    // record at movedTo is not, the mark was the terminal announcing the
    // change before the library read its answer, which the library took
    // back: every waiting record of the serial is older than that record,
    // which takes their place.
    void dropWaitingRecordsFrom(const QString& strSerial, const QString& strLeft, const LANPROBE_ENDPOINT& movedTo);
    void applyRecord(const LanprobeDeviceRecord& record, int nKind);
    // A listed type, or a known terminal's record from the file alone.
    bool isListedRecord(const LanprobeDeviceRecord& record) const;
    // Keeps what the record says of the serial's activation (m_setClaimedInactive).
    void noteClaim(const QString& strSerial, const LanprobeDeviceRecord& record);
    int rowOfSerial(const QString& strSerial) const;
    // Decides where the running action acts on each serial that has no
    // target yet, before its first form: the one address that claims it (a
    // known terminal: where its commands go), or, when several claim it, the
    // address the operator picks in "Confirm move" (a known terminal, whose
    // commands the pick moves: Lanprobe_ConfirmMove) or "Confirm address".
    // A marked row also gets its plain question. False when the operator
    // declined or a pick was not made (nothing is sent).
    bool chooseTargets(const QStringList& serials);
    // The serial's target: at, resting on what the check says now.
    void setTarget(const QString& strSerial, const LANPROBE_ENDPOINT& at, const QString& strClaims);
    // The one decision of where the running action acts on the serial (every
    // exchange, record, login and first password of it): the target chosen
    // for it, while it stands. False with the sentence that tells the
    // operator why nothing is sent: the serial's row left, or where it is
    // reached changed since the choice (another address claimed it, it
    // moved), so that nothing goes where the operator did not confirm.
    bool targetOf(const QString& strSerial, LANPROBE_ENDPOINT& at, QString& strWhy);
    // Whether the target still stands on what the library says of its
    // serial now: the claims it rested on, or this client's own act or
    // pick made the serial a known terminal there.
    static bool stands(const ActionTarget& target, const LANPROBE_ACTIVATION_CHECK& now);
    // Every record and removal of a serial that has a target is checked at
    // once: a target that stood no more at any moment stays moved, even
    // when the claims come back as they were.
    void watchTarget(const QString& strSerial);
    // targetOf for a dialog, run right before it sends: the operator is told when it fails.
    SActionAt actionAt(const QString& strSerial, const LANPROBE_ENDPOINT& at);
    QString movedText(const QString& strSerial) const;
    // Shows on the serial's row the record of the address the operator just picked.
    void showPickedRecord(const QString& strSerial, const LANPROBE_ENDPOINT& at);
    // Asks the operator before a first password goes to a serial the library
    // does not take on trust, naming what changed; true when none needs it or
    // the operator goes on. The address chosen per such serial is its target;
    // unchosen gets those left without one.
    bool confirmActivation(const QStringList& serials, QStringList& unchosen);
    QStringList selectedSerials() const;
    int recordOfSerial(const QString& strSerial) const;
    QList<int> selectedSourceRows() const;
    // Enables the actions that the selected rows allow.
    void updateButtons();
    // The row is not activated, or a claimant of its marked serial says so.
    bool offersActivation(const QModelIndex& source) const;
    // The activation's registration question, naming where confirmed passwords went.
    QString registerQuestion() const;
    int currentSourceRow() const;
    // Starts an action on the current row's terminal: takes its serial before
    // any question; true when the operator went on and the serial is still
    // listed afterwards (the operator is told when it left).
    bool startActionOnCurrent(QString& strSerial);
    // False, the operator told, when the serial's row left (while a question was open).
    bool stillListed(const QString& strSerial);
    QString leftText(const QString& strSerial) const;
    void endAction();
    // The serial's record as its target said it (targetOf): 0, or the
    // library's error (logged) when there is none; strWhy says why when the
    // target no longer stands.
    uint32_t takeDeviceRecord(const QString& strSerial, LANPROBE_ENDPOINT& at, LanprobeDeviceRecord& record,
                              QString& strWhy);
    void activateDevices();
    // Activate's entries, built after its questions from the serials taken before them.
    void takeActivateEntries(const QStringList& serials, const QString& strPassword, const QStringList& unchosen);

    // One selected terminal of a registration walk, taken on the GUI thread.
    struct RegisterTarget
    {
        QString strSerial;
        bool bActive = false;
        Datacourt::LoginParam login;
        bool bRegistered = false; // it took this client's settings (set by the walk)
    };
    // The serials still listed, in the order given, each at the address its
    // commands go to now; a serial that left, or that the library has no
    // record of, is left out with a line (strFailed: %1 the serial, %2 the reason).
    QList<RegisterTarget> takeRegisterTargets(const QStringList& serials, const QString& strFailed);
    // Where a serial's login goes: its target's address (targetOf) at the
    // login port that address said. False with the line that says why not
    // (strFailed: %1 the serial, %2 the reason).
    bool loginEndpointOf(const QString& strSerial, LoginEndpoint& endpoint, const QString& strFailed, QString& strWhy);
    // CMS Register on these serials (taken before any question is asked).
    void registerSerials(const QStringList& asked);
    void registerSelectedDevices();
    // After a registration walk: asks the page to add each activated terminal
    // that took the settings, by the address it took them at.
    void addRegisteredDevices();
    void readSelectedRegisterStates();
    void runJobs(bool (LanprobeFrame::*pJob)(Datacourt::LoginParam, const QString&), bool bAnnounce);
    bool registerDevice(Datacourt::LoginParam login, const QString& serial);
    bool readRegisterState(Datacourt::LoginParam login, const QString& serial);
    // A job's login: wipes the password either way; on failure appends
    // strFailed with the address (%1) and the error text (%2).
    bool loginForJob(Datacourt::LoginParam& login, const QString& strFailed, long& lHandle);
    // A job's logout; a failure appends its error text.
    void logoutAfterJob(long lHandle);
    void appendMessage(const QString& strLine);
    void storeRegisterRecord(const QString& strSerial, const Datacourt::TerminalRegister& record);
    // Shows the read-back state of the selected rows, then the one toast.
    void showRegisterResults();
    // Ends a registration run: no password or code stays in memory.
    void clearRegisterSecrets();

    bool m_bExpandNext = true;
    bool m_bStarted = false;
    bool m_bActivated = false;
    QStandardItemModel* m_pDeviceModel = nullptr;
    QSortFilterProxyModel* m_pProxyModel = nullptr;
    QList<LanprobeDeviceRecord*> m_listDevices; // in row order
    QHash<QString, QStandardItem*> m_hashRows;  // serial to its row's address item
    QSet<QString> m_setMoved;                   // serials marked moved
    QSet<QString> m_setSeveral;                 // of those, serials that moved again: their rows stand still
    // Listed serials whose latest record, or (once marked) any record since
    // this client activated them, said "not activated".
    QSet<QString> m_setClaimedInactive;
    std::map<QString, QString> m_mapRegisterStates;
    // What the dialog wrote for the current run; secrets cleared after it.
    Datacourt::TerminalRegister m_struRegister;
    // The snapshot of a registration walk (its login passwords cleared after it).
    QList<RegisterTarget> m_listRegisterTargets;
    std::mutex m_mutexMessages; // guards the two below while a walk runs
    // Serial to the settings last read from (or written into) that terminal, secrets left out.
    std::map<QString, Datacourt::TerminalRegister> m_mapRegisterRecords;
    QStringList m_listMessages;
    QList<ActivateEntry> m_listActivateEntries;
    // Persistent: discovery events may add and remove rows while the job runs.
    QList<QPersistentModelIndex> m_listActivateRows;
    // Where the running action acts on each serial (chooseTargets, targetOf),
    // from its first question to its end: an activation's go on to the
    // registration that follows it.
    QMap<QString, ActionTarget> m_mapTargets;
    QTimer* m_pRefreshTimer = nullptr;
    // Records from the library's thread not yet applied (see Threads above).
    std::mutex m_mutexWaiting;
    Lanprobe::CEventQueue m_waiting;                 // guarded by m_mutexWaiting
    bool m_bWakePosted = false;                      // guarded by m_mutexWaiting
    std::vector<LANPROBE_DEVICE_INFO> m_vecApplying; // taken, applied in turns; GUI thread
    QTimer* m_pApplyTimer = nullptr;                 // the next turn

    QLabel* m_OnlineDeviceLabel = nullptr;
    QPushButton* m_activeBtn = nullptr;
    QPushButton* m_cmsRegBtn = nullptr;
    QPushButton* m_modifyParaBtn = nullptr;
    QPushButton* m_resetKeyBtn = nullptr;
    QPushButton* m_getRegistState = nullptr;
    QPushButton* m_freshBtn = nullptr;
    QPushButton* m_hideBtn = nullptr;
    Loomkit::CTableView* m_DeviceTableView = nullptr;
};

} // namespace Fleetdeck
