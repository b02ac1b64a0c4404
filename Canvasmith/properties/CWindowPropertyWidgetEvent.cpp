// The window pane's event-window settings: the recorder that delivers the
// people count, the maximum number of people and the three audio prompts
// with their preview. The recorder password is kept in the window record
// for the terminal and never logged or shown in clear.
#include "model/CWindowDataContainer.h"
#include "model/DataLibrary.h"
#include "model/IpVersion.h"
#include "properties/CWindowPropertyForm.h"
#include "properties/CWindowPropertyWidget.h"
#include "properties/IPromptPlayer.h"
#include "properties/PropertyHelpers.h"

#include <Datacourt/ChooserFolder.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/LoomkitFileDialog.h>
#include <Skillgrid/CapElement.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>
#include <set>

namespace Canvasmith {

using Datacourt::ProgramModuleNameSpace::EventResource;

namespace {

// Each octet 1 to 3 digits within 0 to 255.
const QString kIpv4Pattern =
    QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9]{1,2})\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9]{1,2})");
// Lower-case hex digits only. The first form takes eight full groups joined by single colons; the
// second takes a shortened address with a double colon after at least one group, such as fe80::1.
// QRegularExpressionValidator matches against the whole text, so the pattern needs no anchors of
// its own.
const QString kIpv6Pattern = QStringLiteral("([a-f0-9]{1,4}(:[a-f0-9]{1,4}){7}|[a-f0-9]{1,4}(:[a-f0-9]{1,4}){0,7}::"
                                            "[a-f0-9]{0,4}(:[a-f0-9]{1,4}){0,7})");
// Must stay above 0: bIsValidInputNVRChannel relies on toInt() giving 0 for text that is no
// number, and on 0 being outside the range.
constexpr int kMinChannel = 1;
constexpr int kMaxChannel = 128;
// Longest audio prompt, in seconds.
constexpr int kMaxPromptSeconds = 10;

// Gives an empty string for an id of 0 or below and for an id the store does not know. Callers
// take the empty string to mean that the prompt has no audio file.
QString materialFilePath(int iMaterialId)
{
    const auto pMaterial = iMaterialId > 0 ? findMaterial(iMaterialId) : nullptr;
    return pMaterial ? pMaterial->getPorgramResourceFilePathQString() : QString();
}

} // namespace

// Refers to the form's controls without owning them, and names the model's accessors by member
// pointer instead of holding a window. An entry therefore stays usable while the bound window
// changes or disappears; the caller supplies a locked window at the moment of each call. prompt()
// fills the fields by position, so their order here and there must agree.
struct CWindowPropertyWidget::Prompt
{
    Loomkit::CCheckBox* pSwitch;
    QLabel* pCaption;
    Datacourt::CSelectPictureLineEdit* pField;
    Loomkit::CToolPushButton* pListen;
    // Called as ((*pModel).*entry.getAudioId)(). A value of 0 or below stands for no audio:
    // materialFilePath finds no file for it and onClearAudioFile stores -1.
    int (CWindowDataContainer::*getAudioId)() const;
    void (CWindowDataContainer::*setAudioId)(int);
    void (CWindowDataContainer::*setAudioEnabled)(bool);
    bool (CWindowDataContainer::*isAudioEnabled)() const;
    // Whether the length is probed before the store's limits are checked.
    bool bProbeFirst;
};

// The one place that ties a prompt kind to its controls and model fields; the loader, the slots
// and the preview all go through it. The entry is built afresh on each call, so there is no table
// to keep in step with the form.
CWindowPropertyWidget::Prompt CWindowPropertyWidget::prompt(PromptKind enumKind) const
{
    CWindowPropertyForm& ui = *m_pForm;
    using W = CWindowDataContainer;
    switch (enumKind) {
    case PromptKind::Mask:
        // The trailing false makes the mask prompt check the store's limits before its length; the
        // other two kinds do it the other way round.
        return {ui.enableMask,           ui.lableMaskAudioPath,  ui.MaskAudioPath,
                ui.toolButtonMaskAudio,  &W::getMaskAudioId,     &W::setMaskAudioId,
                &W::setMaskAudioEnabled, &W::isMaskAudioEnabled, false};
    case PromptKind::Temperature:
        return {ui.enableTerm,
                ui.labeltermPath,
                ui.termAudioPath,
                ui.toolButtonTermAudio,
                &W::getTemperatureAudioId,
                &W::setTemperatureAudioId,
                &W::setTemperatureAudioEnabled,
                &W::isTemperatureAudioEnabled,
                true};
    // Leaves the switch for the return below, which gives the function a result on every path. A
    // new kind without a case of its own would end up with the people-counting entry.
    case PromptKind::PeopleCounting: break;
    }
    return {ui.enablePeopleCount,
            ui.labelPeopleAudioPath,
            ui.peopleAudioPath,
            ui.toolButtonPeopleAudio,
            &W::getPeopleCountingAudioId,
            &W::setPeopleCountingAudioId,
            &W::setPeopleCountingAudioEnabled,
            &W::isPeopleCountingAudioEnabled,
            true};
}

// Limits come from the capability element, so validators and tool tips are built from the same
// numbers and cannot disagree. The validators are children of the pane because a line edit does
// not take ownership of the validator it is given.
void CWindowPropertyWidget::initEventControls(const Skillgrid::TinyCapability::CapElement& eventParam)
{
    CWindowPropertyForm& ui = *m_pForm;
    const auto& resource = eventParam.child("EventResourceList").child("EventResource");
    {
        // Clearing and filling a combo box moves its current index, which would otherwise be
        // signalled as if the user had picked an IP version.
        const QSignalBlocker blocker(ui.ipTypeComboBox);
        ui.ipTypeComboBox->clear();
        for (const std::string& strWord : resource.child("ipVersion").opt) {
            const int iVersion = IpVersion::string2Type(strWord);
            // The version value travels as item data, so loadEventSettings and
            // onEventIpVersionChanged do not depend on the order in which the capability lists the
            // words.
            ui.ipTypeComboBox->addItem(IpVersion::type2QString(iVersion), iVersion);
        }
    }
    // A starting value only; loadEventSettings swaps in the validator that fits the bound window's
    // record.
    setAddressValidator(IpVersion::V4);
    const int iMaxPort = resource.child("portNo").max;
    ui.portNumberLineEdit->setValidator(new Loomkit::CIntValidator(1, iMaxPort, this));
    ui.portNumberLineEdit->setToolTip(tr("ThePortNumberRangeIs%1~%2").arg(1).arg(iMaxPort));
    const int iMaxUserName = resource.child("userName").max;
    ui.userNameLineEdit->setValidator(new Loomkit::CRegExpValidator(iMaxUserName, this));
    ui.userNameLineEdit->setToolTip(tr("UserNameLengthRangesFrom%1To%2").arg(1).arg(iMaxUserName));
    const int iMaxPassword = resource.child("passWord").max;
    ui.passwordLineEdit->setValidator(new Loomkit::CRegExpValidator(iMaxPassword, this));
    ui.passwordLineEdit->setToolTip(tr("PasswordLength%1To%2Characters").arg(1).arg(iMaxPassword));
    const auto& maxPeople = eventParam.child("PeopleCounting").child("maxPeopleNumber");
    ui.maxCountLineEdit->setValidator(new Loomkit::CIntValidator(maxPeople.min, maxPeople.max, this));
    ui.maxCountLineEdit->setToolTip(tr("TheMaximumNumberOfPefuTETGkG%1~%2").arg(maxPeople.min).arg(maxPeople.max));
    // Guards the shape while typing: "1," is accepted as unfinished, "1,,2" is refused. The
    // numbers themselves are not limited here; bIsValidInputNVRChannel checks their range.
    ui.channelSelectLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]+(,[0-9]+)*$")), this));
}

// Any version other than V6 gets the IPv4 pattern. Runs at start, on every load and on every
// version change, so the replaced validator is deleted; as a child of the pane it would otherwise
// pile up until the pane goes. The new one is set before the old one is deleted, so the field is
// not left without a validator in between.
void CWindowPropertyWidget::setAddressValidator(int iIpVersion)
{
    const QString& strPattern = iIpVersion == IpVersion::V6 ? kIpv6Pattern : kIpv4Pattern;
    Loomkit::CLineEdit* pAddress = m_pForm->ipAddressLineEdit;
    const QValidator* pOld = pAddress->validator();
    pAddress->setValidator(new QRegularExpressionValidator(QRegularExpression(strPattern), this));
    delete pOld;
}

void CWindowPropertyWidget::setDeviceRowsVisible(bool bVisible)
{
    CWindowPropertyForm& ui = *m_pForm;
    // The casts give the braced list a single element type, which the loop needs because labels,
    // combo box and line edits are different classes.
    for (QWidget* pWidget :
         {static_cast<QWidget*>(ui.ipTypeLabel), static_cast<QWidget*>(ui.ipTypeComboBox),
          static_cast<QWidget*>(ui.ipAddressLabel), static_cast<QWidget*>(ui.ipAddressLineEdit),
          static_cast<QWidget*>(ui.portNumberLabel), static_cast<QWidget*>(ui.portNumberLineEdit),
          static_cast<QWidget*>(ui.passwordLabel), static_cast<QWidget*>(ui.passwordLineEdit),
          static_cast<QWidget*>(ui.userNameLabel), static_cast<QWidget*>(ui.userNameLineEdit),
          static_cast<QWidget*>(ui.channelSelectTitle), static_cast<QWidget*>(ui.channelSelectLineEdit)})
        pWidget->setVisible(bVisible);
}

// Copies the event settings of the bound window into the controls. It also writes to the model in
// two places: the prompt switches are stored back unchanged through enablePrompt, and the channel
// list is stored back in its tidied form.
void CWindowPropertyWidget::loadEventSettings()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    // Holds the signals back until the method returns, so loaded values are not taken for edits.
    // This matters most for enableNVR: its slot replaces or clears the recorder record, so merely
    // showing a window would lose the stored settings. Growing the vector is harmless because a
    // QSignalBlocker is moved, not released and taken again. The three prompt switches are not
    // listed; their slots would only store the state just read.
    std::vector<QSignalBlocker> blockers;
    for (QObject* pControl : std::initializer_list<QObject*>{
             ui.ipTypeComboBox, ui.ipAddressLineEdit, ui.portNumberLineEdit, ui.passwordLineEdit, ui.userNameLineEdit,
             ui.enableNVR, ui.maxCountLineEdit, ui.bgAlarmPictureLineEdit, ui.m_pNormalBtn, ui.m_pAbnormalBtn,
             ui.channelSelectLineEdit})
        blockers.emplace_back(pControl);
    ui.m_pNormalBtn->setCheckable(true);
    ui.m_pAbnormalBtn->setCheckable(true);

    ui.bgAlarmPictureLineEdit->clear();
    ui.bgAlarmPictureLineEdit->setClearVisible(true);
    showMaterialName(ui.bgAlarmPictureLineEdit, pModel->getAlarmBackgroundPictureId());
    ui.bgAlarmPictureLineEdit->updateClearBtnVisible();

    for (PromptKind enumKind : {PromptKind::Mask, PromptKind::PeopleCounting, PromptKind::Temperature}) {
        const Prompt entry = prompt(enumKind);
        showMaterialName(entry.pField, ((*pModel).*entry.getAudioId)());
        const bool bOn = ((*pModel).*entry.isAudioEnabled)();
        entry.pSwitch->setChecked(bOn);
        // Also when the box kept its state, so the rows match the switch.
        enablePrompt(enumKind, bOn ? Qt::Checked : Qt::Unchecked);
    }

    showNormalPicture(*pModel);

    // Field and model get the same tidied list: a stored "3,1,3" is shown and saved as "1,3".
    const QString strChannels = refreshNVRChannel(QString::fromStdString(pModel->getNVRChannels()));
    ui.channelSelectLineEdit->setText(strChannels);
    pModel->setNVRChannels(strChannels.toStdString());

    EventResource resource;
    pModel->getEventResource(resource);
    const int iVersion = IpVersion::string2Type(resource.ipVersion);
    const int iVersionIndex = ui.ipTypeComboBox->findData(iVersion);
    // A version the capability does not list leaves the combo box as it was; the validator and the
    // address below still follow the record.
    if (iVersionIndex >= 0)
        ui.ipTypeComboBox->setCurrentIndex(iVersionIndex);
    // Set directly because the combo box is blocked and onEventIpVersionChanged does not run
    // during loading.
    setAddressValidator(iVersion);
    const bool bV6 = iVersion == IpVersion::V6;
    ui.ipAddressLineEdit->setText(QString::fromStdString(bV6 ? resource.ipv6Address : resource.ipAddress));
    ui.portNumberLineEdit->setText(QString::number(resource.portNo));
    ui.passwordLineEdit->setText(QString::fromStdString(resource.passWord));
    ui.userNameLineEdit->setText(QString::fromStdString(resource.userName));
    ui.maxCountLineEdit->setText(QString::number(pModel->getMaxCount()));

    // The recorder can be used only in a window without play items. Otherwise the box is disabled
    // and unchecked even if the model has an event resource, and since its signal is blocked that
    // does not clear the resource.
    const bool bNoPlayItems = pModel->getPlayItems().isEmpty();
    ui.enableNVR->setEnabled(bNoPlayItems);
    ui.enableNVR->setChecked(bNoPlayItems && pModel->hasEventResource());
    // The rows are switched here because the blocked box cannot do it through onEnableNVRChanged.
    setDeviceRowsVisible(ui.enableNVR->isChecked());
}

// Neither direction keeps the earlier recorder settings: switching on puts a default record in
// place, switching off empties the fields and drops the record. The rows follow the box even when
// the window is already gone.
void CWindowPropertyWidget::onEnableNVRChanged(int iState)
{
    const bool bOn = iState == Qt::Checked;
    setDeviceRowsVisible(bOn);
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    if (bOn) {
        // The old record goes first, then a default one is stored. Later edits read the record,
        // change one field and write it back, so they build on these defaults.
        pModel->clearEventResources();
        const EventResource resource;
        pModel->setEventResource(resource);
        // The fields are filled from the record just stored; unblocked, each setText would come
        // back as an edit.
        const QSignalBlocker portBlocker(ui.portNumberLineEdit);
        const QSignalBlocker passwordBlocker(ui.passwordLineEdit);
        const QSignalBlocker userBlocker(ui.userNameLineEdit);
        ui.portNumberLineEdit->setText(QString::number(resource.portNo));
        ui.passwordLineEdit->setText(QString::fromStdString(resource.passWord));
        ui.userNameLineEdit->setText(QString::fromStdString(resource.userName));
        return;
    }
    for (Loomkit::CLineEdit* pField :
         {ui.userNameLineEdit, static_cast<Loomkit::CLineEdit*>(ui.passwordLineEdit), ui.portNumberLineEdit,
          ui.ipAddressLineEdit, static_cast<Loomkit::CLineEdit*>(ui.channelSelectLineEdit)}) {
        // Without the blocker each clear would reach onEventInfoChanged and be handled as the
        // user's own edit of a record that is about to be dropped.
        const QSignalBlocker blocker(pField);
        pField->clear();
    }
    pModel->clearEventResources();
}

// Changes only the version in the record. The IPv4 and IPv6 addresses are separate fields, so
// switching to V6 and back shows the earlier IPv4 address again. A negative index, which a combo
// box reports when nothing is selected, is ignored.
void CWindowPropertyWidget::onEventIpVersionChanged(int iIndex)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel || iIndex < 0)
        return;
    const int iVersion = m_pForm->ipTypeComboBox->itemData(iIndex).toInt();
    EventResource resource;
    pModel->getEventResource(resource);
    resource.ipVersion = IpVersion::type2String(iVersion);
    pModel->setEventResource(resource);
    // The validator changes before the text so that the address is judged by the pattern of its
    // own version.
    setAddressValidator(iVersion);
    const QSignalBlocker blocker(m_pForm->ipAddressLineEdit);
    m_pForm->ipAddressLineEdit->setText(
        QString::fromStdString(iVersion == IpVersion::V6 ? resource.ipv6Address : resource.ipAddress));
}

// Shared by all text fields of the group and told apart by sender(), so it has to be reached
// through a signal; without a sender nothing is stored.
void CWindowPropertyWidget::onEventInfoChanged(const QString& strText)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    QObject* pSender = sender();
    if (pSender == ui.maxCountLineEdit) {
        // Stored only once it is a number within the range.
        if (ui.maxCountLineEdit->hasAcceptableInput())
            pModel->setMaxCount(strText.toInt());
        return;
    }
    if (pSender != ui.channelSelectLineEdit) {
        storeDeviceField(*pModel, pSender, strText);
        return;
    }
    // For the channel list, typing 1,129 goes like this: "1" is stored, "1," waits, "1,1" and
    // "1,12" are stored, and "1,129" is out of range, so the field returns to the stored "1,12"
    // and the tool tip gives the range.
    if (strText.endsWith(QLatin1Char(',')))
        return; // still typing
    if (bIsValidInputNVRChannel(strText)) {
        pModel->setNVRChannels(strText.toStdString());
        return;
    }
    {
        // Putting the stored list back must not enter this slot again.
        const QSignalBlocker blocker(ui.channelSelectLineEdit);
        ui.channelSelectLineEdit->setText(QString::fromStdString(pModel->getNVRChannels()));
    }
    Loomkit::CToolTip::ShowText(ui.channelSelectLineEdit->mapToGlobal(QPoint(0, 0)),
                                tr("The channel range is %1~%2.").arg(kMinChannel).arg(kMaxChannel),
                                ui.channelSelectLineEdit);
}

// Reads the whole record, changes the sender's field and writes the record back, so the other
// fields survive. An address goes to the IPv4 or IPv6 field according to the version in the
// record, not the combo box. An unknown sender stores nothing.
void CWindowPropertyWidget::storeDeviceField(CWindowDataContainer& window, QObject* pSender, const QString& strText)
{
    CWindowPropertyForm& ui = *m_pForm;
    EventResource resource;
    window.getEventResource(resource);
    const std::string strValue = strText.toStdString();
    if (pSender == ui.ipAddressLineEdit) {
        // A partial address ("1..2.3") is not stored; an emptied one is.
        if (!strText.isEmpty() && !ui.ipAddressLineEdit->hasAcceptableInput())
            return;
        (resource.ipVersion == IpVersion::type2String(IpVersion::V6) ? resource.ipv6Address : resource.ipAddress) =
            strValue;
    } else if (pSender == ui.portNumberLineEdit) {
        // An empty or out-of-range port is not stored; the record keeps the last good one while
        // the user types.
        if (!ui.portNumberLineEdit->hasAcceptableInput())
            return;
        resource.portNo = strText.toInt();
    } else if (pSender == ui.passwordLineEdit) {
        resource.passWord = strValue;
    } else if (pSender == ui.userNameLineEdit) {
        resource.userName = strValue;
    } else {
        return;
    }
    window.setEventResource(resource);
}

// An empty list is valid and means no channels. Duplicates pass as well; refreshNVRChannel removes
// them at the next load.
bool CWindowPropertyWidget::bIsValidInputNVRChannel(const QString& strInput)
{
    if (strInput.isEmpty())
        return true;
    const QStringList parts = strInput.split(QLatin1Char(','));
    return std::all_of(parts.begin(), parts.end(), [](const QString& strPart) {
        // toInt() gives 0 for an empty part, for text that is no number and for overflow, and 0 is
        // below the range. "1,,3" therefore fails on its middle part.
        const int iChannel = strPart.toInt();
        return iChannel >= kMinChannel && iChannel <= kMaxChannel;
    });
}

// Expects a list that bIsValidInputNVRChannel would accept, since a part that is no number would
// turn into 0.
QString CWindowPropertyWidget::refreshNVRChannel(const QString& strInput)
{
    // Splitting an empty string yields one empty part, which would come out as channel "0".
    if (strInput.isEmpty())
        return strInput;
    // The set orders by number and drops repeats: "10,2,2" becomes "2,10", where sorting the text
    // would put 10 first.
    std::set<int> channels;
    for (const QString& strPart : strInput.split(QLatin1Char(',')))
        channels.insert(strPart.toInt());
    QStringList sorted;
    for (int iChannel : channels)
        sorted << QString::number(iChannel);
    return sorted.join(QLatin1Char(','));
}

// Used by the three switch slots and by loadEventSettings. Writes only the enabled flag, not the
// audio id, and shows or hides the rows whether or not a window is bound. Any state other than
// Qt::Checked counts as off.
void CWindowPropertyWidget::enablePrompt(PromptKind enumKind, int iState)
{
    const Prompt entry = prompt(enumKind);
    const bool bOn = iState == Qt::Checked;
    if (const auto pModel = m_pWindowDataContainer.lock())
        ((*pModel).*entry.setAudioEnabled)(bOn);
    entry.pCaption->setVisible(bOn);
    entry.pField->setVisible(bOn);
    entry.pListen->setVisible(bOn);
}

void CWindowPropertyWidget::onEnableMaskVoice(int iState)
{
    enablePrompt(PromptKind::Mask, iState);
}

void CWindowPropertyWidget::onEnableTermVoice(int iState)
{
    enablePrompt(PromptKind::Temperature, iState);
}

void CWindowPropertyWidget::onEnablePeopleCountVoice(int iState)
{
    enablePrompt(PromptKind::PeopleCounting, iState);
}

// Each check shows its own message, and the short-circuit in the return stops at the first
// failure, so the user sees one reason per file. bProbeFirst decides which reason that is when a
// file fails both.
bool CWindowPropertyWidget::isAudioAcceptable(PromptKind enumKind, const QString& strPath)
{
    const auto withinLimits = [this, &strPath] {
        QString strMessage;
        // Against what its name suggests, a true result is taken as within the limits; on false
        // the message it filled in is shown.
        if (Datacourt::ProgramResourceFunction::isPicResOverLimit(strPath, strMessage))
            return true;
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, this);
        return false;
    };
    const auto shortEnough = [this, &strPath] {
        Datacourt::CFFmpegVideoDuration probe;
        QString strMessage;
        // A file whose length cannot be read is refused, just like one that is too long. Exactly
        // 10 seconds still passes.
        if (!probe.openVideo(strPath.toStdString(), false))
            strMessage = tr("AudioFileDurationParlWANBuna");
        else if (probe.videoDuration() > kMaxPromptSeconds)
            strMessage = tr("AudioFileUploadFaileKSYheBDY").arg(kMaxPromptSeconds);
        if (strMessage.isEmpty())
            return true;
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, this);
        return false;
    };
    return prompt(enumKind).bProbeFirst ? shortEnough() && withinLimits() : withinLimits() && shortEnough();
}

// The order is: pick a file, check it, import it into the store, then give its id to the window.
// The window is locked twice, before the dialog and after the import, because it may disappear in
// between.
void CWindowPropertyWidget::chooseAudio(PromptKind enumKind)
{
    const Prompt entry = prompt(enumKind);
    QString strFolder = Datacourt::ChooserStartFolder();
    {
        // The scope releases the strong reference before the file dialog opens, so an open dialog
        // does not keep a closed window alive.
        const auto pModel = m_pWindowDataContainer.lock();
        if (!pModel)
            return;
        // A template window starts where its prompt's audio file is.
        const QString strCurrent = materialFilePath(((*pModel).*entry.getAudioId)());
        // Cuts the file name off: "/a/b/c.wav" starts the dialog in "/a/b".
        if (pModel->isFromTemplate() && !strCurrent.isEmpty())
            strFolder = strCurrent.left(strCurrent.lastIndexOf(QLatin1Char('/')));
    }
    const QString strFilter = tr("audio file") + QStringLiteral("(*.wav *.mp3 *.wma )");
    const QString strPath = Loomkit::GetOpenFileName(this, tr("SelectTheAudioFileQeTYWSHFoH"), strFolder, strFilter);
    Datacourt::RememberChosenFile(strPath);
    if (strPath.isEmpty() || !isAudioAcceptable(enumKind, strPath))
        return;
    // Import jobs take no arguments, so the path goes in through this member and the result comes
    // back in m_iImportedAudioId. The id is read only after runImport has returned, back on the
    // GUI thread.
    m_strImportPath = strPath;
    const bool bImported = runImport(&CWindowPropertyWidget::addAudioMaterial);
    entry.pField->clear();
    const auto pModel = m_pWindowDataContainer.lock();
    if (!bImported || !pModel || m_iImportedAudioId <= 0)
        return;
    ((*pModel).*entry.setAudioId)(m_iImportedAudioId);
    showMaterialName(entry.pField, m_iImportedAudioId);
}

void CWindowPropertyWidget::onMaskAudioPathChange()
{
    chooseAudio(PromptKind::Mask);
}

void CWindowPropertyWidget::onTempAudioPathChange()
{
    chooseAudio(PromptKind::Temperature);
}

void CWindowPropertyWidget::onPeopleCountingAudioPathChange()
{
    chooseAudio(PromptKind::PeopleCounting);
}

// One slot serves the clear action of all three audio fields and finds the prompt by comparing
// sender() with each field. Storing -1 removes the choice; the prompt's switch stays as it is.
void CWindowPropertyWidget::onClearAudioFile()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    for (PromptKind enumKind : {PromptKind::Mask, PromptKind::Temperature, PromptKind::PeopleCounting}) {
        const Prompt entry = prompt(enumKind);
        if (sender() == entry.pField)
            ((*pModel).*entry.setAudioId)(-1);
    }
}

// Plays the file behind the stored id, not the text in the field. With no file to be found, a hint
// appears at the field and the player is left alone.
void CWindowPropertyWidget::listenToPrompt(PromptKind enumKind)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    const Prompt entry = prompt(enumKind);
    const QString strPath = materialFilePath(((*pModel).*entry.getAudioId)());
    if (strPath.isEmpty()) {
        Loomkit::CToolTip::ShowText(entry.pField->mapToGlobal(QPoint(0, 0)), tr("Please select the audio file."),
                                    entry.pField);
        return;
    }
    m_pAudioPlayer->play(strPath);
}

void CWindowPropertyWidget::onMaskListenVoice()
{
    listenToPrompt(PromptKind::Mask);
}

void CWindowPropertyWidget::onTermLsitenVoice()
{
    listenToPrompt(PromptKind::Temperature);
}

void CWindowPropertyWidget::onPeopleCountVoice()
{
    listenToPrompt(PromptKind::PeopleCounting);
}

// The three prompts share one player, so all listen buttons are disabled while it plays. Paused
// and stopped both count as idle.
void CWindowPropertyWidget::onPlayStop(QMediaPlayer::State enumState)
{
    const bool bIdle = enumState != QMediaPlayer::PlayingState;
    for (PromptKind enumKind : {PromptKind::Mask, PromptKind::Temperature, PromptKind::PeopleCounting})
        prompt(enumKind).pListen->setEnabled(bIdle);
}

// A null player is ignored and the current one stays, since listenToPrompt uses the player without
// checking it. Assigning the new player destroys the old one together with its connection, so the
// state signal has to be connected again.
void CWindowPropertyWidget::setPromptPlayer(std::unique_ptr<IPromptPlayer> pPlayer)
{
    if (!pPlayer)
        return;
    m_pAudioPlayer = std::move(pPlayer);
    connect(m_pAudioPlayer.get(), &IPromptPlayer::signalStateChanged, this, &CWindowPropertyWidget::onPlayStop);
}

} // namespace Canvasmith
