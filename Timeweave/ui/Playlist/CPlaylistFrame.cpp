/*
 * Keeps the stacked playlists in a number-keyed map beside the grid that shows them, and turns
 * them into the loop part of a schedule record. Adding a playlist fixes its number, row, mode and
 * start time; its delete signal leads back here, where it leaves map and grid before the widget
 * goes. Export walks the map in number order and gathers programs, time spans and notices, then
 * checks the limited ranges against each other. Only the outermost export call shows the gathered
 * notices.
 */
#include "ui/Playlist/CPlaylistFrame.h"

#include "ui/Playlist/CPlaylist.h"
#include "model/LoopTimeText.h"

#include <Datacourt/ScheduleXML.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>

#include <QGridLayout>

#include <algorithm>
#include <vector>

namespace Timeweave {

namespace {

void showNotice(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, nullptr, false, false, false, false);
}

} // namespace

CPlaylistFrame::CPlaylistFrame(QWidget* pParent) : QFrame(pParent)
{
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    m_pLayout = new QGridLayout(this);
    m_pLayout->setVerticalSpacing(15);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
}

CPlaylistFrame::~CPlaylistFrame()
{
    clearPlaylists();
}

CPlaylist* CPlaylistFrame::addPlaylist(int iMode)
{
    // The new number comes from the last key of the ordered map: 1 and 3 present give 4, so a gap
    // is not refilled, and an empty map starts again at 1.
    const int iNumber = (m_mapPlaylists.empty() ? 0 : m_mapPlaylists.rbegin()->first) + 1;
    m_iLastNumber = iNumber;
    auto* pPlaylist = new CPlaylist(this);
    m_mapPlaylists[iNumber] = pPlaylist;
    pPlaylist->setNumber(iNumber);
    // The grid's row count does not shrink when a widget is removed, so this row lies below the
    // playlists still shown.
    m_pLayout->addWidget(pPlaylist, m_pLayout->rowCount(), 0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    pPlaylist->setTransmissionMode(iMode);
    // A new limited playlist follows the latest one, so new playlists never overlap.
    const CPlaylist* pLatest = nullptr;
    // The search goes by end time, not by number: if playlist 1 ends at 12:00 and playlist 2 at
    // 11:00, the new one follows playlist 1.
    for (const auto& numberAndPlaylist : m_mapPlaylists) {
        const CPlaylist* pOther = numberAndPlaylist.second;
        if (pOther != pPlaylist && pOther->transmissionMode() == CPlaylist::ModeLimited &&
            (!pLatest || pOther->endTime() > pLatest->endTime()))
            pLatest = pOther;
    }
    // The new playlist keeps the length it was created with. With 60 seconds and a latest end of
    // 10:00:00 it gets 10:00:00 to 10:01:00.
    if (iMode == CPlaylist::ModeLimited && pLatest)
        pPlaylist->setTimeRange(pLatest->endTime(),
                                pLatest->endTime().addSecs(pPlaylist->beginTime().secsTo(pPlaylist->endTime())));
    pPlaylist->show();
    connect(pPlaylist, &CPlaylist::signalDeleteFrame, this, &CPlaylistFrame::onDeletePlayList);
    return pPlaylist;
}

// Deletes at once and leaves the map entry to the caller. It must not run from a signal of the
// same playlist, which would still be executing; onDeletePlayList() defers the deletion for that
// reason.
void CPlaylistFrame::removePlaylist(CPlaylist* pPlaylist)
{
    m_pLayout->removeWidget(pPlaylist);
    pPlaylist->hide();
    delete pPlaylist;
}

void CPlaylistFrame::clearPlaylists()
{
    for (const auto& numberAndPlaylist : m_mapPlaylists)
        removePlaylist(numberAndPlaylist.second);
    m_mapPlaylists.clear();
}

void CPlaylistFrame::onDeletePlayList()
{
    // The playlist is known only as the signal's sender, so a direct call of this slot does
    // nothing.
    auto* pPlaylist = qobject_cast<CPlaylist*>(sender());
    if (!pPlaylist)
        return;
    const auto it = m_mapPlaylists.find(pPlaylist->number());
    if (it == m_mapPlaylists.end() || it->second != pPlaylist)
        return;
    // The entry goes now although the widget lives on for a moment, so an export or a count in
    // between no longer sees it.
    m_mapPlaylists.erase(it);
    // The delete button's click is still being delivered: the playlist goes
    // once it has returned.
    m_pLayout->removeWidget(pPlaylist);
    pPlaylist->hide();
    pPlaylist->deleteLater();
}

// A notice does not mean refusal: an empty limited playlist is reported, yet the export succeeds
// if the rest is in order.
bool CPlaylistFrame::exportToSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const
{
    // Everything one release finds goes into one notice, a line each.
    QStringList listNotices;
    const bool bExported = collectSchedule(info, listNotices);
    if (!listNotices.isEmpty())
        showNotice(listNotices.join(QLatin1Char('\n')));
    return bExported;
}

// The record may already be partly filled when this returns false, so the caller must then discard
// it.
bool CPlaylistFrame::collectSchedule(Datacourt::ScheduleXML::ScheduleInfo& info, QStringList& listNotices) const
{
    if (m_mapPlaylists.empty()) {
        listNotices << tr("Program playlist cannot be empty .");
        return false;
    }
    info.scheduleType = Datacourt::ScheduleXML::kTypeLoop;
    bool bRefused = false;
    for (const auto& numberAndPlaylist : m_mapPlaylists) {
        const CPlaylist* pPlaylist = numberAndPlaylist.second;
        switch (pPlaylist->transmissionMode()) {
        case CPlaylist::ModeUnlimited: {
            std::vector<int> vecIds;
            // An empty unlimited playlist refuses the whole export, but the loop goes on so that
            // later playlists can add their notices too.
            if (!pPlaylist->getProgramIds(vecIds)) {
                listNotices << pPlaylist->emptyNotice();
                bRefused = true;
                break;
            }
            info.loopPrograms = vecIds;
            break;
        }
        case CPlaylist::ModeLimited: {
            Datacourt::ScheduleXML::LoopTimeSpan span;
            span.beginTime = loopTimeText(pPlaylist->beginTime());
            span.endTime = loopTimeText(pPlaylist->endTime());
            if (!pPlaylist->getProgramIds(span.programIds)) {
                listNotices << pPlaylist->emptyNotice(); // told, and left out of the record
                break;
            }
            info.loopSpans.push_back(span);
            break;
        }
        default: break;
        }
    }
    // Reached, for example, when there are only limited playlists and each is empty: they were
    // merely left out above, so the refusal has to come from here.
    if (!bRefused && info.loopPrograms.empty() && info.loopSpans.empty()) {
        listNotices << tr("There is no program information in the list.");
        bRefused = true;
    }
    // The ranges are checked even after a refusal, so that their notice joins the others. Limited
    // playlists without programs take part as well.
    const bool bRangesFine = checkRanges(listNotices);
    return !bRefused && bRangesFine;
}

bool CPlaylistFrame::checkRanges(QStringList& listNotices) const
{
    std::vector<const CPlaylist*> vecLimited;
    for (const auto& numberAndPlaylist : m_mapPlaylists)
        if (numberAndPlaylist.second->transmissionMode() == CPlaylist::ModeLimited)
            vecLimited.push_back(numberAndPlaylist.second);

    // Whole seconds, as the record's texts carry them.
    const auto begin = [](const CPlaylist* p) { return p->beginTime().toSecsSinceEpoch(); };
    const auto end = [](const CPlaylist* p) { return p->endTime().toSecsSinceEpoch(); };
    // Reversed ranges are ruled out first, because the overlap test below relies on each begin
    // lying before its end.
    for (const CPlaylist* pPlaylist : vecLimited) {
        if (begin(pPlaylist) >= end(pPlaylist)) {
            listNotices
                << tr("The end time of playlist %1 must be later than its start time.").arg(pPlaylist->number());
            return false;
        }
    }
    for (size_t i = 0; i < vecLimited.size(); ++i) {
        // Starting at i + 1 compares each pair once. For 10:00 to 10:30 and 10:20 to 10:40 the
        // later begin, 10:20, lies before the earlier end, 10:30, so they overlap.
        for (size_t j = i + 1; j < vecLimited.size(); ++j) {
            const CPlaylist* pFirst = vecLimited[i];
            const CPlaylist* pSecond = vecLimited[j];
            // Ranges that only touch do not overlap.
            if (std::max(begin(pFirst), begin(pSecond)) < std::min(end(pFirst), end(pSecond))) {
                listNotices << tr("The time of playlist %1 overlaps the time of playlist %2.")
                                   .arg(pFirst->number())
                                   .arg(pSecond->number());
                return false;
            }
        }
    }
    return true;
}

} // namespace Timeweave
