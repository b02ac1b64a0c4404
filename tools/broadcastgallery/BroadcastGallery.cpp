// Broadcast gallery: the schedule editor's broadcast page beside a stand-in
// for the page's program list, in the toolkit's style.
//   broadcast_gallery [--size 1920x1080]                 interactive
//   broadcast_gallery --size 1366x768 --screenshot <dir>  writes broadcast.png and tips.png, exits
// The page shows an unlimited list with entries, two limited lists (the
// second folded) and a hovered entry; the tips dialog is shown over it.
#include "ui/Broadcast/CBroadcastFrame.h"
#include "ui/Broadcast/CBroadcastInfoDlg.h"
#include "ui/Playlist/CPlayProgrameLisView.h"
#include "ui/Playlist/CPlayProgrameListScene.h"
#include "ui/Playlist/CPlaylist.h"
#include "ui/Playlist/CPlaylistFrame.h"

#include <GalleryKit.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using namespace Timeweave;

namespace {

void fill(CPlaylist* pPlaylist, int iFirstId, const QStringList& listNames)
{
    int iId = iFirstId;
    for (const QString& strName : listNames)
        pPlaylist->scene()->addProgram(iId++, strName);
}

// Moves the mouse (no button) over the middle of an entry's move-up icon.
void hover(CPlaylist* pPlaylist, int iRow)
{
    auto* pView = pPlaylist->findChild<CPlayProgrameLisView*>();
    const QPointF ptScene(pView->scene()->sceneRect().width() - 65, 36 * iRow + 17);
    const QPoint pt = pView->mapFromScene(ptScene);
    QMouseEvent event(QEvent::MouseMove, pt, pView->viewport()->mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &event);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gallerykit::applyToolkitLook(app);

    const QStringList listArgs = app.arguments();
    const QSize size = gallerykit::sizeArgument(listArgs);

    QWidget window;
    window.setObjectName(QStringLiteral("GalleryWindow"));
    window.setStyleSheet(QStringLiteral("#GalleryWindow { background-color: #2B2D30; }"
                                        "#ProgramList { background-color: #1E1F22; color: #8A8D91; }"));
    window.resize(size);
    auto* pLayout = new QHBoxLayout(&window);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pPrograms = new QLabel(QStringLiteral("(program list)"), &window);
    pPrograms->setObjectName(QStringLiteral("ProgramList"));
    pPrograms->setAlignment(Qt::AlignCenter);
    pPrograms->setFixedWidth(238);
    auto* pFrame = new CBroadcastFrame(&window);
    pLayout->addWidget(pPrograms);
    pLayout->addWidget(pFrame, 1);

    CPlaylistFrame* pLists = pFrame->playlistFrame();
    fill(pLists->playlists().at(1), 1,
         {QStringLiteral("Morning welcome"), QStringLiteral("Lobby news"),
          QStringLiteral("Menu of the day with a name far too long for its column"), QStringLiteral("Weather")});
    pFrame->onAddPlayList();
    pFrame->onAddPlayList();
    fill(pLists->playlists().at(2), 10, {QStringLiteral("Lunch offers"), QStringLiteral("Opening hours")});
    fill(pLists->playlists().at(3), 20, {QStringLiteral("Evening event")});
    window.show();
    gallerykit::settle();
    pLists->playlists().at(3)->findChild<QAbstractButton*>(QStringLiteral("m_pToolButton"))->click();
    gallerykit::settle();
    hover(pLists->playlists().at(1), 1);

    const int iShot = listArgs.indexOf("--screenshot");
    if (iShot > 0 && iShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(iShot + 1));
        gallerykit::settle();
        if (!window.grab().save(folder.filePath(QStringLiteral("broadcast.png"))))
            return 1;
        CBroadcastInfoDlg tips(&window);
        tips.show();
        gallerykit::settle();
        return tips.grab().save(folder.filePath(QStringLiteral("tips.png"))) ? 0 : 1;
    }
    return QApplication::exec();
}
