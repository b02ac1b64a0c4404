#pragma once
#include <QStandardItemModel>

namespace Datacourt {

// Rows of MultiMaterialWidget: three group rows (materials, templates,
// channels) with their draggable rows beneath. itemData (and so the drag
// data) holds only the drag roles a row carries and its name.
class MultiMaterialModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit MultiMaterialModel(QObject* pParent = nullptr);

    // Rebuilds every group: materials of the kind (-1 all), page templates
    // of that orientation.
    void reload(int nMaterialKind, bool bLandscape);

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void loadMaterials(QStandardItem* pGroup, int nMaterialKind);
    void loadTemplates(QStandardItem* pGroup, bool bLandscape);
    void loadChannels(QStandardItem* pGroup);
};

} // namespace Datacourt
