#pragma once
#include <Loomkit/CItemDataRole.h>

#include <QRect>
#include <QSet>
#include <QString>

#include <string>

class QAbstractButton;
class QAbstractItemModel;

namespace Datacourt {
class CMultiPageTableView;
}

namespace Loomkit {
class CTableView;
}

namespace Dispatchly {

class ReleaseManageFrame;

// Task ids in ascending order, "{ 1 4 9 }", for comparisons that show both sides.
std::string idsText(const QSet<int>& setIds);

// The operator's hands on the release page's task list: every move goes
// through the page's own widgets (mouse clicks on boxes, rows, the header
// and the page bar, keys into the search and the page field), and the
// reads say what the page shows. GUI thread.
class ReleaseListDriver
{
public:
    explicit ReleaseListDriver(ReleaseManageFrame& page);

    Datacourt::CMultiPageTableView* pagedView() const;
    Loomkit::CTableView* table() const;

    // The table row of a task on the page shown; -1 when it is not there.
    int rowOf(int nTaskId) const;
    int taskAt(int nRow) const;
    int shownRows() const;
    // Clicks the check box of a row of the page shown.
    void clickBox(int nRow);
    void clickRow(int nRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickHeaderBox();
    // Clicks the header of a column (sorts by it, the second time the other way).
    void clickHeader(int nColumn);
    // Where an operation icon of a row is drawn, in the table's viewport; empty when the row has none.
    QRect iconRect(int nRow, Loomkit::CItemDataRole eRole) const;
    // Clicks an operation icon of a row (Loomkit::ItemEditRole details,
    // Loomkit::ItemPreviewRole cancel); false when the row has none.
    bool clickIcon(int nRow, Loomkit::CItemDataRole eRole);
    // Clicks the detail icon of a row, then closes the status dialog again
    // when bClose, waiting for each slide.
    bool openDetails(int nRow, bool bClose);
    void typeSearch(const QString& strText);
    // The search box's clear button.
    void clearSearch();
    // "buttonHome", "buttonPrevious", "buttonNext" or "buttonLast".
    void clickPageButton(const char* szName);
    // Types the page number into the page field and clicks "Go".
    void goToPage(int nPage);
    // Steps the rows-per-page box by one entry with an arrow key.
    void stepRowsPerPage(bool bUp);
    // Clicks Delete, answering its question with bConfirm.
    void clickDelete(bool bConfirm);

    QAbstractButton* deleteButton() const;
    bool deleteEnabled() const;
    Qt::CheckState headerState() const;
    // Tasks that show ticked on any page of the list the search leaves.
    QSet<int> shownTicked() const;
    // Every task the search leaves.
    QSet<int> shownTasks() const;
    // Rows of the page shown that are selected, as tasks.
    QSet<int> selectedTasks() const;
    // Every task of the page's model that shows ticked, hidden or not.
    QSet<int> tickedInModel() const;

private:
    QAbstractItemModel* listModel() const; // the rows the search leaves, every page

    ReleaseManageFrame& m_page;
};

} // namespace Dispatchly
