/*
 * Loads one terminal's logo state into a check box and writes the box's state to the ticked
 * terminals. loadFromDevice leaves its result in m_iLogoState and m_listMessages and touches no
 * widget; resetView then turns both into what the operator sees. An unread state stays distinct
 * from off all the way, and applyToDevices refuses to send it.
 */
#include "LogoConfigDlg.h"

#include "ConfigPageForm.h"
#include "ConfigPageRecords.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace Fleetdeck {

LogoConfigDlg::LogoConfigDlg(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    // The widgets must exist before the tree and search box are initialised, and the load comes
    // last because its result is shown in them.
    setupUi();
    initDeviceTree(m_treeViewSelectDevices);
    initSearchBox(m_lineEditQueryFliter);
    startLoading();
}

LogoConfigDlg::~LogoConfigDlg() = default;

void LogoConfigDlg::setupUi()
{
    setObjectName(QStringLiteral("LogoConfigDlg"));
    resize(578, 556);
    auto* pGrid = makePageGrid("gridLayout", this);

    m_titleText = makePageTitle(tr("Logo Configuration"), this);
    pGrid->addWidget(m_titleText, 0, 0, 1, 2);
    pGrid->addWidget(makeTitleLine(this), 1, 0, 1, 2);
    m_enableLogoText = makeFieldLabel("m_enableLogoText", tr("Enable Logo"), this);
    pGrid->addWidget(m_enableLogoText, 2, 0);
    m_enableLogoCBox = new Loomkit::CCheckBox(this);
    m_enableLogoCBox->setObjectName(QStringLiteral("m_enableLogoCBox"));
    m_enableLogoCBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_enableLogoCBox->setMinimumSize(90, 24);
    pGrid->addWidget(m_enableLogoCBox, 2, 1);
    m_applyText = makeFieldLabel("m_applyText", tr("Apply to the terminal"), this);
    pGrid->addWidget(m_applyText, 3, 0);
    // Also creates the search box and the tree and stores them in the two members passed in, which
    // the constructor uses next.
    pGrid->addLayout(makeTerminalListColumn(this, m_lineEditQueryFliter, m_treeViewSelectDevices), 3, 1, 2, 1);
    pGrid->addItem(new QSpacerItem(12, 478, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2, 2, 1);
    pGrid->addItem(new QSpacerItem(20, 460, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

bool LogoConfigDlg::loadFromDevice()
{
    m_listMessages.clear();
    // Reset before the read, so a failed read cannot leave the previous terminal's state behind.
    m_iLogoState = -1;
    tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
    if (readConfiguredDevice(m_listMessages, [&](long lLogin) {
            return Datacourt::TerminalControl::ucmsGetTerminalParm(param, lLogin);
        }))
        m_iLogoState = logoStateOf(param);
    // True even when the read failed; resetView learns of that from the state -1 and the messages.
    return true;
}

bool LogoConfigDlg::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    // The check also guards first(), which must not be called on an empty list.
    if (!m_listMessages.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessages.first(), this, false, false, false,
                                                                     false);
    // A terminal that could not be read, or has left the registry, shows no
    // state rather than the previous terminal's or a made-up one.
    if (m_iLogoState < 0)
        m_enableLogoCBox->setValueUnknown();
    else
        m_enableLogoCBox->setCheckState(m_iLogoState == 1 ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool LogoConfigDlg::applyToDevices()
{
    // The unknown state is tested first, so no devices are taken for a setting that cannot be
    // sent.
    if (refuseUnknownSetting(m_enableLogoCBox->isValueUnknown()) || !takeCheckedDevices())
        return false;
    // The box is read once, and the lambda holds its own copy of the record, so every terminal in
    // the job gets the same setting.
    const tagNET_UPLINQ_PLAYER_PARAM record = logoRecord(m_enableLogoCBox->checkState() == Qt::Checked);
    runWriteJob(
        [record](long lLoginId) { return Datacourt::TerminalControl::ucmsSetTerminalPlayerParam(lLoginId, record); });
    return true;
}

void LogoConfigDlg::showNothingRead()
{
    m_enableLogoCBox->setValueUnknown();
}

} // namespace Fleetdeck
