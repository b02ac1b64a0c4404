#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace Datacourt {
class CVLMValidateTextEdit;
}

namespace Loomkit {
class CComboBox;
class CCommandButton;
class CIconToolButton;
class CLineEdit;
class CPasswordLineEdit;
class CSecondaryButton;
} // namespace Loomkit

namespace Fleetdeck {

struct DeviceConfigInfo;

// The panel that slides in over the device page to take one terminal's
// data, in three modes (m_iOptMode): 0 add (by address, or as uplink
// terminal by device ID), 1 modify (always the device-ID layout) and 2 back
// online (a password only). The page sets the mode and its record
// (m_pDeviceInfo, not owned), calls initDialog and slides the panel in.
// Confirm checks the input in a fixed order; a refusal shows a tool tip at
// the offending field and keeps the panel up; valid input is written into
// the record, the panel slides out and signalSave(mode) follows. Cancel
// and the close button slide it out and emit signalCancel(). The dialog
// reads the device registries only to refuse an address already in use.
// Owns its form. GUI thread.
class CDeviceConfigDialog : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    CDeviceConfigDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr, int iOptMode = 0);
    ~CDeviceConfigDialog() override;

    // Prepares the form for m_iOptMode and the record.
    void initDialog();

    int m_iOptMode = 0;
    DeviceConfigInfo* m_pDeviceInfo = nullptr;

signals:
    void signalSave(int optMode);
    void signalCancel();

public slots:
    void onConfirmBtnClicked();
    void onCancelBtnClicked();
    void onModeTypeChanged(int iIndex);
    void onIPChanged(int iIndex);

private:
    void setupUi();
    QLabel* addRow(int nRow, const char* szLabelName, const QString& strText, QWidget* pField);
    void setRowVisible(QLabel* pLabel, QWidget* pField, bool bVisible);
    void installValidators();
    bool confirmByAddress();
    bool confirmByDeviceId();
    void refuse(QWidget* pField, const QString& strText);
    void finish();

    // The form; object names as in the designer form (labelTitle, comboxModel, ...).
    QLabel* m_pTitle = nullptr;
    Loomkit::CIconToolButton* m_pCloseButton = nullptr;
    QGridLayout* m_pGrid = nullptr;
    QLabel* m_pAddModeLabel = nullptr;
    Loomkit::CComboBox* m_pModeBox = nullptr;
    QLabel* m_pIpTypeLabel = nullptr;
    Loomkit::CComboBox* m_pIpTypeBox = nullptr;
    QLabel* m_pIpLabel = nullptr;
    Loomkit::CLineEdit* m_pIpEdit = nullptr;
    QLabel* m_pPortLabel = nullptr;
    Loomkit::CLineEdit* m_pPortEdit = nullptr;
    QLabel* m_pNameLabel = nullptr;
    Loomkit::CLineEdit* m_pNameEdit = nullptr;
    QLabel* m_pDeviceIdLabel = nullptr;
    Loomkit::CLineEdit* m_pDeviceIdEdit = nullptr;
    QLabel* m_pLabelTipPic = nullptr;
    QLabel* m_pLabelTipInfo = nullptr;
    QLabel* m_pPasswordLabel = nullptr;
    Loomkit::CPasswordLineEdit* m_pPasswordEdit = nullptr;
    QLabel* m_pRemarksLabel = nullptr;
    Datacourt::CVLMValidateTextEdit* m_pRemarksEdit = nullptr;
    Loomkit::CCommandButton* m_pConfirmButton = nullptr;
    Loomkit::CSecondaryButton* m_pCancelButton = nullptr;
};

} // namespace Fleetdeck
