// Found-device records waiting to be delivered, at most one per serial: a
// later event of a queued serial is folded into the queued one, so the queue
// never holds more records than serials touched between two deliveries,
// however fast a neighbour sends. The discovery engine keeps the records
// waiting for the callback in one, and a caller can keep those waiting for
// its own thread in another. Not thread-safe: the owner guards it.
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lanprobe {

class LANPROBE_API CEventQueue
{
public:
    // Folds into the queued record of the serial, if any: found then changed
    // stays found with the new data, found then gone leaves nothing, gone
    // then found becomes changed (the caller still lists the device), and
    // otherwise the later record wins in the earlier one's place.
    void push(const LANPROBE_DEVICE_INFO& info);
    // The serial's queued record, if any, is no longer marked moved: the
    // mark was taken back (the move was one the caller asked for).
    void unmark(const std::string& strSerial);
    // The queued records in order; the queue is left empty.
    std::vector<LANPROBE_DEVICE_INFO> take();
    void clear();
    size_t size() const { return m_list.size(); }

private:
    std::list<LANPROBE_DEVICE_INFO> m_list;
    std::unordered_map<std::string, std::list<LANPROBE_DEVICE_INFO>::iterator> m_index; // by serial
};

} // namespace Lanprobe
