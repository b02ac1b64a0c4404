/*
 * Holds at most one waiting record per serial, so a burst of news about a device reaches the
 * caller as a single event. The list keeps the order of first arrival, and the index points into
 * it, so a later record is folded in place; both must change together. Nothing here locks: the
 * engine's mutex covers every call.
 */
#include <Lanprobe/CEventQueue.h>

#include <cstring>

namespace Lanprobe {

namespace {

bool isFound(uint32_t nKind)
{
    return nKind == LANPROBE_EVENT_FOUND || nKind == LANPROBE_EVENT_ANNOUNCED;
}

} // namespace

void CEventQueue::push(const LANPROBE_DEVICE_INFO& info)
{
    // The length is bounded because a serial that fills the field has no terminating zero.
    const std::string strSerial(info.szSerialNo, ::strnlen(info.szSerialNo, sizeof(info.szSerialNo)));
    const auto it = m_index.find(strSerial);
    if (it == m_index.end()) {
        m_list.push_back(info);
        m_index.emplace(strSerial, std::prev(m_list.end()));
        return;
    }
    LANPROBE_DEVICE_INFO& queued = *it->second;
    const uint32_t nQueued = queued.dwEventKind;
    const uint8_t nMoved = queued.byMoved;
    if (isFound(nQueued) && info.dwEventKind == LANPROBE_EVENT_GONE) {
        // The caller never heard of it.
        m_list.erase(it->second);
        m_index.erase(it);
        return;
    }
    if (isFound(nQueued) && info.dwEventKind == LANPROBE_EVENT_CHANGED) {
        // The caller has not been told of the device yet, so the newest data still goes out as the
        // first report.
        const uint8_t nAnswered = queued.byAnsweredInquiry;
        queued = info;
        queued.dwEventKind = nQueued;
        queued.byAnsweredInquiry = nAnswered;
    } else if (nQueued == LANPROBE_EVENT_GONE && isFound(info.dwEventKind)) {
        // The caller still lists the device, its departure being undelivered, so gone then found
        // becomes one change.
        queued = info;
        queued.dwEventKind = LANPROBE_EVENT_CHANGED;
        queued.byAnsweredInquiry = 0;
    } else {
        queued = info;
    }
    // A move folded into a later record is still a move.
    if (queued.dwEventKind != LANPROBE_EVENT_GONE)
        queued.byMoved = static_cast<uint8_t>(queued.byMoved | nMoved);
}

void CEventQueue::unmark(const std::string& strSerial)
{
    const auto it = m_index.find(strSerial);
    if (it != m_index.end())
        it->second->byMoved = 0;
}

std::vector<LANPROBE_DEVICE_INFO> CEventQueue::take()
{
    std::vector<LANPROBE_DEVICE_INFO> events(m_list.begin(), m_list.end());
    clear();
    return events;
}

void CEventQueue::clear()
{
    m_list.clear();
    m_index.clear();
}

} // namespace Lanprobe
