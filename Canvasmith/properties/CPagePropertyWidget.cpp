/*
 * Loads one page's settings into form controls and writes edits back into the page-info model,
 * which is held weakly and locked for each use. The constructor builds the form, fits it to the
 * page capability and only then connects the signals; setPageInfoDataContainer later binds a model
 * and loads it. Loading blocks signals where a control must not write back and leaves them on
 * where the clamped value should reach the model. A typed name is checked and emitted, and is
 * stored when setPageName is called. A picture import passes its path and results through members
 * shared by the GUI thread and a pool job.
 */
#include "properties/CPagePropertyWidget.h"

#include "model/CPageInfoDataContainer.h"
#include "model/CapabilityManager.h"
#include "model/DataLibrary.h"
#include "model/PlayDurationMode.h"
#include "properties/CPagePropertyForm.h"
#include "properties/CSpinBoxRangeNotice.h"

#include <Datacourt/ChooserFolder.h>
#include <Datacourt/CColorLabel.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CComplexVerScrollBar.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitFileDialog.h>

#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>

namespace Canvasmith {

namespace {

const char kPageBasicInfo[] = "PageBasicInfo/";

const Skillgrid::TinyCapability::CapElement& pageElement(const Skillgrid::TinyCapability::Page& cap,
                                                         const char* pszName)
{
    return cap.element(std::string(kPageBasicInfo) + pszName);
}

// Shows the spin box only when the capability offers the value, with its
// range and a tool tip naming both bounds.
void applyRange(Loomkit::CSpinBox* pSpinBox, const Skillgrid::TinyCapability::CapElement& element,
                const QString& strToolTip)
{
    pSpinBox->setVisible(element.exist);
    if (!element.exist)
        return;
    // Narrowing the range can clamp the current value, for example 0 to 1 when the minimum becomes
    // 1. Blocked, that clamp emits no valueChanged and so writes nothing into a bound model.
    const QSignalBlocker blocker(pSpinBox);
    pSpinBox->setRange(element.hasMin ? element.min : pSpinBox->minimum(),
                       element.hasMax ? element.max : pSpinBox->maximum());
    // Read back from the box, so the text also names a bound the capability left out; bounds 1 and
    // 60 fill [%1~%2] as [1~60].
    pSpinBox->setToolTip(strToolTip.arg(pSpinBox->minimum()).arg(pSpinBox->maximum()));
    CSpinBoxRangeNotice::attach(pSpinBox);
}

} // namespace

CPagePropertyWidget::CPagePropertyWidget(QWidget* pParent) : QWidget(pParent), m_pForm(new CPagePropertyForm)
{
    m_pForm->setupUi(this);
    m_pForm->scrollArea->setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(m_pForm->scrollArea));
    m_pForm->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyPageCapability(CapabilityManager::Instance()->getPageCap());

    connect(m_pForm->pageNameLineEdit, SIGNAL(editingFinished()), this, SLOT(onPageNameEditingFinished()));
    connect(m_pForm->bgColorLabel, SIGNAL(SignalColorChanged()), this, SLOT(onBackgroundColorChanged()));
    connect(m_pForm->bgPictureLineEdit, SIGNAL(signalSelect()), this, SLOT(onSelectBackgroundPicture()));
    connect(m_pForm->bgPictureLineEdit, SIGNAL(signalClear()), this, SLOT(onClearBackgroundPicture()));
    connect(m_pForm->durationTypeComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(onPlayModeChanged(int)));
    connect(m_pForm->playDurationSpinBox, SIGNAL(valueChanged(int)), this, SLOT(onPlayDurationChanged(int)));
    connect(m_pForm->playTimesSpinBox, SIGNAL(valueChanged(int)), this, SLOT(onPlayTimesChanged(int)));
}

// Defined here, where CPagePropertyForm is complete, because the unique_ptr has to delete it and
// the header only forward-declares the type.
CPagePropertyWidget::~CPagePropertyWidget() = default;

void CPagePropertyWidget::applyPageCapability(const Skillgrid::TinyCapability::Page& pageCap)
{
    const auto& name = pageElement(pageCap, "pageName");
    m_pForm->pageNameLineEdit->setVisible(name.exist);
    if (name.exist && name.hasMax) {
        m_pForm->pageNameLineEdit->setValidator(new Loomkit::CRegExpValidator(name.max, this));
        m_pForm->pageNameLineEdit->setToolTip(tr("Page name max length: %1").arg(name.max));
    }

    const auto& modes = pageElement(pageCap, "playDurationMode");
    const bool bModes = modes.exist && modes.hasOpt;
    m_pForm->durationTypeComboBox->setVisible(bModes);
    if (bModes) {
        // Clearing and adding the first row change the current index, which would otherwise run
        // onPlayModeChanged and overwrite a bound page's mode.
        const QSignalBlocker blocker(m_pForm->durationTypeComboBox);
        m_pForm->durationTypeComboBox->clear();
        for (const std::string& strWord : modes.opt) {
            // Each row carries its mode number as item data. Loading and onPlayModeChanged go by
            // that number, so the capability may list the modes in any order.
            const int iMode = PlayDurationMode::string2Type(strWord);
            m_pForm->durationTypeComboBox->addItem(PlayDurationMode::type2QString(iMode), iMode);
        }
    }

    applyRange(m_pForm->playDurationSpinBox, pageElement(pageCap, "playDuration"), tr("Play Duration Range [%1~%2]"));
    applyRange(m_pForm->playTimesSpinBox, pageElement(pageCap, "playCount"), tr("Play Count Range [%1~%2]"));
}

void CPagePropertyWidget::setPageInfoDataContainer(const std::weak_ptr<CPageInfoDataContainer>& pInfo)
{
    const auto pModel = pInfo.lock();
    if (!pModel)
        return;
    // Bound before the fields are loaded, because the unblocked setValue calls below run handlers
    // that write to the bound model; bound later, they would write the new page's values into the
    // previous page.
    m_pPageInfoDataContainer = pInfo;

    {
        const QSignalBlocker blocker(m_pForm->pageNameLineEdit);
        m_pForm->pageNameLineEdit->setText(pModel->getPageName());
        m_strLastPageName = pModel->getPageName();
    }
    {
        const QColor color = pModel->getBackgroundColor();
        const QSignalBlocker blocker(m_pForm->bgColorLabel);
        m_pForm->bgColorLabel->SetColor(color.red(), color.green(), color.blue());
    }
    m_pForm->bgPictureLineEdit->clear();
    // Id 0 stands for no picture, and an id the store cannot resolve leaves the field cleared.
    if (const int iPictureId = pModel->getBackgroundPictureId()) {
        std::weak_ptr<Datacourt::CProgramResourceInfo> material;
        materialStore()->getResourceInfoByID(material, iPictureId);
        if (const auto pMaterial = material.lock())
            m_pForm->bgPictureLineEdit->setText(pMaterial->getNameIncludeSuffixQString());
    }

    const int iMode = pModel->getPlayDurationMode();
    {
        const QSignalBlocker blocker(m_pForm->durationTypeComboBox);
        const int iIndex = m_pForm->durationTypeComboBox->findData(iMode, Qt::UserRole, Qt::MatchExactly);
        if (iIndex >= 0)
            m_pForm->durationTypeComboBox->setCurrentIndex(iIndex);
    }
    showPlayModeFields(iMode);
    if (iMode == PlayDurationMode::SelfDefine) {
        // Unblocked: the handler stores the value the box holds, clamped.
        m_pForm->playDurationSpinBox->setValue(pModel->getPlayDuration());
        return;
    }
    {
        const QSignalBlocker blocker(m_pForm->playDurationSpinBox);
        m_pForm->playDurationSpinBox->setValue(0);
    }
    // Written directly, because the box may be unable to hold 0: with a minimum of 1 it clamps to
    // 1, while the model still gets 0.
    pModel->setPlayDuration(0);
    // Signals stay on, so a changed value runs onPlayTimesChanged and the model receives the count
    // as clamped by the box.
    m_pForm->playTimesSpinBox->setValue(pModel->getPlayCount());
}

CPagePropertyWidget::NameCheck CPagePropertyWidget::checkPageName(const QString& strName)
{
    // Only the plain space is removed here, so a name of three spaces is Empty, while a lone tab
    // passes on and is refused below as Whitespace.
    if (QString(strName).remove(QLatin1Char(' ')).isEmpty())
        return NameCheck::Empty;
    static const QRegularExpression s_whitespace(QStringLiteral("[\\s]+"));
    // Any difference from the tidied text is a refusal: a doubled space shrinks to one and a tab
    // between words becomes a space, so both fail, while "Page 1" stays equal and passes.
    const QString strSimplified = strName.trimmed().replace(s_whitespace, QStringLiteral(" "));
    return strSimplified == strName ? NameCheck::Valid : NameCheck::Whitespace;
}

void CPagePropertyWidget::refuseName(const QString& strMessage)
{
    Loomkit::CLineEdit* pEdit = m_pForm->pageNameLineEdit;
    {
        const QSignalBlocker blocker(pEdit);
        pEdit->setText(m_strLastPageName);
    }
    pEdit->setFocus();
    Loomkit::CToolTip::ShowText(pEdit->mapToGlobal(QPoint(0, 0)), strMessage, pEdit);
}

bool CPagePropertyWidget::validatePageName()
{
    const QString strName = m_pForm->pageNameLineEdit->text();
    switch (checkPageName(strName)) {
    case NameCheck::Empty: refuseName(tr("Page name can not be empty.")); return false;
    case NameCheck::Whitespace:
        refuseName(tr("There can be no spaces at the beginning and end of the page name,\n and no continuous "
                      "spaces can be entered in the middle of the page name."));
        return false;
    case NameCheck::Valid: break;
    }
    // Recorded before the signal, so a refusal raised while its receivers run already restores
    // this name.
    m_strLastPageName = strName;
    emit signalPageNameChanged(strName);
    return true;
}

void CPagePropertyWidget::onPageNameEditingFinished()
{
    // A name of blanks is held back until a name is typed; the save refuses it.
    if (checkPageName(m_pForm->pageNameLineEdit->text()) == NameCheck::Empty) {
        // editingFinished also comes when the field loses focus, so focus is taken back. The
        // blanks stay in the field, whereas validatePageName would restore the last accepted name.
        m_pForm->pageNameLineEdit->setFocus();
        return;
    }
    validatePageName();
}

void CPagePropertyWidget::setPageName(const QString& strName)
{
    {
        const QSignalBlocker blocker(m_pForm->pageNameLineEdit);
        m_pForm->pageNameLineEdit->setText(strName);
    }
    if (const auto pModel = m_pPageInfoDataContainer.lock())
        pModel->setPageName(strName);
}

void CPagePropertyWidget::onBackgroundColorChanged()
{
    const auto pModel = m_pPageInfoDataContainer.lock();
    if (!pModel)
        return;
    int iRed = 0, iGreen = 0, iBlue = 0;
    m_pForm->bgColorLabel->GetColor(iRed, iGreen, iBlue);
    pModel->setBackgroundColor(QColor(iRed, iGreen, iBlue, 255));
}

void CPagePropertyWidget::onClearBackgroundPicture()
{
    if (const auto pModel = m_pPageInfoDataContainer.lock())
        pModel->setBackgroundPictureId(0);
}

void CPagePropertyWidget::onSelectBackgroundPicture()
{
    if (m_pPageInfoDataContainer.expired())
        return;
    const QString strFilter = tr("Picture Files") + QStringLiteral("(*.bmp *.jpg *.png )");
    const QString strPath =
        Loomkit::GetOpenFileName(this, tr("Select Background Picture"), Datacourt::ChooserStartFolder(), strFilter);
    Datacourt::RememberChosenFile(strPath);
    if (strPath.isEmpty())
        return;
    QString strMessage;
    // A false result is the refusal: strMessage is then shown and nothing is imported.
    if (!Datacourt::ProgramResourceFunction::isPicResOverLimit(strPath, strMessage)) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strMessage, this, false, false, false, false);
        return;
    }

    // The job takes no arguments, so the path goes in through a member and the id or the error
    // comes back the same way. Zeroing the id keeps an earlier import's id from being stored if
    // this one yields none.
    m_strImportPath = strPath;
    m_iImportedId = 0;
    // The lines below read the job's results at once, so they depend on Run returning only after
    // the job has ended.
    Loomkit::CWaitWatcher::Instance()->Run(this, this, &CPagePropertyWidget::addBackgroundMaterial);

    m_pForm->bgPictureLineEdit->clear();
    if (!m_strImportError.isEmpty()) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strImportError, this, false, false, false,
                                                                     false);
        return;
    }
    m_pForm->bgPictureLineEdit->setText(strPath.mid(strPath.lastIndexOf(QLatin1Char('/')) + 1));
    // Locked only now, since the page may have gone while the dialog or the import ran. An id
    // still at 0 means the job got no record back from the store, and the model is left alone.
    const auto pModel = m_pPageInfoDataContainer.lock();
    if (pModel && m_iImportedId > 0)
        pModel->setBackgroundPictureId(m_iImportedId);
}

void CPagePropertyWidget::addBackgroundMaterial()
{
    m_strImportError.clear();
    Datacourt::CProgramResourceManager* pStore = materialStore();
    std::weak_ptr<Datacourt::CProgramResourceInfo> known;
    pStore->getResourceInfoByPath(known, m_strImportPath);
    if (const auto pKnown = known.lock()) {
        m_iImportedId = pKnown->id();
        return;
    }
    // Splits at the last slash and the last dot: "/pics/sky.v2.PNG" gives the file name
    // "sky.v2.PNG", the base name "sky.v2" and the suffix "PNG", lowered to "png" for the name
    // check.
    const QString strFileName = m_strImportPath.mid(m_strImportPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString strSuffix = m_strImportPath.mid(m_strImportPath.lastIndexOf(QLatin1Char('.')) + 1);
    const QString strBaseName = strFileName.left(strFileName.lastIndexOf(QLatin1Char('.')));
    const int iId =
        pStore->addStaticMaterial(m_strImportPath, pStore->isMaterialNameExist(strBaseName, strSuffix.toLower()));
    if (iId == -1) {
        // The store's reason is the last error of this (the pool) thread.
        m_strImportError = tr("Add material %1 failed.").arg(strFileName) + QLatin1Char('\n') +
            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        return;
    }
    std::weak_ptr<Datacourt::CProgramResourceInfo> added;
    pStore->getResourceInfoByID(added, iId);
    if (const auto pAdded = added.lock())
        m_iImportedId = pAdded->id();
}

void CPagePropertyWidget::onPlayModeChanged(int iIndex)
{
    const auto pModel = m_pPageInfoDataContainer.lock();
    if (!pModel)
        return;
    const int iMode = m_pForm->durationTypeComboBox->itemData(iIndex, Qt::UserRole).toInt();
    showPlayModeFields(iMode);
    PlayDurationInfo info = pModel->getPlayDurationInfo();
    info.mode = iMode;
    // The value the mode does not use is zeroed: self-defined with 30 in the duration box stores
    // duration 30 and count 0. Another mode, such as Loop, keeps both stored values.
    if (iMode == PlayDurationMode::Auto) {
        info.duration = 0;
        info.count = m_pForm->playTimesSpinBox->value();
    } else if (iMode == PlayDurationMode::SelfDefine) {
        info.duration = m_pForm->playDurationSpinBox->value();
        info.count = 0;
    }
    pModel->setPlayDurationInfo(info);
}

void CPagePropertyWidget::onPlayDurationChanged(int iValue)
{
    if (const auto pModel = m_pPageInfoDataContainer.lock())
        pModel->setPlayDuration(iValue);
}

void CPagePropertyWidget::onPlayTimesChanged(int iValue)
{
    if (const auto pModel = m_pPageInfoDataContainer.lock())
        pModel->setPlayCount(iValue);
}

void CPagePropertyWidget::showPlayModeFields(int iMode)
{
    // A mode outside this range leaves the fields as they are; the test relies on SelfDefine being
    // the lowest mode number and Loop the highest. Loop itself passes and hides both pairs.
    if (iMode < PlayDurationMode::SelfDefine || iMode > PlayDurationMode::Loop)
        return;
    const bool bDuration = iMode == PlayDurationMode::SelfDefine;
    const bool bCount = iMode == PlayDurationMode::Auto;
    m_pForm->playDurationTitle->setVisible(bDuration);
    m_pForm->playDurationSpinBox->setVisible(bDuration);
    m_pForm->playTimesTitle->setVisible(bCount);
    m_pForm->playTimesSpinBox->setVisible(bCount);
}

} // namespace Canvasmith
