#pragma once
#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/UpgradeState.h>

#include <QString>

#include <string>
#include <vector>

class QLabel;
class QStandardItemModel;

namespace Loomkit {
class C3PathComboBox;
class CIconToolButton;
class CPushButton;
class CTableView;
} // namespace Loomkit

namespace Fleetdeck {

// The panel that slides in over the device page to upgrade screen
// terminals from a package (a zip file): one row per terminal with a
// progress bar and a result text. Confirm first checks the package as the
// upgrade listeners will serve it (UpgradePortManager::checkPackage) and
// sends nothing while the path or the file is at fault, telling the operator
// why at the path field. Then it registers each terminal's upgrade
// with the data library's UpgradePortManager and starts it on the
// TerminalUpgradeThreadPool, under the toolkit's wait watcher; a terminal
// that is gone or whose upgrade is refused reads "Upgrading failed." and the
// job goes on with the next. Each report updates its terminal's row; a final
// report removes that terminal's task (and closes idle upgrade ports while
// fewer than 5 tasks remain). Cancel and close only slide the panel out: the
// upgrades go on and keep updating the rows. Owns its form and model. GUI
// thread; the job reads only the id list and path, fixed while it runs.
class DevicesUpgradeDialog : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    static constexpr int kDeviceIdRole = Qt::UserRole + 2;
    static constexpr int kMaxPathLength = 128;
    static constexpr int kIdlePortTasks = 5;

    DevicesUpgradeDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~DevicesUpgradeDialog() override;

    // Replaces the rows with the terminals of the ids the registry knows,
    // numbered from 1. Always true.
    bool setDevices(const std::vector<unsigned int>& vecDeviceIds);
    // The result text of a state (empty for 4 and unknown states).
    static QString resultText(const Datacourt::UpgradeState& state);

public slots:
    void onConfirmBtnClicked();
    void onUpgradeStateUpdate(Datacourt::UpgradeState& state);
    void onCancelUpgrade();

signals:
    // A row's terminal could not be started (queued from the job to the GUI thread).
    void signalStartFailed(int iDeviceId);

private:
    void setupUi();
    void upgradeAll();
    // The chosen package as the listeners open it (system code page).
    std::string packagePath() const;
    void onStartFailed(int iDeviceId);
    int rowOf(int iDeviceId) const;
    // Shows the state in its terminal's row; false when no row has it.
    bool showState(const Datacourt::UpgradeState& state);

    QStandardItemModel* m_pModel = nullptr;
    std::vector<unsigned int> m_vecDeviceIds;
    QString m_strUpgradeFilePath;

    QLabel* m_pTitle = nullptr;
    Loomkit::CIconToolButton* m_pCloseButton = nullptr;
    QLabel* m_pFileLabel = nullptr;
    Loomkit::C3PathComboBox* m_pPathBox = nullptr;
    Loomkit::CTableView* m_pTable = nullptr;
    Loomkit::CPushButton* m_pConfirm = nullptr;
    Loomkit::CPushButton* m_pCancel = nullptr;
};

} // namespace Fleetdeck
