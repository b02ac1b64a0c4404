// The window pane's sub-window list and content settings (clock style,
// font size and colours, icon) and the countdown's end time and unit.
#include "model/CWindowDataContainer.h"
#include "model/ClockIconStyle.h"
#include "model/TimeUnit.h"
#include "properties/CWindowPropertyForm.h"
#include "properties/CWindowPropertyWidget.h"
#include "properties/PropertyHelpers.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/ColorConvert.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CSpinBox.h>

#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QSignalBlocker>

#include <initializer_list>

namespace Canvasmith {

// The default level is warning, so the debug line in onSubWindowFontSizeChanged stays silent until
// logging rules enable this category.
Q_LOGGING_CATEGORY(lcWindowPane, "canvasmith.windowpane", QtWarningMsg)

using Pane = CWindowDataContainer::PaneMaskBit;

namespace {

// End times are stored as the moment in UTC+8, whatever the local zone.
constexpr int kEndTimeOffsetSeconds = 8 * 3600;
// The quotes make T a literal letter. The pattern has no zone field, so the suffix below is
// appended by hand after the time has been converted to UTC+8.
const QString kEndTimeFormat = QStringLiteral("yyyyMMdd'T'hhmmss");
const char kEndTimeZone[] = "+08";

// The content rows a sub-window type has; position and size included.
struct ContentRows
{
    // contentRowsOf fills these flags by position, so their order is part of the contract: a flag
    // inserted in the middle would shift the meaning of every row in that table.
    bool bGeometry = false;
    bool bClockStyle = false;
    bool bFontColor = false;
    bool bBackColor = false;
    bool bFontSize = false;
    bool bIcon = false;
};

// The one table that says which settings a sub-window type has. showContentSettings uses it to
// show rows and onSubWindowSelectionChanged to choose what to load. For example, Time reads as
// geometry, font colour and font size. A type not named, NoSubWindow included, has no rows at all.
ContentRows contentRowsOf(SubWindowType::Type enumType)
{
    switch (enumType) {
    // The clock icon is the only listed type without position and size; it offers just its style.
    case SubWindowType::ClockIcon: return {false, true, false, false, false, false};
    case SubWindowType::Date:
    case SubWindowType::Weekday:
    case SubWindowType::Time:
    case SubWindowType::RemainingTime:
    case SubWindowType::EventTitle:
    case SubWindowType::InsidePeopleTitle:
    case SubWindowType::InsidePeopleNumber:
    case SubWindowType::AvailablePeopleTitle: return {true, false, true, false, true, false};
    case SubWindowType::PeopleIcon: return {true, false, false, false, false, false};
    case SubWindowType::Prompt:
    case SubWindowType::AvailablePeopleNumber: return {true, false, false, false, true, false};
    case SubWindowType::MaskPrompt:
    case SubWindowType::TemperaturePrompt: return {true, false, true, true, true, false};
    case SubWindowType::MaskIcon:
    case SubWindowType::TemperatureIcon: return {true, false, false, false, false, true};
    default: return {};
    }
}

// Does not block signals itself. The caller must hold a blocker on the label, as loadContentFont
// does, or a load would look like a colour picked by the user.
void setLabelColor(Datacourt::CColorLabel* pLabel, int iColor)
{
    const QColor color = Datacourt::Int2Color(iColor);
    pLabel->SetColor(color.red(), color.green(), color.blue());
}

} // namespace

void CWindowPropertyWidget::loadSubWindowList()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    QListWidget* pList = m_pForm->contentListWidget;
    {
        // Setting flags, check states and data on rows already in the list makes it report item
        // changes, which onSubWindowListItemChanged would store as visibility. The block ends with
        // this scope, once the list is complete.
        const QSignalBlocker blocker(pList);
        pList->clear();
        std::vector<CWindowDataContainer::SubWindowEntry> vecSubWindows;
        pModel->getSubWindowList(vecSubWindows);
        for (const auto& entry : vecSubWindows) {
            // Constructing the item with the list as parent also appends it. The list owns its
            // rows, and clear() deletes the old ones.
            auto* pItem = new QListWidgetItem(entry.caption, pList);
            pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
            pItem->setCheckState(entry.visible ? Qt::Checked : Qt::Unchecked);
            // The row carries its type as a plain integer. Later lookups read this value and not
            // the caption or the row number.
            pItem->setData(Qt::UserRole, static_cast<int>(entry.type));
        }
    }
    // Clearing the blocked list reported no lost selection, so the model is told here and the
    // settings rows are hidden by hand.
    pModel->setSelectedSubWindow(SubWindowType::NoSubWindow);
    hideContentSettings();
}

// Switches the rows only and loads no values; onSubWindowSelectionChanged does that afterwards.
// Each call below also hides its row when the flag is false.
void CWindowPropertyWidget::showContentSettings(SubWindowType::Type enumType)
{
    hideContentSettings();
    const ContentRows rows = contentRowsOf(enumType);
    CWindowPropertyForm& ui = *m_pForm;
    showWidgets({ui.contentPositionTitle, ui.contentPositionXSpinBox, ui.contentPositionYSpinBox,
                 ui.contentPositionXTitle, ui.contentPositionYTitle, ui.contentSizeTitle, ui.contentWidthSpinBox,
                 ui.contentHeightSpinBox, ui.contentWidthTitle, ui.contentHeightTitle},
                rows.bGeometry);
    showWidgets({ui.clockStyleTitle, ui.clockStyleComboBox}, rows.bClockStyle);
    showWidgets({ui.contentFontColorTitle, ui.contentFontColorLabel}, rows.bFontColor);
    showWidgets({ui.contentBackColorTitle, ui.contentBackColorLabel}, rows.bBackColor);
    showWidgets({ui.contentFontSizeTitle, ui.contentFontSizeSpinBox}, rows.bFontSize);
    showWidgets({ui.SubwindowIconTitle, ui.IconPicSelectLineEdit}, rows.bIcon);
}

// Fills the size and all three colours whatever rows the type shows. Both the sub-window list and
// the countdown use it, and all four widgets are blocked so that nothing is written back.
void CWindowPropertyWidget::loadContentFont(SubWindowType::Type enumType)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    CWindowPropertyForm& ui = *m_pForm;
    const QSignalBlocker sizeBlocker(ui.contentFontSizeSpinBox);
    const QSignalBlocker fontBlocker(ui.contentFontColorLabel);
    const QSignalBlocker backBlocker(ui.contentBackColorLabel);
    const QSignalBlocker alarmBlocker(ui.contentAlarmFontColorLabel);
    ui.contentFontSizeSpinBox->setValue(pModel->getSubWindowFontSize(enumType));
    setLabelColor(ui.contentFontColorLabel, pModel->getSubWindowFontColor(enumType));
    setLabelColor(ui.contentBackColorLabel, pModel->getSubWindowBackColor(enumType));
    setLabelColor(ui.contentAlarmFontColorLabel, pModel->getSubWindowAlarmFontColor(enumType));
}

void CWindowPropertyWidget::loadClockStyle()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    Loomkit::CComboBox* pCombo = m_pForm->clockStyleComboBox;
    const QSignalBlocker blocker(pCombo);
    // A style the box does not list gives -1, which leaves the box without a current entry.
    // onClockStyleChanged ignores negative indexes for its part.
    pCombo->setCurrentIndex(pCombo->findData(static_cast<int>(pModel->getClockIconStyle())));
}

void CWindowPropertyWidget::loadCountdown()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    // The countdown has no list row to select, so its type is set here. Without it,
    // onSubWindowFontSizeChanged would discard font size changes that the model reports for the
    // countdown.
    m_enumSelectedSubWindow = SubWindowType::RemainingTime;
    const auto countdown = pModel->getCountdown();
    {
        CWindowPropertyForm& ui = *m_pForm;
        const QSignalBlocker timeBlocker(ui.terminationDateTimeEdit);
        const QSignalBlocker unitBlocker(ui.unitComboBox);
        // "yyyyMMddThhmmss+08": the fields are read as they stand, in UTC+8.
        const QString strEnd = QString::fromStdString(countdown.endTime);
        // Characters 0 to 7 are the date, 8 is the T and 9 to 14 are the time; the suffix is not
        // parsed because the offset is fixed. Thus T183000+08 is 18:30 in UTC+8, or 10:30 UTC, and
        // the edit shows 11:30 on a machine one hour ahead of UTC.
        const QDateTime endTime(QDate::fromString(strEnd.left(8), QStringLiteral("yyyyMMdd")),
                                QTime::fromString(strEnd.mid(9, 6), QStringLiteral("hhmmss")), Qt::OffsetFromUTC,
                                kEndTimeOffsetSeconds);
        ui.terminationDateTimeEdit->setDateTime(endTime.toLocalTime());
        const int iUnit = ui.unitComboBox->findData(static_cast<int>(TimeUnit::string2Type(countdown.timeUnit)));
        // A unit the box does not list leaves its current entry alone.
        if (iUnit >= 0)
            ui.unitComboBox->setCurrentIndex(iUnit);
    }
    loadContentGeometry(SubWindowType::RemainingTime);
    loadContentFont(SubWindowType::RemainingTime);
}

// Names the sub-window that font and colour edits apply to. A window with a sub-window list needs
// exactly one selected row; with none or several the answer is NoSubWindow and the callers store
// nothing. The countdown is considered only when the window has no such list.
SubWindowType::Type CWindowPropertyWidget::contentTarget(const CWindowDataContainer& window) const
{
    const int iMask = window.getPaneMask();
    if (iMask & Pane::PaneSubWindows) {
        const QList<QListWidgetItem*> selected = m_pForm->contentListWidget->selectedItems();
        return selected.size() == 1 ? static_cast<SubWindowType::Type>(selected.front()->data(Qt::UserRole).toInt())
                                    : SubWindowType::NoSubWindow;
    }
    return (iMask & Pane::PaneCountdown) ? SubWindowType::RemainingTime : SubWindowType::NoSubWindow;
}

void CWindowPropertyWidget::onSubWindowSelectionChanged()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    QListWidget* pList = m_pForm->contentListWidget;
    const QList<QListWidgetItem*> selected = pList->selectedItems();
    // The settings describe a single sub-window, so an empty or multiple selection shows none.
    if (selected.size() != 1) {
        hideContentSettings();
        return;
    }
    pList->scrollToItem(selected.front());
    const auto enumType = static_cast<SubWindowType::Type>(selected.front()->data(Qt::UserRole).toInt());
    // The pane's own choice does not come back to it.
    disconnect(pModel.get(), &CWindowDataContainer::signalSelectedSubWindowChanged, this,
               &CWindowPropertyWidget::onSelectedSubWindowChanged);
    pModel->setSelectedSubWindow(enumType);
    // The connection must be restored after the call, or later selections made elsewhere in the
    // editor would no longer reach the list. The disconnect removed it entirely, so this leaves
    // exactly one.
    connect(pModel.get(), &CWindowDataContainer::signalSelectedSubWindowChanged, this,
            &CWindowPropertyWidget::onSelectedSubWindowChanged);

    showContentSettings(enumType);
    // Set for onSubWindowFontSizeChanged, which compares the type of each reported change with it.
    m_enumSelectedSubWindow = enumType;
    loadContentGeometry(enumType);
    const ContentRows rows = contentRowsOf(enumType);
    // At most one of these loads runs. Testing the font size is enough for the colours too, since
    // each type with a colour row also has a font size row. PeopleIcon matches none of them and
    // has only its geometry loaded.
    if (rows.bClockStyle)
        loadClockStyle();
    else if (rows.bIcon)
        loadSubWindowIcon();
    else if (rows.bFontSize)
        loadContentFont(enumType);
}

// Stores the check mark as the sub-window's visibility. The type comes from the changed row
// itself, so the row need not be selected.
void CWindowPropertyWidget::onSubWindowListItemChanged(QListWidgetItem* pItem)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel || !pItem)
        return;
    pModel->setSubWindowVisible(static_cast<SubWindowType::Type>(pItem->data(Qt::UserRole).toInt()),
                                pItem->checkState() == Qt::Checked);
}

// Brings the list in line with a selection made through the model. A type that has no row leaves
// the list's selection unchanged.
void CWindowPropertyWidget::onSelectedSubWindowChanged(SubWindowType::Type enumSubWindowType)
{
    QListWidget* pList = m_pForm->contentListWidget;
    if (enumSubWindowType == SubWindowType::NoSubWindow) {
        if (!pList->selectedItems().isEmpty())
            pList->clearSelection();
        return;
    }
    for (int i = 0; i < pList->count(); ++i) {
        QListWidgetItem* pItem = pList->item(i);
        // The current row replaces the selection, so one row stays selected.
        if (pItem->data(Qt::UserRole).toInt() == enumSubWindowType)
            pList->setCurrentItem(pItem);
    }
}

// The model can report any sub-window, but the box shows only one, so other types are ignored. The
// blocker keeps the shown size from being stored again; the last argument is not used.
void CWindowPropertyWidget::onSubWindowFontSizeChanged(SubWindowType::Type enumSubWindowType, int iFontSize, bool)
{
    if (enumSubWindowType != m_enumSelectedSubWindow)
        return;
    const QSignalBlocker blocker(m_pForm->contentFontSizeSpinBox);
    m_pForm->contentFontSizeSpinBox->setValue(iFontSize);
    qCDebug(lcWindowPane) << enumSubWindowType << "Font Size:" << iFontSize;
}

void CWindowPropertyWidget::onClockStyleChanged(int iIndex)
{
    const auto pModel = m_pWindowDataContainer.lock();
    // A negative index means the box has no current entry, so there is no style to store.
    if (!pModel || iIndex < 0)
        return;
    const int iStyle = m_pForm->clockStyleComboBox->itemData(iIndex).toInt();
    pModel->setClockIconStyle(ClockIconStyle::type2String(iStyle));
}

void CWindowPropertyWidget::onContentFontSizeChanged(int iValue)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    const SubWindowType::Type enumTarget = contentTarget(*pModel);
    if (enumTarget != SubWindowType::NoSubWindow)
        pModel->setSubWindowFontSize(enumTarget, iValue, true);
}

// Shared by the three colour handlers below, which differ only in the label read and the model
// setter called. The two arguments must belong together, or a colour would be stored under another
// setting. The colour is stored with full alpha, and only when contentTarget finds a single
// target.
void CWindowPropertyWidget::storeContentColor(Datacourt::CColorLabel* pLabel,
                                              void (CWindowDataContainer::*pSetter)(SubWindowType::Type, int))
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    const SubWindowType::Type enumTarget = contentTarget(*pModel);
    if (enumTarget == SubWindowType::NoSubWindow)
        return;
    int iRed = 0, iGreen = 0, iBlue = 0;
    pLabel->GetColor(iRed, iGreen, iBlue);
    ((*pModel).*pSetter)(enumTarget, Datacourt::Color2Int(QColor(iRed, iGreen, iBlue, 255)));
}

void CWindowPropertyWidget::onContentFontColorChanged()
{
    storeContentColor(m_pForm->contentFontColorLabel, &CWindowDataContainer::setSubWindowFontColor);
}

void CWindowPropertyWidget::onContentFontAlarmColorChanged()
{
    storeContentColor(m_pForm->contentAlarmFontColorLabel, &CWindowDataContainer::setSubWindowAlarmFontColor);
}

void CWindowPropertyWidget::onContentBackColorChanged()
{
    storeContentColor(m_pForm->contentBackColorLabel, &CWindowDataContainer::setSubWindowBackColor);
}

// The reverse of the reading in loadCountdown: the moment is moved to UTC+8 before it is written,
// so 11:30 on a machine one hour ahead of UTC is stored as T183000+08.
void CWindowPropertyWidget::onTerminationDateTimeChanged(const QDateTime& dateTime)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    // End time and unit are stored as one value, so the current countdown is read first to keep
    // the unit.
    auto countdown = pModel->getCountdown();
    countdown.endTime =
        dateTime.toOffsetFromUtc(kEndTimeOffsetSeconds).toString(kEndTimeFormat).toStdString() + kEndTimeZone;
    pModel->setCountdown(countdown);
}

void CWindowPropertyWidget::onUnitChanged(int iIndex)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel || iIndex < 0)
        return;
    // Reading the countdown first keeps its end time while the unit is replaced.
    auto countdown = pModel->getCountdown();
    countdown.timeUnit = TimeUnit::type2String(m_pForm->unitComboBox->itemData(iIndex).toInt());
    pModel->setCountdown(countdown);
}

void CWindowPropertyWidget::onLayoutStyleChanged(int)
{
    // The layout-style row is never shown and carries no behaviour.
}

} // namespace Canvasmith
