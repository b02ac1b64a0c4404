/*
 * Builds the tree of draggable materials, templates and channels, and shapes its drag data. A
 * reload empties the model and rebuilds three groups from the two stores and a fixed channel
 * range, with each draggable row carrying its identity in MaterialDragRole roles. When a drag
 * starts, Qt's encoding asks itemData for each index, which passes on just the name and those
 * roles; mimeData then stamps the result as this process's own.
 */
#include "MultiMaterialModel.h"

#include "Datacourt/KindPicture.h"
#include "MaterialNameDelegate.h"

#include "Datacourt/CImageAccessor.h"
#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/MaterialType.h"
#include "Datacourt/MultiMaterialWidget.h"
#include "Datacourt/MultiTemplateManager.h"
#include "Datacourt/ProgramWindowType.h"

#include <Keel/CSingleton.h>

#include <QIcon>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace Datacourt {

namespace {

constexpr int kChannelCount = 128; // the event window's channel range
// Equal to the icon size MultiMaterialWidget sets on its tree view; change the two together.
const QSize kMaterialThumbnailSize(64, 36);

// The thumbnail fitted on a dark ground; the kind's picture when there is
// no readable thumbnail.
QIcon thumbnailIcon(const QString& strPath, const QPixmap& kindPicture)
{
    // An empty path never reaches the image accessor; it gives a null image and so the kind's
    // picture, like a file that cannot be read.
    const QImage image = strPath.isEmpty() ? QImage() : Keel::CSingleton<CImageAccessor>::Instance()->getImage(strPath);
    if (image.isNull())
        return QIcon(kindPicture);
    QPixmap picture(kMaterialThumbnailSize);
    picture.fill(QColor(0x1c, 0x1f, 0x26));
    QPainter painter(&picture);
    const QImage scaled = image.scaled(kMaterialThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The image is centred on the ground: one of 400 by 300 scales to 48 by 36 and is drawn at x =
    // 8, y = 0.
    painter.drawImage((kMaterialThumbnailSize.width() - scaled.width()) / 2,
                      (kMaterialThumbnailSize.height() - scaled.height()) / 2, scaled);
    return QIcon(picture);
}

QStandardItem* groupItem(const QString& strName)
{
    auto* pItem = new QStandardItem(strName);
    // Without the selectable and drag flags a heading can be expanded but cannot join a selection
    // or a drag.
    pItem->setFlags(Qt::ItemIsEnabled);
    return pItem;
}

QStandardItem* dragItem(const QString& strName, int nKind)
{
    auto* pItem = new QStandardItem(strName);
    pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    pItem->setData(nKind, MaterialDragRole::DragKind);
    return pItem;
}

// The roles itemData lets into the drag data. A role set on a row but not listed here, such as
// kNamedByWordsRole or the icon, stays behind; a new drag role has to be added here to reach the
// drop side.
const int kDragRoles[] = {MaterialDragRole::DragKind,        MaterialDragRole::MaterialId, MaterialDragRole::Channel,
                          MaterialDragRole::MaterialType,    MaterialDragRole::WindowType, MaterialDragRole::TemplateId,
                          MaterialDragRole::TemplatePortrait};

} // namespace

MultiMaterialModel::MultiMaterialModel(QObject* pParent) : QStandardItemModel(pParent)
{
}

void MultiMaterialModel::reload(int nMaterialKind, bool bLandscape)
{
    // This deletes the old items, so indexes and item pointers taken before a reload are no longer
    // usable.
    clear();
    auto* pMaterials = groupItem(tr("Materials"));
    auto* pTemplates = groupItem(tr("Templates"));
    auto* pChannels = groupItem(tr("Channels"));
    // The groups are filled before they join the model, so a view gets one insertion for each
    // finished group rather than one for each row.
    loadMaterials(pMaterials, nMaterialKind);
    loadTemplates(pTemplates, bLandscape);
    loadChannels(pChannels);
    appendRow(pMaterials);
    appendRow(pTemplates);
    appendRow(pChannels);
}

void MultiMaterialModel::loadMaterials(QStandardItem* pGroup, int nMaterialKind)
{
    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    for (const auto& weakInfo : pStore->getAllResourceInfo()) {
        // The store hands out weak references, so an entry may have expired since the list was
        // made. The lock keeps the record alive for the rest of the pass.
        const auto pInfo = weakInfo.lock();
        if (!pInfo || !MaterialType::hasFile(pInfo->getProgramResourceType()))
            continue;
        // A negative kind lets every type with a file through; the widget's filter passes -1 for
        // that.
        if (nMaterialKind >= 0 && pInfo->getProgramResourceType() != nMaterialKind)
            continue;
        // Deleted meanwhile: its last name, until the reload its deletion brings.
        QString strName = pStore->shownName(pInfo->id());
        if (strName.isEmpty())
            strName = pInfo->getPorgramResourceNameQString();
        auto* pItem = dragItem(strName, MaterialDragKind::Material);
        // A typed text is shown by its words, not by its file's name.
        pItem->setData(strName != pInfo->getPorgramResourceNameQString(), MaterialNameDelegate::kNamedByWordsRole);
        pItem->setData(pInfo->id(), MaterialDragRole::MaterialId);
        pItem->setData(pInfo->getProgramResourceType(), MaterialDragRole::MaterialType);
        pItem->setData(thumbnailIcon(pInfo->getPorgramResourceThumbnailPath(),
                                     KindPicture::ofMaterial(pInfo->getProgramResourceType(), kMaterialThumbnailSize)),
                       Qt::DecorationRole);
        pItem->setToolTip(strName);
        pGroup->appendRow(pItem);
    }
}

void MultiMaterialModel::loadTemplates(QStandardItem* pGroup, bool bLandscape)
{
    auto* pStore = Keel::CSingleton<MultiTemplateManager>::Instance();
    auto* pWindowTemplates = groupItem(tr("Window templates"));
    for (const Template& record : pStore->getAllTemplates(TemplateResourceType::WindowTemplate)) {
        // The built-in ones are named by their kind.
        const QString strName = record.windowType == ProgramWindowType::Event
            ? QString::fromStdString(record.name)
            : ProgramWindowType::type2QString(ProgramWindowType::Type(record.windowType));
        auto* pItem = dragItem(strName, MaterialDragKind::WindowTemplate);
        pItem->setData(record.windowType, MaterialDragRole::WindowType);
        pItem->setData(record.id, MaterialDragRole::TemplateId);
        pItem->setData(thumbnailIcon(QString::fromStdString(record.thumbnailPath),
                                     KindPicture::ofWindow(record.windowType, kMaterialThumbnailSize)),
                       Qt::DecorationRole);
        pWindowTemplates->appendRow(pItem);
    }
    auto* pPageTemplates = groupItem(bLandscape ? tr("Landscape page templates") : tr("Portrait page templates"));
    for (const Template& record : pStore->getAllTemplates(TemplateResourceType::PageTemplate)) {
        const int nPortrait = record.direction == 1 ? 1 : 0;
        // Equal numbers mean the wrong orientation: with bLandscape true (1) a portrait record (1)
        // is skipped, and with it false (0) a record that is not portrait (0) is skipped. Only
        // direction 1 counts as portrait.
        if (nPortrait == static_cast<int>(bLandscape))
            continue;
        auto* pItem = dragItem(QString::fromStdString(record.name), MaterialDragKind::PageTemplate);
        pItem->setData(record.id, MaterialDragRole::TemplateId);
        pItem->setData(nPortrait, MaterialDragRole::TemplatePortrait);
        pItem->setData(thumbnailIcon(QString::fromStdString(record.thumbnailPath),
                                     KindPicture::ofMaterial(MaterialType::Unknown, kMaterialThumbnailSize)),
                       Qt::DecorationRole);
        pPageTemplates->appendRow(pItem);
    }
    pGroup->appendRow(pWindowTemplates);
    pGroup->appendRow(pPageTemplates);
}

void MultiMaterialModel::loadChannels(QStandardItem* pGroup)
{
    struct ChannelKind
    {
        const char* szGroup;
        const char* szRow;
        int nMaterialType;
    };
    // The table holds source strings marked for translation; tr looks them up on each load, so a
    // reload picks up the language then in force.
    static const ChannelKind kKinds[] = {
        {QT_TR_NOOP("Live video"), QT_TR_NOOP("Live video %1"), MaterialType::RealStream},
        {QT_TR_NOOP("Recorder channels"), QT_TR_NOOP("Recorder channel %1"), MaterialType::NvrChannel},
    };
    for (const ChannelKind& kind : kKinds) {
        auto* pKindGroup = groupItem(tr(kind.szGroup));
        // Channels count from 1, and both kinds use the same numbers: channel 5 appears once as
        // live video and once as a recorder channel, told apart by the MaterialType role.
        for (int nChannel = 1; nChannel <= kChannelCount; ++nChannel) {
            auto* pItem = dragItem(tr(kind.szRow).arg(nChannel), MaterialDragKind::Channel);
            pItem->setData(nChannel, MaterialDragRole::Channel);
            pItem->setData(kind.nMaterialType, MaterialDragRole::MaterialType);
            pKindGroup->appendRow(pItem);
        }
        pGroup->appendRow(pKindGroup);
    }
}

QStringList MultiMaterialModel::mimeTypes() const
{
    return {MultiMaterialWidget::dragFormat()};
}

QMimeData* MultiMaterialModel::mimeData(const QModelIndexList& indexes) const
{
    // Qt's plain item-model encoding of itemData, not the standard-item one.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the plain encoding is the one wanted
    QMimeData* pMimeData = QAbstractItemModel::mimeData(indexes);
    // Qt returns null when there are no indexes, so there may be nothing to stamp.
    if (pMimeData)
        MultiMaterialWidget::stampOwnDrag(pMimeData);
    return pMimeData;
}

QMap<int, QVariant> MultiMaterialModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles;
    roles.insert(Qt::DisplayRole, data(index, Qt::DisplayRole));
    for (int nRole : kDragRoles) {
        // A role the row does not carry comes back invalid and is left out: a channel row yields
        // its name, DragKind, Channel and MaterialType, but no MaterialId.
        const QVariant value = data(index, nRole);
        if (value.isValid())
            roles.insert(nRole, value);
    }
    return roles;
}

Qt::DropActions MultiMaterialModel::supportedDragActions() const
{
    // With copying as the sole action, a drop cannot end as a move, after which the view would
    // remove the dragged rows.
    return Qt::CopyAction;
}

} // namespace Datacourt
