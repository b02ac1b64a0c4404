#pragma once
#include <Datacourt/PublicScheduleBaseFrame.h>

namespace Datacourt {

// The day schedule widget: one bar, a plan that repeats daily. Its data
// uses the key 0 only. GUI thread.
class DATACOURT_EXPORT PublicScheduleDayPlanFrame : public PublicScheduleBaseFrame
{
    Q_OBJECT
public:
    explicit PublicScheduleDayPlanFrame(QWidget* pParent = nullptr);
    ~PublicScheduleDayPlanFrame() override;
};

} // namespace Datacourt
