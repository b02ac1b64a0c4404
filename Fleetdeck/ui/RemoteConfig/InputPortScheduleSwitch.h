#pragma once
#include "CPlanEditorFrame.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

namespace Loomkit {
class CComboBox;
} // namespace Loomkit

namespace Fleetdeck {

// "Switch Input Plan": per day up to eight segments, each naming the input
// source ("HDMI", "InfoPublish" or "VGA") the selected terminals show. The
// input box's choice is the source of new segments. The device page creates
// it once and opens it with setDeviceIdList, onShowFrame and onGetData.
// Owns its record. GUI thread (see CPlanEditorFrame).
//
// signalTypeChange(type): new segments of both schedule widgets get the
// source's item type (1 HDMI, 2 InfoPublish, 3 VGA).
class InputPortScheduleSwitch : public CPlanEditorFrame
{
    Q_OBJECT
public:
    InputPortScheduleSwitch(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);

    // The record last read or built for writing.
    const tagNET_UPLINQ_INPUT_PLAN& plan() const { return m_stPlan; }

public slots:
    void onComboxInputTypeChanged(int iIndex);

signals:
    void signalTypeChange(Datacourt::PublicScheduleData::ScheduleItemType nType);

protected:
    void clearPlan() override;
    bool readPlan(long lLoginId) override;
    bool writePlan(long lLoginId) override;
    SPlanView planView() const override;
    bool buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                   Datacourt::PublicScheduleData& refused) override;

private:
    tagNET_UPLINQ_INPUT_PLAN m_stPlan{};
    Loomkit::CComboBox* m_pComboxInputType = nullptr;
};

} // namespace Fleetdeck
