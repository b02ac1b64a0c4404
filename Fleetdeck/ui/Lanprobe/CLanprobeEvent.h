#pragma once
#include "LanprobeDeviceRecord.h"

#include <QEvent>
#include <QMetaType>

namespace Fleetdeck {

// Carries one found-device record from the library's thread to the panel on
// the GUI thread (posted with QCoreApplication::postEvent, which owns it).
// Kind: 1 add, 2 update, 3 remove; 0 for a default-constructed event.
class CLanprobeEvent : public QEvent
{
public:
    CLanprobeEvent();
    CLanprobeEvent(const LanprobeDeviceRecord& record, int nKind);
    CLanprobeEvent(const CLanprobeEvent& other);
    CLanprobeEvent& operator=(const CLanprobeEvent& other) = default;
    ~CLanprobeEvent() override;

    const LanprobeDeviceRecord& record() const { return m_record; }
    int kind() const { return m_nKind; }

private:
    LanprobeDeviceRecord m_record;
    int m_nKind = 0;
};

} // namespace Fleetdeck

Q_DECLARE_METATYPE(Fleetdeck::CLanprobeEvent)
