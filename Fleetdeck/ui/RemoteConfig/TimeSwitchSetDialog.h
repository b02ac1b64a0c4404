#pragma once
#include "CPlanEditorFrame.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

namespace Fleetdeck {

// "Switch Power Plan": the selected terminals switch on at each segment's
// begin and off at its end, by day or by weekday. The device page creates it
// once and opens it with setDeviceIdList, onShowFrame and onGetData. Owns
// its record. GUI thread (see CPlanEditorFrame).
class TimeSwitchSetDialog : public CPlanEditorFrame
{
    Q_OBJECT
public:
    TimeSwitchSetDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);

    // The record last read or built for writing.
    const NET_UPLINQ_SWITCH_PLAN_PARAM& plan() const { return m_stPlan; }

public slots:
    void onCancelBtnClicked();

protected:
    void clearPlan() override;
    bool readPlan(long lLoginId) override;
    bool writePlan(long lLoginId) override;
    SPlanView planView() const override;
    bool buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                   Datacourt::PublicScheduleData& refused) override;

private:
    NET_UPLINQ_SWITCH_PLAN_PARAM m_stPlan{};
};

} // namespace Fleetdeck
