/*
 * Wraps the store observer's change record in an event, so one change can travel through Qt's
 * event queue or inside a QVariant.
 */
#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CProgramBasicInfoManagerObserver.h"

#include <QEvent>
#include <QMetaType>

namespace Datacourt {

// A program-store change carried as a Qt event (copyable; type eventType()).
class DATACOURT_EXPORT CProgramBasicInfoMgrEvent : public QEvent
{
public:
    CProgramBasicInfoMgrEvent();
    explicit CProgramBasicInfoMgrEvent(const CProgramBasicInfoManagerObserver::Param& param);
    CProgramBasicInfoMgrEvent(const CProgramBasicInfoMgrEvent& other);
    CProgramBasicInfoMgrEvent& operator=(const CProgramBasicInfoMgrEvent& other);
    ~CProgramBasicInfoMgrEvent() override;

    // Static, so a receiver can compare an event's type() with it before casting.
    static QEvent::Type eventType();
    const CProgramBasicInfoManagerObserver::Param& param() const { return m_param; }

private:
    CProgramBasicInfoManagerObserver::Param m_param;
};

} // namespace Datacourt

// Stays outside the namespace, and needs the public default constructor, copy constructor and
// destructor.
Q_DECLARE_METATYPE(Datacourt::CProgramBasicInfoMgrEvent)
