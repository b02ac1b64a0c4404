/*
 * Shows a playlist's scene and turns a drop of dragged program rows into a new entry at its end. A
 * drag goes through enter and move, which accept whatever comes, and only the drop decodes the
 * mime data and may refuse it. Each resize hands the new width to the scene, which passes it on to
 * its entries.
 */
#include "ui/Playlist/CPlayProgrameLisView.h"

#include "ui/Playlist/CPlayProgrameListScene.h"

#include <Keel/CLog.h>
#include <Loomkit/CFile.h>

#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>

namespace Timeweave {

namespace {

const char kItemModelFormat[] = "application/x-qabstractitemmodeldatalist";
constexpr int kRoleProgramId = Qt::UserRole + 4;
constexpr int kRoleProgramName = Qt::UserRole + 5;

// The item data of every dragged cell, in drag order; reading stops at the
// first cell the data do not complete.
QList<QMap<int, QVariant>> draggedCells(const QMimeData* pData)
{
    QList<QMap<int, QVariant>> cells;
    if (!pData)
        return cells;
    QByteArray encoded = pData->data(QLatin1String(kItemModelFormat));
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    // One dragged cell is row, column and a role-to-value map, the order in which Qt's item models
    // write it. The fields must be read in that order, or the stream loses its place for the cells
    // that follow.
    while (!stream.atEnd()) {
        int iRow = 0;
        int iColumn = 0;
        QMap<int, QVariant> data;
        stream >> iRow >> iColumn >> data;
        // A truncated cell is dropped whole; the complete cells read before it are kept.
        if (stream.status() != QDataStream::Ok)
            break;
        cells << data;
    }
    return cells;
}

} // namespace

CPlayProgrameLisView::CPlayProgrameLisView(QWidget* pParent) : QGraphicsView(pParent)
{
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAcceptDrops(true);
}

void CPlayProgrameLisView::resizeEvent(QResizeEvent* pEvent)
{
    QGraphicsView::resizeEvent(pEvent);
    // The scene keeps room for every row; the view, as high as the rows in
    // use, shows its top.
    if (auto* pScene = dynamic_cast<CPlayProgrameListScene*>(scene()))
        pScene->fitToRect(
            QRectF(0, 0, width(), CPlayProgrameListScene::kMaxEntries * CPlayProgrameListScene::kRowHeight));
    else if (scene())
        scene()->setSceneRect(rect());
}

void CPlayProgrameLisView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}

// Answers for itself instead of calling the base class, which would leave the decision to the
// items in the scene.
void CPlayProgrameLisView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}

void CPlayProgrameLisView::dropEvent(QDropEvent* pEvent)
{
    auto* pScene = dynamic_cast<CPlayProgrameListScene*>(scene());
    if (!pScene) {
        pEvent->ignore();
        return;
    }
    const QList<QMap<int, QVariant>> cells = draggedCells(pEvent->mimeData());
    if (cells.isEmpty()) {
        KEEL_LOG_ERROR("Timeweave: a drop onto a playlist carried no program rows; ignored.");
        pEvent->ignore();
        return;
    }
    // One drop adds one program, however many rows were dragged. A missing role reads as id 0 or
    // an empty name.
    const QMap<int, QVariant>& first = cells.first();
    pScene->addProgram(first.value(kRoleProgramId).toInt(), first.value(kRoleProgramName).toString());
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}

} // namespace Timeweave
