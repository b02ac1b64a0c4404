#pragma once
#include "logical/ReleaseTask/CReleaseTaskManagerObserver.h"

#include <QEvent>
#include <QMetaType>

namespace Dispatchly {

// A registry notice as a value for a queued signal: code 1 a task was
// added, 2 removed; other codes are ignored by the models.
class ReleaseTaskManagerEvent : public QEvent
{
public:
    enum Code : int
    {
        None = 0,
        Added = 1,
        Removed = 2,
        Unknown = 99,
    };

    ReleaseTaskManagerEvent();
    explicit ReleaseTaskManagerEvent(const CReleaseTaskManagerObserver::Param& param);

    int m_nEventCode = None;
    int m_nTaskId = -1;
};

} // namespace Dispatchly

Q_DECLARE_METATYPE(Dispatchly::ReleaseTaskManagerEvent)
