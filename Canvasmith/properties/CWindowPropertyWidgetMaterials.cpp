// The window pane's pictures and packages: background and alarm pictures,
// the normal/alarm toggle, sub-window icons, the app package and the import
// jobs that also serve the audio prompts.
#include "model/CWindowDataContainer.h"
#include "model/DataLibrary.h"
#include "properties/CWindowPropertyForm.h"
#include "properties/CWindowPropertyWidget.h"
#include "properties/PropertyHelpers.h"

#include <Datacourt/ChooserFolder.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/ProgramWindowType.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitFileDialog.h>

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace Canvasmith {

namespace {

// Without a "/" lastIndexOf gives -1, the start becomes 0 and the whole string comes back.
QString fileNameOf(const QString& strPath)
{
    return strPath.mid(strPath.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path up to, not including, its last "/".
QString folderOf(const QString& strPath)
{
    // QString::left returns the whole string for a negative length, so a path without "/" comes
    // back unchanged.
    return strPath.left(strPath.lastIndexOf(QLatin1Char('/')));
}

} // namespace

// An id that findMaterial cannot resolve empties the field. Signals are not blocked here, so a
// caller that needs silence must block the field first.
void CWindowPropertyWidget::showMaterialName(Datacourt::CSelectPictureLineEdit* pField, int iMaterialId)
{
    const auto pMaterial = findMaterial(iMaterialId);
    pField->setText(pMaterial ? pMaterial->getNameIncludeSuffixQString() : QString());
    pField->setCursorPosition(0); // a long name shows its start
}

// Loading can write to the model: a Button without a picture gets the store's first background
// both in the field and in the model. An id whose material is not found only shows an empty field
// and stays in the model.
void CWindowPropertyWidget::loadBackgroundPicture()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    Datacourt::CSelectPictureLineEdit* pField = m_pForm->bgPictureLineEdit;
    const QSignalBlocker blocker(pField);
    pField->clear();
    pField->setClearVisible(true);
    if (const int iPictureId = pModel->getBackgroundPictureId()) {
        showMaterialName(pField, iPictureId);
    } else if (pModel->getWindowType() == Datacourt::ProgramWindowType::Button) {
        // A button always has a picture: the store's first background.
        if (const auto pFirst = materialStore()->getFirstBackgroundPictureInfo().lock()) {
            pField->setText(pFirst->getNameIncludeSuffixQString());
            pField->setCursorPosition(0);
            pModel->setBackgroundPictureId(pFirst->id());
        }
    }
    pField->updateClearBtnVisible();
}

void CWindowPropertyWidget::loadSingleMaterial()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    Datacourt::CSelectPictureLineEdit* pField = m_pForm->materialLineEdit;
    const QSignalBlocker blocker(pField);
    pField->clear();
    pField->setClearVisible(false);
    showMaterialName(pField, pModel->getAppMaterialId());
}

void CWindowPropertyWidget::loadSubWindowIcon()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    Datacourt::CSelectPictureLineEdit* pField = m_pForm->IconPicSelectLineEdit;
    const QSignalBlocker blocker(pField);
    pField->clear();
    pField->setClearVisible(true);
    const int iIconId = pModel->getSubWindowIcon(m_enumSelectedSubWindow);
    // Ids of zero or below count as no icon and leave the field empty.
    if (iIconId > 0)
        showMaterialName(pField, iIconId);
    pField->updateClearBtnVisible();
}

// Windows made from a template start in the folder of the picture they already use, others in the
// general chooser folder. The field tells which picture is meant; anything but the two background
// fields is handled as the icon.
QString CWindowPropertyWidget::pictureStartFolder(const CWindowDataContainer& window, QObject* pField) const
{
    if (!window.isFromTemplate())
        return Datacourt::ChooserStartFolder();
    if (pField == m_pForm->bgPictureLineEdit)
        return folderOf(window.getBackgroundPicturePath());
    if (pField == m_pForm->bgAlarmPictureLineEdit)
        return folderOf(window.getAlarmBackgroundPicturePath());
    // The icon's own folder; a cleared or vanished icon has none, and the
    // chooser still opens where materials are.
    const int iIconId = window.getSubWindowIcon(m_enumSelectedSubWindow);
    const auto pIcon = iIconId > 0 ? findMaterial(iIconId) : nullptr;
    return pIcon ? folderOf(pIcon->getPorgramResourceFilePathQString()) : Datacourt::ChooserStartFolder();
}

// An empty result covers both a cancelled dialog and a refused picture. The refusal has already
// been reported here, so callers just stop.
QString CWindowPropertyWidget::choosePictureFile(const QString& strTitle, const QString& strFolder)
{
    const QString strFilter = tr("Picture Files") + QStringLiteral("(*.bmp *.jpg *.png )");
    QString strPath = Loomkit::GetOpenFileName(this, strTitle, strFolder, strFilter);
    Datacourt::RememberChosenFile(strPath);
    if (strPath.isEmpty())
        return QString();
    QString strMessage;
    // A result of false means refusal, and strMessage is then the text shown to the user.
    if (!Datacourt::ProgramResourceFunction::isPicResOverLimit(strPath, strMessage)) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, this);
        return QString();
    }
    return strPath;
}

// One slot serves both background fields: the sender selects the field, the import job, the model
// setter and the toggle button.
void CWindowPropertyWidget::onSelectBackgroundPicture()
{
    CWindowPropertyForm& ui = *m_pForm;
    const bool bAlarm = sender() == ui.bgAlarmPictureLineEdit;
    Datacourt::CSelectPictureLineEdit* pField = bAlarm ? ui.bgAlarmPictureLineEdit : ui.bgPictureLineEdit;
    QString strFolder;
    {
        // The strong reference ends with this block, so the pane does not keep the window alive
        // while the chooser and the import run. The model is locked again afterwards because it
        // may be gone by then.
        const auto pModel = m_pWindowDataContainer.lock();
        if (!pModel)
            return;
        strFolder = pictureStartFolder(*pModel, pField);
    }
    const QString strPath = choosePictureFile(tr("Select Background Picture"), strFolder);
    if (strPath.isEmpty())
        return;
    m_strImportPath = strPath;
    const bool bImported = runImport(bAlarm ? &CWindowPropertyWidget::addAlarmBackgroundMaterial
                                            : &CWindowPropertyWidget::addBackgroundMaterial);
    pField->clear();
    if (bImported) {
        pField->setText(fileNameOf(strPath));
        pField->setCursorPosition(0);
        const auto pModel = m_pWindowDataContainer.lock();
        // A successful run does not prove a usable id: importMaterial returns 0 without an error
        // when the added material cannot be looked up again. Storing that 0 would clear the
        // picture.
        if (pModel && m_iImportedId > 0) {
            if (bAlarm)
                pModel->setAlarmBackgroundPictureId(m_iImportedId);
            else
                pModel->setBackgroundPictureId(m_iImportedId);
        }
    }
    // The button follows the picture the canvas now shows; the rows stay.
    (bAlarm ? ui.m_pAbnormalBtn : ui.m_pNormalBtn)->setChecked(true);
}

void CWindowPropertyWidget::onClearBackgroundPicture()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    // Id 0 removes the picture. Any sender other than the normal field clears the alarm picture.
    if (sender() == m_pForm->bgPictureLineEdit)
        pModel->setBackgroundPictureId(0);
    else
        pModel->setAlarmBackgroundPictureId(0);
}

void CWindowPropertyWidget::onSelectSubWindowIcon()
{
    QString strFolder;
    {
        const auto pModel = m_pWindowDataContainer.lock();
        if (!pModel)
            return;
        strFolder = pictureStartFolder(*pModel, m_pForm->IconPicSelectLineEdit);
    }
    const QString strPath = choosePictureFile(tr("Select Icon"), strFolder);
    if (strPath.isEmpty())
        return;
    m_strImportIconPath = strPath;
    // Copied before the import, so the icon goes to the sub-window selected at this point even if
    // the selection changes meanwhile.
    const SubWindowType::Type enumIcon = m_enumSelectedSubWindow;
    const bool bImported = runImport(&CWindowPropertyWidget::addSubWindowIconMaterial);
    m_pForm->IconPicSelectLineEdit->clear();
    if (!bImported)
        return;
    m_pForm->IconPicSelectLineEdit->setText(fileNameOf(strPath));
    const auto pModel = m_pWindowDataContainer.lock();
    if (pModel && m_iImportedId > 0)
        pModel->setSubWindowIcon(enumIcon, m_iImportedId);
}

void CWindowPropertyWidget::onClearSubWindowIcon()
{
    if (const auto pModel = m_pWindowDataContainer.lock())
        pModel->setSubWindowIcon(m_enumSelectedSubWindow, 0);
}

void CWindowPropertyWidget::onSelectSingleMaterial()
{
    if (m_pWindowDataContainer.expired())
        return;
    // Only app windows show the material row.
    const QString strFilter = tr("App Files") + QStringLiteral("(*.apk)");
    const QString strPath =
        Loomkit::GetOpenFileName(this, tr("Select Material"), Datacourt::ChooserStartFolder(), strFilter);
    Datacourt::RememberChosenFile(strPath);
    if (strPath.isEmpty())
        return;
    m_strImportPath = strPath;
    const bool bImported = runImport(&CWindowPropertyWidget::addSingleMaterial);
    m_pForm->materialLineEdit->clear();
    if (!bImported)
        return;
    m_pForm->materialLineEdit->setText(fileNameOf(strPath));
    const auto pModel = m_pWindowDataContainer.lock();
    if (pModel && m_iImportedId > 0)
        pModel->setSingleMaterial(m_iImportedId);
}

void CWindowPropertyWidget::onSingleMaterialChanged(int iMaterialID)
{
    Datacourt::CSelectPictureLineEdit* pField = m_pForm->materialLineEdit;
    const QSignalBlocker blocker(pField);
    pField->clear();
    showMaterialName(pField, iMaterialID);
}

// Sets button, model and rows itself, so the three agree whether or not checking the button
// triggers onShowDifBackPicChanged.
void CWindowPropertyWidget::showNormalPicture(CWindowDataContainer& window)
{
    CWindowPropertyForm& ui = *m_pForm;
    ui.m_pNormalBtn->setChecked(true);
    window.showAlarmPicture(false);
    ui.bgPictureTitle->show();
    ui.bgPictureLineEdit->show();
    ui.bgAlarmPictureTitle->hide();
    ui.bgAlarmPictureLineEdit->hide();
}

// Button id 0 is the normal picture and 1 the alarm picture; other ids are ignored. The title and
// field of one picture replace those of the other, so only one pair is shown.
void CWindowPropertyWidget::onShowDifBackPicChanged(int iButtonId)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel || (iButtonId != 0 && iButtonId != 1))
        return;
    const bool bAlarm = iButtonId == 1;
    pModel->showAlarmPicture(bAlarm);
    CWindowPropertyForm& ui = *m_pForm;
    ui.bgPictureTitle->setVisible(!bAlarm);
    ui.bgPictureLineEdit->setVisible(!bAlarm);
    ui.bgAlarmPictureTitle->setVisible(bAlarm);
    ui.bgAlarmPictureLineEdit->setVisible(bAlarm);
}

// Id 0 leaves the field empty and also takes the picture away from the model.
void CWindowPropertyWidget::setBackgroundPicture(int iMaterialId)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    m_pForm->bgPictureLineEdit->clear();
    if (iMaterialId != 0)
        showMaterialName(m_pForm->bgPictureLineEdit, iMaterialId);
    // The model releases the old picture and counts the new one.
    pModel->setBackgroundPictureId(iMaterialId);
}

// Runs one import job and reports its failure. Jobs take and return nothing: the path and the
// results travel in members, and the results are reset first so that nothing from an earlier run
// passes for a new one. They are read right after Run, so this relies on Run returning only when
// the job is done.
bool CWindowPropertyWidget::runImport(void (CWindowPropertyWidget::*pJob)())
{
    m_strImportError.clear();
    m_iImportedId = 0;
    Loomkit::CWaitWatcher::Instance()->Run(this, this, pJob, QString(), tr("Processing"));
    // The error text decides, not the id, so addAudioMaterial can leave m_iImportedId at 0 and
    // still succeed.
    if (m_strImportError.isEmpty())
        return true;
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strImportError, this);
    return false;
}

// The import jobs work on the pool thread, so they must keep to members and the store and leave
// widgets to the code after runImport.
void CWindowPropertyWidget::addBackgroundMaterial()
{
    m_iImportedId = importMaterial(m_strImportPath);
}

void CWindowPropertyWidget::addAlarmBackgroundMaterial()
{
    m_iImportedId = importMaterial(m_strImportPath);
}

// The icon import reads its own path member and does not depend on m_strImportPath.
void CWindowPropertyWidget::addSubWindowIconMaterial()
{
    m_iImportedId = importMaterial(m_strImportIconPath);
}

void CWindowPropertyWidget::addSingleMaterial()
{
    m_iImportedId = importMaterial(m_strImportPath);
}

// The result goes to a separate member, set to -1 first so that the id of an earlier prompt cannot
// be taken for this one while the import runs.
void CWindowPropertyWidget::addAudioMaterial()
{
    m_iImportedAudioId = -1;
    m_iImportedAudioId = importMaterial(m_strImportPath);
}

// Returns the store's id for a file and adds the file only if its path is not yet known. The
// result is -1 with m_strImportError set when adding fails, and 0 without an error when the new
// entry cannot be looked up, so callers must test for an id above 0.
int CWindowPropertyWidget::importMaterial(const QString& strPath)
{
    m_strImportError.clear();
    Datacourt::CProgramResourceManager* pStore = materialStore();
    std::weak_ptr<Datacourt::CProgramResourceInfo> known;
    pStore->getResourceInfoByPath(known, strPath);
    if (const auto pKnown = known.lock())
        return pKnown->id();
    const QString strFileName = fileNameOf(strPath);
    // The name is split at its last dot: "door.v2.PNG" gives the base "door.v2" and the suffix
    // "PNG", lower-cased to "png" for the name check. The outcome of that check is handed on to
    // addStaticMaterial.
    const QString strSuffix = strFileName.mid(strFileName.lastIndexOf(QLatin1Char('.')) + 1);
    const QString strBaseName = strFileName.left(strFileName.lastIndexOf(QLatin1Char('.')));
    const int iId = pStore->addStaticMaterial(strPath, pStore->isMaterialNameExist(strBaseName, strSuffix.toLower()));
    if (iId == -1) {
        // The store's reason is the last error of this (the pool) thread.
        m_strImportError = tr("Add material %1 failed.").arg(strFileName) + QLatin1Char('\n') +
            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        return -1;
    }
    std::weak_ptr<Datacourt::CProgramResourceInfo> added;
    pStore->getResourceInfoByID(added, iId);
    const auto pAdded = added.lock();
    return pAdded ? pAdded->id() : 0;
}

} // namespace Canvasmith
