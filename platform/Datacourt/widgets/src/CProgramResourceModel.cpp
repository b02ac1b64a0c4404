/*
 * Lists the stored programs as rows with name, thumbnail path and id, and keeps them in step with
 * the program store. The constructor registers as an observer and reads all rows; after that each
 * notice goes through OnProgramInfoChanged to apply, which changes one row or, for other kinds of
 * notice, reads everything again. Rows are touched on the model's own thread only, as the views
 * attached to it expect. Pictures are not kept in the rows but built from the thumbnail path
 * whenever a view asks for the decoration.
 */
#include "CProgramResourceModel.h"

#include "Datacourt/CImageAccessor.h"
#include "Datacourt/CProgramBasicInfoManager.h"
#include "Datacourt/CProgramResourceWidget.h"

#include <Keel/CSingleton.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QThread>

namespace Datacourt {

namespace {

// Size of the thumbnail drawn in front of each name (16:9).
const QSize kThumbnailSize(80, 45);

CProgramBasicInfoManager* store()
{
    return Keel::CSingleton<CProgramBasicInfoManager>::Instance();
}

// The thumbnail fitted into kThumbnailSize on a dark ground; the ground alone
// (with a frame) when the program has no readable thumbnail yet.
QPixmap thumbnailPicture(const QString& strPath)
{
    QPixmap picture(kThumbnailSize);
    picture.fill(QColor(0x1c, 0x1f, 0x26));
    QPainter painter(&picture);
    const QImage& image = Keel::CSingleton<CImageAccessor>::Instance()->getImage(strPath);
    if (image.isNull()) {
        painter.setPen(QColor(0x4a, 0x50, 0x5c));
        // One pixel smaller each way, because drawRect's outline ends one pixel past the
        // rectangle's width and height: at 80x45 the right and bottom lines would fall outside the
        // picture.
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        return picture;
    }
    const QImage scaled = image.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centres what the kept aspect ratio leaves free: a 4:3 image scales to 60x45 and is drawn at
    // x = 10, y = 0.
    painter.drawImage((kThumbnailSize.width() - scaled.width()) / 2, (kThumbnailSize.height() - scaled.height()) / 2,
                      scaled);
    return picture;
}

} // namespace

CProgramResourceModel::CProgramResourceModel(QObject* pParent) : QAbstractListModel(pParent)
{
    // Registered before the rows are read, so that a change between the two steps still brings a
    // notice. A program that is then reported twice does no harm, since apply updates a row that
    // exists.
    store()->RegisterObserver(this);
    reload();
}

CProgramResourceModel::~CProgramResourceModel()
{
    store()->SyncUnregisterObserver(this);
}

int CProgramResourceModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CProgramResourceModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const SRow& row = m_rows[index.row()];
    switch (nRole) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case ProgramResourceRole::Name: return row.name;
    case Qt::DecorationRole: {
        // The same picture when selected: the view would otherwise tint it.
        const QPixmap picture = thumbnailPicture(row.thumbnail);
        QIcon icon(picture);
        icon.addPixmap(picture, QIcon::Selected);
        return icon;
    }
    case ProgramResourceRole::Thumbnail: return row.thumbnail;
    case ProgramResourceRole::Id: return row.id;
    default: return QVariant();
    }
}

QMap<int, QVariant> CProgramResourceModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> item;
    if (!index.isValid() || index.row() >= m_rows.size())
        return item;
    // The inherited version would collect the standard roles too, and with them the icon, which
    // would then travel in the drag data.
    for (int nRole :
         {int(ProgramResourceRole::Thumbnail), int(ProgramResourceRole::Id), int(ProgramResourceRole::Name)})
        item.insert(nRole, data(index, nRole));
    return item;
}

Qt::ItemFlags CProgramResourceModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions CProgramResourceModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

void CProgramResourceModel::OnProgramInfoChanged(const Param& param)
{
    if (QThread::currentThread() != thread()) {
        // Rows change on the model's thread only; dropped if the model is gone by then.
        QMetaObject::invokeMethod(
            this, [this, param]() { apply(param); }, Qt::QueuedConnection);
        return;
    }
    apply(param);
}

void CProgramResourceModel::apply(const Param& param)
{
    // Looked up by id each time, since earlier removals shift the row numbers.
    const int nRow = findRow(param.programId);
    SRow row;
    switch (param.kind) {
    case Add:
    case Modify:
        // The notice carries only the id, and the program may be gone from the store by the time a
        // queued notice runs; the rows then stay as they are.
        if (!readRow(param.programId, row))
            return;
        // The row's presence decides between update and append, not the kind of notice: an Add for
        // a known id refreshes its row instead of doubling it, and a Modify for an unknown id
        // appends one.
        if (nRow >= 0) {
            m_rows[nRow] = row;
            emit dataChanged(index(nRow), index(nRow));
            return;
        }
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
        m_rows.append(row);
        endInsertRows();
        return;
    case Delete:
        if (nRow < 0)
            return;
        beginRemoveRows(QModelIndex(), nRow, nRow);
        m_rows.remove(nRow);
        endRemoveRows();
        return;
    default: reload(); return;
    }
}

void CProgramResourceModel::reload()
{
    beginResetModel();
    m_rows.clear();
    for (const auto& weakInfo : store()->getAllProgramBasicInfo()) {
        // The store hands out weak references; a program deleted meanwhile locks to null and gets
        // no row.
        const auto info = weakInfo.lock();
        if (info)
            m_rows.append(
                {info->id(), info->getProgramNameQString(), CProgramBasicInfoManager::thumbnailPath(info->id())});
    }
    endResetModel();
}

bool CProgramResourceModel::readRow(unsigned nId, SRow& row) const
{
    const auto info = store()->getProgramBasicInfoByID(nId).lock();
    if (!info)
        return false;
    row = {info->id(), info->getProgramNameQString(), CProgramBasicInfoManager::thumbnailPath(info->id())};
    return true;
}

// Returns -1 when no row has the id.
int CProgramResourceModel::findRow(unsigned nId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == nId)
            return i;
    }
    return -1;
}

} // namespace Datacourt
