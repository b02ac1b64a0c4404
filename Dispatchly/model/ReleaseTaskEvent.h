#pragma once
#include "logical/ReleaseTask/CReleaseObserver.h"

#include <QEvent>
#include <QMetaType>

namespace Dispatchly {

// A task notice as a value that crosses to the GUI thread through a queued
// signal. The status code is the release state minus one for states 2 to 5
// (1 success, 2 failed, 3 canceled, 4 releasing), 0 for anything else.
class ReleaseTaskEvent : public QEvent
{
public:
    ReleaseTaskEvent();
    explicit ReleaseTaskEvent(const CReleaseObserver::Param& param);

    int m_nStatusCode = 0;
    int m_nTaskId = -1;
    int m_nDeviceId = -1;
};

} // namespace Dispatchly

Q_DECLARE_METATYPE(Dispatchly::ReleaseTaskEvent)
