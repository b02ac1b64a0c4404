/*
 * Shows whether LANPROBE is on at the configured terminal and switches it on or off at the ticked
 * ones. A load fills two flags and a message list without touching a widget, and resetView puts
 * them on the page. Known and on are kept apart, so a failed read is not shown as off. Applying
 * refuses an unknown box, takes the ticked devices and then runs one write job.
 */
#include "SafeConfigDlg.h"

#include "ConfigPageForm.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalParamInterface.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Fleetdeck {

SafeConfigDlg::SafeConfigDlg(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    // Creates the tree and the search box that the next two calls need; loading starts once the
    // page can show a result.
    buildForm();
    initDeviceTree(m_pTreeViewSelectDevices);
    initSearchBox(m_pLineEditQueryFliter);
    startLoading();
}

SafeConfigDlg::~SafeConfigDlg()
{
    // Done here, while the flags and messages that loadFromDevice writes still exist.
    stopLoading();
}

void SafeConfigDlg::buildForm()
{
    setWindowTitle(tr("SafeConfigDlg"));
    resize(578, 556);
    auto* pGrid = makePageGrid("gridLayout", this);
    m_pTitleText = new QLabel(tr("Safe Configuration"), this);
    m_pTitleText->setObjectName(QStringLiteral("m_titleText"));
    QFont bold = m_pTitleText->font();
    bold.setBold(true);
    m_pTitleText->setFont(bold);
    m_pTitleText->setMaximumHeight(25);
    pGrid->addWidget(m_pTitleText, 0, 0, 1, 2);
    auto* pLine = new QFrame(this);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setStyleSheet(QStringLiteral("border-top: 1px solid #404040;\nborder-bottom: 0px; \n"));
    pGrid->addWidget(pLine, 1, 0, 1, 2);

    auto* pSwitchText = new QLabel(tr("Enable LANPROBE"), this);
    pSwitchText->setObjectName(QStringLiteral("m_enableLanprobeText"));
    pSwitchText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pGrid->addWidget(pSwitchText, 2, 0);
    m_pEnableLanprobeCBox = new Loomkit::CCheckBox(this);
    m_pEnableLanprobeCBox->setObjectName(QStringLiteral("m_enableLanprobeCBox"));
    m_pEnableLanprobeCBox->setMinimumSize(90, 24);
    m_pEnableLanprobeCBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    pGrid->addWidget(m_pEnableLanprobeCBox, 2, 1);

    auto* pApplyText = new QLabel(tr("Apply to the terminal"), this);
    pApplyText->setObjectName(QStringLiteral("m_applyText"));
    pApplyText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Aligned to the top because the column beside it spans two rows; the label then stays level
    // with the search box.
    pGrid->addWidget(pApplyText, 3, 0, Qt::AlignTop);
    auto* pColumn = new QVBoxLayout;
    pColumn->setObjectName(QStringLiteral("verticalLayout"));
    pColumn->setSpacing(0);
    m_pLineEditQueryFliter = new Loomkit::CFancyLineEdit(this);
    m_pLineEditQueryFliter->setObjectName(QStringLiteral("m_lineEditQueryFliter"));
    m_pLineEditQueryFliter->setFixedSize(420, 32);
    m_pTreeViewSelectDevices = new Loomkit::CFilterTreeView(this);
    m_pTreeViewSelectDevices->setObjectName(QStringLiteral("m_treeViewSelectDevices"));
    m_pTreeViewSelectDevices->setFixedSize(420, 266);
    pColumn->addWidget(m_pLineEditQueryFliter);
    pColumn->addWidget(m_pTreeViewSelectDevices);
    pColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pGrid->addLayout(pColumn, 3, 1, 2, 1);
    pGrid->addItem(new QSpacerItem(3, 478, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2, 2, 1);
    // Takes the spare height of row 4, so the rows above keep to the top of the page.
    pGrid->addItem(new QSpacerItem(20, 460, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

bool SafeConfigDlg::loadFromDevice()
{
    // Messages and state are cleared first, so nothing from the previous terminal survives a
    // failed read.
    m_listMessages.clear();
    m_bLanprobeOn = false;
    tagNET_UPLINQ_DISCOVERY_MODE mode{};
    // Unknown (also for a terminal not found) until the terminal answers.
    m_bLanprobeKnown = readConfiguredDevice(
        m_listMessages, [&](long lLogin) { return Datacourt::TerminalParamInterface::ucmsGetLanprobe(mode, lLogin); });
    // The mode is used after a successful read alone; otherwise its zero would pass for a terminal
    // that answered off. Any value but 0 counts as on.
    if (m_bLanprobeKnown)
        m_bLanprobeOn = mode.nEnable != 0;
    // True also after a failed read; m_bLanprobeKnown and the messages carry the outcome to
    // resetView.
    return true;
}

bool SafeConfigDlg::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    // The unknown state also blocks applyToDevices, so a value that was never read is not sent on
    // to other terminals.
    if (m_bLanprobeKnown)
        m_pEnableLanprobeCBox->setChecked(m_bLanprobeOn);
    else
        m_pEnableLanprobeCBox->setValueUnknown();
    // Shows the first message alone, and the check keeps first() off an empty list.
    if (!m_listMessages.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessages.first(), this, false, false, false,
                                                                     false);
    return true;
}

bool SafeConfigDlg::applyToDevices()
{
    // The order matters: an unknown setting ends the call before any devices are taken.
    if (refuseUnknownSetting(m_pEnableLanprobeCBox->isValueUnknown()) || !takeCheckedDevices())
        return false;
    tagNET_UPLINQ_DISCOVERY_MODE mode{};
    // The record is sent as exactly 1 or 0, though a read accepts any non-zero value as on.
    mode.nEnable = m_pEnableLanprobeCBox->checkState() == Qt::Checked ? 1 : 0;
    // The mode is captured by value, so the job does not depend on this function's local variable
    // or on later clicks.
    runWriteJob([mode](long lLoginId) { return Datacourt::TerminalParamInterface::ucmsSetLanprobe(mode, lLoginId); });
    return true;
}

void SafeConfigDlg::showNothingRead()
{
    // Uses the same unknown state as a failed load, so applying is refused here too until the box
    // has a definite value.
    m_pEnableLanprobeCBox->setValueUnknown();
}

} // namespace Fleetdeck
