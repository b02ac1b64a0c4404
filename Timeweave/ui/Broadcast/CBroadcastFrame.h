#pragma once
#include <QFrame>

namespace Datacourt {
namespace ScheduleXML {
struct ScheduleInfo;
}
} // namespace Datacourt

namespace Timeweave {

class CPlaylistFrame;
class CScheduleEditorConfig;

// The broadcast page of the play-time settings: "New list" (the "+" button
// or its caption beside it) adds a limited
// playlist (at most 8 playlists), the playlists sit in a scroll area, the
// first one plays without time limit. Writes the playlists into a schedule
// record and shows the tips dialog while the configuration asks for it.
// Uses the process's configuration unless given another. Owns its form and
// playlists. GUI thread.
class CBroadcastFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxPlaylists = 8;

    explicit CBroadcastFrame(QWidget* pParent = nullptr, CScheduleEditorConfig* pConfig = nullptr);
    ~CBroadcastFrame() override;

    // Back to one unlimited playlist number 1 without programs.
    void resetPlaylists();
    // Fills the record's loop part; false, after a notice, when refused.
    bool exportToSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const;
    // Shows the tips dialog modally while the configuration's switch is on.
    void showRotationTips();
    CPlaylistFrame* playlistFrame() const { return m_pFramePlaylist; }

public slots:
    void onAddPlayList();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void buildForm();

    CScheduleEditorConfig& m_config;
    CPlaylistFrame* m_pFramePlaylist = nullptr;
    QObject* m_pAddCaption = nullptr; // a click on it adds a list, as its "+" does
};

} // namespace Timeweave
