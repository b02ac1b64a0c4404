#include "BackLightWidget.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSlider.h>

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QSignalBlocker>

namespace Fleetdeck {

namespace {

struct LightMode
{
    const char* szText;
    int nMode;
};

const LightMode kLightModes[] = {
    {QT_TRANSLATE_NOOP("Fleetdeck::BackLightWidget", "Standard"), 1},
    {QT_TRANSLATE_NOOP("Fleetdeck::BackLightWidget", "Energy Saving"), 2},
    {QT_TRANSLATE_NOOP("Fleetdeck::BackLightWidget", "Vivid"), 3},
};

} // namespace

BackLightWidget::BackLightWidget(QWidget* pParent) : QWidget(pParent)
{
    setMinimumHeight(74);
    auto* pTitle = new QLabel(tr("Backlight"), this);
    pTitle->setObjectName(QStringLiteral("labelBackLight"));
    m_pAutoLight = new Loomkit::CCheckBox(this);
    m_pAutoLight->setObjectName(QStringLiteral("checkBoxAutoLight"));
    m_pAutoLight->setText(tr("Auto"));
    m_pLightMode = new Loomkit::CComboBox(this);
    m_pLightMode->setObjectName(QStringLiteral("comboBoxLightMode"));
    m_pLightMode->setFixedHeight(32);
    for (const LightMode& mode : kLightModes)
        m_pLightMode->AddItem(tr(mode.szText), QString(), mode.nMode);
    m_pLevelSlider = new Loomkit::CSlider(Qt::Horizontal, this);
    m_pLevelSlider->setObjectName(QStringLiteral("sliderBackLight"));
    m_pLevelSlider->setRange(0, 100);
    m_pLevelEdit = new Loomkit::CLineEdit(this);
    m_pLevelEdit->setObjectName(QStringLiteral("lineEditBackLight"));
    m_pLevelEdit->setValidator(new QIntValidator(0, 100, m_pLevelEdit));
    m_pLevelEdit->setFixedSize(58, 32);
    m_pLevelEdit->setText(QStringLiteral("0"));
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->setFocusPolicy(pChild == m_pLevelEdit ? Qt::ClickFocus : Qt::NoFocus);

    // Title and auto choice, the mode list, then the level: the panel is narrow.
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setHorizontalSpacing(8);
    pGrid->setVerticalSpacing(6);
    pGrid->addWidget(pTitle, 0, 0);
    pGrid->addWidget(m_pAutoLight, 0, 1, Qt::AlignRight);
    pGrid->addWidget(m_pLightMode, 1, 0, 1, 2);
    pGrid->addWidget(m_pLevelSlider, 2, 0);
    pGrid->addWidget(m_pLevelEdit, 2, 1, Qt::AlignRight);
    pGrid->setColumnStretch(0, 1);

    connect(m_pLightMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BackLightWidget::emitBackLight);
    connect(m_pLevelSlider, &QSlider::valueChanged, this, [this](int nValue) {
        const QSignalBlocker blocker(m_pLevelEdit);
        m_pLevelEdit->setText(QString::number(nValue));
    });
    connect(m_pLevelSlider, &Loomkit::CSlider::SignalValueChangedReleased, this, &BackLightWidget::emitBackLight);
    connect(m_pLevelEdit, &QLineEdit::editingFinished, this, &BackLightWidget::onLevelEdited);
}

BackLightWidget::~BackLightWidget() = default;

void BackLightWidget::setBackLight(bool bAutoLight, int iMode, int iLevel)
{
    const QSignalBlocker blockAuto(m_pAutoLight);
    const QSignalBlocker blockMode(m_pLightMode);
    const QSignalBlocker blockSlider(m_pLevelSlider);
    if (bAutoLight)
        m_pAutoLight->setChecked(true);
    const int nItem = m_pLightMode->findData(iMode);
    if (nItem >= 0)
        m_pLightMode->setCurrentIndex(nItem);
    m_pLevelSlider->setValue(iLevel);
    m_pLevelEdit->setText(QString::number(m_pLevelSlider->value()));
}

void BackLightWidget::onLevelEdited()
{
    {
        const QSignalBlocker blocker(m_pLevelSlider);
        m_pLevelSlider->setValue(m_pLevelEdit->text().toInt());
    }
    m_pLevelEdit->setText(QString::number(m_pLevelSlider->value()));
    emitBackLight();
}

void BackLightWidget::emitBackLight()
{
    bool bAuto = m_pAutoLight->isChecked();
    int iMode = m_pLightMode->currentData().toInt();
    int iLevel = m_pLevelSlider->value();
    emit signalBackLight(bAuto, iMode, iLevel);
}

} // namespace Fleetdeck
