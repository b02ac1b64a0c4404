#pragma once
#include "CPlanEditorFrame.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

namespace Fleetdeck {

// "Switch Volume Plan": per day up to eight segments, each with the volume
// the selected terminals play at. The device page creates it once and opens
// it with setDeviceIdList, onShowFrame and onGetData. Owns its record. GUI
// thread (see CPlanEditorFrame).
class VolumeSwitchSet : public CPlanEditorFrame
{
    Q_OBJECT
public:
    VolumeSwitchSet(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);

    // The record last read or built for writing.
    const NET_UPLINQ_VOLUME_PLAN_PARAM& plan() const { return m_stPlan; }

protected:
    void clearPlan() override;
    bool readPlan(long lLoginId) override;
    bool writePlan(long lLoginId) override;
    SPlanView planView() const override;
    bool buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                   Datacourt::PublicScheduleData& refused) override;

private:
    NET_UPLINQ_VOLUME_PLAN_PARAM m_stPlan{};
};

} // namespace Fleetdeck
