#pragma once
#include "ui/RemoteConfig/CBaseConfigWidget.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QItemSelection>

#include <map>

class QFrame;
class QLabel;

namespace Loomkit {
class CTableWidget;
class CToolPushButton;
} // namespace Loomkit

namespace Fleetdeck {

class CIPCNetworkSetWidget;

// "Ipc channel config" of the remote-configuration frame: which IP camera
// each of the terminal's four channels is associated with. A table of the
// four channels (row r is channel r + 1) with Add, Delete, Up and Down, and
// the association form beside it. It reads and writes the terminal being
// configured only (no check list).
//
// The associations live in m_mapChannelIpc, keyed by channel. The form's
// edits reach the map when it is saved: on a change of row, before Up or
// Down, and at Apply, which validates every association first (the first
// fault selects its row, points at its field and is toasted; nothing is
// sent) and then writes the whole list. An association the terminal reports
// for a channel above 4 has no row: it is kept, validated at Apply and
// written back unchanged with the others (at most six in all).
//
// Threads: loadFromDevice (a work-group thread) fills only m_mapLoaded and
// m_listLoadMessages, which resetView (GUI thread) takes over; the write job
// (a thread-pool thread) reads the map while the GUI thread waits behind the
// wait watcher. Passwords are never logged. Owns its form.
class ChannelConfigDlg : public CBaseConfigWidget
{
    Q_OBJECT
public:
    ChannelConfigDlg(const int& deviceId, QWidget* pParent = nullptr);
    ~ChannelConfigDlg() override;

    bool resetView(bool bSuccess) override;
    // Always true; a failure is the load's message.
    bool loadFromDevice() override;
    // False when an association failed its check and nothing was sent.
    bool applyToDevices() override;

public slots:
    void onSignalClicked(const QItemSelection& miCurrent);
    void onAddBtnClicked();
    void onDelBtnClicked();
    void onUpBtnClicked();
    void onDownBtnClicked();

private:
    void setupUi();
    void initTable();
    void refreshChannel(int iChannel);
    void removeChannel(int iChannel);
    void saveChannel(int iChannel);
    QString channelText(int iChannel) const;
    QString channelToolTip(int iChannel) const;
    bool hasChannel(int iChannel) const;
    // Shows a channel's cell text and tool tip when it has a row.
    void setCell(int iChannel, const QString& strText, const QString& strToolTip);
    void makeRowCurrent(int iRow);
    void moveRow(int iStep);
    void writeIpcInfo();

    QLabel* m_titleText = nullptr;
    QFrame* m_line = nullptr;
    Loomkit::CToolPushButton* m_toolButtonAdd = nullptr;
    Loomkit::CToolPushButton* m_toolButtonDelete = nullptr;
    Loomkit::CToolPushButton* m_toolButtonUp = nullptr;
    Loomkit::CToolPushButton* m_toolButtonDown = nullptr;
    Loomkit::CTableWidget* m_tableWidget = nullptr;
    QLabel* m_label = nullptr;
    CIPCNetworkSetWidget* m_widget = nullptr;

    int m_iCurrentRow = -1;
    int m_iPreviousRow = -1;
    std::map<unsigned int, tagNET_UPLINQ_RELATE_IPC_CHANNEL> m_mapChannelIpc;
    // What the last load read, taken over by resetView.
    std::map<unsigned int, tagNET_UPLINQ_RELATE_IPC_CHANNEL> m_mapLoaded;
    QStringList m_listLoadMessages;
    // Whether the last load read the terminal's list (m_bLoadedKnown, load
    // thread) and so the table shows it (m_bListKnown, GUI thread). Apply
    // writes the whole list: after a failed read it would wipe associations
    // nobody saw, so it sends nothing.
    bool m_bLoadedKnown = false;
    bool m_bListKnown = false;
};

} // namespace Fleetdeck
