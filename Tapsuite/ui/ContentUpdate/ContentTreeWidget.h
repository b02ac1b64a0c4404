// A hologram content (SeriesContentList) as a tree of series, products and
// files, in one of three modes: 0 view, 1 check (series and product rows
// with check boxes, no files; a series is partly ticked while some of its
// products are), 2 edit (series and product rows carry a delete mark). A
// product the device lists several times shows one row per listing,
// "Copy 1 of 2", ..., each with its files and, in edit mode, its delete
// mark: the operator keeps one by deleting the others. It also adds a
// selection to the shown content, asking before each replacement, and
// records what edit mode deleted. GUI thread.
#pragma once
#include "model/SeriesContentList.h"

#include <Loomkit/CItemDataRole.h>

#include <QIcon>
#include <QModelIndex>
#include <QPixmap>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;

namespace Loomkit {
class CTreeView;
}

namespace Tapsuite {

class ContentTreeWidget : public QWidget
{
    Q_OBJECT
public:
    enum Mode
    {
        ModeView = 0,
        ModeCheck = 1,
        ModeEdit = 2
    };

    explicit ContentTreeWidget(QWidget* pParent = nullptr);
    ~ContentTreeWidget() override;

    // Shows the list in the mode; forgets what was removed.
    void showContent(SeriesContentList content, int iMode);
    void setTreeMode(int iMode);
    int treeMode() const { return m_iTreeMode; }
    // Back to the content (and the removals) as they were when the edit
    // began or the last addContent began.
    void restoreContent();
    // Check mode only: the ticked content; a partly ticked series with flag 1
    // and its ticked products, a ticked series whole with its own flag.
    void collectChecked(SeriesContentList& output) const;
    // Check mode only: unticks every row.
    void clearChecks();
    // Check mode only: unticks the rows of the list (a series of flag 0 with
    // all its products, else its listed products); other ticks stay.
    void clearChecks(const SeriesContentList& which);
    // Adds the selection, asking before replacing an existing series (flag
    // 0) or product; on return the selection holds what was accepted.
    void addContent(SeriesContentList& selection);
    void takeRemoved(SeriesContentList& output) const { output = m_removed; }
    const SeriesContentList& content() const { return m_content; }
    Loomkit::CTreeView* treeView() const { return m_treeView; }

public slots:
    void onDeleteNode(QModelIndex miIndex, Loomkit::CItemDataRole enumTypeRole);

private:
    void refreshTree();
    void onItemChanged(QStandardItem* pItem);
    QStandardItem* makeRow(const QString& strText, const QIcon& icon) const;
    QStandardItem* makeFolderRow(const QString& strText) const;
    void appendFiles(QStandardItem* pParent, const std::set<ContentFile>& files) const;
    void deleteCopy(QStandardItem* pCopy);
    bool confirm(const QString& strQuestion);

    Loomkit::CTreeView* m_treeView = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    int m_iTreeMode = ModeView;
    SeriesContentList m_content;
    SeriesContentList m_backup;
    SeriesContentList m_removed;
    SeriesContentList m_removedBackup;
    QIcon m_folderIcon;
    QIcon m_pictureIcon;
    QIcon m_videoIcon;
    QPixmap m_deleteMark;
    bool m_bSyncingChecks = false;
};

} // namespace Tapsuite
