#pragma once
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QWidget>

class QGridLayout;
class QScrollArea;

namespace Loomkit {
class CComboBox;
class CLabel;
class CLineEdit;
class CPasswordLineEdit;
class CSpinBox;
class CValidateLineEdit;
} // namespace Loomkit

namespace Fleetdeck {

// The form of one IP-camera association of a terminal channel: IPC type,
// link channel, address form, host name or IP address(es), port, user,
// password, camera channel, transport and stream. It converts between its
// widgets and one tagNET_UPLINQ_RELATE_IPC_CHANNEL and validates the shown
// fields; it knows nothing of terminals. The address rows follow the
// address form and the IP type. The password stays masked (no echo, copy or
// drag) and is never logged. Owns its form and a copy of the entry last
// shown. GUI thread.
class CIPCNetworkSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CIPCNetworkSetWidget(QWidget* pParent = nullptr);
    ~CIPCNetworkSetWidget() override;

    // Empties every field and leaves every list without a current item.
    void clearInput();
    // Keeps a copy of the entry and shows it.
    void setIpcInfo(const tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry);
    // Writes the form's values into the entry, which the caller has zeroed;
    // its bytes 16 to 47 are not touched. Always true.
    bool getIpcInfo(tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry) const;
    // Checks the shown fields in form order; the first fault gets the focus
    // and a tool tip, its text goes to strError and the result is false. A
    // user name or password longer than its record field (in bytes) is a
    // fault: the entry never holds a cut text.
    bool checkInput(QString& strError);

public slots:
    void onIpcAddrFormChange(int iIndex);
    void onIPVersionChange(int iIndex);

private:
    void setupUi();
    void addRow(int iRow, Loomkit::CLabel* pLabel, QWidget* pField);
    void showRow(QWidget* pField, bool bShown);
    bool fail(QWidget* pField, const QString& strMessage, QString& strError);

    tagNET_UPLINQ_RELATE_IPC_CHANNEL m_entry;

    QGridLayout* m_gridLayout_2 = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollAreaWidgetContents = nullptr;
    QWidget* m_pScrollwidget = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    Loomkit::CComboBox* m_pIPCTypeCombox = nullptr;
    Loomkit::CSpinBox* m_pIdNumberEdit = nullptr;
    Loomkit::CLineEdit* m_IPCLinkChannelEdit = nullptr;
    Loomkit::CComboBox* m_pIPCAddrFormCombox = nullptr;
    Loomkit::CValidateLineEdit* m_pHostAddrlineEdit = nullptr;
    Loomkit::CComboBox* m_pIPTypeCombox = nullptr;
    Loomkit::CValidateLineEdit* m_pIP4AddrlineEdit = nullptr;
    Loomkit::CLineEdit* m_pIP6AddrlineEdit = nullptr;
    Loomkit::CSpinBox* m_pIPPortSpinEdit = nullptr;
    Loomkit::CValidateLineEdit* m_pUserNamelineEdit = nullptr;
    Loomkit::CPasswordLineEdit* m_pPasswordlineEdit = nullptr;
    Loomkit::CSpinBox* m_pIPCChannelSpinEdit = nullptr;
    Loomkit::CComboBox* m_pProtocolCombox = nullptr;
    Loomkit::CComboBox* m_pStreamTypeCombox = nullptr;
};

} // namespace Fleetdeck
