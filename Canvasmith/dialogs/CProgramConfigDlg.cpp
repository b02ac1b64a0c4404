/*
 * Fills the form's combos from the editor's word lists, shows a record in the fields and, on
 * confirmation, writes the choices back into the dialog's own copy. The constructor works in a
 * fixed order: widgets, combo items, ranges and default sizes, then the record's values on top. In
 * mode 1, showing the record also sets the two keep flags, which the confirm slot obeys. The copy
 * changes only once the name has passed its checks, so a cancelled dialog still returns the record
 * it was given.
 */
#include "dialogs/CProgramConfigDlg.h"

#include "dialogs/CProgramConfigForm.h"
#include "model/EditorVocabulary.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ProgramType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolTip.h>

#include <QIcon>
#include <QLayout>
#include <QPushButton>

namespace Canvasmith {

namespace {

const int kMinSize = 100;
const int kMaxSize = 3840;
const int kDefaultWidth = 1280;
const int kDefaultHeight = 720;

// findData() gives -1 when no item carries the value. The combo then stays on its present item and
// *pMissing becomes true, which tells the confirm slot to leave the record's word alone.
void selectByData(QComboBox* pCombo, int nData, bool* pMissing)
{
    const int nIndex = pCombo->findData(nData);
    if (nIndex >= 0)
        pCombo->setCurrentIndex(nIndex);
    *pMissing = nIndex < 0;
}

} // namespace

CProgramConfigDlg::CProgramConfigDlg(int nMode, const ProgramConfigRecord& record, QWidget* pParent)
    : Loomkit::CBaseDialogWithBottom(pParent), m_nMode(nMode), m_record(record),
      m_pForm(std::make_unique<CProgramConfigForm>())
{
    m_pForm->setupUi(GetSetUpUiWidget());
    // The dialog follows its layout's size hint, so it grows and shrinks as the size boxes are
    // shown and hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetCloseBtnVisible(true);

    Loomkit::CLineEdit* pName = m_pForm->programNameLineEdit;
    // Thirty characters of three UTF-8 bytes each pass this limit, yet make 90 bytes;
    // validateName() refuses them.
    pName->setValidator(new Loomkit::CRegExpValidator(kMaxNameBytes, this));
    pName->setToolTip(tr("Program name length ranges from %1 to %2.").arg(1).arg(kMaxNameBytes));

    // The combos are filled before the signal is connected, and a combo selects its first item by
    // itself. The slot is therefore called once by hand below, or the size boxes would start out
    // visible whatever the current item is.
    fillCombos();
    connect(m_pForm->canvasSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CProgramConfigDlg::onCanvasSizeChanged);
    onCanvasSizeChanged(m_pForm->canvasSizeComboBox->currentIndex());

    Loomkit::CSpinBox* pWidth = m_pForm->canvasWidthSpinBox;
    Loomkit::CSpinBox* pHeight = m_pForm->canvasHeightSpinBox;
    // The ranges come before the values, since a spin box clamps a value to the range it has at
    // that moment.
    pWidth->setRange(kMinSize, kMaxSize);
    pHeight->setRange(kMinSize, kMaxSize);
    pWidth->setToolTip(tr("Valid Resolution Width Range: %1 to %2.").arg(kMinSize).arg(kMaxSize));
    pHeight->setToolTip(tr("Valid Resolution Height Range: %1 to %2.").arg(kMinSize).arg(kMaxSize));
    pWidth->setValue(kDefaultWidth);
    pHeight->setValue(kDefaultHeight);

    // Comes after the defaults, so that a custom record's width and height replace 1280 and 720.
    showRecord();

    // Signal and slot are matched as text at run time: renaming the slot without changing this
    // string still compiles, but the button no longer reaches it.
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onComfirmBtnClicked()));
    pName->setFocus();
}

// Defined here because deleting the form through the unique_ptr needs its full type, which the
// header only declares.
CProgramConfigDlg::~CProgramConfigDlg() = default;

ProgramConfigRecord CProgramConfigDlg::record() const
{
    return m_record;
}

void CProgramConfigDlg::fillCombos()
{
    QComboBox* pType = m_pForm->programTypeComboBox;
    pType->clear();
    // The enum value travels as item data, so the confirm slot does not depend on the translated
    // text or the item order.
    for (const std::string& strWord : EditorVocabulary::ProgramTypeList) {
        const Datacourt::ProgramType::Type eType = Datacourt::ProgramType::string2Type(strWord);
        pType->addItem(Datacourt::ProgramType::type2QString(eType), static_cast<int>(eType));
    }

    // The 3840-pixel sizes are not offered for new programs.
    QComboBox* pSize = m_pForm->canvasSizeComboBox;
    pSize->clear();
    for (const std::string& strWord : EditorVocabulary::ResolutionList) {
        const int nCode = Datacourt::ProgramResolution::string2Type(strWord);
        if (nCode == Datacourt::ProgramResolution::R1920x1080)
            pSize->addItem(QIcon(QStringLiteral(":/VLM/Images/ProgramEditor/filterWidget/horizion_sel.png")),
                           tr("Landscape"), nCode);
        else if (nCode == Datacourt::ProgramResolution::R1080x1920)
            pSize->addItem(QIcon(QStringLiteral(":/VLM/Images/ProgramEditor/filterWidget/vertical_sel.png")),
                           tr("VerticalScreen"), nCode);
        else if (nCode == Datacourt::ProgramResolution::SelfDefine)
            pSize->addItem(Datacourt::ProgramResolution::type2QString(nCode), nCode);
    }
}

void CProgramConfigDlg::showRecord()
{
    // Any mode other than ModifyProgram is treated as a new program, and the record's name is not
    // shown.
    if (m_nMode != ModifyProgram) {
        SetTitle(tr("New Program"));
        m_pForm->programTypeComboBox->setCurrentIndex(0);
        m_pForm->canvasSizeComboBox->setCurrentIndex(0);
        return;
    }
    SetTitle(tr("Modify Program"));
    m_pForm->programNameLineEdit->setText(QString::fromStdString(m_record.name));
    selectByData(m_pForm->programTypeComboBox, Datacourt::ProgramType::string2Type(m_record.type), &m_bKeepType);
    // Type and resolution are fixed once a program exists; the size boxes stay enabled, so a
    // custom size can still be changed.
    m_pForm->programTypeComboBox->setEnabled(false);
    const int nCode = Datacourt::ProgramResolution::string2Type(m_record.resolution);
    selectByData(m_pForm->canvasSizeComboBox, nCode, &m_bKeepResolution);
    m_pForm->canvasSizeComboBox->setEnabled(false);
    if (nCode == Datacourt::ProgramResolution::SelfDefine) {
        m_pForm->canvasWidthSpinBox->setValue(m_record.width);
        m_pForm->canvasHeightSpinBox->setValue(m_record.height);
    }
}

void CProgramConfigDlg::onCanvasSizeChanged(int nIndex)
{
    // An emptied combo reports index -1. Without the check its missing data would read as 0 and be
    // compared like a real code.
    const bool bCustom = nIndex >= 0 &&
        m_pForm->canvasSizeComboBox->itemData(nIndex).toInt() == Datacourt::ProgramResolution::SelfDefine;
    m_pForm->canvasWidthSpinBox->setVisible(bCustom);
    m_pForm->canvasHeightSpinBox->setVisible(bCustom);
}

void CProgramConfigDlg::refuseName(const QString& strText)
{
    Loomkit::CLineEdit* pName = m_pForm->programNameLineEdit;
    pName->setFocus();
    Loomkit::CToolTip::ShowText(pName->mapToGlobal(QPoint(0, 0)), strText, pName);
}

// Expects the name already trimmed. The local checks run first and the store is asked last; each
// refusal shows its own tool tip.
bool CProgramConfigDlg::validateName(const QString& strName)
{
    if (strName.isEmpty()) {
        refuseName(tr("Program name can not be empty."));
        return false;
    }
    // The validator counts characters; the program store counts bytes.
    if (strName.toUtf8().size() > kMaxNameBytes) {
        refuseName(tr("Program name length ranges from %1 to %2.").arg(1).arg(kMaxNameBytes));
        return false;
    }
    // The mode and id go along so that a program under edit may keep its own name.
    const auto* pStore = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    if (pStore->isProgramExist(strName.toStdString(), m_nMode == ModifyProgram, m_record.id)) {
        refuseName(tr("The program name already exists."));
        return false;
    }
    return true;
}

void CProgramConfigDlg::onComfirmBtnClicked()
{
    const QString strName = m_pForm->programNameLineEdit->text().trimmed();
    if (!validateName(strName))
        return;
    m_record.name = strName.toStdString();
    if (!m_bKeepType) {
        const int nType = m_pForm->programTypeComboBox->currentData().toInt();
        m_record.type = Datacourt::ProgramType::type2String(static_cast<Datacourt::ProgramType::Type>(nType));
    }
    if (!m_bKeepResolution) {
        const int nCode = m_pForm->canvasSizeComboBox->currentData().toInt();
        m_record.resolution = Datacourt::ProgramResolution::type2String(nCode);
        if (nCode == Datacourt::ProgramResolution::SelfDefine) {
            m_record.width = m_pForm->canvasWidthSpinBox->value();
            m_record.height = m_pForm->canvasHeightSpinBox->value();
        } else {
            // A fixed size takes its width and height from the code, not from the hidden boxes,
            // which may still hold 1280 and 720.
            Datacourt::ProgramResolution::type2ResolutionValue(m_record.width, m_record.height, nCode);
        }
    }
    accept();
}

} // namespace Canvasmith
