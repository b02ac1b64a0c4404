/*
 * Reads whether debugging is on at one terminal and writes that switch back together with a
 * command text. loadFromDevice runs off the GUI thread, so it touches no widget and leaves its
 * result in m_bDebugEnabled, m_bDebugKnown and m_listMessages; resetView then puts these on
 * screen. applyToDevices goes the other way: it collects everything from the widgets first and
 * hands copies to a background job. Loads and writes share m_listMessages, and each clears it
 * before filling it. The constructor starts no load, so whoever shows the page has to.
 */
#include "TerminalDebugConfigDlg.h"

#include "CUtf8ByteLimit.h"
#include "ConfigPageForm.h"
#include "ConfigPageRecords.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextEdit>

namespace Fleetdeck {

namespace {

// The account the operator logged in with, for the log.
std::string loggedInAccount()
{
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    // With nobody logged in a placeholder is returned, so the log line still has an account field.
    return pUser ? pUser->GetName() : std::string("(nobody logged in)");
}

} // namespace

TerminalDebugConfigDlg::TerminalDebugConfigDlg(const int& deviceId, QWidget* pParent)
    : CBaseConfigWidget(deviceId, pParent)
{
    setupUi();
    connect(m_enableDebugCBox, &QCheckBox::stateChanged, this, &TerminalDebugConfigDlg::onCBoxStateChanged);
    // stateChanged fires only on a change, so the slot is called once by hand to match the edit to
    // the box's initial state.
    onCBoxStateChanged(m_enableDebugCBox->checkState());
}

TerminalDebugConfigDlg::~TerminalDebugConfigDlg() = default;

void TerminalDebugConfigDlg::setupUi()
{
    setObjectName(QStringLiteral("TerminalDebugConfigDlg"));
    resize(697, 556);
    auto* pOuter = makePageGrid("gridLayout_2", this);
    m_titleText = makePageTitle(tr("Terminal Debugging"), this);
    pOuter->addWidget(m_titleText, 0, 0);
    pOuter->addWidget(makeTitleLine(this), 1, 0, 1, 2);

    auto* pInner = new QGridLayout();
    pInner->setObjectName(QStringLiteral("gridLayout"));
    pInner->setSpacing(6);
    // Labels the debugging box beside it, despite the member's name.
    m_enableLanprobeText = makeFieldLabel("m_enableLanprobeText", tr("Enable"), this);
    pInner->addWidget(m_enableLanprobeText, 0, 0);
    m_enableDebugCBox = new Loomkit::CCheckBox(this);
    m_enableDebugCBox->setObjectName(QStringLiteral("m_enableDebugCBox"));
    m_enableDebugCBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_enableDebugCBox->setMinimumSize(90, 24);
    pInner->addWidget(m_enableDebugCBox, 0, 1);
    m_applyText = makeFieldLabel("m_applyText", tr("Command"), this);
    pInner->addWidget(m_applyText, 1, 0);
    m_pCommandtextEdit = new QTextEdit(this);
    m_pCommandtextEdit->setObjectName(QStringLiteral("m_pCommandtextEdit"));
    m_pCommandtextEdit->setFixedSize(420, 298);
    m_pCommandtextEdit->setAcceptRichText(false);
    // The limit counts UTF-8 bytes, not characters: of a three-byte character, 42 fit into 127
    // bytes (126) and a 43rd does not.
    new CUtf8ByteLimit(m_pCommandtextEdit, kDebugCommandMaxBytes);
    // Spans rows 1 and 2, so the spacer in row 2 of the first column keeps the "Command" label
    // level with the top of the edit.
    pInner->addWidget(m_pCommandtextEdit, 1, 1, 2, 1);
    pInner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    pOuter->addLayout(pInner, 2, 0, 1, 2);

    pOuter->addItem(new QSpacerItem(3, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
    pOuter->addItem(new QSpacerItem(20, 172, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
}

// Only a full tick enables the edit. Disabling it keeps its text, and applyToDevices reads that
// text whichever way the box stands.
void TerminalDebugConfigDlg::onCBoxStateChanged(int state)
{
    m_pCommandtextEdit->setEnabled(state == Qt::Checked);
}

bool TerminalDebugConfigDlg::loadFromDevice()
{
    m_listMessages.clear();
    // Unknown until the terminal answers: shown as no state, never as the
    // previous terminal's.
    m_bDebugEnabled = false;
    // Filled by the call inside the lambda and evaluated only when the read succeeded.
    tagNET_UPLINQ_ADB_DEBUG debug{};
    m_bDebugKnown = readConfiguredDevice(
        m_listMessages, [&](long lLogin) { return Datacourt::TerminalControl::ucmsGetTerminalDebug(lLogin, debug); });
    if (m_bDebugKnown)
        m_bDebugEnabled = debugEnabledOf(debug);
    // True even after a failed read: resetView goes by m_bDebugKnown and the messages to tell the
    // cases apart.
    return true;
}

bool TerminalDebugConfigDlg::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    if (m_bDebugKnown)
        m_enableDebugCBox->setCheckState(m_bDebugEnabled ? Qt::Checked : Qt::Unchecked);
    else
        m_enableDebugCBox->setValueUnknown();
    // Drops the typed command on each reset, so text meant for one terminal is not carried over to
    // the next.
    m_pCommandtextEdit->clear();
    // Set directly because setCheckState emits nothing when the state is unchanged. After a failed
    // read m_bDebugEnabled is false, so the edit is disabled as well.
    m_pCommandtextEdit->setEnabled(m_bDebugEnabled);
    if (!m_listMessages.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessages.first(), this, false, false, false,
                                                                     false);
    return true;
}

bool TerminalDebugConfigDlg::applyToDevices()
{
    // A box that shows no value gives nothing to write, so the call ends before anything is sent.
    if (refuseUnknownSetting(m_enableDebugCBox->isValueUnknown()))
        return false;
    const bool bOn = m_enableDebugCBox->checkState() == Qt::Checked;
    // Debugging access lets anyone on the terminal's network control it.
    if (bOn &&
        !Loomkit::CWarningDlg::CheckMessageInfo(
            tr("Terminal Debugging"),
            tr("Switching debugging on opens the terminal to control over its debugging access. Switch it on and "
               "send the command?"),
            this))
        return false;
    m_listMessages.clear();
    // Widgets may be read only on the GUI thread, so text, record and account are taken here and
    // captured by value for the job.
    const QString strCommand = m_pCommandtextEdit->toPlainText();
    const tagNET_UPLINQ_ADB_DEBUG record = debugRecord(bOn, strCommand);
    const std::string strAccount = loggedInAccount();
    const QByteArray baLoggedCommand = commandForLog(strCommand).toUtf8();
    const int iDeviceId = m_iDeviceId;
    runBehindWaitWatcher([this, record, bOn, strAccount, baLoggedCommand, iDeviceId] {
        // Looked up by id inside the job, as the terminal may have left the registry since the
        // page was loaded.
        const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(iDeviceId);
        if (!pDevice) {
            KEEL_LOG_WARN("Terminal debugging not sent: terminal %d has left the registry.", iDeviceId);
            return;
        }
        const QString strName = Loomkit::ConvertToUnicode(pDevice->getName());
        m_listMessages << (bOn ? tr("Open ") : tr("Close "));
        const bool bSent = Datacourt::TerminalControl::ucmsSetTerminalDebug(pDevice->getLoginHandle(), record);
        // Logged for success and failure alike, before the message for the operator is added.
        KEEL_LOG_INFO("Terminal debugging %s for terminal \"%s\" (id %d) by account \"%s\", command \"%s\": %s.",
                      bOn ? "on" : "off", pDevice->getName().c_str(), iDeviceId, strAccount.c_str(),
                      baLoggedCommand.constData(), bSent ? "sent" : "failed");
        if (bSent)
            m_listMessages << tr("%1 ADB terminal debug config success.").arg(strName);
        else
            m_listMessages << tr("ADB terminal debug config failed. %1:").arg(strName) + QLatin1Char(' ') +
                    Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
    });
    showMessages();
    // True means the write was attempted, not that the terminal accepted it; the messages carry
    // that result.
    return true;
}

void TerminalDebugConfigDlg::showNothingRead()
{
    // In this state applyToDevices refuses to write.
    m_enableDebugCBox->setValueUnknown();
}

} // namespace Fleetdeck
