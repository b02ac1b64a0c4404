/*
 * Reads the time zone of one terminal, shows it in a selector and writes the chosen entry to the
 * ticked terminals. The constructor builds the widgets and fills the selector before it starts a
 * load. The load leaves its result in m_strZoneRead and m_listMessages, which resetView turns into
 * a selection and a toast. Zones are matched and sent by the string in each entry's user data, so
 * the translated text plays no part. Index -1 means that no zone is known, and applyToDevices then
 * refuses to write.
 */
#include "TimeLocConfigDialog.h"

#include "ConfigPageForm.h"
#include "ConfigPageRecords.h"
#include "TimeZoneTable.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalParamInterface.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>

namespace Fleetdeck {

TimeLocConfigDialog::TimeLocConfigDialog(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    // Must come first: the calls below work on the widget pointers that are null until setupUi
    // sets them.
    setupUi();
    initDeviceTree(m_treeViewSelectDevices);
    initSearchBox(m_lineEditQueryFliter);
    // The class name, namespace included, is the translation context under which the table lists
    // its texts.
    fillZoneValueSelector(m_selectTimeCombox, metaObject()->className());
    // As wide as the longest zone text in the style's font, so none is cut off.
    m_selectTimeCombox->ensurePolished();
    int nWidest = 0;
    for (int nItem = 0; nItem < m_selectTimeCombox->count(); ++nItem)
        nWidest =
            std::max(nWidest, m_selectTimeCombox->fontMetrics().horizontalAdvance(m_selectTimeCombox->itemText(nItem)));
    // A widest text of 300 pixels gives 300 + 48 = 348; one of 100 gives 148, which the minimum
    // raises to 240.
    m_selectTimeCombox->setFixedWidth(std::max(240, nWidest + 48));
    startLoading();
}

TimeLocConfigDialog::~TimeLocConfigDialog() = default;

void TimeLocConfigDialog::setupUi()
{
    setObjectName(QStringLiteral("TimeLocConfigDialog"));
    resize(680, 526);
    auto* pGrid = makePageGrid("gridLayout", this);

    m_titleText = makePageTitle(tr("Time Location Configuration"), this);
    pGrid->addWidget(m_titleText, 0, 0, 1, 2);
    pGrid->addWidget(makeTitleLine(this), 1, 0, 1, 3);
    m_selectTimeLabel = makeFieldLabel("m_selectTimeLabel", tr("Select Time Location"), this);
    pGrid->addWidget(m_selectTimeLabel, 2, 0);
    m_selectTimeCombox = makeZoneBox(this);
    pGrid->addWidget(m_selectTimeCombox, 2, 1);
    m_applyText = makeFieldLabel("m_applyText", tr("Apply to the terminal"), this);
    pGrid->addWidget(m_applyText, 3, 0);
    // Spans rows 3 and 4, so the stretching spacer in row 4 of column 0 keeps the label level with
    // the top of the list.
    pGrid->addLayout(makeTerminalListColumn(this, m_lineEditQueryFliter, m_treeViewSelectDevices), 3, 1, 2, 1);
    pGrid->addItem(new QSpacerItem(13, 478, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2, 3, 1);
    pGrid->addItem(new QSpacerItem(20, 422, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

bool TimeLocConfigDialog::loadFromDevice()
{
    // Both results of the previous load go first, otherwise a failed read would leave the old zone
    // to be shown as if just read.
    m_listMessages.clear();
    m_strZoneRead.clear();
    tagNET_UPLINQ_TERM_TIME_ZONE zone{};
    if (readConfiguredDevice(m_listMessages, [&](long lLogin) {
            return Datacourt::TerminalParamInterface::ucmsGetTimeZone(zone, lLogin);
        }))
        m_strZoneRead = zoneValueOf(zone);
    // True even when the read failed: a false result would disable the whole page, while this way
    // the message reports the failure and a zone can still be chosen.
    return true;
}

bool TimeLocConfigDialog::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    if (m_strZoneRead.isEmpty()) {
        m_selectTimeCombox->setCurrentIndex(-1); // no zone read: none shown
    } else {
        const int nIndex = zoneValueIndex(m_selectTimeCombox, m_strZoneRead);
        if (nIndex >= 0)
            m_selectTimeCombox->setCurrentIndex(nIndex);
    }
    if (!m_listMessages.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessages.first(), this, false, false, false,
                                                                     false);
    return true;
}

bool TimeLocConfigDialog::applyToDevices()
{
    if (refuseUnknownSetting(m_selectTimeCombox->currentIndex() < 0) || !takeCheckedDevices())
        return false;
    // The record is built from the selector here and captured by value, so the write job needs no
    // widget.
    const tagNET_UPLINQ_TERM_TIME_ZONE zone = timeZoneRecord(m_selectTimeCombox->currentData().toString());
    runWriteJob([zone](long lLoginId) { return Datacourt::TerminalParamInterface::ucmsSetTimeZone(zone, lLoginId); });
    return true;
}

// Leaves the selector without an entry, the state in which applyToDevices refuses to send.
void TimeLocConfigDialog::showNothingRead()
{
    m_selectTimeCombox->setCurrentIndex(-1);
}

} // namespace Fleetdeck
