#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QWidget>

class QComboBox;
class QMimeData;
class QPushButton;
class QTimer;
class QTreeView;

namespace Datacourt {

class MultiMaterialModel;

// Item-data roles of a dragged row of the material list (Qt::UserRole + n).
// A role a row does not carry reads as 0.
namespace MaterialDragRole {
enum : int
{
    DragKind = 257,        // MaterialDragKind
    MaterialId = 265,      // stored material id (kind Material)
    Channel = 266,         // channel number (kind Channel)
    MaterialType = 267,    // MaterialType of a material or channel
    WindowType = 271,      // ProgramWindowType of a window template
    TemplateId = 273,      // template id (window and page templates)
    TemplatePortrait = 278 // 1 portrait, 0 landscape page template
};
}

namespace MaterialDragKind {
enum : int
{
    Material = 1,
    WindowTemplate = 2,
    Channel = 4,
    PageTemplate = 5
};
}

// The program editor's material list, placed on the left of its frame.
// Three groups: the stored materials of the material store (thumbnail, or
// the kind's picture, and name; file kinds and texts), filterable by kind
// and reloaded whenever the store changes; the window templates and
// the page templates of the orientation set by setTemplateHorizon; and the
// channels 1 to 128, once as live video (material type 8) and once as
// recorder channels (material type 10). Selected rows are dragged (never
// dropped on) in Qt's item-model format "application/x-qabstractitemmodeldatalist"
// with the roles above, stamped as this process's own (isOwnDrag).
//
// The Import button takes files through Loomkit's file dialog (the suffixes
// of the material kinds), opened in the folder of the last import or the
// operator's home folder, imports each into the material store behind the
// busy overlay, shows each refusal as a toast ("Add material %1 failed."
// with the store's error) and lists the new materials. Owns its view and
// model; reads the stores on the GUI thread. GUI thread only.
class DATACOURT_EXPORT MultiMaterialWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MultiMaterialWidget(QWidget* pParent = nullptr);
    ~MultiMaterialWidget() override;

    // Reloads every group from the stores.
    void clearContent();
    // Lists the page templates of that orientation (true: landscape) and reloads.
    void setTemplateHorizon(bool bLandscape);
    bool isTemplateHorizon() const { return m_bLandscape; }

    // Imports the files as materials (as the Import button does); the ids
    // of the materials added.
    QList<int> importFiles(const QStringList& listPaths);
    // The folder the Import button's dialog opens in.
    static QString importFolder();

    QTreeView* treeView() const { return m_pTreeView; }
    QComboBox* kindFilter() const { return m_pKindFilter; }
    QPushButton* importButton() const { return m_pImportButton; }

    // The drag format, and the stamp that marks a drag as made by a
    // material list of this process.
    static QString dragFormat();
    static void stampOwnDrag(QMimeData* pMimeData);
    static bool isOwnDrag(const QMimeData* pMimeData);

private slots:
    void onImportClicked();
    void onKindFilterChanged();

private:
    QComboBox* m_pKindFilter = nullptr;
    QPushButton* m_pImportButton = nullptr;
    QTreeView* m_pTreeView = nullptr;
    MultiMaterialModel* m_pModel = nullptr;
    QTimer* m_pReloadTimer = nullptr;
    bool m_bLandscape = true;
};

} // namespace Datacourt
