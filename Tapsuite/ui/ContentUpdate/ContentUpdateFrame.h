// Page 1 of the hologram page: the content update of the devices chosen on
// the device-select page. One device: its content as a tree, to which series
// and products are added from a folder ("Add", "Add To Device", "Save") or
// from which they are removed ("Edit", delete marks, "Save"). Several
// devices: their list and a folder whose content is ticked. "Update" reads
// each chosen device again and decides its own changes the same way on
// both pages (buildDeviceChanges: what the tree shows for it against what
// it holds), prepares the zips once, uploads them to this client's storage
// server and tells each device to fetch them with its own numbers and
// removals (a device that no request can bring there, as a removal would
// take an entry that shares its number, gets nothing and its line says
// which; one that already holds what the page shows for it gets nothing
// and its line says so; one that took it is read once more, and its line
// names a product it then lists more often than the page shows it); one
// notice reports each chosen device's outcome in one line (kept until
// closed when it has several lines), one log line the whole update.
// GUI thread, except the two jobs, which run behind the busy overlay.
#pragma once
#include "model/ContentFolders.h"
#include "model/DeviceId.h"
#include "model/SeriesContentList.h"
#include "model/UpdatePreparation.h"

#include <Datacourt/HologramUpdateRecords.h>
#include <Loomkit/CItemDataRole.h>

#include <QModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace Loomkit {
class CCommandButton;
class CPathComboBox;
class CSecondaryButton;
class CTreeView;
} // namespace Loomkit

namespace Tapsuite {

class ContentTreeWidget;

class ContentUpdateFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 378;

    explicit ContentUpdateFrame(QWidget* pParent = nullptr);
    ~ContentUpdateFrame() override;

    const QVector<ID>& deviceIds() const { return m_vecID; }
    const SeriesContentList& pendingAdditions() const { return m_pendingAdditions; }
    bool isPanelShown() const;
    // Where updates are staged; empty (the default): defaultStagingFolder().
    void setStagingFolder(const QString& strFolder) { m_strStagingFolder = strFolder; }
    // "releaseContent" in the program's own data folder (never the program
    // folder). A run's staging is removed once every chosen device took the
    // update; after a failure it stays, named in the update's log line.
    static QString defaultStagingFolder();

signals:
    void signalBacktoDeviceSelectFrame();
    void signalPassContent(Tapsuite::SeriesContentList& output);
    void signalShowProcess();

public slots:
    void onGetDatafromDeviceSelectFrame(QVector<Tapsuite::ID>& vecID);
    // Back to the device list; asks first when the tree shows content the
    // device does not hold yet (an entry starts afresh from the device).
    void onBackPBtnClicked();
    void onSelectPathChanged(const QString& inputStr);
    void onAddPBtnClicked();
    void onEditPBtnClicked();
    void onUpdatePBtnClicked();
    void onCancelPBtnClicked();
    void onFinishPBtnClicked();
    void onAddToDevicePBtnClicked();
    void onShowContent(Tapsuite::SeriesContentList& input);
    void onDeleteNodeForMultiDevice(QModelIndex miIndex, Loomkit::CItemDataRole enumTypeRole);
    void onUpdateContent();

private:
    void buildForm();
    bool isSinglePage() const;
    void showPhaseButtons(bool bPhase, int nPanelWidth);
    struct DevicePlan;

    void readDeviceContent();
    void toast(const QString& strText);
    // One line as a toast; several (what a pick left out, the devices'
    // outcomes) stay until the operator closes them.
    void showNotice(const QStringList& lines);
    QString deviceName(ID id) const;
    // Worker thread.
    void loadDeviceContent();
    void runContentUpdate();
    // The device's changes in the plan; the conflicts that keep it from
    // being sent anything (empty when it can be).
    std::vector<UpdateConflict> decideChanges(DevicePlan& plan, const SeriesContentList& added) const;
    // The device already holds what the page shows for it: it is sent nothing.
    static bool sendsNothing(const DevicePlan& plan);
    // Prepares the zips of the plans' uploads and delivers them to the
    // plans that change something, each getting its line; a product the
    // preparation's copy leaves without a usable picture is taken out of
    // `added` and the plans first (a plan that then conflicts gets its line
    // and leaves `plans`). The lines of plans left with nothing to change
    // are the caller's.
    void prepareAndDeliver(std::vector<DevicePlan>& plans, SeriesContentList& added, QStringList& deviceLines);
    void deliverToDevices(const std::vector<DevicePlan>& plans, QStringList& deviceLines);
    void finishUpdate();
    // The line of a device the update cannot bring to what the page shows
    // for it (buildDeviceChanges' conflicts): what could not be done and why.
    QString conflictLine(const QString& strDevice, const std::vector<UpdateConflict>& conflicts) const;
    // The line of a device that took the update; what it still lists apart
    // from what the page shows and why: emptied series copies the update
    // could not remove (ContentRemovalList::standing) and products listed
    // more often than shown when it was read after the update.
    QString updatedLine(const QString& strDevice, const std::vector<UpdateConflict>& standing,
                        const ProductNames& beside) const;
    // The operator's lines on the content an import or update left out
    // (links, special files, refused pictures, products left without a
    // picture); empty when none was.
    QStringList skippedNotice(const QStringList& skipped, const QStringList& refused,
                              const ProductNames& leftOut = ProductNames()) const;

    QPushButton* m_backPBtn = nullptr;
    QLabel* m_titleLabel = nullptr;
    Loomkit::CSecondaryButton* m_editPBtn = nullptr;
    Loomkit::CSecondaryButton* m_addPBtn = nullptr;
    Loomkit::CCommandButton* m_updatePBtn = nullptr;
    Loomkit::CSecondaryButton* m_cancelPBtn = nullptr;
    Loomkit::CCommandButton* m_finishPBtn = nullptr;
    QStackedWidget* m_subStackFrame = nullptr;
    QWidget* m_stackPageSingleDevice = nullptr;
    QLabel* m_deviceInformationLabel = nullptr;
    ContentTreeWidget* m_singleDeviceContainWidget = nullptr;
    QWidget* m_stackPageMultiDevice = nullptr;
    QLabel* m_MultieviceInformationLabel = nullptr;
    Loomkit::CTreeView* m_treeViewForMultiDevice = nullptr;
    QWidget* m_contentUpdateWidget = nullptr;
    Loomkit::CPathComboBox* m_fileSelectComboBox = nullptr;
    Loomkit::CCommandButton* m_addToDevicePBtn = nullptr;
    ContentTreeWidget* m_fileContentFileWidget = nullptr;

    QString m_strCurrentPath;
    ContentFolderList m_scannedFolders;
    QVector<ID> m_vecID;
    // The single device's content as last read; the tree shows what it is
    // to hold, and what Update sends is decided from the two
    // (buildDeviceChanges), never from the order of the operator's steps.
    SeriesContentList m_deviceContent;
    // The tree's content when Update was pressed (read by the update job).
    SeriesContentList m_shownContent;
    bool m_bSingleUpdate = false;
    // The folders the update's additions come from (read by the update job).
    ContentFolderList m_updateFolders;
    // What was put into the tree from folders over finished add phases,
    // and the folders it came from; on the multi-device page, what is
    // ticked when Update is pressed.
    SeriesContentList m_pendingAdditions;
    ContentFolderList m_addedFolders;
    int m_iPhaseMode = 0;
    SeriesContentList m_phaseAdditions;
    ContentFolderList m_phaseFolders;
    // The device tree's content when the add phase began (what "Cancel" shows again).
    SeriesContentList m_phaseStartContent;
    QStandardItemModel* m_pDeviceListModel = nullptr;
    QPixmap m_pixClear;
    QStringList m_failedMessages; // of the device read
    ContentFolderList m_uploadFolders;
    Datacourt::SeriesUpdate m_seriesUpdate;
    Datacourt::ProductUpdate m_productUpdate;
    // The notices of the last update (what the preparation left out, then
    // one line per chosen device), the devices that took it and those that
    // had nothing to change (sent nothing).
    QStringList m_resultLines;
    QString m_strStagingFolder;
    QString m_strStagingRoot; // of the last update whose preparation succeeded
    QVector<ID> m_updatedIds;
    QVector<ID> m_unchangedIds;
    bool m_bUpdating = false; // from an Update press until its notice and read are done
};

} // namespace Tapsuite
