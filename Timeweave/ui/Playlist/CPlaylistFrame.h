#pragma once
#include <QFrame>
#include <QStringList>

#include <map>

class QGridLayout;

namespace Datacourt {
namespace ScheduleXML {
struct ScheduleInfo;
}
} // namespace Datacourt

namespace Timeweave {

class CPlaylist;

// The broadcast playlists, stacked top to bottom in number order. A new
// playlist gets the highest number present + 1. Owns its playlists (child
// widgets) and deletes them when they are removed. Writes them into the
// loop part of a schedule record, refusing empty, reversed or overlapping
// playlists with a notice. GUI thread.
class CPlaylistFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CPlaylistFrame(QWidget* pParent = nullptr);
    ~CPlaylistFrame() override;

    // Adds a playlist of that transmission mode below the others; a limited
    // one starts where the latest limited one ends.
    CPlaylist* addPlaylist(int iMode);
    void clearPlaylists();
    int playlistCount() const { return int(m_mapPlaylists.size()); }
    // Number -> playlist, ascending.
    const std::map<int, CPlaylist*>& playlists() const { return m_mapPlaylists; }
    // Fills the record's loop part; false when refused. Whatever it finds
    // (empty playlists, refusals) is told in one notice, a line each.
    bool exportToSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const;

public slots:
    void onDeletePlayList();

private:
    void removePlaylist(CPlaylist* pPlaylist);
    bool collectSchedule(Datacourt::ScheduleXML::ScheduleInfo& info, QStringList& listNotices) const;
    // False, with its notice added, when a limited playlist's range is
    // reversed or empty, or two limited playlists' ranges overlap.
    bool checkRanges(QStringList& listNotices) const;

    int m_iLastNumber = 0;
    QGridLayout* m_pLayout = nullptr;
    std::map<int, CPlaylist*> m_mapPlaylists;
};

} // namespace Timeweave
