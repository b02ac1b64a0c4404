#pragma once
#include "OptMenu.h"
#include "SThumbnailItemInfo.h"
#include "model/DeviceKey.h"

#include <QFrame>
#include <QHash>
#include <QModelIndex>

#include <memory>
#include <vector>

class QAbstractProxyModel;

namespace Fleetdeck {

class CThumbnailItem;
class CThumbnailScene;
class CThumbnailView;

// The device page's wall of live thumbnails: a paged grid of tiles, four
// per row, 12, 24 or 48 per page, over the rows of the page's filter model
// (not owned), with "Select All" above and a paging bar below. Each page
// build asks the screenshot service for a picture of every online terminal
// on the page and puts each arriving picture into its tile (the error
// picture when none came). Owns its form, the view and through it the
// scene. GUI thread.
//
// A tile is selected exactly when its row is ticked (the model's column-0
// check state): the tiles show the ticks when they are built and at
// showTicks, and a change of the tile selection by the operator (a click,
// "Select All", selectDevices) ticks the selected tiles' rows and unticks the
// others of the page. Rows off the wall's page keep their ticks.
//
// Signals: signalPageChanged (the page shows tiles built anew: a paging
// button, the tiles-per-page choice, or rows that moved; emitted after the
// tiles and their ticks are in place), signalPageItemChanged (the
// tiles-per-page choice changed), signalViewDeviceDetail and
// signalModifyDevice (a tile's detail and edit buttons),
// signalItemSelectChanged (the tile selection changed, after the ticks).
class CMultiPageThumbnailFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CMultiPageThumbnailFrame(QWidget* pParent = nullptr);
    ~CMultiPageThumbnailFrame() override;

    // Ignores null; otherwise shows the current page of the model.
    void setModel(QAbstractProxyModel* pModel);
    // Follows the model's rows: the totals and the paging bar always; the
    // tiles (and the pictures asked for them) only when the page now shows
    // other terminals, other names or another order. True when the tiles
    // were built anew.
    bool refreshPage();
    // Asks for a picture of every online terminal on the page.
    void refreshScreenShots();
    void selectDevices(const std::vector<DeviceKey>& keys);
    // Selects the tiles of the ticked rows, and only those; writes nothing.
    void showTicks();
    void getSelectedDevices(std::vector<int>& ids) const;
    // Re-reads a terminal's name and online state into its tile.
    void updateDevice(int idDevice);

    int currentPage() const { return m_iCurrentPage; }
    int totalPages() const { return m_iTotalPages; }
    int itemsPerPage() const { return m_iItemsPerPage; }
    CThumbnailScene* scene() const { return m_pScene; }
    CThumbnailView* view() const { return m_pView; }

signals:
    void signalPageChanged();
    void signalPageItemChanged();
    void signalViewDeviceDetail(int idDevice);
    void signalModifyDevice(int idDevice);
    void signalItemSelectChanged();

public slots:
    void onScreenShotFinish(int idDevice, const QString& qstrScreenShotPath);
    void onScreenShotFailed(int idDevice);
    void onItemPerPageChanged(int iIndex);
    void onHomePageClicked();
    void onPreviousBtnClicked();
    void onNextBtnClicked();
    void onLastPageBtnClicked();
    void onCurrentPageChanged();
    void onMenuBtnOptDevice(OptMenu::Type enumType, int iItemID);
    void onSelectAllChecked();
    void onItemSelectChanged();

private:
    void setupUi();
    void connectAll();
    // Builds the page's tiles anew when bRebuild or when they changed.
    bool showPage(bool bRebuild);
    bool showsPage(const std::vector<SThumbnailItemInfo>& page) const;
    SThumbnailItemInfo pageItem(int iRow, const QModelIndex& source) const;
    // The rows (column 0) of the current page by terminal id.
    QHash<unsigned int, QModelIndex> pageRowsByTerminal() const;
    // The model's row (column 0) that a tile of the current page shows; invalid when gone.
    QModelIndex rowOfTile(const CThumbnailItem* pTile, const QHash<unsigned int, QModelIndex>& pageRows) const;
    void updatePageBar();
    void toast(const QString& strText);

    struct SForm;
    std::unique_ptr<SForm> ui;
    QAbstractProxyModel* m_pModel = nullptr;
    int m_iItemsPerPage = 12;
    int m_iCurrentPage = 1;
    int m_iTotalPages = 0;
    CThumbnailScene* m_pScene = nullptr;
    CThumbnailView* m_pView = nullptr;
    int m_idScreenShotDevice = -1;
};

} // namespace Fleetdeck
