#pragma once
#include "ui/ProgramBrowser/CProgramMultiPageForm.h"

#include <Datacourt/CProgramBasicInfoMgrEvent.h>
#include <Loomkit/CItemDataRole.h>

#include <QDateTime>
#include <QItemSelection>
#include <QModelIndexList>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QSortFilterProxyModel;
class QValidator;

namespace Datacourt {
class CErrorInfoMgr;
}

namespace Velmora {

class CProgramListModel;
class CProgramSortFilterModel;
class CProgramTableModel;

// Paged browser of the stored programs (home page of the Control Panel).
//
// Model chain: CProgramListModel -> CProgramTableModel -> CProgramSortFilterModel
// -> page proxy (rows whose page tag, role 270, is the current page). The
// table (list mode) and the thumbnail cards (installed with
// setThumbnailView) both show the page proxy and share check marks and
// selection. Filters: name (search box), resolution word, modification-time
// range; sorting by the name, type, resolution and time columns; 20, 50 or
// 100 programs per page. A click on a row's operation icon (edit, preview,
// cut-in, quick release, default) runs the icon and leaves the check marks
// as they were. Delete's question names the programs it deletes; it runs on
// a pool thread behind the busy overlay and reports each program it could
// not delete on a line of its own.
//
// Owns its models, delegates and validators; follows the program store.
// All signals are emitted on the GUI thread and carry the program id.
class CProgramMultiPageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CProgramMultiPageWidget(QWidget* pParent = nullptr);
    ~CProgramMultiPageWidget() override;

    // Installs the thumbnail page (stack page 1) and its list view: the view
    // shows the page proxy (no focus, extended selection) and its selection
    // follows and drives the check marks. Delegates and card wiring stay the
    // caller's. Once only; later calls are ignored.
    void setThumbnailView(QWidget* pPage, QAbstractItemView* pListView);
    // The model both views show.
    QSortFilterProxyModel* pageModel() const { return m_pPageProxy; }
    CProgramListModel* listModel() const { return m_pListModel; }
    bool isListMode() const { return m_bListMode; }
    unsigned currentPage() const { return m_nCurrentPage; }
    unsigned totalPages() const { return m_nTotalPages; }

signals:
    void signalEditProgram(int iProgramID);
    void signalCutinProgram(int iProgramID);
    void signalQuickReleaseProgram(int iProgramID);
    void signalSetDefaultProgram(int iProgramID);
    void signalCurrentPageChanged();

public slots:
    void onProgramManagerEvent(const Datacourt::CProgramBasicInfoMgrEvent& event);
    void onDeleteButtonClicked();
    void onProgramResolutionChanged(int iIndex);
    void onModTimeChanged(const QDateTime& beginDateTime, const QDateTime& endDateTime);
    void onSearchProgram(const QString& strFilterText);
    void onDisplayModeBtnClicked();
    void onEditProgram(const QModelIndex& miIndex);
    void onOperation(const QModelIndex& miIndex, Loomkit::CItemDataRole enumDataRole);
    void onPreviewProgram(int iProgramID);
    void onItemPerPageChanged(int iIndex);
    void onCurrentPageChanged();
    void onHomePageBtnClicked();
    void onPreviousBtnClicked();
    void onNextBtnClicked();
    void onLastPageBtnClicked();
    void onJumpToPage();
    void onSortTable(int iColumn);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deSelected);
    void onIndexCheckBoxStateChanged(const QModelIndex& topLeft, bool bChecked);
    void onReset();

protected:
    // A press on a row's operation icon of the table selects nothing, nor
    // does its release.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct DeleteTarget
    {
        int nId;
        QString strName;
    };

    void doPaging();
    void applyPageFilter();
    void showPagePosition();
    void updateDeleteButtonState();
    QModelIndexList getSelectedProgramIndexes() const;
    QItemSelection toTableSelection(const QItemSelection& pageSelection) const;
    void selectRow(QAbstractItemView* pView, const QModelIndex& pageIndex, bool bSelect);
    void deleteSelectedPrograms(const Datacourt::CErrorInfoMgr* pErrors);
    void setResolutionItem(int nData);

    CProgramMultiPageForm m_form;
    unsigned m_nItemsPerPage = 20;
    unsigned m_nCurrentPage = 1;
    unsigned m_nTotalPages = 0;
    CProgramListModel* m_pListModel = nullptr;
    CProgramTableModel* m_pTableModel = nullptr;
    CProgramSortFilterModel* m_pFilterModel = nullptr;
    QSortFilterProxyModel* m_pPageProxy = nullptr;
    bool m_bListMode = false;
    QModelIndexList m_listSelectedPrograms;
    QString m_strDeleteError;
    QList<DeleteTarget> m_listDeleteTargets; // read on the GUI thread before the job
    QPointer<QAbstractItemView> m_pThumbnailView;
    bool m_bIconPressed = false; // the table's selection is held while an icon is clicked
    bool m_bDeliveringRelease = false;
    QValidator* m_pPageValidator = nullptr;
};

} // namespace Velmora
