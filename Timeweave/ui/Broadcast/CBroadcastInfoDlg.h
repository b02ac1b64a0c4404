#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

class QLabel;

namespace Loomkit {
class CCheckBox;
}

namespace Timeweave {

class CScheduleEditorConfig;

// The tips dialog of the broadcast page: explains the two drag gestures and
// offers "Next entry no longer prompts". Confirming writes the box's answer
// into the configuration (ticked: the tips stop); closing it another way
// changes nothing. Uses the process's configuration unless given another.
// GUI thread.
class CBroadcastInfoDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CBroadcastInfoDlg(QWidget* pParent = nullptr, CScheduleEditorConfig* pConfig = nullptr);

public slots:
    void onComfirmBtnClicked();

private:
    void buildForm();

    CScheduleEditorConfig& m_config;
    Loomkit::CCheckBox* m_pCheckBox = nullptr;
};

} // namespace Timeweave
