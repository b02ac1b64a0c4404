/*
 * Edits a backlight setting as either automatic brightness with a light mode or a manual level,
 * and announces what the operator commits. Slider and level field mirror each other with signals
 * blocked, so neither update bounces back. Committed changes meet in onCurrentIndexChanged, which
 * reads the controls and emits signalBackLight. setBackLight and setBackLightUnknown fill the same
 * controls from outside without announcing; the unknown state lasts until the next announcement or
 * setBackLight.
 */
#include "BackLightWidget.h"

#include "ui/CWrappingRow.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLabel.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CRadioButton.h>
#include <Loomkit/CSlider.h>

#include <Skillgrid/BatchTerminalAbilitys.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace Fleetdeck {

namespace {

QHBoxLayout* formRow(QGridLayout* pGrid, int iRow, const char* szName, int iRightMargin)
{
    auto* pRow = new QHBoxLayout();
    pRow->setObjectName(QLatin1String(szName));
    pRow->setSpacing(6);
    pRow->setContentsMargins(8, 0, iRightMargin, 0);
    pGrid->addLayout(pRow, iRow, 0);
    return pRow;
}

Loomkit::CLabel* rowLabel(const char* szName, QWidget* pParent)
{
    auto* pLabel = new Loomkit::CLabel(pParent);
    pLabel->setObjectName(QLatin1String(szName));
    pLabel->setMinimumHeight(32);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

} // namespace

BackLightWidget::BackLightWidget(QWidget* pParent)
    : QWidget(pParent), m_pValidator(new Loomkit::CIntValidator(0, 100, this))
{
    setupUi();
    m_lightHorizontalSlider->setRange(0, 100);
    m_lightLineEdit->setValidator(m_pValidator);
    // The toggled signals are not connected yet, so the rows are switched by the explicit call
    // that follows.
    m_pRadioButtonAutoEnable->setChecked(true);
    showAutomatic(true);

    Skillgrid::ABConfig::BatchTerminalAbilitys abilities(nullptr);
    abilities.setDefault();
    // Filled before connectAnnouncements: the first item added becomes current, and that must not
    // be announced as a choice.
    m_pComboBoxLightMode->clear();
    for (const int iMode : abilities.lightModes)
        m_pComboBoxLightMode->addItem(QString::number(iMode), iMode);

    connect(m_lightHorizontalSlider, &QSlider::valueChanged, this, &BackLightWidget::onLightValueChangedReleased);
    connect(m_lightLineEdit, &Loomkit::CLineEdit::SignalEditingFinished, this,
            &BackLightWidget::onLevelEditingFinished);
    connect(m_pRadioButtonAutoEnable, &QAbstractButton::toggled, this, &BackLightWidget::onToggled);
    connect(m_pRadioBackLight, &QAbstractButton::toggled, this, &BackLightWidget::onToggled);
    connectAnnouncements();
}

BackLightWidget::~BackLightWidget()
{
    // A focused level field loses the focus when it is destroyed, which ends
    // its editing: nothing may be announced to a panel being torn down.
    m_lightLineEdit->blockSignals(true);
}

// Builds the rows, then sets the focus policies last, because findChildren reaches only the
// widgets that exist by then. A widget added after that loop keeps its own policy and could take
// the keyboard.
void BackLightWidget::setupUi()
{
    setObjectName(QStringLiteral("BackLightWidget"));
    setWindowTitle(tr("BackLightWidget"));
    resize(205, 102);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout* pModeRow = formRow(m_gridLayout, 0, "horizontalLayout", 0);
    m_pRadioButtonAutoEnable = new Loomkit::CRadioButton(tr("Auto brightness"), this);
    m_pRadioButtonAutoEnable->setObjectName(QStringLiteral("m_pRadioButtonAutoEnable"));
    m_pRadioBackLight = new Loomkit::CRadioButton(tr("BackLight"), this);
    m_pRadioBackLight->setObjectName(QStringLiteral("m_pRadioBackLight"));
    for (Loomkit::CRadioButton* pButton : {m_pRadioButtonAutoEnable, m_pRadioBackLight})
        pButton->setFixedHeight(32);
    // Side by side where the editor is wide enough for both, else one above
    // the other: neither text is cut in a narrow panel.
    auto* pChoices = new CWrappingRow(m_pRadioButtonAutoEnable, 32, 32, this);
    // Follows the mode row's spacing of 6. The row is 32 high with both choices on one line and 64
    // when they wrap.
    pChoices->setSpacing(pModeRow->spacing());
    pChoices->followers()->addWidget(m_pRadioBackLight);
    pChoices->followers()->addStretch(1);
    pModeRow->addWidget(pChoices);

    QHBoxLayout* pLightModeRow = formRow(m_gridLayout, 1, "horizontalLayout_2", 8);
    m_pLightModeLabel = rowLabel("m_pLightModeLabel", this);
    m_pLightModeLabel->setText(tr("Light Mode："));
    m_pComboBoxLightMode = new Loomkit::CComboBox(this);
    m_pComboBoxLightMode->setObjectName(QStringLiteral("m_pComboBoxLightMode"));
    m_pComboBoxLightMode->setFixedHeight(32);
    m_pComboBoxLightMode->setMaximumWidth(165);
    m_pComboBoxLightMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pLightModeRow->addWidget(m_pLightModeLabel);
    pLightModeRow->addWidget(m_pComboBoxLightMode);

    QHBoxLayout* pLevelRow = formRow(m_gridLayout, 2, "horizontalLayout_3", 8);
    m_pBrightLightlabel = rowLabel("m_pBrightLightlabel", this);
    m_pBrightLightlabel->setText(tr("BackLight："));
    m_lightHorizontalSlider = new Loomkit::CSlider(Qt::Horizontal, this);
    m_lightHorizontalSlider->setObjectName(QStringLiteral("m_lightHorizontalSlider"));
    m_lightHorizontalSlider->setFixedHeight(32);
    m_lightHorizontalSlider->setMaximumWidth(125);
    m_lightLineEdit = new Loomkit::CLineEdit(this);
    m_lightLineEdit->setObjectName(QStringLiteral("m_lightLineEdit"));
    m_lightLineEdit->setFixedSize(40, 32);
    pLevelRow->addWidget(m_pBrightLightlabel);
    pLevelRow->addWidget(m_lightHorizontalSlider);
    pLevelRow->addWidget(m_lightLineEdit);

    // The editor sits in a panel that works on the selected terminals: only
    // the level field takes the keyboard, and only when clicked.
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->setFocusPolicy(pChild == m_lightLineEdit ? Qt::ClickFocus : Qt::NoFocus);
}

void BackLightWidget::showAutomatic(bool bAutomatic)
{
    for (QWidget* pLevel :
         std::initializer_list<QWidget*>{m_lightHorizontalSlider, m_lightLineEdit, m_pBrightLightlabel})
        pLevel->setVisible(!bAutomatic);
    for (QWidget* pMode : std::initializer_list<QWidget*>{m_pComboBoxLightMode, m_pLightModeLabel})
        pMode->setVisible(bAutomatic);
}

// Kept apart from the constructor because setBackLight cuts these two connections and makes them
// again. The slots take no argument, so the index or value the signal carries is dropped.
void BackLightWidget::connectAnnouncements()
{
    connect(m_pComboBoxLightMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BackLightWidget::onCurrentIndexChanged);
    connect(m_lightHorizontalSlider, &Loomkit::CSlider::SignalValueChangedReleased, this,
            &BackLightWidget::onCurrentIndexChanged);
}

// Both buttons report here, and switching sends two signals: the one being unchecked is ignored,
// the one being checked picks the rows. It relies on sender(), so a direct call would count as
// manual mode.
void BackLightWidget::onToggled(bool bEnable)
{
    if (!bEnable)
        return;
    const bool bAutomatic = sender() == m_pRadioButtonAutoEnable;
    Loomkit::CRadioButton* pOther = bAutomatic ? m_pRadioBackLight : m_pRadioButtonAutoEnable;
    {
        // Blocked so that clearing the other button does not come back here.
        const QSignalBlocker blocker(pOther);
        pOther->setChecked(false);
    }
    showAutomatic(bAutomatic);
}

// Runs at every step of a drag, while the announcement waits for the release. setText also clears
// the field's modified flag, so a level that came from the slider is not taken for a typed one in
// onLevelEditingFinished.
void BackLightWidget::onLightValueChangedReleased(int iValue)
{
    const QSignalBlocker blocker(m_lightLineEdit);
    m_lightLineEdit->setText(QString::number(iValue));
}

// Blocked so that the slider's valueChanged does not rewrite the field. A text that is no number,
// the empty one included, gives 0: "75" moves the slider to 75, "" to 0.
void BackLightWidget::onLightTextChanged(const QString& strText)
{
    const QSignalBlocker blocker(m_lightHorizontalSlider);
    m_lightHorizontalSlider->setValueUnknown(false);
    m_lightHorizontalSlider->setValue(static_cast<int>(strText.toUInt()));
}

void BackLightWidget::onLevelEditingFinished(const QString& strText)
{
    // The field ends its editing at Enter and again when it loses the focus
    // (to the send's busy dialog, or a click elsewhere): only a level typed
    // since the last end is a change, so one typed level is sent once.
    if (!m_lightLineEdit->isModified())
        return;
    // Cleared before the announcement: receivers run inside the emit, and if one of them takes the
    // focus from the field, this slot is entered again and must find nothing new.
    m_lightLineEdit->setModified(false);
    onLightTextChanged(strText);
    onCurrentIndexChanged();
}

// The level is read from the slider, not the field, so the slider must be up to date before this
// runs. With no light mode current, the mode sent is 0.
void BackLightWidget::onCurrentIndexChanged()
{
    bool bAutoLightEnable = m_pRadioButtonAutoEnable->isChecked();
    int iLightMode = m_pComboBoxLightMode->currentData(Qt::UserRole).toInt();
    int iBackLightLevel = m_lightHorizontalSlider->value();
    // Both flags are settled before the emit, so a receiver can ask lastAnnouncedFromUnknown
    // during the signal. The first announcement after setBackLightUnknown gives true, the next one
    // false.
    m_bAnnouncedFromUnknown = m_bUnknown;
    m_bUnknown = false;
    emit signalBackLight(bAutoLightEnable, iLightMode, iBackLightLevel);
}

void BackLightWidget::setBackLightUnknown()
{
    m_bUnknown = true;
    for (Loomkit::CRadioButton* pButton : {m_pRadioButtonAutoEnable, m_pRadioBackLight}) {
        // With the signals blocked, onToggled does not run. Both buttons end unchecked, so
        // whichever is checked next does toggle and brings its rows back.
        const QSignalBlocker blocker(pButton);
        pButton->setAutoExclusive(false); // else the checked one cannot be cleared
        pButton->setChecked(false);
        pButton->setAutoExclusive(true);
    }
    for (QWidget* pRow : std::initializer_list<QWidget*>{m_pComboBoxLightMode, m_pLightModeLabel,
                                                         m_lightHorizontalSlider, m_lightLineEdit, m_pBrightLightlabel})
        pRow->setVisible(false);
    // The blockers last to the end of the method and cover all three resets below; without them,
    // moving the combo to index -1 would be announced.
    const QSignalBlocker blockModes(m_pComboBoxLightMode);
    const QSignalBlocker blockLevel(m_lightHorizontalSlider);
    const QSignalBlocker blockField(m_lightLineEdit);
    m_pComboBoxLightMode->setCurrentIndex(-1);
    m_lightHorizontalSlider->setValueUnknown(true);
    m_lightLineEdit->clear();
}

void BackLightWidget::setBackLight(bool autoEnable, int lightMode, int level)
{
    m_bUnknown = false;
    m_lightHorizontalSlider->setValueUnknown(false);
    // Through the buttons' own toggled handling, which switches the rows and
    // announces nothing.
    (autoEnable ? m_pRadioButtonAutoEnable : m_pRadioBackLight)->setChecked(true);

    // Disconnected rather than blocked, because the slider's valueChanged must still reach the
    // field. The two pairs must match connectAnnouncements: one left connected here would be
    // connected twice afterwards and announce each change twice.
    disconnect(m_pComboBoxLightMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &BackLightWidget::onCurrentIndexChanged);
    disconnect(m_lightHorizontalSlider, &Loomkit::CSlider::SignalValueChangedReleased, this,
               &BackLightWidget::onCurrentIndexChanged);
    // A mode missing from the list leaves the current item as it was.
    const int iItem = m_pComboBoxLightMode->findData(lightMode, Qt::UserRole, Qt::MatchExactly);
    if (iItem >= 0)
        m_pComboBoxLightMode->setCurrentIndex(iItem);
    m_lightHorizontalSlider->setValue(level);                      // its valueChanged still updates the field
    // Takes the slider's value, not level, so the field shows what the range allowed: a level of
    // 130 gives 100 in both.
    onLightValueChangedReleased(m_lightHorizontalSlider->value()); // also when the level was already there
    connectAnnouncements();
}

} // namespace Fleetdeck
