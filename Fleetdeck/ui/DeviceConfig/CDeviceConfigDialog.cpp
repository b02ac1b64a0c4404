/*
 * Lets an operator add a device by address or by device ID, change one, or enter a password to
 * bring one back online. The constructor only builds the widgets; initDialog connects them, fills
 * the lists and sets up the rows for m_iOptMode, so it has to run before the dialog is used.
 * Choosing an add mode switches the visible rows through onModeTypeChanged. Confirming checks the
 * fields, writes them to the record behind m_pDeviceInfo, hides the frame and emits signalSave
 * with the mode. A failed check leaves the dialog open with the focus on the faulty field. The
 * record must be set before confirming, and before initDialog if its values are to appear.
 */
#include "CDeviceConfigDialog.h"

#include "DeviceConfigInfo.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CVLMValidateTextEdit.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/LoomkitNet.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Fleetdeck {

namespace {

// m_iOptMode is compared with these numbers, and signalSave hands the same number on, so they are
// part of the interface to the dialog's users.
enum OptMode
{
    OptAdd = 0,
    OptModify = 1,
    OptBackOnline = 2
};

// These values are the item data of the mode box and are stored in the record's iAddMode. They are
// not list positions: AddByDeviceId is 2 but sits at index 1, so code goes through findData and
// itemData.
enum AddMode
{
    AddByIp = 0,
    AddByDeviceId = 2
};

constexpr int kNameLength = 32;
constexpr int kIpLength = 32;
constexpr int kPasswordLength = 16;
constexpr int kRemarksLength = 64;
// Enforced on confirming, not while typing: the port validator is built with 1 as its lower bound,
// and confirmByAddress refuses a port such as 80.
constexpr int kPortMin = 1024;
constexpr int kPortMax = 65535;
constexpr int kFieldWidth = 240;
constexpr int kFieldHeight = 32;

// Replaces a field's validator; the one it had before is freed when the
// field owned it, so repeated showings do not pile validators up.
void installValidator(QLineEdit* pEdit, QValidator* pValidator)
{
    // Fetched before the change because QLineEdit neither owns nor frees its validator. The new
    // one goes in before the old one is deleted, so the field does not point to freed memory. A
    // validator with another parent is left to that parent.
    const QValidator* pOld = pEdit->validator();
    pEdit->setValidator(pValidator);
    if (pOld && pOld->parent() == pEdit && pOld != pValidator)
        delete pOld;
}

// Used for the record's name, address, device ID and remarks, which initDialog converts back with
// ConvertToUnicode. Passwords do not go through here; they are stored as UTF-8.
std::string local(const QString& strText)
{
    return Loomkit::ConvertFromUnicode(strText).toStdString();
}

// Creates an input of the common size. pParent owns it, and the object name is what style sheets
// and findChild can match.
template<class Edit>
Edit* field(const char* szName, QWidget* pParent)
{
    auto* pEdit = new Edit(pParent);
    pEdit->setObjectName(QString::fromLatin1(szName));
    pEdit->setFixedSize(kFieldWidth, kFieldHeight);
    return pEdit;
}

} // namespace

CDeviceConfigDialog::CDeviceConfigDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent, int iOptMode)
    : Datacourt::CAnimationBaseFrame(pShade, pParent), m_iOptMode(iOptMode)
{
    setupUi();
}

CDeviceConfigDialog::~CDeviceConfigDialog() = default;

// Puts the label in column 0 and the field in column 1. The label is returned because
// setRowVisible needs it to hide both together, which lets the grid row collapse. m_pGrid must
// already exist.
QLabel* CDeviceConfigDialog::addRow(int nRow, const char* szLabelName, const QString& strText, QWidget* pField)
{
    auto* pLabel = new QLabel(strText, this);
    pLabel->setObjectName(QString::fromLatin1(szLabelName));
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pGrid->addWidget(pLabel, nRow, 0);
    m_pGrid->addWidget(pField, nRow, 1);
    return pLabel;
}

// Creates the widgets once and leaves the title, list items, signals and validators to initDialog.
// Qt's default Tab order follows the order of creation, so moving a row's code also moves its
// place in that order.
void CDeviceConfigDialog::setupUi()
{
    setObjectName(QStringLiteral("CDeviceConfigDialog"));
    resize(782, 706);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("DeviceConfigDialog.qss")},
                                          QStringLiteral(":/VLM/Qss/DeviceManage/")));

    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pTitle->setFixedHeight(32);
    m_pCloseButton = new Loomkit::CIconToolButton(this);
    m_pCloseButton->setObjectName(QStringLiteral("toolButtonClose"));
    m_pCloseButton->setFixedSize(24, 24);
    m_pCloseButton->setIconSize(QSize(24, 24));
    auto* pTitleRow = new QHBoxLayout;
    pTitleRow->setContentsMargins(0, 0, 0, 0);
    pTitleRow->addWidget(m_pTitle, 1);
    pTitleRow->addWidget(m_pCloseButton);

    // Has no parent until the outer layout takes it at the end, so the widgets placed in it are
    // given the dialog as parent directly.
    m_pGrid = new QGridLayout;
    m_pGrid->setSpacing(8);
    // Column 2 stays empty and takes the spare width, which keeps labels and fields together on
    // the left.
    m_pGrid->setColumnStretch(2, 1);
    // The fields keep their place whichever labels a mode shows.
    m_pGrid->setColumnMinimumWidth(0, 150);

    m_pModeBox = field<Loomkit::CComboBox>("comboxModel", this);
    m_pAddModeLabel = addRow(0, "labelAddMode", tr("Add Model:"), m_pModeBox);
    m_pIpTypeBox = field<Loomkit::CComboBox>("comboxIPType", this);
    m_pIpTypeLabel = addRow(1, "labelDeviceIpType", tr("Ip Type:"), m_pIpTypeBox);
    m_pIpEdit = field<Loomkit::CLineEdit>("lineEditIpAddress", this);
    m_pIpLabel = addRow(2, "labelDeviceIp", tr("Device Ipaddress:"), m_pIpEdit);
    m_pPortEdit = field<Loomkit::CLineEdit>("lineEditPort", this);
    m_pPortLabel = addRow(3, "labelPort", tr("Port:"), m_pPortEdit);
    m_pNameEdit = field<Loomkit::CLineEdit>("lineEditDeviceName", this);
    m_pNameLabel = addRow(4, "labelDeviceName", tr("Device Name:"), m_pNameEdit);
    m_pDeviceIdEdit = field<Loomkit::CLineEdit>("lineEditDeviceID", this);
    m_pDeviceIdLabel = addRow(5, "labelDeviceID", tr("Device ID:"), m_pDeviceIdEdit);

    m_pLabelTipPic = new QLabel(this);
    m_pLabelTipPic->setObjectName(QStringLiteral("m_pLabelTipPic"));
    m_pLabelTipPic->setFixedSize(24, 24);
    m_pLabelTipPic->setPixmap(QPixmap(QStringLiteral(":/VLM/Images/DeviceManage/tip.png")));
    m_pLabelTipInfo =
        new QLabel(tr("Server network information change, terminal needs to be registered on the server."), this);
    m_pLabelTipInfo->setObjectName(QStringLiteral("m_pLabelTipInfo"));
    m_pLabelTipInfo->setWordWrap(true);
    m_pLabelTipInfo->setFixedWidth(kFieldWidth);
    // This notice has a row of its own, which initDialog shows only for OptBackOnline.
    m_pGrid->addWidget(m_pLabelTipPic, 6, 0, Qt::AlignRight | Qt::AlignTop);
    m_pGrid->addWidget(m_pLabelTipInfo, 6, 1);

    m_pPasswordEdit = field<Loomkit::CPasswordLineEdit>("lineEditPwd", this);
    m_pPasswordLabel = addRow(7, "labelDevicePwd", tr("Device Password:"), m_pPasswordEdit);

    m_pRemarksEdit = new Datacourt::CVLMValidateTextEdit(this);
    m_pRemarksEdit->setObjectName(QStringLiteral("textEditDsecription"));
    m_pRemarksEdit->setFixedSize(kFieldWidth, 98);
    // Built without addRow because the editor is taller than one line: the label is fixed to the
    // height of a normal field and aligned to the top, level with the first line of text, while
    // the editor spans rows 8 and 9.
    m_pRemarksLabel = new QLabel(tr("Remarks:"), this);
    m_pRemarksLabel->setObjectName(QStringLiteral("labelDescription"));
    m_pRemarksLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pRemarksLabel->setFixedHeight(kFieldHeight);
    m_pGrid->addWidget(m_pRemarksLabel, 8, 0, Qt::AlignTop);
    m_pGrid->addWidget(m_pRemarksEdit, 8, 1, 2, 1);

    m_pConfirmButton = new Loomkit::CCommandButton(tr("Confirm"), this);
    m_pConfirmButton->setObjectName(QStringLiteral("pushButtonConfirm"));
    m_pConfirmButton->setFixedSize(96, 32);
    m_pCancelButton = new Loomkit::CSecondaryButton(tr("Cancel"), this);
    m_pCancelButton->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pCancelButton->setFixedSize(96, 32);
    auto* pButtons = new QHBoxLayout;
    pButtons->setSpacing(16);
    pButtons->addWidget(m_pConfirmButton);
    pButtons->addWidget(m_pCancelButton);
    pButtons->addStretch(1);
    // Row 10 holds nothing and is the gap between the remarks and the buttons.
    m_pGrid->setRowMinimumHeight(10, 16);
    m_pGrid->addLayout(pButtons, 11, 1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(24, 12, 24, 24);
    pLayout->setSpacing(24);
    pLayout->addLayout(pTitleRow);
    pLayout->addLayout(m_pGrid);
    pLayout->addStretch(1);
}

void CDeviceConfigDialog::setRowVisible(QLabel* pLabel, QWidget* pField, bool bVisible)
{
    pLabel->setVisible(bVisible);
    pField->setVisible(bVisible);
}

// Sets the limits that do not depend on the add mode. The password field is missing here because
// its tool tip changes with the mode; onModeTypeChanged handles it.
void CDeviceConfigDialog::installValidators()
{
    installValidator(m_pPortEdit, new Loomkit::CIntValidator(1, kPortMax, m_pPortEdit));
    m_pPortEdit->setToolTip(tr("port ranges from %1 to %2.").arg(kPortMin).arg(kPortMax));
    installValidator(m_pIpEdit, new Loomkit::CRegExpValidator(kIpLength, m_pIpEdit));
    m_pIpEdit->setToolTip(tr("ip address from 1 to %1.").arg(kIpLength));
    installValidator(m_pNameEdit, new Loomkit::CRegExpValidator(kNameLength, m_pNameEdit));
    m_pNameEdit->setToolTip(tr("device name ranges from 1 to %1.").arg(kNameLength));
    // confirmByDeviceId only checks that the ID is not empty, so the rule of at most 16 ASCII
    // letters and digits rests on this pattern.
    installValidator(
        m_pDeviceIdEdit,
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{1,16}")), m_pDeviceIdEdit));
    // With only ASCII letters and digits accepted, composing text through an input method has no
    // use here.
    m_pDeviceIdEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_pDeviceIdEdit->setToolTip(tr("device ID ranges from 1 to 16."));
    m_pRemarksEdit->SetMaxTextLength(kRemarksLength);
    m_pRemarksEdit->setToolTip(tr("Terminal Remarks Max length:%1").arg(kRemarksLength));
}

// Can run again for each showing. It rewires the signals, refills the lists, brings the rows to a
// common state and then applies what m_iOptMode needs.
void CDeviceConfigDialog::initDialog()
{
    m_pCloseButton->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/close.png")));
    // Old connections are dropped first. Without this, a second call would connect everything
    // twice and one click on Confirm would run the handler twice.
    disconnect(m_pConfirmButton, nullptr, this, nullptr);
    disconnect(m_pCancelButton, nullptr, this, nullptr);
    disconnect(m_pCloseButton, nullptr, this, nullptr);
    disconnect(m_pModeBox, nullptr, this, nullptr);
    disconnect(m_pIpTypeBox, nullptr, this, nullptr);
    connect(m_pConfirmButton, &QPushButton::clicked, this, &CDeviceConfigDialog::onConfirmBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDeviceConfigDialog::onCancelBtnClicked);
    connect(m_pCloseButton, &QToolButton::clicked, this, &CDeviceConfigDialog::onCancelBtnClicked);
    connect(m_pModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDeviceConfigDialog::onModeTypeChanged);
    connect(m_pIpTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CDeviceConfigDialog::onIPChanged);

    // The handlers are already connected, so changing the lists runs them. Clearing a filled box
    // reports index -1, which onModeTypeChanged treats as AddByIp.
    m_pModeBox->clear();
    m_pModeBox->AddItem(tr("add by device ip"), QString(), AddByIp);
    m_pModeBox->AddItem(tr("add Digital Signage"), QString(), AddByDeviceId);
    // Refilling this list also runs onIPChanged, which empties an address left from an earlier
    // showing. The add branch below does not clear that field itself.
    m_pIpTypeBox->clear();
    m_pIpTypeBox->AddItem(tr("Ipv4"), QString(), 0);

    installValidators();

    m_pLabelTipInfo->hide();
    m_pLabelTipPic->hide();
    // No mode fills the password from the record.
    m_pPasswordEdit->clear();
    setRowVisible(m_pAddModeLabel, m_pModeBox, true);

    switch (m_iOptMode) {
    case OptAdd:
        m_pTitle->setText(tr("Add Device"));
        m_pNameEdit->clear();
        m_pDeviceIdEdit->clear();
        m_pRemarksEdit->clear();
        m_pModeBox->setEnabled(true);
        m_pModeBox->setCurrentIndex(m_pModeBox->findData(AddByIp));
        // Called directly because setCurrentIndex emits nothing when the index is already the
        // wanted one, as it is when the list has just been filled.
        onModeTypeChanged(m_pModeBox->currentIndex());
        break;
    case OptModify: {
        // Without a record the form falls back to the device ID layout, with no values filled in.
        const int iAddMode = m_pDeviceInfo ? m_pDeviceInfo->iAddMode : AddByDeviceId;
        // Turns the stored mode into a list position: 0 gives index 0 and 2 gives index 1. The box
        // is then disabled, since the way a device was added is not changed here.
        m_pModeBox->setCurrentIndex(m_pModeBox->findData(iAddMode));
        m_pModeBox->setEnabled(false);
        onModeTypeChanged(m_pModeBox->currentIndex());
        if (m_pDeviceInfo && iAddMode == AddByDeviceId) {
            m_pNameEdit->setText(Loomkit::ConvertToUnicode(m_pDeviceInfo->strName));
            m_pDeviceIdEdit->setText(Loomkit::ConvertToUnicode(m_pDeviceInfo->strDeviceId));
            m_pRemarksEdit->setPlainText(Loomkit::ConvertToUnicode(m_pDeviceInfo->strRemarks));
        }
        m_pTitle->setText(tr("Modify Device"));
        break;
    }
    case OptBackOnline:
        m_pTitle->setText(tr("BackOnlineNTwIMBkgkx"));
        // Hiding has to come after the mode box is filled, because its signal runs
        // onModeTypeChanged, which shows several of these rows. That call also sets the password
        // label and validator this mode relies on.
        setRowVisible(m_pAddModeLabel, m_pModeBox, false);
        setRowVisible(m_pIpTypeLabel, m_pIpTypeBox, false);
        setRowVisible(m_pIpLabel, m_pIpEdit, false);
        setRowVisible(m_pPortLabel, m_pPortEdit, false);
        setRowVisible(m_pNameLabel, m_pNameEdit, false);
        setRowVisible(m_pDeviceIdLabel, m_pDeviceIdEdit, false);
        setRowVisible(m_pRemarksLabel, m_pRemarksEdit, false);
        setRowVisible(m_pPasswordLabel, m_pPasswordEdit, true);
        m_pLabelTipInfo->show();
        m_pLabelTipPic->show();
        break;
    default: KEEL_LOG_ERROR("Device dialog opened in unknown mode %d.", m_iOptMode); break;
    }
}

// Chooses the rows for the selected mode: address type, address and port for AddByIp, device ID
// and remarks otherwise, with name and password in both. Each change to AddByIp sets the port to
// 8000 again, replacing what was typed.
void CDeviceConfigDialog::onModeTypeChanged(int iIndex)
{
    // Index -1 comes from a cleared list or a findData without a match and counts as AddByIp.
    const int d = iIndex < 0 ? AddByIp : m_pModeBox->itemData(iIndex).toInt();
    const bool bByIp = d == AddByIp;
    setRowVisible(m_pIpTypeLabel, m_pIpTypeBox, bByIp);
    setRowVisible(m_pIpLabel, m_pIpEdit, bByIp);
    setRowVisible(m_pPortLabel, m_pPortEdit, bByIp);
    if (bByIp)
        m_pPortEdit->setText(QStringLiteral("8000"));
    setRowVisible(m_pNameLabel, m_pNameEdit, true);
    setRowVisible(m_pDeviceIdLabel, m_pDeviceIdEdit, !bByIp);
    setRowVisible(m_pPasswordLabel, m_pPasswordEdit, true);
    setRowVisible(m_pRemarksLabel, m_pRemarksEdit, !bByIp);
    // The same field takes a device password or, when adding by ID, an authentication code.
    // Bringing a device back online asks for the password whatever the mode box holds.
    const bool bPassword = bByIp || m_iOptMode == OptBackOnline;
    m_pPasswordLabel->setText(bPassword ? tr("Device Password:") : tr("authentication code:"));
    installValidator(m_pPasswordEdit, new Loomkit::CRegExpValidator(kPasswordLength, m_pPasswordEdit));
    m_pPasswordEdit->setToolTip(bPassword ? tr("device password ranges from 1 to %1.").arg(kPasswordLength)
                                          : tr("Authentication codes maximum length %1.").arg(kPasswordLength));
}

// An address typed for one IP type does not carry over to another. The index is not needed, as the
// field is emptied either way.
void CDeviceConfigDialog::onIPChanged(int)
{
    m_pIpEdit->clear();
}

// The common way to reject a field. The tool tip needs screen coordinates, hence mapToGlobal on
// the field's top left corner. Callers return right after it, so the dialog stays open.
void CDeviceConfigDialog::refuse(QWidget* pField, const QString& strText)
{
    pField->setFocus();
    Loomkit::CToolTip::ShowText(pField->mapToGlobal(QPoint(0, 0)), strText);
}

// Runs only after the record has been filled, so a receiver of signalSave can read it at once. The
// frame is hidden before the signal goes out.
void CDeviceConfigDialog::finish()
{
    onHideFrame();
    emit signalSave(m_iOptMode);
}

void CDeviceConfigDialog::onConfirmBtnClicked()
{
    // The confirm helpers write through this pointer without testing it again, so this check has
    // to come first.
    if (!m_pDeviceInfo) {
        KEEL_LOG_ERROR("Device dialog confirmed without a record to fill.");
        return;
    }
    // Handled before the mode box is looked at, because that box is hidden here and the password
    // is the one value needed.
    if (m_iOptMode == OptBackOnline) {
        if (m_pPasswordEdit->text().isEmpty()) {
            refuse(m_pPasswordEdit, tr("TerminalPasswordCannotBeEmpty"));
            return;
        }
        m_pDeviceInfo->strPassword = m_pPasswordEdit->text().toUtf8().toStdString();
        finish();
        return;
    }
    // Treats an empty selection as AddByIp, as onModeTypeChanged does, so the checks match the
    // rows on screen.
    const int d = m_pModeBox->currentIndex() < 0 ? AddByIp : m_pModeBox->currentData().toInt();
    const bool bDone = d == AddByDeviceId ? confirmByDeviceId() : confirmByAddress();
    if (bDone)
        finish();
}

// Returns true when every check has passed. Values are written to the record between the checks,
// so after a refusal it may already hold the new mode and name; it is complete only when
// signalSave arrives.
bool CDeviceConfigDialog::confirmByAddress()
{
    m_pDeviceInfo->iAddMode = AddByIp;
    const QString strIp = m_pIpEdit->text().trimmed();
    if (strIp.isEmpty()) {
        refuse(m_pIpEdit, tr("Ip address can not be empty."));
        return false;
    }
    const QString strName = m_pNameEdit->text().trimmed();
    if (strName.isEmpty()) {
        refuse(m_pNameEdit, tr("device name can not be empty."));
        return false;
    }
    m_pDeviceInfo->strName = local(strName);
    // Data 0 is the Ipv4 item. The broadcast address is well formed but stands for all hosts and
    // not one device, so it is refused by a comparison of its own.
    if (m_pIpTypeBox->currentData().toInt() == 0 &&
        (!Loomkit::ParseIp4(strIp) || strIp == QLatin1String("255.255.255.255"))) {
        refuse(m_pIpEdit, tr("IP address is not correct."));
        return false;
    }
    const std::string strLocalIp = local(strIp);
    // Both managers are asked, since an address used by a screen device or by a hologram device is
    // taken either way.
    if (Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByDevIp(strLocalIp) ||
        Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->findDeviceByDevIp(strLocalIp)) {
        refuse(m_pIpEdit, tr("This device already exists"));
        return false;
    }
    m_pDeviceInfo->strIp = strLocalIp;
    // toInt gives 0 for an empty field, which is below kPortMin, so a missing port is refused by
    // the same range check.
    m_pDeviceInfo->iPort = m_pPortEdit->text().toInt();
    if (m_pDeviceInfo->iPort < kPortMin || m_pDeviceInfo->iPort > kPortMax) {
        refuse(m_pPortEdit, tr("port ranges from %1 to %2.").arg(kPortMin).arg(kPortMax));
        return false;
    }
    m_pDeviceInfo->strPassword = m_pPasswordEdit->text().toUtf8().toStdString();
    return true;
}

// The counterpart for devices known by ID: it writes no address or port, and it alone stores
// remarks, because that row is hidden when adding by address. Remarks may be empty.
bool CDeviceConfigDialog::confirmByDeviceId()
{
    const QString strName = m_pNameEdit->text().trimmed();
    if (strName.isEmpty()) {
        refuse(m_pNameEdit, tr("device name can not be empty."));
        return false;
    }
    m_pDeviceInfo->strName = local(strName);
    // Not trimmed like the name, since the field's pattern does not admit spaces.
    const QString strDeviceId = m_pDeviceIdEdit->text();
    if (strDeviceId.isEmpty()) {
        refuse(m_pDeviceIdEdit, tr("device ID can not be empty."));
        return false;
    }
    m_pDeviceInfo->strDeviceId = local(strDeviceId);
    m_pDeviceInfo->strPassword = m_pPasswordEdit->text().toUtf8().toStdString();
    m_pDeviceInfo->strRemarks = local(m_pRemarksEdit->toPlainText());
    m_pDeviceInfo->iAddMode = AddByDeviceId;
    return true;
}

// Serves both Cancel and the close button. It writes nothing to the record, and the texts stay in
// the widgets until initDialog or a later input changes them.
void CDeviceConfigDialog::onCancelBtnClicked()
{
    onHideFrame();
    emit signalCancel();
}

} // namespace Fleetdeck
