/*
 * Keeps a flat list of programs as role-to-value maps and follows the changes of the program
 * store. Construction registers with the store and loads the rows; from then on a notice enters at
 * OnProgramInfoChanged, moves to the model's own thread if needed, and reaches applyEvent, which
 * updates the rows and then emits the signal. Reload, add and modify take their values from
 * buildProgramItem, which turns a store record into a complete row, while delete needs just the
 * id. Views read the maps through data and itemData and write into the same maps through setData.
 */
#include "ui/ProgramBrowser/CProgramListModel.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ProgramType.h>
#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QSize>
#include <QThread>

namespace Velmora {

namespace {

Datacourt::CProgramBasicInfoManager* store()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

} // namespace

CProgramListModel::CProgramListModel(QObject* pParent) : QAbstractListModel(pParent)
{
    // Registered before loading, so that a change made while the rows are being read is still
    // reported. A program may therefore be both loaded and announced, which addProgram allows for.
    store()->RegisterObserver(this);
    loadAllPrograms();
}

CProgramListModel::~CProgramListModel()
{
    // Has to come before the rows are destroyed, because a notice still running on another thread
    // uses this object.
    store()->SyncUnregisterObserver(this);
}

bool CProgramListModel::isStoredRole(int nRole)
{
    // Qt::UserRole (256) itself is refused; 257 is the lowest custom role accepted.
    // Qt::DisplayRole is refused too, so data gives an invalid value for it.
    return nRole == Qt::CheckStateRole || nRole > Qt::UserRole;
}

int CProgramListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children in this flat list.
    return parent.isValid() ? 0 : m_listRows.size();
}

QVariant CProgramListModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_listRows.size() || !isStoredRole(nRole))
        return QVariant();
    return m_listRows[index.row()].value(nRole);
}

bool CProgramListModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_listRows.size() || !isStoredRole(nRole))
        return false;
    // A role the row lacks is added, so a caller can keep its own values beside those from the
    // store.
    m_listRows[index.row()].insert(nRole, value);
    // An empty role list tells views that any role may have changed.
    emit dataChanged(index, index, QVector<int>());
    return true;
}

QMap<int, QVariant> CProgramListModel::itemData(const QModelIndex& index) const
{
    // An invalid index has row -1 and so ends up here with an empty map.
    if (index.row() < 0 || index.row() >= m_listRows.size())
        return QMap<int, QVariant>();
    return m_listRows[index.row()];
}

bool CProgramListModel::removeRows(int nRow, int nCount, const QModelIndex& parent)
{
    if (parent.isValid() || nRow >= m_listRows.size() || nRow + nCount <= 0)
        return false;
    // A range partly outside the list is cut to fit. With 5 rows, nRow -1 and nCount 3 give rows 0
    // to 1; nRow 3 and nCount 10 give rows 3 to 4.
    const int nFirst = qMax(nRow, 0);
    const int nLast = qMin(nRow + nCount - 1, m_listRows.size() - 1);
    beginRemoveRows(parent, nFirst, nLast);
    // nLast is inclusive, as beginRemoveRows wants it, while erase takes an end one past the last
    // row, hence the + 1.
    m_listRows.erase(m_listRows.begin() + nFirst, m_listRows.begin() + nLast + 1);
    endRemoveRows();
    return true;
}

Qt::ItemFlags CProgramListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags eFlags = QAbstractListModel::flags(index);
    if (index.isValid())
        eFlags |= Qt::ItemIsUserCheckable;
    return eFlags;
}

bool CProgramListModel::buildProgramItem(QMap<int, QVariant>& mapItem,
                                         const std::weak_ptr<Datacourt::CProgramBasicInfo>& weakInfo) const
{
    // The shared pointer keeps the record alive while its values are read, even if the store lets
    // go of it meanwhile.
    const std::shared_ptr<Datacourt::CProgramBasicInfo> pInfo = weakInfo.lock();
    if (!pInfo)
        return false;
    const QString strThumbnail = QCoreApplication::applicationDirPath() +
        QStringLiteral("/ProgramResources/Screenshots/Program_%1.png").arg(pInfo->id());
    mapItem.insert(ProgramListRole::CheckText, QString(QLatin1String("")));
    mapItem.insert(ProgramListRole::Id, pInfo->id());
    mapItem.insert(ProgramListRole::Name, pInfo->getProgramNameQString());
    mapItem.insert(ProgramListRole::Type, pInfo->getProgramTypeQString());

    int nWidth = 0, nHeight = 0;
    pInfo->getProgramResolution(nWidth, nHeight);
    const QString strSize = QStringLiteral("%1*%2").arg(nWidth).arg(nHeight);
    QString strResolution;
    // The four known sizes become a word for their orientation; another size shows its numbers, so
    // 1280 by 720 gives "Custom(1280*720)". The words are translated, so code that needs the real
    // size should read PixelSize.
    switch (Datacourt::ProgramResolution::string2Type(pInfo->getProgramResolution())) {
    case Datacourt::ProgramResolution::R1920x1080:
    case Datacourt::ProgramResolution::R3840x2160: strResolution = tr("Landscape"); break;
    case Datacourt::ProgramResolution::R1080x1920:
    case Datacourt::ProgramResolution::R2160x3840: strResolution = tr("VerticalScreen"); break;
    default: strResolution = tr("Custom") + QLatin1Char('(') + strSize + QLatin1Char(')'); break;
    }
    mapItem.insert(ProgramListRole::Resolution, strResolution);
    mapItem.insert(ProgramListRole::PixelSize, QSize(nWidth, nHeight));
    mapItem.insert(ProgramListRole::ModTime, pInfo->getProgramModTimeQString());
    mapItem.insert(ProgramListRole::Thumbnail, strThumbnail);

    struct Operation
    {
        int nPixmapRole;
        const char* szPixmap;
        int nTextRole;
        QString strText;
    };
    const Operation operations[] = {
        {ProgramListRole::EditPixmap, ":/VLM/Images/MainFrame/Edit.png", ProgramListRole::EditText, tr("Edit")},
        {ProgramListRole::PreviewPixmap, ":/VLM/Images/MainFrame/Preview.png", ProgramListRole::PreviewText,
         tr("Preview")},
        {ProgramListRole::CutInPixmap, ":/VLM/Images/MainFrame/Cut-in.png", ProgramListRole::CutInText, tr("Cut-in")},
        {ProgramListRole::ReleasePixmap, ":/VLM/Images/MainFrame/Release.png", ProgramListRole::ReleaseText,
         tr("Release")},
        {ProgramListRole::SetDefaultPixmap, ":/VLM/Images/MainFrame/SetDefault.png", ProgramListRole::SetDefaultText,
         tr("Set Default")},
    };
    for (const Operation& operation : operations) {
        // QPixmap is meant for the GUI thread, one more reason to build rows there.
        mapItem.insert(operation.nPixmapRole, QPixmap(QString::fromLatin1(operation.szPixmap)));
        mapItem.insert(operation.nTextRole, operation.strText);
    }
    mapItem.insert(ProgramListRole::CheckState, static_cast<int>(Qt::Unchecked));
    return true;
}

void CProgramListModel::loadAllPrograms()
{
    // The new list is built before the reset begins, so views keep the old rows until the swap.
    // Expired records are skipped.
    QList<QMap<int, QVariant>> listRows;
    for (const auto& weakInfo : store()->getAllProgramBasicInfo()) {
        QMap<int, QVariant> mapItem;
        if (buildProgramItem(mapItem, weakInfo))
            listRows.append(mapItem);
    }
    beginResetModel();
    m_listRows.swap(listRows);
    endResetModel();
}

void CProgramListModel::addProgram(int nId)
{
    QMap<int, QVariant> mapItem;
    if (!buildProgramItem(mapItem, store()->getProgramBasicInfoByID(static_cast<unsigned>(nId))))
        return;
    // A program loaded already (the model was built after the store's change
    // but before its notice arrived) keeps its one row.
    const int nExisting = findRow(nId);
    if (nExisting >= 0) {
        m_listRows[nExisting] = mapItem;
        const QModelIndex changed = index(nExisting, 0);
        emit dataChanged(changed, changed, QVector<int>());
        return;
    }
    // The new row's number is the old row count: with 5 rows it is 5. Views must be told before
    // the append.
    const int nRow = m_listRows.size();
    beginInsertRows(QModelIndex(), nRow, nRow);
    m_listRows.append(mapItem);
    endInsertRows();
}

int CProgramListModel::findRow(int nId) const
{
    for (int nRow = 0; nRow < m_listRows.size(); ++nRow) {
        const QVariant id = m_listRows[nRow].value(ProgramListRole::Id);
        // The stored id is unsigned and nId is signed; QVariant compares the numbers, so 7u
        // matches 7.
        if (id.isValid() && id == QVariant(nId))
            return nRow;
    }
    return -1;
}

void CProgramListModel::modifyProgram(int nId)
{
    QMap<int, QVariant> mapItem;
    if (!buildProgramItem(mapItem, store()->getProgramBasicInfoByID(static_cast<unsigned>(nId))))
        return;
    const int nRow = findRow(nId);
    // Unlike addProgram, an id without a row is ignored, not appended.
    if (nRow < 0)
        return;
    // The whole map is replaced, so values written from outside, such as RowNumber, PageTag and a
    // check mark, have to be set again.
    m_listRows[nRow] = mapItem;
    const QModelIndex changed = index(nRow, 0);
    emit dataChanged(changed, changed, QVector<int>());
}

void CProgramListModel::deleteProgram(int nId)
{
    // Found by id in the rows alone, since the store may no longer have the record.
    const int nRow = findRow(nId);
    if (nRow >= 0)
        removeRows(nRow, 1, QModelIndex());
}

void CProgramListModel::OnProgramInfoChanged(const Param& param)
{
    // The lambda copies param, because the queued call runs after this function has returned.
    if (QThread::currentThread() != thread()) {
        // The rows belong to the GUI thread; the event is applied there. The
        // call is dropped when the model is gone by then.
        QMetaObject::invokeMethod(
            this, [this, param]() { applyEvent(param); }, Qt::QueuedConnection);
        return;
    }
    applyEvent(param);
}

void CProgramListModel::applyEvent(const Param& param)
{
    const int nId = static_cast<int>(param.programId);
    switch (param.kind) {
    case Reload: loadAllPrograms(); break;
    case Add: addProgram(nId); break;
    case Modify: modifyProgram(nId); break;
    case Delete: deleteProgram(nId); break;
    default: break;
    }
    // Sent after the rows are updated, so a receiver reads the new state. It also goes out when no
    // row changed, such as a delete of an unknown id.
    emit signalProgramManagerEvent(Datacourt::CProgramBasicInfoMgrEvent(param));
}

} // namespace Velmora
