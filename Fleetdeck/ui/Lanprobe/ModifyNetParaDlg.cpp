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

constexpr int kMinNetParaPort = 1024;
constexpr int kMaxNetParaPort = 65535;
constexpr int kModule = 13;

QLabel* netParaLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pLabel->setMaximumWidth(120);
    return pLabel;
}

Loomkit::CLineEdit* formField(const char* szName, QWidget* pParent)
{
    auto* pField = new Loomkit::CLineEdit(pParent);
    pField->setObjectName(QLatin1String(szName));
    pField->setFixedSize(240, 32);
    return pField;
}

} // namespace

ModifyNetParaDlg::ModifyNetParaDlg(QWidget* pParent, LanprobeDeviceRecord* pRecord, const QByteArray& baShownMac,
                                   const SActionAt& target)
    : Loomkit::CBaseDialogWithBottom(pParent), m_pRecord(pRecord), m_baShownMac(baShownMac), m_target(target)
{
    buildForm();
    SetTitle(tr("Modify Net Parameter"));
    // Room for a refusal of four lines under the fields.
    setFixedSize(420, 432);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onModifyNetInfo()));
    if (!m_pRecord)
        return;
    // Where the exchange goes, not an address the announcement's text names.
    m_pLineEditIpAddr->setText(commandAddressOf(*m_pRecord));
    m_pLineEditSubnetMask->setText(recordText(m_pRecord->subnetMask));
    m_pLineEditPort->setText(QString::number(m_pRecord->port));
    // Every value sent is shown: the ones the terminal does not let this form change, read-only.
    m_pLineEditGateway->setText(recordText(m_pRecord->gateway));
    if (gatewayFixed()) {
        m_pLineEditGateway->setReadOnly(true);
        m_pLineEditGateway->setToolTip(tr("The terminal does not let its default gateway be changed: it is sent as "
                                          "shown, as the terminal reported it."));
    }
    m_pLineEditSecondPort->setText(QString::number(secondPort()));
}

ModifyNetParaDlg::~ModifyNetParaDlg() = default;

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
    m_pLineEditIpAddr->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("((1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})\\.){3,3}(1{0,1}[0-"
                                          "9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})")),
        m_pLineEditIpAddr));
    m_pLineEditPort = formField("m_pLineEditPort", pForm);
    m_pLineEditPort->setValidator(new Loomkit::CIntValidator(kMinNetParaPort, kMaxNetParaPort, m_pLineEditPort));
    m_pLineEditPort->setToolTip(tr("Port No. ranges from %1 to %2.").arg(kMinNetParaPort).arg(kMaxNetParaPort));
    m_pLineEditSubnetMask = formField("m_pLineEditSubnetMask", pForm);
    m_pLineEditSubnetMask->setValidator(new Loomkit::CRegExpValidator(39, m_pLineEditSubnetMask));
    m_pLineEditGateway = formField("m_pLineEditGateway", pForm);
    m_pLineEditGateway->setValidator(new Loomkit::CRegExpValidator(39, m_pLineEditGateway));
    m_pLineEditSecondPort = formField("m_pLineEditSecondPort", pForm);
    m_pLineEditSecondPort->setReadOnly(true);
    m_pLineEditSecondPort->setToolTip(tr("Sent as the terminal reported it; it is not changed here."));
    m_pLineEditPassword = new Datacourt::CVLMValidatePasswordLineEdit(pForm);
    m_pLineEditPassword->setObjectName(QStringLiteral("m_pLineEditPassword"));
    m_pLineEditPassword->setFixedSize(240, 32);
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    m_pLineEditPassword->setValidator(new Loomkit::CRegExpValidator(16, m_pLineEditPassword));
    m_pLineEditPassword->setToolTip(tr("Password ranges from 1 to %1.").arg(16));

    QLabel* pPasswordLabel = netParaLabel(tr("Manager Password"), pForm);
    pPasswordLabel->setMinimumWidth(120);
    pPasswordLabel->setMaximumWidth(QWIDGETSIZE_MAX);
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
    m_pLabelError->setTextFormat(Qt::PlainText);
    m_pLabelError->setWordWrap(true);
    m_pLabelError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabelError->setStyleSheet(QStringLiteral("color: #FF5353;"));
    m_pLabelError->setMinimumHeight(4 * m_pLabelError->fontMetrics().lineSpacing());
    pGrid->addWidget(m_pLabelError, nRow, 0, 1, 2);
    pOuter->setRowStretch(1, 1);
}

bool ModifyNetParaDlg::gatewayFixed() const
{
    return m_pRecord && m_pRecord->extraFlags[2] == 0;
}

uint16_t ModifyNetParaDlg::secondPort() const
{
    return m_pRecord ? static_cast<uint16_t>(m_pRecord->auxPort & 0xFFFF) : 0;
}

bool ModifyNetParaDlg::checkFields()
{
    const auto fault = [](QWidget* pField, const QString& strText) {
        showFieldFault(pField, strText);
        return false;
    };
    // The record holds IPv4 only: IPv6 text would not fit its fields.
    const QString strIp = m_pLineEditIpAddr->text().trimmed();
    if (strIp.isEmpty())
        return fault(m_pLineEditIpAddr, tr("IP address cannot be empty."));
    if (!Loomkit::ParseIp4(strIp))
        return fault(m_pLineEditIpAddr, tr("IP Address not correct."));
    const int nPort = m_pLineEditPort->text().trimmed().toInt();
    if (nPort < kMinNetParaPort || nPort > kMaxNetParaPort)
        return fault(m_pLineEditPort, tr("Port No. ranges from %1 to %2.").arg(kMinNetParaPort).arg(kMaxNetParaPort));
    const QString strMask = m_pLineEditSubnetMask->text().trimmed();
    if (strMask.isEmpty())
        return fault(m_pLineEditSubnetMask, tr("Subnet mask cannot be empty."));
    if (!Loomkit::IsNetMask(strMask))
        return fault(m_pLineEditSubnetMask, tr("Subnet Mask not correct."));
    if (strMask == QLatin1String("0.0.0.0"))
        return fault(m_pLineEditSubnetMask, tr("Subnet mask is error."));
    const QString strGateway = m_pLineEditGateway->text().trimmed();
    QString strGatewayFault;
    if (strGateway.isEmpty())
        strGatewayFault = tr("Default gateway cannot be empty.");
    else if (strGateway == QLatin1String("0.0.0.0"))
        strGatewayFault = tr("Default gateway is error.");
    else if (!Loomkit::ParseIp4(strGateway))
        strGatewayFault = tr("Default gateway is not correct.");
    if (!strGatewayFault.isEmpty() && !gatewayFixed())
        return fault(m_pLineEditGateway, strGatewayFault);
    if (!strGatewayFault.isEmpty()) {
        // The operator cannot correct it here, and sending it would clear or
        // spoil the terminal's own.
        m_pLabelError->setText(
            strGateway.isEmpty()
                ? tr("The terminal reported no default gateway and does not let it be changed here: "
                     "nothing was sent. Set its gateway on the terminal itself.")
                : tr("The terminal reported a default gateway that is no usable address and does not let it be "
                     "changed here: nothing was sent. Set its gateway on the terminal itself."));
        return false;
    }
    if (m_pLineEditPassword->text().trimmed().isEmpty())
        return fault(m_pLineEditPassword, tr("Password cannot be empty."));
    return true;
}

void ModifyNetParaDlg::onModifyNetInfo()
{
    if (!checkFields())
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

bool ModifyNetParaDlg::apply()
{
    const QByteArray baIp = Loomkit::ConvertFromUnicode(m_pLineEditIpAddr->text().trimmed());
    const QByteArray baMask = Loomkit::ConvertFromUnicode(m_pLineEditSubnetMask->text().trimmed());
    const QByteArray baGateway = Loomkit::ConvertFromUnicode(m_pLineEditGateway->text().trimmed());
    const int nPort = m_pLineEditPort->text().trimmed().toInt();

    LANPROBE_NET_PARAM param;
    std::memset(&param, 0, sizeof(param));
    setRecordText(param.szIPv4, baIp);
    setRecordText(param.szMask, baMask);
    setRecordText(param.szGateway, baGateway);
    param.wPort = static_cast<uint16_t>(nPort);
    param.wSecondPort = secondPort();
    LANPROBE_NET_RESULT result;
    std::memset(&result, 0, sizeof(result));

    ILanprobeApi* pApi = ILanprobeApi::current();
    const QByteArray baPassword = m_pLineEditPassword->text().toUtf8();
    if (pApi->modifyNetParamAt(recordBytes(m_pRecord->serialNo).constData(), &m_target.at, m_baShownMac.constData(),
                               baPassword.constData(), &param, &result, sizeof(result)) == 1) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Modify network parameter succeed."),
                                                                     parentWidget(), false, false, false, false);
        setRecordText(m_pRecord->ipv4Address, baIp);
        setRecordText(m_pRecord->commandAddress, baIp); // it moves there
        setRecordText(m_pRecord->subnetMask, baMask);
        m_pRecord->port = nPort;
        return true;
    }
    const QString strMessage = failureText(pApi->lastError(), result);
    m_pLabelError->setText(strMessage);
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, parentWidget(), false, false, false,
                                                                 false);
    return false;
}

} // namespace Fleetdeck
