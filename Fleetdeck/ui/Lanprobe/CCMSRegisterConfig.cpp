/*
 * Asks for what terminals need to register with the server and writes it into the opener's
 * TerminalRegister. buildForm() creates eight rows and records them in m_listRows; prepareFields()
 * then sets limits, fills in the client's own address and port, and hides the rows that are not
 * asked for. On Confirm the shown fields are checked from top to bottom, the first fault ends the
 * attempt, and the record is filled just before the dialog accepts. Rows are addressed by number,
 * so the row constants and the table in buildForm() must agree.
 */
#include "CCMSRegisterConfig.h"

#include "ui/DeviceManage/TerminalRegistration.h"
#include "PasswordChecks.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CVLMValidateDescriptLineEdit.h>
#include <Datacourt/CVLMValidateLineEdit.h>
#include <Datacourt/TerminalRecords.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/LoomkitNet.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace Fleetdeck {

namespace {

// Must stay equal to the context in the QT_TRANSLATE_NOOP entries of buildForm(), or text() would
// not find the translations of the row labels.
constexpr char kContext[] = "CCMSRegisterConfig";
constexpr int kMinPort = 1024;
constexpr int kMaxPort = 65535;
constexpr int kUserNameLimit = 32;
constexpr int kPasswordLimit = 16;
constexpr int kTerminalNameLimit = 64;
constexpr int kWidth = 460;
// The row constants are positions in the table of buildForm(), counted from 0: 7 is its eighth
// entry, "Terminal Password:". A row inserted above one of them shifts its number.
constexpr int kAddressRow = 1;
constexpr int kPortRow = 2;
constexpr int kTerminalNameRow = 5;
constexpr int kPasswordRow = 7;

QString text(const char* szText)
{
    return QCoreApplication::translate(kContext, szText);
}

// Returns the concrete type, so callers can use methods of the field's own class, such as
// SetMaxTextLength(), without a cast.
template<class Field>
Field* formField(const char* szName, QWidget* pParent)
{
    auto* pField = new Field(pParent);
    pField->setObjectName(QLatin1String(szName));
    pField->setFixedSize(240, 32);
    return pField;
}

} // namespace

CCMSRegisterConfig::CCMSRegisterConfig(Datacourt::TerminalRegister* pRegister, int nTerminals, bool bCheckAddress,
                                       QWidget* pParent)
    : Loomkit::CBaseDialogWithBottom(pParent), m_bCheckAddress(bCheckAddress), m_pRegister(pRegister)
{
    buildForm();
    SetTitle(text("CMS Register"));
    SetCloseBtnVisible(true);
    SetConfirmBtnVisible(true);
    SetCancelBtnVisible(true);
    SetCancelBtnText(text("Cancel"));
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnConfirmBtnClicked()));
    // Connected before prepareFields() fills the combo box, so that filling it already runs
    // OnIPChanged().
    connect(m_pComboxIPType, qOverload<int>(&QComboBox::currentIndexChanged), this, &CCMSRegisterConfig::OnIPChanged);
    prepareFields();
    if (nTerminals > 1) {
        m_pTerminalNameEdit->clear();
        m_listRows[kTerminalNameRow].first->hide();
        m_pTerminalNameEdit->hide();
    }
    // As high as the rows shown need, not a mostly empty box around one field.
    setFixedSize(kWidth, sizeHint().height());
}

CCMSRegisterConfig::~CCMSRegisterConfig() = default;

void CCMSRegisterConfig::buildForm()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setObjectName(QStringLiteral("CCMSRegisterConfig"));
    auto* pOuter = new QHBoxLayout(pForm);
    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(10);
    pOuter->addStretch(1);
    pOuter->addLayout(pGrid);
    pOuter->addStretch(1);

    m_pComboxIPType = formField<Loomkit::CComboBox>("m_pComboxIPType", pForm);
    m_pLineEditIpAddress = formField<Loomkit::CLineEdit>("m_pLineEditIpAddress", pForm);
    m_pLineEditPortNum = formField<Loomkit::CLineEdit>("m_pLineEditPortNum", pForm);
    // A starting value: prepareFields() writes the configured uplinqPort over it.
    m_pLineEditPortNum->setText(QStringLiteral("7660"));
    m_pLineEditUserName = formField<Datacourt::CVLMValidateLineEdit>("m_pLineEditUserName", pForm);
    m_pEditServerPassword = formField<Loomkit::CPasswordLineEdit>("m_pEditServerPassword", pForm);
    m_pTerminalNameEdit = formField<Datacourt::CVLMValidateDescriptLineEdit>("m_pTerminalNameEdit", pForm);
    m_pEditUplinqKey = formField<Loomkit::CPasswordLineEdit>("m_pEditUplinqKey", pForm);
    m_pEditPassword = formField<Loomkit::CPasswordLineEdit>("m_pEditPassword", pForm);

    // The order of this table sets three things at once: the row in the grid, the index in
    // m_listRows and the tab order.
    const std::pair<const char*, QWidget*> rows[] = {
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "IP Type:"), m_pComboxIPType},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Server IP Address:"), m_pLineEditIpAddress},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Server Port:"), m_pLineEditPortNum},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "User Name:"), m_pLineEditUserName},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Server Password:"), m_pEditServerPassword},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Terminal Name:"), m_pTerminalNameEdit},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Uplinq Key"), m_pEditUplinqKey},
        {QT_TRANSLATE_NOOP("CCMSRegisterConfig", "Terminal Password:"), m_pEditPassword},
    };
    QWidget* pPrevious = nullptr;
    for (const auto& row : rows) {
        auto* pLabel = new QLabel(text(row.first), pForm);
        pLabel->setFixedHeight(20);
        pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The size before the append is the number of the new row: 0 for the first, 7 for the
        // last.
        pGrid->addWidget(pLabel, m_listRows.size(), 0);
        pGrid->addWidget(row.second, m_listRows.size(), 1);
        m_listRows.append(qMakePair(pLabel, row.second));
        // The first row has no predecessor; the others are chained to the one above them.
        if (pPrevious)
            setTabOrder(pPrevious, row.second);
        pPrevious = row.second;
    }
}

void CCMSRegisterConfig::prepareFields()
{
    m_pLineEditIpAddress->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 .]+$")), m_pLineEditIpAddress));
    m_pLineEditPortNum->setValidator(new Loomkit::CIntValidator(1, kMaxPort, m_pLineEditPortNum));
    m_pLineEditPortNum->setToolTip(text("port ranges from %1 to %2.").arg(kMinPort).arg(kMaxPort));

    m_pComboxIPType->clear();
    // The first item added to an empty combo box becomes the current one, which runs
    // OnIPChanged(): it clears the address and replaces the validator set above with the stricter
    // IPv4 pattern.
    m_pComboxIPType->addItem(text("Ipv4"), 0);
    m_pComboxIPType->addItem(text("Ipv6"), 1);

    m_pLineEditUserName->SetMaxTextLength(kUserNameLimit);
    m_pLineEditUserName->setToolTip(text("User name ranges from 1 to %1.").arg(kUserNameLimit));
    m_pEditServerPassword->setValidator(new Loomkit::CRegExpValidator(kPasswordLimit, m_pEditServerPassword));
    m_pEditServerPassword->setToolTip(text("Password ranges from 1 to %1.").arg(kPasswordLimit));
    m_pTerminalNameEdit->SetMaxTextLength(kTerminalNameLimit);
    m_pTerminalNameEdit->setToolTip(text("Terminal name ranges from 1 to 64."));
    m_pEditPassword->setValidator(new Loomkit::CRegExpValidator(kPasswordLimit, m_pEditPassword));
    m_pEditPassword->setToolTip(text("Terminal password ranges from 1 to %1.").arg(kPasswordLimit));

    // What Confirm checks is shown: the server address and port when they are
    // checked, read only (they come from the port configuration).
    for (int nRow = 0; nRow < m_listRows.size(); ++nRow) {
        // With m_bCheckAddress rows 1, 2 and 7 are shown, without it row 7 alone. The hidden
        // fields still exist, and OnConfirmBtnClicked() reads some of them.
        const bool bShown = nRow == kPasswordRow || (m_bCheckAddress && (nRow == kAddressRow || nRow == kPortRow));
        m_listRows[nRow].first->setVisible(bShown);
        m_listRows[nRow].second->setVisible(bShown);
    }
    m_pLineEditIpAddress->setReadOnly(true);
    m_pLineEditPortNum->setReadOnly(true);
    m_listRows[kTerminalNameRow].first->setText(text("Terminal Name:"));

    // Terminals cannot reach "any": when the client listens on every
    // address they get the address its listeners bound.
    m_pLineEditIpAddress->setText(Loomkit::ConvertToUnicode(listenServerAddress()));
    m_pLineEditPortNum->setText(
        QString::number(Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->uplinqPort));
}

// Runs when the address type changes, also while prepareFields() fills the list. Any change
// empties the address; the pattern is replaced only for the entry with data 0, IPv4.
void CCMSRegisterConfig::OnIPChanged(int nIndex)
{
    m_pLineEditIpAddress->clear();
    if (m_pComboxIPType->itemData(nIndex).toInt() != 0)
        return;
    const QValidator* pOld = m_pLineEditIpAddress->validator();
    // Three parts with a dot and a fourth without, up to 255 each: 249 and 255 fit, 256 does not.
    // A part may be empty, so that an address can be typed bit by bit; whether it is whole is left
    // to ParseIp4() on Confirm.
    m_pLineEditIpAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("((1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})\\.){3,3}(1{0,1}[0-"
                                          "9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})")),
        m_pLineEditIpAddress));
    // Deleted only after the field has its new validator, so the field does not point to a deleted
    // one. Otherwise old ones would pile up as children of the field until it goes.
    delete pOld;
}

void CCMSRegisterConfig::OnConfirmBtnClicked()
{
    const auto fault = [](QWidget* pField, const QString& strText) { showFieldFault(pField, strText); };
    const QString strAddress = m_pLineEditIpAddress->text().trimmed();
    const QString strPort = m_pLineEditPortNum->text().trimmed();
    // Without m_bCheckAddress the address and port rows are hidden, and a fault shown there could
    // not be seen.
    if (m_bCheckAddress) {
        if (strAddress.isEmpty())
            return fault(m_pLineEditIpAddress, text("Ip address can not be empty."));
        // The broadcast address is well formed but names no single server, so it is refused by
        // name.
        if (!Loomkit::ParseIp4(strAddress) || strAddress == QLatin1String("255.255.255.255"))
            return fault(m_pLineEditIpAddress, text("IP address is not correct."));
        if (strPort.isEmpty())
            return fault(m_pLineEditPortNum, text("Port No. can not be empty"));
        const int nPort = strPort.toInt();
        // The validator's range starts at 1, this one at 1024, so port 80 is refused here. Text
        // that is no number becomes 0 in toInt() and is refused as well.
        if (nPort < kMinPort || nPort > kMaxPort)
            return fault(m_pLineEditPortNum, text("Port No. ranges from %1 to %2.").arg(kMinPort).arg(kMaxPort));
    }
    if (m_pEditPassword->text().isEmpty())
        return fault(m_pEditPassword, text("Password can not be empty."));
    // A null record is allowed: the dialog then accepts without handing anything over.
    if (m_pRegister) {
        m_pRegister->strAddressType = "v4";
        // An address that was not checked is not passed on: the record gets an empty string
        // although the hidden field holds one. The port below is written in both cases.
        m_pRegister->strServerIpv4 =
            m_bCheckAddress ? Loomkit::ConvertFromUnicode(strAddress).toStdString() : std::string();
        m_pRegister->nServerPort = strPort.toInt();
        // The user name row is hidden, and its text is not taken; a name already in the opener's
        // record is removed.
        m_pRegister->strUserName.clear();
        // Both passwords go out as UTF-8, while the address and the terminal name pass through
        // ConvertFromUnicode().
        m_pRegister->strServerPassword = m_pEditServerPassword->text().toUtf8().toStdString();
        m_pRegister->strTerminalName = Loomkit::ConvertFromUnicode(m_pTerminalNameEdit->text()).toStdString();
        m_pRegister->strTerminalPassword = m_pEditPassword->text().toUtf8().toStdString();
    }
    // The password stays in the opener's record only.
    m_pEditPassword->clear();
    accept();
}

} // namespace Fleetdeck
