/*
 * Shows a terminal's network values in a form and sends the edited ones back with the manager
 * password. The constructor builds the fields, fills them from the record and keeps the texts they
 * showed; changedFields compares against these texts later, and its bit mask drives both
 * checkFields and apply. Confirm runs onModifyNetInfo, which checks the input, asks the target
 * whether it still stands and then lets apply make the library call. apply writes accepted values
 * through the record pointer, so the opener's record has to outlive the dialog.
 */
#include "ModifyNetParaDlg.h"

#include "ILanprobeApi.h"
#include "LanprobeDeviceRecord.h"
#include "PasswordChecks.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/LoomkitNet.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cstring>

namespace Fleetdeck {

namespace {

// The range serves the validator, the tool tips and checkFields alike, so a new limit is set here
// once. The upper one has to stay within 16 bits, as apply narrows the port to uint16_t.
constexpr int kMinNetParaPort = 1024;
constexpr int kMaxNetParaPort = 65535;
// Handed to GetErrorInfoByCode beside the error code in failureText.
constexpr int kModule = 13;

// The width is capped at 120 pixels; buildForm lifts the cap again for the password label.
QLabel* netParaLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pLabel->setMaximumWidth(120);
    return pLabel;
}

// The name is read as Latin-1. buildForm passes the member's own name, so a field can be found by
// it with findChild.
Loomkit::CLineEdit* formField(const char* szName, QWidget* pParent)
{
    auto* pField = new Loomkit::CLineEdit(pParent);
    pField->setObjectName(QLatin1String(szName));
    pField->setFixedSize(240, 32);
    return pField;
}

} // namespace

// The record may be null: the form then opens empty, and Confirm still asks for a password but
// sends nothing.
ModifyNetParaDlg::ModifyNetParaDlg(QWidget* pParent, LanprobeDeviceRecord* pRecord, const QByteArray& baShownMac,
                                   const SActionAt& target)
    : Loomkit::CBaseDialogWithBottom(pParent), m_pRecord(pRecord), m_baShownMac(baShownMac), m_target(target)
{
    // Comes first, as the lines below write into fields that buildForm creates.
    buildForm();
    SetTitle(tr("Modify Net Parameter"));
    // Room for a refusal of four lines under the fields.
    setFixedSize(420, 432);
    // Connected before the null check, so Confirm works without a record too. The slot itself
    // chooses between accept, reject and staying open.
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onModifyNetInfo()));
    if (!m_pRecord)
        return;
    // Where the exchange goes, not an address the announcement's text names.
    m_pLineEditIpAddr->setText(commandAddressOf(*m_pRecord));
    m_pLineEditSubnetMask->setText(recordText(m_pRecord->subnetMask));
    m_pLineEditPort->setText(QString::number(m_pRecord->port));
    // Shown as the terminal reported them; the ones this form cannot change, read-only and never sent.
    m_pLineEditGateway->setText(recordText(m_pRecord->gateway));
    // Read-only does more than block typing: changedFields gives no bit for such a field, which
    // keeps the gateway out of the change.
    if (gatewayFixed()) {
        m_pLineEditGateway->setReadOnly(true);
        m_pLineEditGateway->setToolTip(
            tr("The terminal does not let its default gateway be changed here: it keeps its own."));
    }
    m_pLineEditSecondPort->setText(QString::number(secondPort()));
    // Read back from the fields and trimmed, just as changedFields reads them, so both sides of
    // the later comparison are made the same way. Taken straight from the record, a difference in
    // blanks could pass for an operator's change.
    m_strShownIp = m_pLineEditIpAddr->text().trimmed();
    m_strShownPort = m_pLineEditPort->text().trimmed();
    m_strShownMask = m_pLineEditSubnetMask->text().trimmed();
    m_strShownGateway = m_pLineEditGateway->text().trimmed();
}

ModifyNetParaDlg::~ModifyNetParaDlg() = default;

// Creates the widgets as children of the base dialog's content widget, which deletes them with
// itself; the members are plain pointers to them. Values are left to the constructor.
void ModifyNetParaDlg::buildForm()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setObjectName(QStringLiteral("ModifyNetParaDlg"));
    auto* pOuter = new QGridLayout(pForm);
    pOuter->setContentsMargins(10, 10, 0, 0);
    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(10);
    pOuter->addLayout(pGrid, 0, 0);

    m_pLineEditIpAddr = formField("m_pLineEditIpAddr", pForm);
    // Guides the typing but does not settle the value. The pattern lets an octet be empty, as in
    // 10..0.1, so checkFields still puts a changed address through ParseIp4.
    m_pLineEditIpAddr->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("((1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})\\.){3,3}(1{0,1}[0-"
                                          "9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})")),
        m_pLineEditIpAddr));
    m_pLineEditPort = formField("m_pLineEditPort", pForm);
    // A line edit's text() also returns input its validator finds unfinished, so checkFields tests
    // the range again.
    m_pLineEditPort->setValidator(new Loomkit::CIntValidator(kMinNetParaPort, kMaxNetParaPort, m_pLineEditPort));
    m_pLineEditPort->setToolTip(tr("Port No. ranges from %1 to %2.").arg(kMinNetParaPort).arg(kMaxNetParaPort));
    m_pLineEditSubnetMask = formField("m_pLineEditSubnetMask", pForm);
    m_pLineEditSubnetMask->setValidator(new Loomkit::CRegExpValidator(39, m_pLineEditSubnetMask));
    m_pLineEditGateway = formField("m_pLineEditGateway", pForm);
    m_pLineEditGateway->setValidator(new Loomkit::CRegExpValidator(39, m_pLineEditGateway));
    m_pLineEditSecondPort = formField("m_pLineEditSecondPort", pForm);
    m_pLineEditSecondPort->setReadOnly(true);
    m_pLineEditSecondPort->setToolTip(tr("As the terminal reported it: it is not changed here."));
    m_pLineEditPassword = new Datacourt::CVLMValidatePasswordLineEdit(pForm);
    m_pLineEditPassword->setObjectName(QStringLiteral("m_pLineEditPassword"));
    m_pLineEditPassword->setFixedSize(240, 32);
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    // The length of 16 here and the one in the tool tip below have to change together.
    m_pLineEditPassword->setValidator(new Loomkit::CRegExpValidator(16, m_pLineEditPassword));
    m_pLineEditPassword->setToolTip(tr("Password ranges from 1 to %1.").arg(16));

    QLabel* pPasswordLabel = netParaLabel(tr("Manager Password"), pForm);
    pPasswordLabel->setMinimumWidth(120);
    // Lifts the cap set by netParaLabel, so a long translation of this label can widen the column.
    pPasswordLabel->setMaximumWidth(QWIDGETSIZE_MAX);
    // The order here is the order on screen. nRow goes up by one per pair and ends at 6, the row
    // where the error label then spans both columns.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {netParaLabel(tr("IP Address"), pForm), m_pLineEditIpAddr},
        {netParaLabel(tr("Port"), pForm), m_pLineEditPort},
        {netParaLabel(tr("Subnet Mask"), pForm), m_pLineEditSubnetMask},
        {netParaLabel(tr("GateWay"), pForm), m_pLineEditGateway},
        {netParaLabel(tr("Second Port"), pForm), m_pLineEditSecondPort},
        {pPasswordLabel, m_pLineEditPassword},
    };
    int nRow = 0;
    for (const auto& row : rows) {
        pGrid->addWidget(row.first, nRow, 0);
        pGrid->addWidget(row.second, nRow++, 1);
    }
    m_pLabelError = new QLabel(pForm);
    m_pLabelError->setObjectName(QStringLiteral("m_pLabelError"));
    // Plain text, so markup characters in an error text are shown as they are and not rendered.
    m_pLabelError->setTextFormat(Qt::PlainText);
    m_pLabelError->setWordWrap(true);
    m_pLabelError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabelError->setStyleSheet(QStringLiteral("color: #FF5353;"));
    // Holds the height before there is text, so the rows above keep their place when a refusal
    // appears. A line spacing of 20 pixels gives 80.
    m_pLabelError->setMinimumHeight(4 * m_pLabelError->fontMetrics().lineSpacing());
    pGrid->addWidget(m_pLabelError, nRow, 0, 1, 2);
    // The empty row under the form takes the spare height, which keeps the fields together at the
    // top.
    pOuter->setRowStretch(1, 1);
}

// Without a record the gateway counts as editable.
bool ModifyNetParaDlg::gatewayFixed() const
{
    return m_pRecord && m_pRecord->extraFlags[2] == 0;
}

// Keeps the low 16 bits of auxPort: 0x00011F90 gives 0x1F90, port 8080. Without a record the
// answer is 0.
uint16_t ModifyNetParaDlg::secondPort() const
{
    return m_pRecord ? static_cast<uint16_t>(m_pRecord->auxPort & 0xFFFF) : 0;
}

// Compares text, not values: 8000 with blanks around it equals a shown 8000 and gives no bit,
// while 08000 would count as changed. A new address and a new port together give LANPROBE_NET_IPV4
// | LANPROBE_NET_PORT. onModifyNetInfo and apply both call this, so the fields must not be altered
// between the check and the sending.
uint32_t ModifyNetParaDlg::changedFields() const
{
    const auto changed = [](const Loomkit::CLineEdit* pField, const QString& strShown, uint32_t nField) {
        return pField->isReadOnly() || pField->text().trimmed() == strShown ? 0u : nField;
    };
    return changed(m_pLineEditIpAddr, m_strShownIp, LANPROBE_NET_IPV4) |
        changed(m_pLineEditPort, m_strShownPort, LANPROBE_NET_PORT) |
        changed(m_pLineEditSubnetMask, m_strShownMask, LANPROBE_NET_MASK) |
        changed(m_pLineEditGateway, m_strShownGateway, LANPROBE_NET_GATEWAY);
}

// The tests follow the order of the fields on screen and stop at the first fault. Address, port,
// mask and gateway are tested when their bit is in nChanged; the password is required even when no
// bit is set.
bool ModifyNetParaDlg::checkFields(uint32_t nChanged)
{
    const auto fault = [](QWidget* pField, const QString& strText) {
        showFieldFault(pField, strText);
        return false;
    };
    // Only what is sent is checked: a value the terminal reported and the
    // operator left is not sent, and the terminal keeps its own.
    // The record holds IPv4 only: IPv6 text would not fit its fields.
    const QString strIp = m_pLineEditIpAddr->text().trimmed();
    if ((nChanged & LANPROBE_NET_IPV4) && strIp.isEmpty())
        return fault(m_pLineEditIpAddr, tr("IP address cannot be empty."));
    if ((nChanged & LANPROBE_NET_IPV4) && !Loomkit::ParseIp4(strIp))
        return fault(m_pLineEditIpAddr, tr("IP Address not correct."));
    // toInt gives 0 for empty or non-numeric text, which lies below 1024 and is refused by the
    // range test.
    const int nPort = m_pLineEditPort->text().trimmed().toInt();
    if ((nChanged & LANPROBE_NET_PORT) && (nPort < kMinNetParaPort || nPort > kMaxNetParaPort))
        return fault(m_pLineEditPort, tr("Port No. ranges from %1 to %2.").arg(kMinNetParaPort).arg(kMaxNetParaPort));
    const QString strMask = m_pLineEditSubnetMask->text().trimmed();
    if ((nChanged & LANPROBE_NET_MASK) && strMask.isEmpty())
        return fault(m_pLineEditSubnetMask, tr("Subnet mask cannot be empty."));
    if ((nChanged & LANPROBE_NET_MASK) && !Loomkit::IsNetMask(strMask))
        return fault(m_pLineEditSubnetMask, tr("Subnet Mask not correct."));
    // Reached when IsNetMask lets this text through; a mask with no bit set gets its own message.
    if ((nChanged & LANPROBE_NET_MASK) && strMask == QLatin1String("0.0.0.0"))
        return fault(m_pLineEditSubnetMask, tr("Subnet mask is error."));
    const QString strGateway = m_pLineEditGateway->text().trimmed();
    if ((nChanged & LANPROBE_NET_GATEWAY) && strGateway.isEmpty())
        return fault(m_pLineEditGateway, tr("Default gateway cannot be empty."));
    if ((nChanged & LANPROBE_NET_GATEWAY) && strGateway == QLatin1String("0.0.0.0"))
        return fault(m_pLineEditGateway, tr("Default gateway is error."));
    if ((nChanged & LANPROBE_NET_GATEWAY) && !Loomkit::ParseIp4(strGateway))
        return fault(m_pLineEditGateway, tr("Default gateway is not correct."));
    // Trimmed for this test alone: a password of blanks is refused, but apply sends the text with
    // its outer blanks kept.
    if (m_pLineEditPassword->text().trimmed().isEmpty())
        return fault(m_pLineEditPassword, tr("Password cannot be empty."));
    return true;
}

// Input faults come first, as they can be put right in the open dialog. The target is asked last,
// just before sending, because it may have changed while the dialog was open. An empty fnStands
// counts as a target that stands.
void ModifyNetParaDlg::onModifyNetInfo()
{
    if (!checkFields(changedFields()))
        return;
    if (m_target.fnStands && !m_target.fnStands()) {
        reject(); // the target moved: nothing is sent
        return;
    }
    if (m_pRecord && !apply()) {
        // Kept open: the operator corrects the password without typing the rest again.
        m_pLineEditPassword->setFocus(Qt::OtherFocusReason);
        m_pLineEditPassword->selectAll();
        return;
    }
    accept();
}

// Adds a hint for two of the codes. The lock time comes in minutes and is shown in seconds, so 5
// becomes 300. For other codes the result is not read.
QString ModifyNetParaDlg::failureText(uint32_t nError, const LANPROBE_NET_RESULT& result)
{
    QString strMessage = tr("Modify network parameter failed.") +
        Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(kModule, static_cast<int>(nError));
    if (nError == LANPROBE_ERR_LOCKED)
        strMessage += tr("Please Wait %1 second to unlock the device.").arg(result.byLockMinutes * 60);
    else if (nError == LANPROBE_ERR_WRONG_PASSWORD)
        strMessage += tr("Device will be locked after %1 times.").arg(result.byAttemptsLeft);
    return strMessage;
}

// Needs a non-null record and fields that passed checkFields, which onModifyNetInfo sees to.
bool ModifyNetParaDlg::apply()
{
    const uint32_t nChanged = changedFields();
    const QByteArray baIp = Loomkit::ConvertFromUnicode(m_pLineEditIpAddr->text().trimmed());
    const QByteArray baMask = Loomkit::ConvertFromUnicode(m_pLineEditSubnetMask->text().trimmed());
    const QByteArray baGateway = Loomkit::ConvertFromUnicode(m_pLineEditGateway->text().trimmed());
    const int nPort = m_pLineEditPort->text().trimmed().toInt();

    // Only what the operator changed: the terminal keeps every other value as it is.
    LANPROBE_NET_PARAM param;
    // Zeroed so that a field without its bit in dwFields goes out empty.
    std::memset(&param, 0, sizeof(param));
    // With nothing changed, dwFields holds LANPROBE_NET_FIELDS_NAMED alone.
    param.dwFields = LANPROBE_NET_FIELDS_NAMED | nChanged;
    if (nChanged & LANPROBE_NET_IPV4)
        setRecordText(param.szIPv4, baIp);
    if (nChanged & LANPROBE_NET_MASK)
        setRecordText(param.szMask, baMask);
    if (nChanged & LANPROBE_NET_GATEWAY)
        setRecordText(param.szGateway, baGateway);
    // The cast loses nothing, since checkFields held a changed port to the range 1024 to 65535.
    if (nChanged & LANPROBE_NET_PORT)
        param.wPort = static_cast<uint16_t>(nPort);
    LANPROBE_NET_RESULT result;
    // Zeroed so that failureText reads 0 minutes or attempts when the call fails without filling
    // it in.
    std::memset(&result, 0, sizeof(result));

    ILanprobeApi* pApi = ILanprobeApi::current();
    const QByteArray baPassword = m_pLineEditPassword->text().toUtf8();
    // The temporary from recordBytes lives to the end of this full expression, so its pointer
    // holds through the call. A return of 1 is the one value taken as success.
    const bool bOk =
        pApi->modifyNetParamAt(recordBytes(m_pRecord->serialNo).constData(), &m_target.at, m_baShownMac.constData(),
                               baPassword.constData(), &param, &result, sizeof(result)) == 1;
    // Read at once, before another library call could replace the code.
    const uint32_t nError = bOk ? 0 : pApi->lastError();
    // Not kept in the known terminals' file (3021), the change was still
    // taken: the terminal moved, and its row and record go with it.
    if (bOk || nError == LANPROBE_ERR_NOT_RECORDED) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(bOk ? tr("Modify network parameter succeed.")
                                                                         : failureText(nError, result),
                                                                     parentWidget(), false, false, false, false);
        // The bits guard these writes as they guarded the sending: a field left alone keeps the
        // record's value as reported, not the trimmed text of the form.
        if (nChanged & LANPROBE_NET_IPV4) {
            setRecordText(m_pRecord->ipv4Address, baIp);
            setRecordText(m_pRecord->commandAddress, baIp); // it moves there
        }
        if (nChanged & LANPROBE_NET_MASK)
            setRecordText(m_pRecord->subnetMask, baMask);
        if (nChanged & LANPROBE_NET_PORT)
            m_pRecord->port = nPort;
        return true;
    }
    const QString strMessage = failureText(nError, result);
    // The record is untouched on this path, so the next try goes out for the same serial and
    // target.
    m_pLabelError->setText(strMessage);
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, parentWidget(), false, false, false,
                                                                 false);
    return false;
}

} // namespace Fleetdeck
