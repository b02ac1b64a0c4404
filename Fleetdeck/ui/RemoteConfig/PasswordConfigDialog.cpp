/*
 * Collects the old password, a new one and its confirmation, checks them and writes the change to
 * the ticked terminals. Applying runs in a fixed order: take the ticked devices, check the boxes,
 * copy the passwords into two byte arrays, run the write job, wipe the copies. The job builds its
 * records from those members, so they must stay filled until it returns. Nothing is read from a
 * terminal; a load just empties the boxes.
 */
#include "PasswordConfigDialog.h"

#include "ui/Lanprobe/CPasswordStrengthMeter.h"
#include "ui/Lanprobe/PasswordChecks.h"

#include <Datacourt/TerminalParamInterface.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/LoomkitText.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>
#include <string.h>

namespace Fleetdeck {

namespace {

// Limit in characters, used for the validator and the tooltip. The record's limit, kPasswordBytes,
// counts encoded bytes and is checked separately.
constexpr int kPasswordLength = 16;

void wipe(void* pData, size_t nSize)
{
    // A plain memset on memory that is not read again may be removed by the optimiser;
    // explicit_bzero is not.
    explicit_bzero(pData, nSize);
}

} // namespace

PasswordConfigDialog::PasswordConfigDialog(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    buildForm();
    // checkInput shows this tooltip again as the fault text for a password that is too long.
    const QString strTip = tr("Valid password range [1-%1].").arg(kPasswordLength) +
        tr("You can use a combination of numbers, lowercase, uppercase and special character for your password "
           "with at least two kinds of them contained.");
    for (Loomkit::CPasswordLineEdit* pBox :
         {m_pLineEditOldPassword, m_pLineEditNewPassword, m_pLineEditConfirmPassword}) {
        // The box is the validator's parent and deletes it with itself.
        pBox->setValidator(new Loomkit::CRegExpValidator(kPasswordLength, pBox));
        pBox->setToolTip(strTip);
    }
    // Connected to the new password alone, as the meter rates no other box.
    connect(m_pLineEditNewPassword, &QLineEdit::textChanged, this, &PasswordConfigDialog::onNewPasswordTextChanged);
    initDeviceTree(m_pTreeViewSelectDevices);
    initSearchBox(m_pLineEditQueryFliter);
    startLoading();
}

PasswordConfigDialog::~PasswordConfigDialog()
{
    // Loading is stopped while the members still exist; the wipe then clears any password copies
    // left in them.
    stopLoading();
    wipePasswords();
}

void PasswordConfigDialog::buildForm()
{
    setWindowTitle(tr("PasswordConfigDialog"));
    resize(755, 554);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(8);
    pGrid->setContentsMargins(11, 11, 11, 11);
    m_pTitle = new QLabel(tr("Device Password Configuration"), this);
    m_pTitle->setObjectName(QStringLiteral("label_29"));
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    m_pTitle->setMaximumHeight(25);
    pGrid->addWidget(m_pTitle, 0, 0, 1, 2);
    auto* pLine = new QFrame(this);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setStyleSheet(QStringLiteral("border-top: 1px solid #404040;\nborder-bottom: 0px; \n"));
    pGrid->addWidget(pLine, 1, 0, 1, 4);

    const auto label = [this](const char* szName, const QString& strText) {
        auto* pLabel = new QLabel(strText, this);
        pLabel->setObjectName(QLatin1String(szName));
        pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return pLabel;
    };
    const auto box = [this](const char* szName) {
        auto* pBox = new Loomkit::CPasswordLineEdit(this);
        pBox->setObjectName(QLatin1String(szName));
        pBox->setFixedSize(240, 32);
        return pBox;
    };
    pGrid->addWidget(label("label", tr("Old Password")), 2, 0);
    m_pLineEditOldPassword = box("lineEditOldPassword");
    pGrid->addWidget(m_pLineEditOldPassword, 2, 1);
    // Spans rows 2 to 8 in column 3 and takes up spare width, so the boxes stay next to their
    // labels.
    pGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3, 7, 1);
    pGrid->addWidget(label("label_2", tr("New Password")), 3, 0);
    m_pLineEditNewPassword = box("lineEditNewPassword");
    pGrid->addWidget(m_pLineEditNewPassword, 3, 1);
    m_pMeter = new CPasswordStrengthMeter("Fleetdeck::PasswordConfigDialog", this);
    m_pMeter->setObjectName(QStringLiteral("horizontalLayout_5"));
    pGrid->addWidget(m_pMeter, 5, 1, Qt::AlignLeft);
    pGrid->addWidget(label("label_3", tr("Confirm Password")), 6, 0);
    m_pLineEditConfirmPassword = box("lineEditConfirmPassword");
    pGrid->addWidget(m_pLineEditConfirmPassword, 6, 1);

    pGrid->addWidget(label("label_4", tr("Apply to the terminal")), 7, 0, Qt::AlignRight | Qt::AlignTop);
    auto* pColumn = new QVBoxLayout;
    pColumn->setObjectName(QStringLiteral("verticalLayout"));
    pColumn->setSpacing(0);
    m_pLineEditQueryFliter = new Loomkit::CFancyLineEdit(this);
    m_pLineEditQueryFliter->setObjectName(QStringLiteral("lineEditQueryFliter"));
    m_pLineEditQueryFliter->setFixedSize(420, 32);
    m_pTreeViewSelectDevices = new Loomkit::CFilterTreeView(this);
    m_pTreeViewSelectDevices->setObjectName(QStringLiteral("treeViewSelectDevices"));
    m_pTreeViewSelectDevices->setFixedSize(420, 266);
    pColumn->addWidget(m_pLineEditQueryFliter);
    pColumn->addWidget(m_pTreeViewSelectDevices);
    pColumn->addStretch(1);
    // Spans columns 1 and 2, so the 420 wide list can reach past the 240 wide password boxes above
    // it.
    pGrid->addLayout(pColumn, 7, 1, 2, 2);
    pGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
}

bool PasswordConfigDialog::loadFromDevice()
{
    return true; // nothing to read; the boxes are emptied by resetView
}

bool PasswordConfigDialog::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    m_pLineEditOldPassword->clear();
    m_pLineEditConfirmPassword->clear();
    // Clearing a filled box emits textChanged, so the strength meter is brought back to the empty
    // text as well.
    m_pLineEditNewPassword->clear();
    return true;
}

void PasswordConfigDialog::onNewPasswordTextChanged(const QString& strText)
{
    m_pMeter->showStrength(strText);
}

bool PasswordConfigDialog::checkInput()
{
    // The checks compare encoded bytes, the same form applyToDevices copies into the record,
    // because a character may take more than one byte.
    const QByteArray baOld = Loomkit::ConvertFromUnicode(m_pLineEditOldPassword->text());
    const QByteArray baNew = Loomkit::ConvertFromUnicode(m_pLineEditNewPassword->text());
    const QByteArray baConfirm = Loomkit::ConvertFromUnicode(m_pLineEditConfirmPassword->text());
    // Returns false so that a check can show its fault and leave in one statement.
    const auto fault = [](Loomkit::CPasswordLineEdit* pBox, const QString& strText) {
        showFieldFault(pBox, strText);
        return false;
    };
    // A password that its record field cannot hold whole is refused, never cut.
    const auto tooLong = [](const QByteArray& baPassword) { return baPassword.size() > kPasswordBytes; };
    if (baOld.isEmpty())
        return fault(m_pLineEditOldPassword, tr("Password cannot be empty."));
    if (tooLong(baOld))
        return fault(m_pLineEditOldPassword, m_pLineEditOldPassword->toolTip());
    if (baNew.isEmpty())
        return fault(m_pLineEditNewPassword, tr("Password cannot be empty."));
    // Rated on the typed text, not on the bytes; a rating of 0 or less is refused. The empty case
    // comes earlier to get its own message.
    if (CPasswordStrengthMeter::rate(m_pLineEditNewPassword->text()) <= 0)
        return fault(m_pLineEditNewPassword, tr("Password is too simple."));
    if (tooLong(baNew))
        return fault(m_pLineEditNewPassword, m_pLineEditNewPassword->toolTip());
    if (baConfirm.isEmpty())
        return fault(m_pLineEditConfirmPassword, tr("Password cannot be empty."));
    if (baNew != baConfirm)
        return fault(m_pLineEditConfirmPassword, tr("The password you typed do not match."));
    // Comes after the confirmation check, so a mistyped confirmation is reported before a password
    // that was not changed.
    if (baNew == baOld)
        return fault(m_pLineEditNewPassword, tr("The new password can not be same as old password."));
    return true;
}

bool PasswordConfigDialog::applyToDevices()
{
    // The devices are taken first, so with none to write to the password boxes are not checked.
    if (!takeCheckedDevices() || !checkInput())
        return false;
    // checkInput has limited both to kPasswordBytes, which the copies into the record below rely
    // on.
    m_strOldPassword = Loomkit::ConvertFromUnicode(m_pLineEditOldPassword->text());
    m_strNewPassword = Loomkit::ConvertFromUnicode(m_pLineEditNewPassword->text());
    const bool bAll = runWriteJob([this](long lLoginId) {
        tagNET_UPLINQ_PASSWORD_CFG record;
        // Zeroes the whole record, so a shorter password is followed by zero bytes: one of 10
        // bytes leaves 22 zeros in its 32 byte field. One of 32 bytes fills the field with no
        // terminator.
        std::memset(&record, 0, sizeof(record));
        std::memcpy(record.szOldPassword, m_strOldPassword.constData(), size_t(m_strOldPassword.size()));
        std::memcpy(record.szNewPassword, m_strNewPassword.constData(), size_t(m_strNewPassword.size()));
        const bool bOk = Datacourt::TerminalParamInterface::ucmsModifyTerminalPassword(lLoginId, record);
        // The record on the stack holds both passwords in plain form, so it is wiped whether or
        // not the call succeeded.
        wipe(&record, sizeof(record));
        return bOk;
    });
    // Must stay behind runWriteJob, whose lambda reads the two members through this.
    wipePasswords();
    // Changed everywhere: the typed passwords are of no more use on the page.
    // After a failure they stay for another try.
    if (bAll) {
        for (Loomkit::CPasswordLineEdit* pBox :
             {m_pLineEditOldPassword, m_pLineEditNewPassword, m_pLineEditConfirmPassword})
            pBox->clear();
    }
    // True means that the write was run, even if a terminal refused it; bAll decides just whether
    // the boxes are emptied.
    return true;
}

void PasswordConfigDialog::wipePasswords()
{
    for (QByteArray* pPassword : {&m_strOldPassword, &m_strNewPassword}) {
        // Overwritten before clear(), which releases the buffer without erasing its bytes. An
        // empty array has nothing to overwrite, so a second call does no harm.
        if (!pPassword->isEmpty())
            wipe(pPassword->data(), size_t(pPassword->size()));
        pPassword->clear();
    }
}

} // namespace Fleetdeck
