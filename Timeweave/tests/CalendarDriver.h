#pragma once
// Drives the calendar view as the operator does: programs dropped from an
// item-model drag, mouse presses, moves and releases on its viewport; and
// the side panel's time boxes: clicks into them and times typed over them.
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QtTest/QTest>

#include <memory>

namespace CalendarDriver {

// The program list's drag data: one row per program, roles UserRole + 3 .. 5.
inline std::unique_ptr<QMimeData> programDrag(const QList<std::pair<int, QString>>& programs)
{
    QStandardItemModel model;
    QModelIndexList rows;
    for (const auto& program : programs) {
        auto* pItem = new QStandardItem(program.second);
        pItem->setData(QStringLiteral("/thumbs/%1.png").arg(program.first), Qt::UserRole + 3);
        pItem->setData(program.first, Qt::UserRole + 4);
        pItem->setData(program.second, Qt::UserRole + 5);
        model.appendRow(pItem);
        rows << pItem->index();
    }
    return std::unique_ptr<QMimeData>(model.mimeData(rows));
}

// Drops the data at a scene position, scrolled into sight first.
inline void dropAt(QGraphicsView* pView, const QMimeData* pMime, const QPointF& ptScene)
{
    pView->ensureVisible(QRectF(ptScene, QSizeF(1, 1)), 0, 0);
    const QPoint pt = pView->mapFromScene(ptScene);
    QDragEnterEvent enter(pt, Qt::CopyAction, pMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &enter);
    QDropEvent drop(pt, Qt::CopyAction, pMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &drop);
}

// A point just below the top of the calendar's cell at a time of day in a column.
inline QPointF cellAt(const Timeweave::CScheduleTimeScene* pScene, int nColumn, const QTime& time)
{
    const QRect grid = pScene->gridRect();
    const double dY = grid.top() + (time.hour() * 60 + time.minute()) * grid.height() / 1440.0;
    return QPointF(grid.left() + (nColumn + 0.5) * pScene->cellSize().width(), dY + 2);
}

inline void dropProgram(QGraphicsView* pView, int nId, const QString& strName, const QPointF& ptScene)
{
    const std::unique_ptr<QMimeData> pMime = programDrag({{nId, strName}});
    dropAt(pView, pMime.get(), ptScene);
}

inline void mouse(QGraphicsView* pView, QEvent::Type type, const QPointF& ptScene, Qt::MouseButton button,
                  Qt::MouseButtons buttons)
{
    const QPoint pt = pView->mapFromScene(ptScene);
    QMouseEvent event(type, pt, pView->viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &event);
}

// Presses at ptFrom, moves in a few steps to ptTo and releases there.
inline void drag(QGraphicsView* pView, const QPointF& ptFrom, const QPointF& ptTo)
{
    pView->ensureVisible(QRectF(ptFrom, QSizeF(1, 1)), 0, 0);
    mouse(pView, QEvent::MouseMove, ptFrom, Qt::NoButton, Qt::NoButton);
    mouse(pView, QEvent::MouseButtonPress, ptFrom, Qt::LeftButton, Qt::LeftButton);
    for (int nStep = 1; nStep <= 4; ++nStep)
        mouse(pView, QEvent::MouseMove, ptFrom + (ptTo - ptFrom) * nStep / 4, Qt::NoButton, Qt::LeftButton);
    mouse(pView, QEvent::MouseButtonRelease, ptTo, Qt::LeftButton, Qt::NoButton);
}

inline void click(QGraphicsView* pView, const QPointF& ptScene, Qt::MouseButton button = Qt::LeftButton)
{
    pView->ensureVisible(QRectF(ptScene, QSizeF(1, 1)), 0, 0);
    mouse(pView, QEvent::MouseButtonPress, ptScene, button, button);
    mouse(pView, QEvent::MouseButtonRelease, ptScene, button, Qt::NoButton);
}

// Clicks into a time box at its hours; false when the box has no text to
// click. A notice shown before took the activation, which the operator's
// click gives back.
inline bool clickInto(QAbstractSpinBox* pBox)
{
    auto* pText = pBox->findChild<QLineEdit*>();
    if (!pText)
        return false;
    QApplication::setActiveWindow(pBox->window());
    QTest::mouseClick(pText, Qt::LeftButton, Qt::NoModifier, QPoint(2, pText->height() / 2));
    return true;
}

// Clicks into a time box and selects all of it, as the operator does before
// typing a time over it. Select all twice: the shortcut over a whole
// selection types nothing.
inline bool selectWholeBox(QAbstractSpinBox* pBox)
{
    if (!clickInto(pBox))
        return false;
    QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
    return true;
}

// Types a time over the whole box, with Return.
inline void typeOver(QAbstractSpinBox* pBox, const QString& strTyped)
{
    selectWholeBox(pBox);
    QTest::keyClicks(pBox, strTyped);
    QTest::keyClick(pBox, Qt::Key_Return);
}

} // namespace CalendarDriver
