// Benchmark of the schedule calendar at its largest: a Custom range of 90
// days with 8 blocks a day (720 blocks) placed through the view's drop
// path, relayouts after each interval and a resize, repaints and a scroll
// across the range, one drag step among the blocks, and Release (export,
// store, read back). Prints the slowest and mean time of each step the
// operator waits on. Test tooling: not shipped, not a ctest.
//
// Usage: timeweave_bench [--size WxH]
#include "ui/ScheduleTime/CScheduleTimeFrame.h"
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CRangeDateEdit.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Timeweave;

namespace {

// The result of one measured step, in milliseconds. The report divides dTotalMs by nRuns, so a
// step needs at least one run.
struct Figure
{
    QString strStep;
    int nRuns = 0;
    double dMaxMs = 0;
    double dTotalMs = 0;
};

// measure() appends to this list, so the report shows the steps in the order they ran.
QList<Figure> g_figures;

// Runs one step nRuns times (nRun given to it) and records slowest and mean.
void measure(const QString& strStep, int nRuns, const std::function<void(int)>& step)
{
    Figure figure{strStep, nRuns, 0, 0};
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        // A fresh timer for each run covers the step alone. Nanoseconds divided by 1e6 keep the
        // fraction: 2,500,000 ns is recorded as 2.5 ms.
        QElapsedTimer timer;
        timer.start();
        step(nRun);
        const double dMs = timer.nsecsElapsed() / 1e6;
        figure.dMaxMs = std::max(figure.dMaxMs, dMs);
        figure.dTotalMs += dMs;
    }
    g_figures << figure;
}

// Lets a real item model encode the drag, so the data has the format an item view's drag would
// carry. The encoded copy does not refer to the local model, which is gone on return. The caller
// owns the result.
std::unique_ptr<QMimeData> programDrag(int nId)
{
    QStandardItemModel model;
    auto* pItem = new QStandardItem(QStringLiteral("Program %1").arg(nId));
    pItem->setData(QString(), Qt::UserRole + 3);
    // The id travels under UserRole + 4 and the name under UserRole + 5; the receiving side must
    // read the same roles.
    pItem->setData(nId, Qt::UserRole + 4);
    pItem->setData(QStringLiteral("Program %1").arg(nId), Qt::UserRole + 5);
    model.appendRow(pItem);
    return std::unique_ptr<QMimeData>(model.mimeData({pItem->index()}));
}

// Plays a drop at a scene position through the viewport, where a scroll area receives its input.
// sendEvent() returns only after the event is handled, so the events can live on the stack and the
// caller's timing covers the handling.
void drop(QGraphicsView* pView, const QMimeData* pMime, const QPointF& ptScene)
{
    // Scrolling comes before mapFromScene(), because the viewport position of a scene point
    // changes with the scroll bars.
    pView->ensureVisible(QRectF(ptScene, QSizeF(1, 1)), 0, 0);
    const QPoint pt = pView->mapFromScene(ptScene);
    // A drop follows the drag's entry, as the operator's drag brings it.
    QDragEnterEvent enter(pt, Qt::CopyAction, pMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &enter);
    QDropEvent event(pt, Qt::CopyAction, pMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &event);
}

// Sends one mouse event to the viewport. buttons is what is held after the event: the left button
// on a press or a drag move, none on a release.
void mouse(QGraphicsView* pView, QEvent::Type type, const QPointF& ptScene, Qt::MouseButtons buttons)
{
    const QPoint pt = pView->mapFromScene(ptScene);
    // Qt expects the button that caused the event here, and a move has none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pt, pView->viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &event);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSize size(1920, 1080);
    const QStringList args = app.arguments();
    const int nSize = args.indexOf(QStringLiteral("--size"));
    // Index 0 is the program itself, so a match counts only from 1. A value that does not split
    // into two parts at the "x", such as "1366", leaves 1920x1080 in force.
    if (nSize > 0 && nSize + 1 < args.size()) {
        const QStringList parts = args[nSize + 1].split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    QTemporaryDir dir;
    // Set before databaseFolder() is asked and the store is opened, so the schedule written at the
    // end lands in the temporary folder.
    Datacourt::CDatacourt::setProgramFolder(dir.path());
    if (!dir.isValid() || !Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder())) {
        qCritical("timeweave_bench: no program folder with databases");
        return 1;
    }
    auto* pStore = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    if (!pStore->initManager()) {
        qCritical("timeweave_bench: the schedule store did not start");
        return 1;
    }
    // Dialogs that ask through this seam get answer 0, so none of them waits for an operator in
    // the middle of a measurement.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);

    CScheduleTimeFrame frame;
    frame.resize(size);
    frame.show();
    QApplication::processEvents();
    CScheduleTimeScene* pScene = frame.scene();
    CScheduleTimeGraphicsView* pView = frame.view();
    auto* pMethods = frame.findChild<QComboBox*>(QStringLiteral("m_pComboBoxCollocaMethod"));
    auto* pIntervals = frame.findChild<QComboBox*>(QStringLiteral("m_pcomboBoxTimeInterval"));
    auto* pRange = frame.findChild<ziduzodir::CRangeDateEdit*>(QStringLiteral("m_pDataTimeEdit"));
    pMethods->setCurrentIndex(CScheduleTimeFrame::Custom);
    pIntervals->setCurrentIndex(3); // 1 hour
    const QDate begin(2025, 1, 1);
    // Both ends count, so adding 89 days gives 90 columns: 1 January to 31 March 2025. The signal
    // is emitted by hand, in place of an operator picking the range.
    emit pRange->SignalDateChanged(begin, begin.addDays(89));
    QApplication::processEvents();

    // Must match the range set above, or the drops would miss the last columns.
    constexpr int kDays = 90;
    constexpr int kPerDay = 8;
    // Built once outside the measurement, so the time of a drop does not include encoding the
    // drag.
    const std::unique_ptr<QMimeData> pMime = programDrag(1);
    measure(QStringLiteral("drop one program (up to 720 placed)"), kDays * kPerDay, [&](int nRun) {
        // Eight runs fill a day at hours 0, 3, up to 21. Run 13, for example, is day 1 at hour 15.
        const int nDay = nRun / kPerDay;
        const int nHour = nRun % kPerDay * 3;
        const QSize cell = pScene->cellSize();
        // The hour serves as the row number, which holds only while the interval is one hour.
        // Adding 0.5 aims at the middle of the cell: run 13 lands 1.5 cells across and 15.5 cells
        // down.
        drop(pView, pMime.get(),
             QPointF(CScheduleTimeScene::kGridLeft + (nDay + 0.5) * cell.width(),
                     CScheduleTimeScene::kGridTop + (nHour + 0.5) * cell.height()));
    });
    // Counted right after the drops. A drop that placed nothing makes this less than 720, and the
    // exit code reports it.
    const int nBlocks = pScene->blocks().size();

    measure(QStringLiteral("relayout after a change of interval (with repaint)"), pIntervals->count(), [&](int nRun) {
        pIntervals->setCurrentIndex((pIntervals->currentIndex() + 1 + nRun) % pIntervals->count());
        // repaint() paints at once; update() would only queue the painting and leave it out of the
        // measured time.
        pView->viewport()->repaint();
    });
    // Back to one hour, so the steps that follow run on the layout the blocks were dropped in.
    pIntervals->setCurrentIndex(3);
    // Everything the operator waits for: layouts, the calendar's relayout, the repaint.
    measure(QStringLiteral("view resize (layouts, relayout, repaint)"), 6, [&](int nRun) {
        // Every run is a real change of size: even runs shrink the frame by 200 by 100 and odd
        // runs restore it, so run 0 gives 1720x980 from the default.
        frame.resize(nRun % 2 ? size : size - QSize(200, 100));
        QApplication::processEvents();
        frame.repaint();
    });
    frame.resize(size);
    QApplication::processEvents();
    measure(QStringLiteral("repaint of the visible area"), 20, [&](int) { pView->viewport()->repaint(); });
    QScrollBar* pBar = pView->horizontalScrollBar();
    const int nScrollSteps = 60;
    // One run more than there are steps, to take in both ends: run 0 is the minimum and run 60 the
    // maximum. Multiplying before dividing keeps the integer positions even, so a span of 6000
    // moves by 100 a run.
    measure(QStringLiteral("scroll step across the range (with repaint)"), nScrollSteps + 1, [&](int nRun) {
        pBar->setValue(pBar->minimum() + (pBar->maximum() - pBar->minimum()) * nRun / nScrollSteps);
        pView->viewport()->repaint();
    });

    // One drag step of a block among the others: press, then single moves.
    pBar->setValue(pBar->minimum());
    CScheduleTimeItem* pBlock = nullptr;
    for (CScheduleTimeItem* pCandidate : pScene->blocks()) {
        // This is the block of run 1, day 0 at 3:00. If none matches, the drag is left out and its
        // row is missing from the report.
        if (pCandidate->beginDateTime().date() == begin && pCandidate->timesOfDay().first == QTime(3, 0))
            pBlock = pCandidate;
    }
    if (pBlock) {
        const QPointF ptStart = pBlock->sceneBoundingRect().center();
        // The pointer arrives over the block before it presses, as a real one would.
        mouse(pView, QEvent::MouseMove, ptStart, Qt::NoButton);
        mouse(pView, QEvent::MouseButtonPress, ptStart, Qt::LeftButton);
        measure(QStringLiteral("one drag step of a block"), 20, [&](int nRun) {
            // Offsets count from ptStart and alternate between 8 and 4 pixels, so each run moves
            // the block but it never drifts away.
            mouse(pView, QEvent::MouseMove, ptStart + QPointF(nRun % 2 ? 4 : 8, 0), Qt::LeftButton);
            QApplication::processEvents();
        });
        // Ends the drag where it began, before the schedule is exported.
        mouse(pView, QEvent::MouseButtonRelease, ptStart, Qt::NoButton);
    }

    // Stays false if the export, the write or the read fails, which also makes the exit code 2.
    bool bEqual = false;
    measure(QStringLiteral("release: export, store, read back"), 1, [&](int) {
        Datacourt::ScheduleXML::ScheduleInfo info;
        info.name = "Bench";
        if (!pScene->exportSchedule(info))
            return;
        unsigned nId = 0;
        Datacourt::ScheduleXML::ScheduleInfo stored;
        if (pStore->writeScheduleFile(info, &nId) && pStore->readScheduleFile(nId, stored)) {
            // The store assigns the id on writing. Without copying it, the two schedules could
            // differ by the id alone.
            info.id = nId;
            bEqual = stored == info;
        }
    });

    QTextStream out(stdout);
    out << "blocks placed: " << nBlocks << ", read back equal: " << (bEqual ? "yes" : "no") << ", frame "
        << size.width() << "x" << size.height() << "\n";
    // A negative width aligns to the left and a positive one to the right. The rows below use the
    // same widths, so change them together.
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("step"), -52)
               .arg(QStringLiteral("runs"), 5)
               .arg(QStringLiteral("max ms"), 9)
               .arg(QStringLiteral("mean ms"), 9);
    const Figure* pSlowest = nullptr;
    for (const Figure& figure : g_figures) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(figure.strStep, -52)
                   .arg(figure.nRuns, 5)
                   .arg(figure.dMaxMs, 9, 'f', 2)
                   .arg(figure.dTotalMs / figure.nRuns, 9, 'f', 2);
        // Of equally slow steps the first is kept. The pointer stays valid because g_figures no
        // longer changes.
        if (!pSlowest || figure.dMaxMs > pSlowest->dMaxMs)
            pSlowest = &figure;
    }
    if (pSlowest)
        out << "slowest step: " << pSlowest->strStep << " (" << QString::number(pSlowest->dMaxMs, 'f', 2) << " ms)\n";
    pStore->unInitManager();
    // 0 needs all 720 blocks and an equal read-back, 2 means one of them failed, and 1 above
    // stands for a failed set-up. The times themselves never fail the run.
    return nBlocks == kDays * kPerDay && bEqual ? 0 : 2;
}
