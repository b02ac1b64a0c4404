/*
 * Edits one tagNET_UPLINQ_RELATE_IPC_CHANNEL record in a scrolling form of label and field rows.
 * setupUi builds the rows, and the constructor fills the combos, sets ranges and validators and
 * hides some rows. setIpcInfo copies a record into the controls, checkInput judges what the
 * operator left there, and getIpcInfo writes the controls into a record. getIpcInfo refuses
 * nothing itself, so a caller that wants bad input stopped runs checkInput first. The address form
 * and IP type combos decide through their change handlers which address rows are shown.
 */
#include "CIPCNetworkSetWidget.h"

#include "FixedArrayText.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CLabel.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CValidateLineEdit.h>
#include <Loomkit/CVerScrollBar.h>
#include <Loomkit/LoomkitNet.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QSpacerItem>

#include <cstring>

namespace Fleetdeck {

namespace {

// Rows of the form grid, in order.
enum EFormRow
{
    // The values are the grid rows themselves. showRow looks a field's row up in the grid, so a
    // row can be inserted here without touching the code that shows or hides it.
    RowIpcType,
    RowIdNumber,
    RowLinkChannel,
    RowAddressForm,
    RowHostName,
    RowIpType,
    RowIpv4,
    RowIpv6,
    RowPort,
    RowUserName,
    RowPassword,
    RowIpcChannel,
    RowProtocol,
    RowStreamType,
};

// IP-type item data: bit 0 IPv4, bit 1 IPv6.
enum EIpType
{
    IpTypeV4 = 1,
    IpTypeV6 = 2,
    IpTypeDual = 3,
};

// An octet is up to 199, 200 to 249 or 250 to 255, so 256 fits no branch. The first branch also
// matches nothing at all, which lets "1..2.3" through; the validator guides the typing, and
// checkInput parses the finished address.
const char* const kIpv4Pattern = "((1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})\\.){3,3}"
                                 "(1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})";
// Limits the characters, not their arrangement: ":::" passes here, and it is ParseIpv6 in
// checkInput that judges the address.
const char* const kIpv6Pattern = "[0-9 a-fA-F . : / %]+$";

// Hands back the pointer with its own type, so a widget can be created, named and stored in one
// expression.
template<class T>
T* named(T* pWidget, const char* szName)
{
    pWidget->setObjectName(QLatin1String(szName));
    return pWidget;
}

Loomkit::CLabel* formLabel(const char* szName, const QString& strText, QWidget* pParent, int iMinimumWidth = 112)
{
    auto* pLabel = named(new Loomkit::CLabel(strText, pParent), szName);
    pLabel->setMinimumSize(iMinimumWidth, 16);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// Data that no item carries leaves the selection as it was, so callers need no check of their own.
void selectData(QComboBox* pCombo, int iData)
{
    const int iIndex = pCombo->findData(iData);
    if (iIndex >= 0)
        pCombo->setCurrentIndex(iIndex);
}

// Tells "nothing selected" from an item whose data is 0. Without iNone both would read as 0,
// because an invalid QVariant converts to 0.
int currentData(const QComboBox* pCombo, int iNone)
{
    const QVariant data = pCombo->currentData();
    return data.isValid() ? data.toInt() : iNone;
}

} // namespace

// The order matters: the first items of the address form and IP type combos are added before the
// handlers are connected, so filling them switches no rows. The rows are hidden explicitly
// afterwards.
CIPCNetworkSetWidget::CIPCNetworkSetWidget(QWidget* pParent) : QWidget(pParent)
{
    // The record is plain C data, so zeroing its bytes gives every field a defined start.
    std::memset(&m_entry, 0, sizeof(m_entry));
    setupUi();

    for (const char* szType :
         {QT_TR_NOOP("normal"), QT_TR_NOOP("passenger Statistics"), QT_TR_NOOP("valid Passenger Statistics")})
        m_pIPCTypeCombox->AddItem(tr(szType), tr(szType), m_pIPCTypeCombox->count());
    // Shown but not for the operator to change; setIpcInfo still selects the type from the record.
    m_pIPCTypeCombox->setEnabled(false);

    m_pIdNumberEdit->setRange(0, 3);
    m_pIdNumberEdit->setToolTip(tr("ID number ranges from %1 to %2.").arg(0).arg(3));
    m_pIPCAddrFormCombox->AddItem(tr("IP Address"), tr("IP Address"), 1);
    m_pIPTypeCombox->AddItem(tr("Dual"), tr("Dual"), IpTypeDual);
    m_pIPTypeCombox->AddItem(tr("IPv4"), tr("IPv4"), IpTypeV4);
    m_pIPTypeCombox->AddItem(tr("IPv6"), tr("IPv6"), IpTypeV6);
    connect(m_pIPTypeCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CIPCNetworkSetWidget::onIPVersionChange);
    connect(m_pIPCAddrFormCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CIPCNetworkSetWidget::onIpcAddrFormChange);
    showRow(m_pIP4AddrlineEdit, false);
    showRow(m_pIP6AddrlineEdit, false);
    m_pIPCAddrFormCombox->AddItem(tr("Host Name"), tr("Host Name"), 0);

    m_pIPPortSpinEdit->setRange(0, 65535);
    m_pIPPortSpinEdit->setToolTip(tr("Port ranges from %1 to %2.").arg(0).arg(65535));
    m_pUserNamelineEdit->setValidator(new Loomkit::CRegExpValidator(16, m_pUserNamelineEdit));
    m_pPasswordlineEdit->setValidator(new Loomkit::CRegExpValidator(16, m_pPasswordlineEdit));
    m_pPasswordlineEdit->setEchoMode(QLineEdit::Password);
    m_pIPCChannelSpinEdit->setRange(0, 255);
    m_pIPCChannelSpinEdit->setToolTip(tr("IPC channel ranges from %1 to %2.").arg(0).arg(255));
    for (const char* szProtocol : {QT_TR_NOOP("TCP"), QT_TR_NOOP("UDP"), QT_TR_NOOP("mcast")})
        m_pProtocolCombox->AddItem(tr(szProtocol), tr(szProtocol), m_pProtocolCombox->count());
    for (const char* szStream : {QT_TR_NOOP("main stream"), QT_TR_NOOP("sub stream"), QT_TR_NOOP("third stream")})
        m_pStreamTypeCombox->AddItem(tr(szStream), tr(szStream), m_pStreamTypeCombox->count());

    m_pIP4AddrlineEdit->setValidator(new QRegExpValidator(QRegExp(QLatin1String(kIpv4Pattern)), this));
    m_pIP6AddrlineEdit->setValidator(new QRegExpValidator(QRegExp(QLatin1String(kIpv6Pattern)), this));

    // These three rows stay hidden, yet their fields still take part: setIpcInfo fills them and
    // getIpcInfo reads them back, so the values of a record are carried through the form.
    showRow(m_pIdNumberEdit, false);
    showRow(m_pIPCAddrFormCombox, false);
    showRow(m_pHostAddrlineEdit, false);
    // Neither a click nor the tab key brings the keyboard here; the number comes from setIpcInfo.
    m_IPCLinkChannelEdit->setFocusPolicy(Qt::NoFocus);
    selectData(m_pIPCAddrFormCombox, 1);
}

CIPCNetworkSetWidget::~CIPCNetworkSetWidget() = default;

void CIPCNetworkSetWidget::setupUi()
{
    setObjectName(QStringLiteral("CIPCNetworkSetWidget"));
    setWindowTitle(QCoreApplication::translate("CIPCNetworkSetWidget", "Form"));
    resize(436, 614);
    m_gridLayout_2 = named(new QGridLayout(this), "gridLayout_2");
    m_gridLayout_2->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = named(new QScrollArea(this), "scrollArea");
    m_scrollArea->setVerticalScrollBar(new Loomkit::CVerScrollBar(m_scrollArea));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the width of the area, which matters because the horizontal scroll bar
    // is switched off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    m_scrollAreaWidgetContents->setGeometry(0, 0, 434, 612);
    auto* pContentsGrid = named(new QGridLayout(m_scrollAreaWidgetContents), "gridLayout_4");
    pContentsGrid->setContentsMargins(0, 0, 0, 0);
    m_pScrollwidget = named(new QWidget(m_scrollAreaWidgetContents), "m_pScrollwidget");
    m_pScrollwidget->setMinimumSize(0, 0);
    pContentsGrid->addWidget(m_pScrollwidget, 0, 0);
    auto* pScrollGrid = named(new QGridLayout(m_pScrollwidget), "gridLayout_3");
    m_gridLayout = named(new QGridLayout(), "gridLayout");
    m_gridLayout->setSpacing(10);
    pScrollGrid->addLayout(m_gridLayout, 0, 0);
    // The two expanding spacers take the spare room below and to the right, so the rows keep
    // together at the top left.
    pScrollGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    pScrollGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_scrollArea->setWidget(m_scrollAreaWidgetContents);
    m_gridLayout_2->addWidget(m_scrollArea, 0, 0);

    // Looks the labels up in the context "CIPCNetworkSetWidget", without the namespace. tr() uses
    // the qualified class name as its context, so replacing one by the other would miss
    // translations filed under the first.
    const auto text = [](const char* szText) { return QCoreApplication::translate("CIPCNetworkSetWidget", szText); };
    // Every field is a direct child of this widget; clearInput depends on it, since it walks these
    // children and goes no deeper.
    QWidget* pOwner = m_pScrollwidget;
    m_pIPCTypeCombox = named(new Loomkit::CComboBox(pOwner), "m_pIPCTypeCombox");
    addRow(RowIpcType, formLabel("m_pIPCTypelabel", text("IPC Type:"), pOwner), m_pIPCTypeCombox);
    m_pIdNumberEdit = named(new Loomkit::CSpinBox(pOwner), "m_pIdNumberEdit");
    addRow(RowIdNumber, formLabel("m_pIdNumberlabel", text("ID No:"), pOwner), m_pIdNumberEdit);
    m_IPCLinkChannelEdit = named(new Loomkit::CLineEdit(pOwner), "m_IPCLinkChannelEdit");
    addRow(RowLinkChannel, formLabel("m_pLinkChannellabel", text("Link Channel:"), pOwner), m_IPCLinkChannelEdit);
    m_pIPCAddrFormCombox = named(new Loomkit::CComboBox(pOwner), "m_pIPCAddrFormCombox");
    addRow(RowAddressForm, formLabel("m_pAddrFormatlabel", text("Addr Form:"), pOwner), m_pIPCAddrFormCombox);
    m_pHostAddrlineEdit = named(new Loomkit::CValidateLineEdit(pOwner), "m_pHostAddrlineEdit");
    addRow(RowHostName, formLabel("m_pHostAddrlabel", text("Host Name:"), pOwner), m_pHostAddrlineEdit);
    m_pIPTypeCombox = named(new Loomkit::CComboBox(pOwner), "m_pIPTypeCombox");
    addRow(RowIpType, formLabel("m_pIPAddrTypelabel", text("IP Type:"), pOwner), m_pIPTypeCombox);
    m_pIP4AddrlineEdit = named(new Loomkit::CValidateLineEdit(pOwner), "m_pIP4AddrlineEdit");
    addRow(RowIpv4, formLabel("m_pIP4Addrlabel", text("IP4 Addr:"), pOwner), m_pIP4AddrlineEdit);
    m_pIP6AddrlineEdit = named(new Loomkit::CLineEdit(pOwner), "m_pIP6AddrlineEdit");
    addRow(RowIpv6, formLabel("m_pIP6Addrlabel", text("IP6 Addr:"), pOwner), m_pIP6AddrlineEdit);
    m_pIPPortSpinEdit = named(new Loomkit::CSpinBox(pOwner), "m_pIPPortSpinEdit");
    addRow(RowPort, formLabel("m_pPortlabel", text("Port:"), pOwner), m_pIPPortSpinEdit);
    m_pUserNamelineEdit = named(new Loomkit::CValidateLineEdit(pOwner), "m_pUserNamelineEdit");
    addRow(RowUserName, formLabel("m_pUseNamelabel", text("Use Name:"), pOwner), m_pUserNamelineEdit);
    m_pPasswordlineEdit = named(new Loomkit::CPasswordLineEdit(pOwner), "m_pPasswordlineEdit");
    addRow(RowPassword, formLabel("m_pPasswordlabel", text("Password:"), pOwner), m_pPasswordlineEdit);
    m_pIPCChannelSpinEdit = named(new Loomkit::CSpinBox(pOwner), "m_pIPCChannelSpinEdit");
    addRow(RowIpcChannel, formLabel("m_pIPCChannellabel", text("IPC Channel:"), pOwner), m_pIPCChannelSpinEdit);
    m_pProtocolCombox = named(new Loomkit::CComboBox(pOwner), "m_pProtocolCombox");
    addRow(RowProtocol, formLabel("m_pProtocollabel", text("transmit Protocol:"), pOwner, 150), m_pProtocolCombox);
    m_pStreamTypeCombox = named(new Loomkit::CComboBox(pOwner), "m_pStreamTypeCombox");
    addRow(RowStreamType, formLabel("m_pStreamTypelabel", text(" stream Type:"), pOwner), m_pStreamTypeCombox);
}

void CIPCNetworkSetWidget::addRow(int iRow, Loomkit::CLabel* pLabel, QWidget* pField)
{
    pField->setFixedSize(240, 32);
    // The link channel takes no focus by click or tab, so its label gets no buddy that could pass
    // the focus on.
    if (pField != m_IPCLinkChannelEdit)
        pLabel->setBuddy(pField);
    m_gridLayout->addWidget(pLabel, iRow, 0);
    m_gridLayout->addWidget(pField, iRow, 1);
}

// Finds the field's row in the grid and switches the label in column 0 together with it. The field
// must have been placed by addRow: for one that is not in the grid the row stays 0, and the label
// of the first row would be switched instead.
void CIPCNetworkSetWidget::showRow(QWidget* pField, bool bShown)
{
    int iRow = 0;
    int iColumn = 0;
    int iRowSpan = 0;
    int iColumnSpan = 0;
    m_gridLayout->getItemPosition(m_gridLayout->indexOf(pField), &iRow, &iColumn, &iRowSpan, &iColumnSpan);
    m_gridLayout->itemAtPosition(iRow, 0)->widget()->setVisible(bShown);
    pField->setVisible(bShown);
}

// The item data is read as bits: 1 shows the IPv4 row, 2 the IPv6 row, 3 both. Index -1, which
// clearInput selects, leaves the rows as they are.
void CIPCNetworkSetWidget::onIPVersionChange(int iIndex)
{
    if (iIndex == -1)
        return;
    const int iType = m_pIPTypeCombox->itemData(iIndex).toInt();
    if (iType < IpTypeV4 || iType > IpTypeDual)
        return;
    showRow(m_pIP4AddrlineEdit, (iType & IpTypeV4) != 0);
    showRow(m_pIP6AddrlineEdit, (iType & IpTypeV6) != 0);
}

// Runs from the combo's signal and directly from setIpcInfo. Choosing the IP address form sets the
// IP type to dual, so a narrower version must be selected after this call.
void CIPCNetworkSetWidget::onIpcAddrFormChange(int iIndex)
{
    if (iIndex == -1)
        return;
    if (iIndex != m_pIPCAddrFormCombox->currentIndex()) {
        m_pIPCAddrFormCombox->setCurrentIndex(iIndex); // its signal comes back here
        return;
    }
    const int iForm = m_pIPCAddrFormCombox->itemData(iIndex).toInt();
    if (iForm != 0 && iForm != 1)
        return;
    // Both rows are hidden first, so the host name form can leave at once; the address form goes
    // on to show them again.
    showRow(m_pIP4AddrlineEdit, false);
    showRow(m_pIP6AddrlineEdit, false);
    if (iForm == 0)
        return;
    const int iDual = m_pIPTypeCombox->findData(IpTypeDual);
    // Selecting the item that is already current emits nothing, so in that case the handler is
    // called by hand.
    if (iDual == m_pIPTypeCombox->currentIndex())
        onIPVersionChange(iDual);
    else
        m_pIPTypeCombox->setCurrentIndex(iDual);
}

// Empties the fields but keeps the shown rows, since both change handlers ignore index -1. With
// nothing selected, getIpcInfo falls back to its defaults: type 0, address form 1, dual IP,
// protocol 1 and stream 1.
void CIPCNetworkSetWidget::clearInput()
{
    for (QObject* pChild : m_pScrollwidget->children()) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pChild))
            pEdit->clear();
        else if (auto* pSpin = qobject_cast<QAbstractSpinBox*>(pChild))
            pSpin->clear();
        else if (auto* pCombo = qobject_cast<QComboBox*>(pChild))
            pCombo->setCurrentIndex(-1);
    }
}

// Shows a record in the controls. A type, address form, version, protocol or stream value outside
// the known ones leaves its combo as it was, so an earlier selection can remain. The form goes
// before the version because it resets the IP type: form 1 with "v4" first shows both address
// rows, then hides the IPv6 one.
void CIPCNetworkSetWidget::setIpcInfo(const tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry)
{
    m_entry = entry;
    const tagNET_UPLINQ_RELATE_IPC_CHANNEL& e = m_entry;
    if (e.nIpcType >= 0 && e.nIpcType <= 2)
        selectData(m_pIPCTypeCombox, e.nIpcType);
    if (e.nAddressForm == 0 || e.nAddressForm == 1) {
        const int iIndex = m_pIPCAddrFormCombox->findData(e.nAddressForm);
        // Called directly instead of selecting the item: if the form is already current, the combo
        // would emit nothing and the address rows would not be set up for this record.
        if (iIndex >= 0)
            onIpcAddrFormChange(iIndex);
    }
    const std::string strVersion = fixedArrayString(e.szIpVersion);
    if (strVersion == "v4")
        selectData(m_pIPTypeCombox, IpTypeV4);
    else if (strVersion == "v6")
        selectData(m_pIPTypeCombox, IpTypeV6);
    // Entry values 1 to 3 are item data 0 to 2.
    if (e.nTransProtocol >= 1 && e.nTransProtocol <= 3)
        selectData(m_pProtocolCombox, e.nTransProtocol - 1);
    if (e.nStreamType >= 1 && e.nStreamType <= 3)
        selectData(m_pStreamTypeCombox, e.nStreamType - 1);
    m_pIdNumberEdit->setValue(e.nIdNumber);
    m_IPCLinkChannelEdit->setText(QString::number(e.nLinkChannel));
    m_pIP4AddrlineEdit->setText(fixedArrayText(e.szIpv4Address));
    m_pIP6AddrlineEdit->setText(fixedArrayText(e.szIpv6Address));
    m_pHostAddrlineEdit->setText(fixedArrayText(e.szHostName));
    m_pIPPortSpinEdit->setValue(e.nPort);
    m_pUserNamelineEdit->setText(fixedArrayText(e.szUserName));
    m_pPasswordlineEdit->setText(fixedArrayText(e.szPassword));
    m_pIPCChannelSpinEdit->setValue(e.nIpcChannel);
}

// Writes every control into the record, hidden rows included, and replaces a missing or unusable
// selection by a default. It always returns true.
bool CIPCNetworkSetWidget::getIpcInfo(tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry) const
{
    const int iType = currentData(m_pIPCTypeCombox, 0);
    entry.nIpcType = iType == 1 || iType == 2 ? iType : 0;
    entry.nIdNumber = m_pIdNumberEdit->value();
    bool bNumber = false;
    const int iLinkChannel = m_IPCLinkChannelEdit->text().toInt(&bNumber);
    // A text that is no number, the empty one included, is stored as 0.
    entry.nLinkChannel = bNumber ? iLinkChannel : 0;
    entry.nAddressForm = currentData(m_pIPCAddrFormCombox, 1) == 0 ? 0 : 1;
    setFixedArray(entry.szHostName, m_pHostAddrlineEdit->text().toUtf8());
    const int iIpType = currentData(m_pIPTypeCombox, IpTypeDual);
    // Just the two single versions are written as text. Dual gets none, and setIpcInfo then keeps
    // the dual selection made by the address form.
    setFixedArray(entry.szIpVersion,
                  iIpType == IpTypeV4       ? QByteArray("v4")
                      : iIpType == IpTypeV6 ? QByteArray("v6")
                                            : QByteArray());
    setFixedArray(entry.szIpv4Address, Loomkit::ConvertFromUnicode(m_pIP4AddrlineEdit->text()));
    setFixedArray(entry.szIpv6Address, Loomkit::ConvertFromUnicode(m_pIP6AddrlineEdit->text()));
    entry.nPort = m_pIPPortSpinEdit->value();
    entry.nIpcChannel = m_pIPCChannelSpinEdit->value();
    setFixedArray(entry.szUserName, Loomkit::ConvertFromUnicode(m_pUserNamelineEdit->text()));
    setFixedArray(entry.szPassword, Loomkit::ConvertFromUnicode(m_pPasswordlineEdit->text()));
    const int iProtocol = currentData(m_pProtocolCombox, -1);
    // Reverses the shift in setIpcInfo: UDP has item data 1 and is stored as 2. With nothing
    // selected, -1 falls outside the range and 1 is stored.
    entry.nTransProtocol = iProtocol >= 0 && iProtocol <= 2 ? iProtocol + 1 : 1;
    const int iStream = currentData(m_pStreamTypeCombox, -1);
    // Item data 1 and 2 become 2 and 3; the first item and no selection both give 1.
    entry.nStreamType = iStream == 1 || iStream == 2 ? iStream + 1 : 1;
    return true;
}

// Moves the focus to the field, shows the message beside it and returns it in strError. The result
// is always false, so checkInput can fail and return in one statement.
bool CIPCNetworkSetWidget::fail(QWidget* pField, const QString& strMessage, QString& strError)
{
    pField->setFocus(Qt::OtherFocusReason);
    strError = strMessage;
    Loomkit::CToolTip::ShowText(pField->mapToGlobal(QPoint(0, 0)), strMessage, pField);
    return false;
}

// Goes through the fields from top to bottom and stops at the first failure, so one message is
// shown at a time. Link channel, host name and the two addresses count only while their rows are
// shown: with IPv4 selected, an empty IPv6 field is no error. strError is left untouched on
// success.
bool CIPCNetworkSetWidget::checkInput(QString& strError)
{
    // "Shown" is the row's own state, whether or not the page is on screen.
    const auto shown = [this](const QWidget* pField) { return pField->isVisibleTo(this); };
    if (shown(m_IPCLinkChannelEdit) && m_IPCLinkChannelEdit->text().isEmpty())
        return fail(m_IPCLinkChannelEdit, tr("Host address can't empty."), strError);
    if (shown(m_pHostAddrlineEdit) && m_pHostAddrlineEdit->text().isEmpty())
        return fail(m_pHostAddrlineEdit, tr("Host address can't empty."), strError);
    if (shown(m_pIP4AddrlineEdit) && !Loomkit::ParseIp4(m_pIP4AddrlineEdit->text()))
        return fail(m_pIP4AddrlineEdit, tr("IP address is not correct."), strError);
    if (shown(m_pIP6AddrlineEdit) && !Loomkit::ParseIpv6(m_pIP6AddrlineEdit->text()))
        return fail(m_pIP6AddrlineEdit, tr("IP address is not correct."), strError);
    bool bNumber = false;
    // Reads the text, not value(), so that a port field emptied by clearInput or by the operator
    // is noticed.
    const int iPort = m_pIPPortSpinEdit->text().toInt(&bNumber);
    if (!bNumber || iPort < 0 || iPort > 65535)
        return fail(m_pIPPortSpinEdit, tr("Port ranges from 0 to 65535."), strError);
    // A name or password its record field cannot hold whole is refused, never cut.
    constexpr int kUserBytes = sizeof(tagNET_UPLINQ_RELATE_IPC_CHANNEL::szUserName);
    constexpr int kPasswordBytes = sizeof(tagNET_UPLINQ_RELATE_IPC_CHANNEL::szPassword);
    if (m_pUserNamelineEdit->text().isEmpty())
        return fail(m_pUserNamelineEdit, tr("Uer name can't empty."), strError);
    // Measured in converted bytes, as getIpcInfo stores them, because one character can take
    // several. A name that fills the field exactly still passes.
    if (Loomkit::ConvertFromUnicode(m_pUserNamelineEdit->text()).size() > kUserBytes)
        return fail(m_pUserNamelineEdit, tr("User name cannot be longer than %1 bytes.").arg(kUserBytes), strError);
    if (m_pPasswordlineEdit->text().isEmpty())
        return fail(m_pPasswordlineEdit, tr("Password can't empty."), strError);
    if (Loomkit::ConvertFromUnicode(m_pPasswordlineEdit->text()).size() > kPasswordBytes)
        return fail(m_pPasswordlineEdit, tr("Password cannot be longer than %1 bytes.").arg(kPasswordBytes), strError);
    return true;
}

} // namespace Fleetdeck
