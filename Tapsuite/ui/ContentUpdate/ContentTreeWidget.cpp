/*
 * Builds the tree in m_pModel from m_content and carries changes made in the tree back to it.
 * showContent, setTreeMode, restoreContent, addContent and deleteCopy all end in refreshTree,
 * which discards the rows and builds them anew for the current mode; other deletions take out just
 * their own row. Rows and content are matched by the row's text, read back through keyOf. m_backup
 * and m_removedBackup hold the state before an edit or an addContent, and restoreContent puts it
 * back. Ticks live in the rows alone, so a rebuild loses them, and m_bSyncingChecks stops
 * onItemChanged from answering its own changes.
 */
#include "ContentTreeWidget.h"

#include "TreeViewWithRightPixmapHolderDelegate.h"

#include <Loomkit/CTreeView.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

namespace Tapsuite {

namespace {

const char kImages[] = ":/Images/TouchHologram/ContentTreeWidget/";
// On a copy row: its listing's place among the product's listings.
constexpr int kCopyRole = Qt::UserRole + 1;

// Turns a series or product row's text back into the key under which the content holds it. The
// text shown must therefore stay exactly the converted name: a count or suffix added to it would
// make every lookup miss. A copy row's text is a label and no key; its place is kept under
// kCopyRole.
std::string keyOf(const QStandardItem* pItem)
{
    return Loomkit::ConvertFromUnicode(pItem->text()).toStdString();
}

// Counts the ticked product rows. With 3 products, 0 ticked gives Unchecked, 2 give
// PartiallyChecked and 3 give Checked. The test for zero comes first, so a series without products
// counts as unticked, although 0 also equals its row count.
Qt::CheckState stateOfChildren(const QStandardItem* pSeries)
{
    int nChecked = 0;
    for (int nRow = 0; nRow < pSeries->rowCount(); ++nRow)
        nChecked += pSeries->child(nRow)->checkState() == Qt::Checked ? 1 : 0;
    if (nChecked == 0)
        return Qt::Unchecked;
    return nChecked == pSeries->rowCount() ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace

ContentTreeWidget::ContentTreeWidget(QWidget* pParent) : QWidget(pParent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ContentTreeWidget"));
    resize(345, 493);
    setWindowTitle(QCoreApplication::translate("ContentTreeWidget", "ContentTreeWidget"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setHorizontalSpacing(0);
    pGrid->setVerticalSpacing(9);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_treeView = new Loomkit::CTreeView(this);
    m_treeView->setObjectName(QStringLiteral("m_treeView"));
    pGrid->addWidget(m_treeView, 0, 0);

    m_folderIcon = QIcon(QLatin1String(kImages) + QLatin1String("folderIcon.png"));
    m_pictureIcon = QIcon(QLatin1String(kImages) + QLatin1String("pictureIcon.png"));
    m_videoIcon = QIcon(QLatin1String(kImages) + QLatin1String("videoIcon.png"));
    m_deleteMark = QPixmap(QLatin1String(kImages) + QLatin1String("clear.png"));

    m_pModel = new QStandardItemModel(this);
    m_treeView->setModel(m_pModel);
    m_treeView->header()->hide();
    m_treeView->ShowGridLine(false);
    m_treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_treeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_treeView->setFocusPolicy(Qt::NoFocus);
    // Every row holds one icon and one line (and a check box or a mark in
    // the whole tree or nowhere): one height for all keeps the rows even.
    m_treeView->setUniformRowHeights(true);
    // The view does not take ownership of a delegate, so the delegate is made a child of the view
    // and goes with it.
    m_treeView->setItemDelegate(new TreeViewWithRightPixmapHolderDelegate(m_treeView));
    connect(m_treeView, &Loomkit::CTreeView::SignalClicked, this, &ContentTreeWidget::onDeleteNode);
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &ContentTreeWidget::onItemChanged);
}

ContentTreeWidget::~ContentTreeWidget() = default;

void ContentTreeWidget::showContent(SeriesContentList content, int iMode)
{
    // The removals and their backup belong to the content shown before and are dropped with it.
    // setTreeMode comes last because it copies the new content into m_backup when the mode is
    // edit.
    m_content = std::move(content);
    m_removed.clear();
    m_removedBackup.clear();
    setTreeMode(iMode);
}

void ContentTreeWidget::setTreeMode(int iMode)
{
    // Set before refreshTree, because makeFolderRow reads m_iTreeMode to choose between check box,
    // delete mark and neither.
    m_iTreeMode = iMode;
    // What a cancelled edit goes back to.
    if (m_iTreeMode == ModeEdit) {
        m_backup = m_content;
        m_removedBackup = m_removed;
    }
    refreshTree();
}

void ContentTreeWidget::restoreContent()
{
    // The backups are copied, not moved, so the same state can be restored again. The mode stays
    // as it is: a caller that wants plain rows switches to view mode first, which leaves the
    // backups alone.
    m_content = m_backup;
    m_removed = m_removedBackup;
    refreshTree();
}

QStandardItem* ContentTreeWidget::makeRow(const QString& strText, const QIcon& icon) const
{
    auto* pItem = new QStandardItem(icon, strText);
    pItem->setEditable(false);
    return pItem;
}

// A series, product or copy row, set up for the mode before it enters the
// model, so the view measures every row as it will be drawn.
QStandardItem* ContentTreeWidget::makeFolderRow(const QString& strText) const
{
    QStandardItem* pItem = makeRow(strText, m_folderIcon);
    if (m_iTreeMode == ModeCheck) {
        pItem->setCheckable(true);
        pItem->setCheckState(Qt::Unchecked);
    } else if (m_iTreeMode == ModeEdit) {
        // The mark is stored under the same role that onDeleteNode tests, so a row without it,
        // such as a file row, cannot be deleted.
        pItem->setData(m_deleteMark, Loomkit::ItemEditRole);
    }
    return pItem;
}

void ContentTreeWidget::appendFiles(QStandardItem* pParent, const std::set<ContentFile>& files) const
{
    for (const ContentFile& file : files) {
        // Kind 2 gets the video icon, kinds 0 and 1 the picture icon; a file of another kind is
        // still listed, with an empty icon.
        const QIcon icon = file.kind == 2 ? m_videoIcon : (file.kind == 0 || file.kind == 1 ? m_pictureIcon : QIcon());
        pParent->appendRow(makeRow(Loomkit::ConvertToUnicode(file.name), icon));
    }
}

void ContentTreeWidget::refreshTree()
{
    // The earlier value is put back at the end rather than false, so a rebuild started while the
    // guard is already up does not lift it for its caller. Every QStandardItem pointer into the
    // tree is dead once the rows are removed below.
    const bool bWasSyncing = m_bSyncingChecks;
    m_bSyncingChecks = true;
    // Read before the rows go, since an empty tree has nothing to scroll and the position would be
    // lost.
    const int nScrolled = m_treeView->verticalScrollBar()->value();
    m_pModel->removeRows(0, m_pModel->rowCount());
    if (m_iTreeMode == ModeView || m_iTreeMode == ModeCheck || m_iTreeMode == ModeEdit) {
        for (const auto& series : m_content) {
            QStandardItem* pSeries = makeFolderRow(Loomkit::ConvertToUnicode(series.first));
            for (const auto& product : series.second.products) {
                QStandardItem* pProduct = makeFolderRow(Loomkit::ConvertToUnicode(product.first));
                const std::vector<ProductListing>& listings = product.second.listings;
                // Check mode stops at product rows, as ticks are taken per product, so neither
                // copies nor files appear there. In the other modes a product with one listing or
                // none shows product.second.files directly below it.
                if (m_iTreeMode != ModeCheck && listings.size() > 1) {
                    // Listed several times: each listing with its own files.
                    for (size_t i = 0; i < listings.size(); ++i) {
                        // The label counts from 1 and the role from 0: with 3 listings, i = 0
                        // gives "Copy 1 of 3" and stores 0, the index deleteCopy uses on the
                        // vector.
                        QStandardItem* pCopy = makeFolderRow(tr("Copy %1 of %2").arg(i + 1).arg(listings.size()));
                        pCopy->setData(static_cast<int>(i), kCopyRole);
                        appendFiles(pCopy, listings[i].files);
                        pProduct->appendRow(pCopy);
                    }
                } else if (m_iTreeMode != ModeCheck) {
                    appendFiles(pProduct, product.second.files);
                }
                pSeries->appendRow(pProduct);
            }
            m_pModel->appendRow(pSeries);
        }
    }
    // Rows measured before the style sheets apply would keep their unstyled height.
    ensurePolished();
    // Must come before the scroll position is set: a collapsed tree has a shorter scroll range,
    // and the bar would clamp the old value to it.
    m_treeView->expandAll();
    m_treeView->verticalScrollBar()->setValue(nScrolled);
    m_bSyncingChecks = bWasSyncing;
}

// Keeps a series' tick in step with its products: ticking a series ticks
// them all, a product's tick makes its series ticked, partly ticked or not.
void ContentTreeWidget::onItemChanged(QStandardItem* pItem)
{
    // Each setCheckState below makes the model emit itemChanged again. With the guard up those
    // nested calls return here; otherwise ticking one product would set its series, which would
    // then tick or untick all the others.
    if (m_bSyncingChecks || m_iTreeMode != ModeCheck || !pItem->isCheckable())
        return;
    m_bSyncingChecks = true;
    if (QStandardItem* pSeries = pItem->parent()) {
        // In check mode a row with a parent is a product, so only its series has to be worked out
        // again.
        pSeries->setCheckState(stateOfChildren(pSeries));
    } else if (pItem->checkState() != Qt::PartiallyChecked) {
        // A series passes its own state down only when it is fully ticked or unticked. Partly
        // ticked describes the products and is no state to give them.
        for (int nRow = 0; nRow < pItem->rowCount(); ++nRow)
            pItem->child(nRow)->setCheckState(pItem->checkState());
    }
    m_bSyncingChecks = false;
}

void ContentTreeWidget::collectChecked(SeriesContentList& output) const
{
    // Outside check mode the rows have no boxes; the output is then left as the caller passed it,
    // not emptied.
    if (m_iTreeMode != ModeCheck)
        return;
    output.clear();
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow) {
        const QStandardItem* pSeries = m_pModel->item(nRow);
        const auto itSeries = m_content.find(keyOf(pSeries));
        if (itSeries == m_content.end())
            continue;
        if (pSeries->checkState() == Qt::Checked) {
            // Copies the series as it stands in m_content, with its own flag, where the branch
            // below builds a new entry holding just the ticked products.
            output[itSeries->first] = itSeries->second;
        } else if (pSeries->checkState() == Qt::PartiallyChecked) {
            SeriesContent& chosen = output[itSeries->first];
            // Flag 1 makes addContent and clearChecks go product by product. With flag 0 they
            // would treat the entry as the whole series and replace or untick products that were
            // not chosen.
            chosen.flag = 1;
            for (int nChild = 0; nChild < pSeries->rowCount(); ++nChild) {
                const QStandardItem* pProduct = pSeries->child(nChild);
                const auto itProduct = itSeries->second.products.find(keyOf(pProduct));
                if (pProduct->checkState() == Qt::Checked && itProduct != itSeries->second.products.end())
                    chosen.products[itProduct->first] = itProduct->second;
            }
        }
    }
}

bool ContentTreeWidget::confirm(const QString& strQuestion)
{
    // Only the answer 1 counts as yes; with any other result the callers keep what is shown.
    return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this,
                                                  Loomkit::CWarningDlg::getPixmap(4)) == 1;
}

void ContentTreeWidget::clearChecks()
{
    // The rows of check mode are built unticked.
    if (m_iTreeMode == ModeCheck)
        refreshTree();
}

void ContentTreeWidget::clearChecks(const SeriesContentList& which)
{
    if (m_iTreeMode != ModeCheck)
        return;
    // Works on the live rows instead of rebuilding them, because a rebuild would lose the ticks
    // that have to stay. Names in the list without a row are passed over.
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow) {
        QStandardItem* pSeries = m_pModel->item(nRow);
        const auto itSeries = which.find(keyOf(pSeries));
        if (itSeries == which.end())
            continue;
        // onItemChanged keeps series and products in step.
        if (itSeries->second.flag == 0) {
            pSeries->setCheckState(Qt::Unchecked);
            continue;
        }
        for (int nChild = 0; nChild < pSeries->rowCount(); ++nChild)
            if (itSeries->second.products.count(keyOf(pSeries->child(nChild))))
                pSeries->child(nChild)->setCheckState(Qt::Unchecked);
    }
}

void ContentTreeWidget::addContent(SeriesContentList& selection)
{
    // Taken anew on each call, so restoreContent can take back just the latest addition, not a run
    // of several.
    m_backup = m_content;
    m_removedBackup = m_removed;
    // Gathers what is really taken in. If the shown series S holds P1 and the selection brings S
    // with flag 1, P1 and P2, a refusal for P1 leaves S with P2 alone in the result. A series
    // whose products are all refused gets no entry, because result[...] is first touched after a
    // yes or for a new product.
    SeriesContentList result;
    for (const auto& series : selection) {
        const QString strSeries = Loomkit::ConvertToUnicode(series.first);
        const auto itShown = m_content.find(series.first);
        if (itShown == m_content.end()) {
            m_content[series.first] = series.second;
            result[series.first] = series.second;
        } else if (series.second.flag == 0) {
            if (confirm(tr("The series %1 is exist, do you want to repalace it?").arg(strSeries))) {
                // The whole series is replaced: products shown before but absent from the
                // selection leave the tree, and they are not entered in m_removed.
                itShown->second = series.second;
                result[series.first] = series.second;
            }
        } else {
            for (const auto& product : series.second.products) {
                auto& shownProducts = itShown->second.products;
                const auto itProduct = shownProducts.find(product.first);
                if (itProduct == shownProducts.end()) {
                    result[series.first].flag = series.second.flag;
                    result[series.first].products[product.first] = product.second;
                    shownProducts[product.first] = product.second;
                    continue;
                }
                const QString strQuestion = tr("The product %2 of series %1 is exist, do you want to repalace it?")
                                                .arg(strSeries, Loomkit::ConvertToUnicode(product.first));
                if (!confirm(strQuestion))
                    continue;
                SeriesContent& chosen = result[series.first];
                chosen.flag = series.second.flag;
                // The accepted entry pairs the flag of the product being replaced with the files
                // of the new one. It has to be built before the next assignment, which overwrites
                // that old flag.
                chosen.products[product.first] = ProductContent{itProduct->second.flag, product.second.files};
                itProduct->second = product.second;
            }
        }
    }
    selection = std::move(result);
    refreshTree();
}

void ContentTreeWidget::onDeleteNode(QModelIndex miIndex, Loomkit::CItemDataRole enumTypeRole)
{
    if (m_iTreeMode != ModeEdit || !miIndex.isValid() || enumTypeRole != Loomkit::ItemEditRole)
        return;
    QStandardItem* pItem = m_pModel->itemFromIndex(miIndex);
    if (!pItem || pItem->data(Loomkit::ItemEditRole).isNull())
        return;
    // Tested before the parent, since a copy row's parent is a product; the branch below would
    // take that product for a series.
    if (pItem->data(kCopyRole).isValid()) {
        deleteCopy(pItem);
        return;
    }
    if (QStandardItem* pSeries = pItem->parent()) {
        const auto itSeries = m_content.find(keyOf(pSeries));
        if (itSeries != m_content.end()) {
            // The product is copied into m_removed before it is erased, as the erase ends the
            // iterator. The series row and its entry in m_content stay even when this was its last
            // product.
            SeriesContent& removed = m_removed[itSeries->first];
            removed.flag = itSeries->second.flag;
            const auto itProduct = itSeries->second.products.find(keyOf(pItem));
            if (itProduct != itSeries->second.products.end()) {
                removed.products[itProduct->first] = itProduct->second;
                itSeries->second.products.erase(itProduct);
            }
        }
        pSeries->removeRow(pItem->row());
        return;
    }
    const auto itSeries = m_content.find(keyOf(pItem));
    if (itSeries != m_content.end()) {
        // Products removed from this series earlier stay removed.
        SeriesContent& removed = m_removed[itSeries->first];
        // The products are merged into an existing entry. If P1 was deleted by itself earlier and
        // the series with P2 goes now, m_removed ends up with both.
        removed.flag = itSeries->second.flag;
        for (const auto& product : itSeries->second.products)
            removed.products[product.first] = product.second;
        m_content.erase(itSeries);
    }
    m_pModel->removeRow(pItem->row());
}

// One listing of a product listed several times goes; with one left the
// product shows as listed once. The tree is built again, so that the
// copies left are counted anew.
void ContentTreeWidget::deleteCopy(QStandardItem* pCopy)
{
    // The row's parents give the series and product keys, and the stored place gives the listing.
    // Whatever cannot be found, or a place outside 0 to size - 1, ends the call with nothing
    // changed.
    QStandardItem* pProduct = pCopy->parent();
    QStandardItem* pSeries = pProduct ? pProduct->parent() : nullptr;
    const auto itSeries = pSeries ? m_content.find(keyOf(pSeries)) : m_content.end();
    if (itSeries == m_content.end())
        return;
    const auto itProduct = itSeries->second.products.find(keyOf(pProduct));
    const int nCopy = pCopy->data(kCopyRole).toInt();
    if (itProduct == itSeries->second.products.end() || nCopy < 0 ||
        nCopy >= static_cast<int>(itProduct->second.listings.size()))
        return;
    ProductContent& product = itProduct->second;
    // A copy, not a reference: the listing is erased from the vector below.
    const ProductListing gone = product.listings[static_cast<size_t>(nCopy)];
    SeriesContent& removed = m_removed[itSeries->first];
    removed.flag = itSeries->second.flag;
    ProductContent& removedProduct = removed.products[itProduct->first];
    // The flag and files are those of the copy deleted last, while listings gathers every deleted
    // copy of this product. Deleting two of three copies leaves two entries there.
    removedProduct.flag = gone.product;
    removedProduct.files = gone.files;
    removedProduct.listings.push_back(gone);
    product.listings.erase(product.listings.begin() + nCopy);
    keepListings(product, [](const ProductListing&) { return true; }); // one left: the product is that one
    // Deletes pCopy along with the other rows, so neither this method nor its caller may touch the
    // row afterwards.
    refreshTree();
}

} // namespace Tapsuite
