// Schedule gallery: the play-time settings beside a stand-in for the page's
// program list, in the toolkit's style, with filled calendars.
//   schedule_gallery [--size 1920x1080]                 interactive (Day)
//   schedule_gallery --size 1366x768 --screenshot <dir>  writes day.png (a block
//       selected, side panel shown), week.png, custom20.png and broadcast.png
#include "ui/Broadcast/CBroadcastFrame.h"
#include "ui/Playlist/CPlaylist.h"
#include "ui/Playlist/CPlaylistFrame.h"
#include "ui/Playlist/CPlayProgrameListScene.h"
#include "ui/ScheduleTime/CScheduleTimeFrame.h"
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include <GalleryKit.h>
#include <Datacourt/CRangeDateEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include <functional>

using namespace Timeweave;

namespace {

// Places a program in column c at a time of day through the scene's drop.
void place(CScheduleTimeScene* pScene, int nColumn, const QTime& time, int nId, const QString& strName)
{
    // The height of the grid stands for the 1440 minutes of a day. At a grid height of 1440
    // pixels, 9:30 is minute 570 and so 570 pixels down. The extra 2 pixels put the point inside
    // the slot instead of on its border line, and nColumn + 0.5 hits the middle of the column.
    const QRect grid = pScene->gridRect();
    const double dY = grid.top() + (time.hour() * 60 + time.minute()) * grid.height() / 1440.0 + 2;
    pScene->addProgram(nId, strName, QString(),
                       QPointF(grid.left() + (nColumn + 0.5) * pScene->cellSize().width(), dY));
}

// Picks the layout through the same two boxes an operator uses, found by object name. It settles
// before returning, so that place() and scrollTo() read the grid of the new layout.
void choose(CScheduleTimeFrame* pFrame, int nMethod, int nInterval)
{
    pFrame->findChild<QComboBox*>(QStringLiteral("m_pComboBoxCollocaMethod"))->setCurrentIndex(nMethod);
    pFrame->findChild<QComboBox*>(QStringLiteral("m_pcomboBoxTimeInterval"))->setCurrentIndex(nInterval);
    gallerykit::settle();
}

// Uses the same minutes-to-pixels scale as place(), so 6:00 scrolls a quarter of the grid's
// height. The scroll bar clamps a value beyond its range.
void scrollTo(CScheduleTimeFrame* pFrame, const QTime& time)
{
    const QRect grid = pFrame->scene()->gridRect();
    pFrame->view()->verticalScrollBar()->setValue(
        static_cast<int>((time.hour() * 60 + time.minute()) * grid.height() / 1440.0));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gallerykit::applyToolkitLook(app);
    // The broadcast tips dialog would stop the gallery: answered at once.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);

    const QStringList listArgs = app.arguments();
    const QSize size = gallerykit::sizeArgument(listArgs);

    QWidget window;
    // The object names tie the widgets to the style rules: #GalleryWindow here and #ProgramList on
    // the label below.
    window.setObjectName(QStringLiteral("GalleryWindow"));
    window.setStyleSheet(QStringLiteral("#GalleryWindow { background-color: #2B2D30; }"
                                        "#ProgramList { background-color: #1E1F22; color: #8A8D91; }"));
    window.resize(size);
    auto* pLayout = new QHBoxLayout(&window);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pPrograms = new QLabel(QStringLiteral("(program list)"), &window);
    pPrograms->setObjectName(QStringLiteral("ProgramList"));
    pPrograms->setAlignment(Qt::AlignCenter);
    // With no margins or spacing and a stretch of 1 for the frame, the calendar gets the rest of
    // the width: 1128 pixels of 1366.
    pPrograms->setFixedWidth(238);
    auto* pFrame = new CScheduleTimeFrame(&window);
    pLayout->addWidget(pPrograms);
    pLayout->addWidget(pFrame, 1);
    window.show();
    gallerykit::settle();
    CScheduleTimeScene* pScene = pFrame->scene();

    // The four lambdas below each choose a method, place programs and settle. They share one
    // frame, and both modes of the gallery use this one.
    const auto day = [&] {
        choose(pFrame, CScheduleTimeFrame::Day, 2);
        place(pScene, 0, QTime(8, 0), 1, QStringLiteral("Morning welcome"));
        place(pScene, 0, QTime(9, 30), 2, QStringLiteral("Lobby news"));
        place(pScene, 0, QTime(11, 0), 3, QStringLiteral("Menu of the day"));
        // Relies on addProgram() leaving the block it placed selected, so this is the 11:00
        // program placed last. It is used without a check, so nothing may clear the selection in
        // between.
        CScheduleTimeItem* pSelected = pScene->selectedBlock();
        pSelected->setTimesOfDay(QTime(11, 0), QTime(12, 30));
        // Selected afresh, so the side panel shows the new times.
        pSelected->setSelected(false);
        pSelected->setSelected(true);
        // One hour above the first block, which leaves some empty grid over it.
        scrollTo(pFrame, QTime(7, 0));
        gallerykit::settle();
    };
    const auto week = [&] {
        choose(pFrame, CScheduleTimeFrame::Week, 3);
        const QStringList names{QStringLiteral("Morning welcome"), QStringLiteral("Lobby news"),
                                QStringLiteral("Menu of the day"), QStringLiteral("Weather")};
        // Start hours repeat every three days and names every four, so the columns differ. Day 5
        // gets "Lobby news" at 10:00.
        for (int nDay = 0; nDay < 7; ++nDay)
            place(pScene, nDay, QTime(8 + nDay % 3, 0), nDay, names[nDay % names.size()]);
        // A second block on day 2, below its 10:00 one, shows a column with more than one program.
        place(pScene, 2, QTime(13, 0), 9, QStringLiteral("Lunch offers"));
        pScene->clearSelection();
        scrollTo(pFrame, QTime(6, 0));
        gallerykit::settle();
    };
    const auto custom = [&] {
        choose(pFrame, CScheduleTimeFrame::Custom, 3);
        // The range starts today, so the dates in the picture change with the day it is taken.
        const QDate begin = QDate::currentDate();
        // As the operator picks it: the editor shows the range and reports it.
        auto* pRange = pFrame->findChild<ziduzodir::CRangeDateEdit*>();
        pRange->setDate(begin, begin.addDays(19));
        emit pRange->SignalDateChanged(begin, begin.addDays(19));
        // The columns must follow the new range before anything is placed, because place() works
        // from the grid as it is at that moment.
        gallerykit::settle();
        // Twenty columns, matching begin plus 19 days with both ends counted. Hours cycle from 8
        // to 11, so nDay 6 becomes "Program 7" at 10:00.
        for (int nDay = 0; nDay < 20; ++nDay)
            place(pScene, nDay, QTime(8 + nDay % 4, 0), nDay, QStringLiteral("Program %1").arg(nDay + 1));
        pScene->clearSelection();
        scrollTo(pFrame, QTime(6, 0));
        gallerykit::settle();
    };
    const auto broadcast = [&] {
        choose(pFrame, CScheduleTimeFrame::Broadcast, 0);
        CPlaylistFrame* pLists = pFrame->broadcastFrame()->playlistFrame();
        // Needs two lists to be there from the start, since at() demands a valid index.
        // onAddPlayList() then supplies the one at index 2.
        pLists->playlists().at(1)->scene()->addProgram(1, QStringLiteral("Morning welcome"));
        pLists->playlists().at(1)->scene()->addProgram(2, QStringLiteral("Lobby news"));
        pFrame->broadcastFrame()->onAddPlayList();
        pLists->playlists().at(2)->scene()->addProgram(3, QStringLiteral("Lunch offers"));
        gallerykit::settle();
    };

    const int iShot = listArgs.indexOf("--screenshot");
    if (iShot > 0 && iShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(iShot + 1));
        // std::function gives the lambdas, each of its own type, one common type for the array.
        // The order is the order in which the frame passes through the layouts.
        const std::pair<const char*, std::function<void()>> shots[] = {
            {"day.png", day}, {"week.png", week}, {"custom20.png", custom}, {"broadcast.png", broadcast}};
        for (const auto& shot : shots) {
            shot.second();
            // The first picture that cannot be saved ends the run with exit code 1.
            if (!window.grab().save(folder.filePath(QLatin1String(shot.first))))
                return 1;
        }
        return 0;
    }
    day();
    return QApplication::exec();
}
