// Page 0 of the hologram page: the hologram devices in a paged check-box
// table, narrowed by device name (while typing, on Enter and on the search
// button, any letter case, like the device page and the release list) and
// by update time (at once; until the operator sets the range's end, it is
// the present, shown anew each time the page is shown; whether devices never
// updated are listed is the "Include never updated" box's), and a side panel with the
// content of the one ticked device, read from the device through the uplink
// gate on a worker thread behind the busy overlay. "ContentManagement" hands
// the ticked devices on with signalGoToContentUpdateFrame. GUI thread, except
// the content job.
//
// Ticks: a tick belongs to its device (the device model keeps it, by device
// id), not to a row of the table or the table's selection; it survives
// paging, sorting, the search and the update-time filter and their
// clearing. The devices the page acts on (the content read, the devices
// handed on) are exactly the ticked devices among those the filters leave,
// on every page, in the list's order. A ticked device the filters hide is
// neither shown nor acted on, and shows ticked again when it is shown
// again. The header box stands for every device the filters leave (all
// pages): it ticks or unticks them all and shows partly checked when some
// are ticked. A device that leaves the registry leaves the ticks.
#pragma once
#include "model/DeviceId.h"
#include "model/SeriesContentList.h"

#include <Datacourt/DeviceManagerEvent.h>

#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace Datacourt {
class CModelNoAutoSet;
}
namespace Loomkit {
class CCommandButton;
class CFancyLineEdit;
class CRangeDateTimeEdit;
} // namespace Loomkit

namespace Tapsuite {

class CMultiPageTableView;
class ContentTreeWidget;
class ThreeDimDeviceModel;
class ThreeDimDeviceProxyModel;

class DeviceSelectFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 260;

    explicit DeviceSelectFrame(QWidget* pParent = nullptr);
    ~DeviceSelectFrame() override;

    CMultiPageTableView* deviceTable() const { return m_deviceTableView; }
    ContentTreeWidget* contentTree() const { return m_contentTreeWidget; }
    bool isPanelShown() const;
    // Reads the one ticked device's content again (its update may have
    // changed it); nothing when the panel is hidden.
    void refreshContent();

public slots:
    void onFilterLineEdit();
    void onUpdateContentBtnClicked();
    void onTimeFilter(const QDateTime& dtBegin, const QDateTime& dtEnd);
    void onNeverUpdatedIncluded(bool bIncluded);
    void onShowDeviceContent(QVector<Tapsuite::ID>& vecID);
    void onShowContent(Tapsuite::SeriesContentList& input);
    void onDeviceManageEvent(const Datacourt::DeviceManagerEvent& eventMgr);

signals:
    void signalGoToContentUpdateFrame(QVector<Tapsuite::ID>& vecID);
    void signalPassContent(Tapsuite::SeriesContentList& output);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void buildForm();
    // The ticked devices the filter leaves, as the selection the page acts on.
    void reportTicks();
    void showPanel(bool bShow);
    void showSelectedContent();
    void readContent();
    void showEndAtPresent();
    void applyTimeFilter();
    QString deviceName(ID id) const;

    Loomkit::CCommandButton* m_pBtnUpdate = nullptr;
    Loomkit::CRangeDateTimeEdit* m_DateTimeWidget = nullptr;
    QCheckBox* m_pNeverUpdatedBox = nullptr;
    Loomkit::CFancyLineEdit* m_filterEdit = nullptr;
    CMultiPageTableView* m_deviceTableView = nullptr;
    QWidget* m_contentShowWidget = nullptr;
    QLabel* m_deviceInformation = nullptr;
    ContentTreeWidget* m_contentTreeWidget = nullptr;
    ThreeDimDeviceModel* m_pDeviceModel = nullptr;
    ThreeDimDeviceProxyModel* m_pFilterModel = nullptr;
    Datacourt::CModelNoAutoSet* m_pNumberer = nullptr;
    QVector<ID> m_vecSelectedId;
    QStringList m_listMessages;
    // Until the operator sets the end, the filter's end is the present and
    // the editor shows m_shownEnd.
    bool m_bEndFollowsNow = true;
    QDateTime m_shownEnd;
};

} // namespace Tapsuite
