/*
 * Drives the release page's task list by sending mouse and key events to its widgets, then reads
 * back what the models hold. Widgets are found again on each call, and only the page reference is
 * kept, so the page must outlive the driver. Reads work at three depths: the table's model holds
 * the page shown, the page proxy's source holds the rows of all pages after the search, and the
 * frame model also holds the rows the search hides. A failed ASSERT in a void step ends that step
 * alone, and the calling test runs on.
 */
#include "ReleaseListDriver.h"

#include "model/CReleaseManageFrameModel.h"
#include "model/ReleaseTaskRoles.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "ui/ReleaseStatus/CReleaseStatusDialog.h"

#include <CheckBoxClick.h>
#include <WaitUntil.h>

#include <Datacourt/CMultiPageTableView.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolPushButton.h>

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace Dispatchly {

std::string idsText(const QSet<int>& setIds)
{
    // QSet has no fixed order, so the ids are sorted to give equal sets equal text. The set 9, 1,
    // 4 becomes "{ 1 4 9 }" and an empty set "{ }".
    QList<int> listIds = setIds.values();
    std::sort(listIds.begin(), listIds.end());
    std::string strText = "{";
    for (int nId : listIds)
        strText += " " + std::to_string(nId);
    return strText + " }";
}

ReleaseListDriver::ReleaseListDriver(ReleaseManageFrame& page) : m_page(page)
{
}

Datacourt::CMultiPageTableView* ReleaseListDriver::pagedView() const
{
    return m_page.findChild<Datacourt::CMultiPageTableView*>(QStringLiteral("listReleaseTaskPageTableView"));
}

Loomkit::CTableView* ReleaseListDriver::table() const
{
    return pagedView()->GetTableView();
}

QAbstractItemModel* ReleaseListDriver::listModel() const
{
    // The proxy cuts the list into pages. Going to its source gives the rows of all pages, with
    // row numbers that do not match those of table().
    return pagedView()->GetPageProxyModel()->sourceModel();
}

// The row holds only until the list is sorted, searched or paged, so look it up again after such a
// step.
int ReleaseListDriver::rowOf(int nTaskId) const
{
    for (int nRow = 0; nRow < shownRows(); ++nRow) {
        if (taskAt(nRow) == nTaskId)
            return nRow;
    }
    return -1;
}

int ReleaseListDriver::taskAt(int nRow) const
{
    // A cell without this role reads as 0, not as -1.
    return table()->model()->index(nRow, 0).data(TaskIdRole).toInt();
}

int ReleaseListDriver::shownRows() const
{
    return table()->model()->rowCount();
}

void ReleaseListDriver::clickBox(int nRow)
{
    Loomkit::CTableView* pTable = table();
    ASSERT_TRUE(nRow >= 0 && nRow < shownRows()) << nRow;
    ASSERT_TRUE(vlmtest::clickCheckBox(pTable, pTable->model()->index(nRow, CReleaseManageFrameModel::ColumnCheck)))
        << nRow;
}

void ReleaseListDriver::clickRow(int nRow, Qt::KeyboardModifiers modifiers)
{
    Loomkit::CTableView* pTable = table();
    ASSERT_TRUE(nRow >= 0 && nRow < shownRows()) << nRow;
    const QModelIndex cell = pTable->model()->index(nRow, CReleaseManageFrameModel::ColumnName);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, modifiers, pTable->visualRect(cell).center());
}

void ReleaseListDriver::clickHeaderBox()
{
    QHeaderView* pHeader = table()->horizontalHeader();
    // The box is drawn 16 x 16, 8 px from the section's left edge.
    const QPoint at(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2);
    // Half of the 16 px box plus its 8 px margin puts the centre 16 px from the section's left
    // edge.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ReleaseListDriver::clickHeader(int nColumn)
{
    QHeaderView* pHeader = table()->horizontalHeader();
    // Aims at the middle of the section: one that starts at 100 and is 80 wide is clicked at x =
    // 140.
    const QPoint at(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                    pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QRect ReleaseListDriver::iconRect(int nRow, Loomkit::CItemDataRole eRole) const
{
    Loomkit::CTableView* pTable = table();
    const QModelIndex cell = pTable->model()->index(nRow, CReleaseManageFrameModel::ColumnOperation);
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(pTable->itemDelegate());
    // An empty rectangle is what clickIcon() takes to mean that there is no icon.
    if (!pDelegate || !cell.isValid())
        return QRect();
    return pDelegate->GetPixmapRect(pTable->visualRect(cell), cell, eRole);
}

bool ReleaseListDriver::clickIcon(int nRow, Loomkit::CItemDataRole eRole)
{
    const QRect icon = iconRect(nRow, eRole);
    if (icon.isEmpty())
        return false;
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
    return true;
}

// False means that the icon or dialog was not found, or that a wait ran out. With bClose false the
// dialog stays open for the caller.
bool ReleaseListDriver::openDetails(int nRow, bool bClose)
{
    if (!clickIcon(nRow, Loomkit::ItemEditRole))
        return false;
    // The dialog is looked up once, right after the click, so it must be a child of the page by
    // then. Only its becoming visible is waited for.
    auto* pDialog = m_page.findChild<CReleaseStatusDialog*>();
    if (!pDialog || !vlmtest::waitUntil([&] { return pDialog->isVisible(); }))
        return false;
    if (!bClose)
        return true;
    QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("toolButtonClose")), Qt::LeftButton);
    return vlmtest::waitUntil([&] { return !pDialog->isVisible(); });
}

void ReleaseListDriver::typeSearch(const QString& strText)
{
    auto* pSearch = m_page.findChild<Loomkit::CSearchLineEdit*>(QStringLiteral("lineEditQueryFliter"));
    ASSERT_TRUE(pSearch);
    // Nothing is cleared first, so call clearSearch() before typing a different search.
    QTest::keyClicks(pSearch, strText);
}

void ReleaseListDriver::clearSearch()
{
    auto* pSearch = m_page.findChild<Loomkit::CSearchLineEdit*>(QStringLiteral("lineEditQueryFliter"));
    ASSERT_TRUE(pSearch);
    if (pSearch->text().isEmpty())
        return; // no clear button to click
    QTest::mouseClick(pSearch->GetRightButton(), Qt::LeftButton);
}

void ReleaseListDriver::clickPageButton(const char* szName)
{
    auto* pButton = pagedView()->findChild<QToolButton*>(QLatin1String(szName));
    ASSERT_TRUE(pButton) << szName;
    QTest::mouseClick(pButton, Qt::LeftButton);
}

void ReleaseListDriver::goToPage(int nPage)
{
    auto* pEdit = pagedView()->findChild<QLineEdit*>(QStringLiteral("lineEditPage"));
    ASSERT_TRUE(pEdit);
    // Selecting the old number makes the typed digits replace it. Otherwise typing 3 after a 1
    // would ask for page 13.
    pEdit->selectAll();
    QTest::keyClicks(pEdit, QString::number(nPage));
    clickPageButton("buttonGo");
}

void ReleaseListDriver::stepRowsPerPage(bool bUp)
{
    auto* pRows = pagedView()->findChild<QComboBox*>(QStringLiteral("comboBoxPageRows"));
    ASSERT_TRUE(pRows);
    // Up picks the previous entry of the box and Down the next, whatever row counts they stand
    // for. At either end the choice stays as it is.
    QTest::keyClick(pRows, bUp ? Qt::Key_Up : Qt::Key_Down);
}

void ReleaseListDriver::clickDelete(bool bConfirm)
{
    // A disabled button asks nothing: no answer is left for the next box.
    if (deleteEnabled())
        Loomkit::CTestSeams::Instance()->setNextAnswer(bConfirm ? 1 : 0);
    // The click is sent to a disabled button too, so a test can show that it has no effect.
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
}

QAbstractButton* ReleaseListDriver::deleteButton() const
{
    return m_page.findChild<Loomkit::CToolPushButton*>(QStringLiteral("toolButtonDelete"));
}

bool ReleaseListDriver::deleteEnabled() const
{
    return deleteButton()->isEnabled();
}

Qt::CheckState ReleaseListDriver::headerState() const
{
    // Section 0 carries the box. The number maps straight to Qt's states: 0 unchecked, 1 partially
    // checked, 2 checked. A header without a state reads as unchecked.
    return Qt::CheckState(table()->model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
}

QSet<int> ReleaseListDriver::shownTicked() const
{
    QSet<int> setTasks;
    // Walks the source of the page proxy, so ticks on other pages count, while ticked rows hidden
    // by the search do not.
    QAbstractItemModel* pList = listModel();
    for (int nRow = 0; nRow < pList->rowCount(); ++nRow) {
        const QModelIndex cell = pList->index(nRow, 0);
        if (cell.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            setTasks.insert(cell.data(TaskIdRole).toInt());
    }
    return setTasks;
}

QSet<int> ReleaseListDriver::shownTasks() const
{
    QSet<int> setTasks;
    QAbstractItemModel* pList = listModel();
    for (int nRow = 0; nRow < pList->rowCount(); ++nRow)
        setTasks.insert(pList->index(nRow, 0).data(TaskIdRole).toInt());
    return setTasks;
}

QSet<int> ReleaseListDriver::selectedTasks() const
{
    QSet<int> setTasks;
    // selectedRows(0) returns a row only when all its columns are selected, and gives its cell in
    // column 0, where the task id is read.
    for (const QModelIndex& row : table()->selectionModel()->selectedRows(0))
        setTasks.insert(row.data(TaskIdRole).toInt());
    return setTasks;
}

QSet<int> ReleaseListDriver::tickedInModel() const
{
    QSet<int> setTasks;
    // Reads the frame model below search and paging. A task found here but not in shownTicked() is
    // ticked yet hidden by the search.
    auto* pModel = m_page.findChild<CReleaseManageFrameModel*>();
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        const QModelIndex cell = pModel->index(nRow, 0);
        if (cell.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            setTasks.insert(cell.data(TaskIdRole).toInt());
    }
    return setTasks;
}

} // namespace Dispatchly
