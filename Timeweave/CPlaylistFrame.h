#pragma once
#include <QFrame>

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

    // Adds a playlist of that transmission mode below the others.
    CPlaylist* addPlaylist(int iMode);
    void clearPlaylists();
    int playlistCount() const { return int(m_mapPlaylists.size()); }
    // Number -> playlist, ascending.
    const std::map<int, CPlaylist*>& playlists() const { return m_mapPlaylists; }
    // Fills the record's loop part; false, after a notice, when refused.
    bool exportToSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const;

public slots:
    void onDeletePlayList();

private:
    void removePlaylist(CPlaylist* pPlaylist);
    // False, after a notice, when a limited playlist's range is reversed or
    // empty, or two limited playlists' ranges overlap.
    bool checkRanges() const;

    int m_iLastNumber = 0;
    QGridLayout* m_pLayout = nullptr;
    std::map<int, CPlaylist*> m_mapPlaylists;
};

} // namespace Timeweave
