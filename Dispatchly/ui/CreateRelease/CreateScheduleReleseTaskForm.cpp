// The creation page's form, built in code with the object names the style
// sheet and the tests select.
#include "CreateScheduleReleseTaskForm.h"

#include "ReleaseFormWidgets.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CSpinBox.h>
#include <Datacourt/CExpandTreeView.h>
#include <Loomkit/CTreeView.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Dispatchly {

namespace {

// Shared by the fields, the spin boxes and the buttons' minimum height, so that widgets side by
// side in a row keep one line.
constexpr int kFieldHeight = 32;
constexpr int kFieldWidth = 360;
constexpr int kLabelWidth = 200; // the widest label, "Application of terminal", with room to spare
constexpr int kGap = 16;

// A label as wide as the widest one, so the fields line up.
QLabel* fieldLabel(QWidget* pParent, const char* szName, const QString& strText)
{
    QLabel* pLabel = label(pParent, szName, strText);
    // Fixed, not a minimum: the release type row and the effective time frame have layouts of
    // their own, so no common label column aligns them. Label 200 plus spacing 16 puts the next
    // widget at 216 in those rows as in the form rows.
    pLabel->setFixedWidth(kLabelWidth);
    return pLabel;
}

// T needs a constructor that takes the parent alone, because named() creates it with new
// T(pParent). The result keeps its own type, so buildForm can store it in a Qt base pointer or
// call Loomkit methods on it.
template<class T>
T* field(QWidget* pParent, const char* szName)
{
    auto* pWidget = named<T>(pParent, szName);
    pWidget->setFixedHeight(kFieldHeight);
    pWidget->setFixedWidth(kFieldWidth);
    return pWidget;
}

Loomkit::CSpinBox* releaseSpinBox(QWidget* pParent, const char* szName)
{
    auto* pSpin = named<Loomkit::CSpinBox>(pParent, szName);
    // Three boxes of 112 and the two gaps of 12 in their row make 360, the width of a field;
    // change one of these numbers and the row no longer ends where the fields above it end.
    pSpin->setFixedSize(112, kFieldHeight);
    return pSpin;
}

Loomkit::CDateTimeEdit* dateTimeEdit(QWidget* pParent, const char* szName)
{
    auto* pEdit = field<Loomkit::CDateTimeEdit>(pParent, szName);
    // Without an AM/PM mark Qt reads hh as 00 to 23, and the seconds can be edited too.
    pEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    pEdit->setCalendarPopup(true);
    return pEdit;
}

} // namespace

// Creates the widgets from top to bottom and stores them in *m_pForm, which must exist already.
// Parents own the widgets, so nothing is deleted here. Call it once per page: Qt keeps one layout
// per widget, and a second call would add a second set of children under the same names. Signals
// are not connected here, nor are the combo boxes filled.
void CreateScheduleReleseTask::buildForm()
{
    SForm& f = *m_pForm;
    setObjectName(QStringLiteral("CreateScheduleReleseTask"));
    resize(1111, 698);
    auto* pTop = new QVBoxLayout(this);
    pTop->setContentsMargins(16, 0, 16, 16);
    pTop->setSpacing(kGap);

    f.frameHeader = named<QFrame>(this, "frameHeader");
    f.frameHeader->setFixedHeight(48);
    auto* pHeader = new QHBoxLayout(f.frameHeader);
    pHeader->setContentsMargins(0, 0, 0, 0);
    pHeader->setSpacing(8);
    f.labelIcon = named<QLabel>(f.frameHeader, "labelIcon");
    f.labelIcon->setFixedSize(24, 24);
    f.labelTitle = named<QLabel>(f.frameHeader, "labelTitle");
    // Stands until a mode is set: after setReleaseMode the tests find a title of the mode's own.
    f.labelTitle->setText(tr("create a publishing shedule task "));
    // Created directly, since named() passes the parent alone and these buttons take their text
    // first. The object name therefore has to be set by hand.
    f.pushButtonExit = new Loomkit::CSecondaryButton(tr("Exit"), f.frameHeader);
    f.pushButtonExit->setObjectName(QStringLiteral("pushButtonExit"));
    f.pushButtonRelease = new Loomkit::CCommandButton(tr("Release"), f.frameHeader);
    f.pushButtonRelease->setObjectName(QStringLiteral("pushButtonRelease"));
    for (QPushButton* pButton : {f.pushButtonExit, f.pushButtonRelease})
        pButton->setMinimumSize(96, kFieldHeight);
    pHeader->addWidget(f.labelIcon);
    pHeader->addWidget(f.labelTitle);
    // The stretch takes the spare width, which keeps icon and title at the left and both buttons
    // at the right.
    pHeader->addStretch(1);
    pHeader->addWidget(f.pushButtonExit);
    pHeader->addWidget(f.pushButtonRelease);
    pTop->addWidget(f.frameHeader);

    // This row lies outside the stacked widget, so the operator can still switch back while the
    // export page is in front.
    auto* pTypeRow = new QHBoxLayout();
    pTypeRow->setSpacing(16);
    f.labelReleaseType = fieldLabel(this, "labelReleaseType", tr("Release Type"));
    f.comboBoxReleaseType = field<Loomkit::CComboBox>(this, "comboBoxReleaseType");
    pTypeRow->addWidget(f.labelReleaseType);
    pTypeRow->addWidget(f.comboBoxReleaseType);
    pTypeRow->addStretch(1);
    pTop->addLayout(pTypeRow);

    f.stackedWidget = named<QStackedWidget>(this, "stackedWidget");
    // The stretch factor gives the spare height to the pages; header and type row keep theirs.
    pTop->addWidget(f.stackedWidget, 1);

    // Page 0: release to terminals.
    f.pageReleaseTerminal = named<QWidget>(f.stackedWidget, "pageReleaseTerminal");
    auto* pTerminalPage = new QVBoxLayout(f.pageReleaseTerminal);
    pTerminalPage->setContentsMargins(0, 0, 0, 0);
    auto* pTerminal = new QFormLayout();
    pTerminalPage->addLayout(pTerminal);
    pTerminalPage->addStretch(1); // the rows stay together at the top
    pTerminal->setHorizontalSpacing(16);
    pTerminal->setVerticalSpacing(16);
    pTerminal->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f.label_3 = fieldLabel(f.pageReleaseTerminal, "label_3", tr("Task Name"));
    f.lineEditTaskName = field<Loomkit::CLineEdit>(f.pageReleaseTerminal, "lineEditTaskName");
    pTerminal->addRow(f.label_3, f.lineEditTaskName);
    f.label_4 = fieldLabel(f.pageReleaseTerminal, "label_4", tr("Application of terminal"));
    f.treeViewSelectDevice = named<Datacourt::CExpandTreeView>(f.pageReleaseTerminal, "treeViewSelectDevice");
    // The height is fixed however many terminals are listed; a longer list scrolls inside the view
    // instead of pushing the time settings down.
    f.treeViewSelectDevice->setFixedSize(kFieldWidth, 280);
    f.treeViewSelectDevice->setRootIsDecorated(false);
    pTerminal->addRow(f.label_4, f.treeViewSelectDevice);
    f.labelSettingTitle = fieldLabel(f.pageReleaseTerminal, "labelSettingTitle", tr("Time Setting"));
    // A row added as a single widget spans the label and the field column.
    pTerminal->addRow(f.labelSettingTitle);

    // A frame of its own lets label, check box and editor be shown or hidden together through one
    // widget.
    f.frameEffectiveTime = named<QFrame>(f.pageReleaseTerminal, "frameEffectiveTime");
    auto* pEffective = new QHBoxLayout(f.frameEffectiveTime);
    pEffective->setContentsMargins(0, 0, 0, 0);
    pEffective->setSpacing(16);
    f.labelEffectiveTime = fieldLabel(f.frameEffectiveTime, "labelEffectiveTime", tr("Effective Time"));
    f.checkBoxEffectiveTime = named<QCheckBox>(f.frameEffectiveTime, "checkBoxEffectiveTime");
    f.dtEffectiveTime = dateTimeEdit(f.frameEffectiveTime, "dtEffectiveTime");
    pEffective->addWidget(f.labelEffectiveTime);
    pEffective->addWidget(f.checkBoxEffectiveTime);
    pEffective->addWidget(f.dtEffectiveTime);
    pEffective->addStretch(1);
    pTerminal->addRow(f.frameEffectiveTime);

    f.labelSettingType = fieldLabel(f.pageReleaseTerminal, "labelSettingType", tr("Setting Type"));
    f.comboBoxSettingType = field<Loomkit::CComboBox>(f.pageReleaseTerminal, "comboBoxSettingType");
    pTerminal->addRow(f.labelSettingType, f.comboBoxSettingType);
    // Duration boxes and end time share one row, as the setting type shows either the one or the
    // other. Their parent is the page, because a layout cannot own widgets as a parent.
    auto* pPlayTime = new QHBoxLayout();
    pPlayTime->setSpacing(12);
    f.spinBoxHour = releaseSpinBox(f.pageReleaseTerminal, "spinBoxHour");
    f.spinBoxMin = releaseSpinBox(f.pageReleaseTerminal, "spinBoxMin");
    f.spinBoxSec = releaseSpinBox(f.pageReleaseTerminal, "spinBoxSec");
    f.dtEndTime = dateTimeEdit(f.pageReleaseTerminal, "dtEndTime");
    // The casts give the list one element type; it could not be deduced from spin box and date
    // editor pointers mixed.
    for (QWidget* pWidget : {static_cast<QWidget*>(f.spinBoxHour), static_cast<QWidget*>(f.spinBoxMin),
                             static_cast<QWidget*>(f.spinBoxSec), static_cast<QWidget*>(f.dtEndTime)})
        pPlayTime->addWidget(pWidget);
    pPlayTime->addStretch(1);
    // With an empty label text the row keeps to the field column, so it sits below the setting
    // type box.
    pTerminal->addRow(QString(), pPlayTime);
    // Being a child of the stacked widget does not make a page; this call does, and its order
    // gives the index. The terminal page must be added first to be 0.
    f.stackedWidget->addWidget(f.pageReleaseTerminal);

    // Page 1: export to a removable drive.
    f.pageReleaseUDisk = named<QWidget>(f.stackedWidget, "pageReleaseUDisk");
    auto* pDiskPage = new QVBoxLayout(f.pageReleaseUDisk);
    pDiskPage->setContentsMargins(0, 0, 0, 0);
    auto* pDisk = new QFormLayout();
    pDiskPage->addLayout(pDisk);
    pDiskPage->addStretch(1);
    pDisk->setHorizontalSpacing(16);
    pDisk->setVerticalSpacing(16);
    f.label = fieldLabel(f.pageReleaseUDisk, "label", tr("Export Path"));
    auto* pPathRow = new QHBoxLayout();
    pPathRow->setSpacing(16);
    f.comboBoxExportPath = field<Loomkit::CComboBox>(f.pageReleaseUDisk, "comboBoxExportPath");
    f.pushButtonExport = new Loomkit::CSecondaryButton(tr("Export"), f.pageReleaseUDisk);
    f.pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    f.pushButtonExport->setMinimumSize(96, kFieldHeight);
    pPathRow->addWidget(f.comboBoxExportPath);
    pPathRow->addWidget(f.pushButtonExport);
    pPathRow->addStretch(1);
    // The field of this row is a layout, which places the export button beside the path box.
    pDisk->addRow(f.label, pPathRow);
    f.label_5 = fieldLabel(f.pageReleaseUDisk, "label_5", tr("Export progress:"));
    f.progressBarExport = field<Loomkit::CProgressBar>(f.pageReleaseUDisk, "progressBarExport");
    // The bar counts in percent: the tests read 100 after a finished export and 0 after a refused
    // one.
    f.progressBarExport->setRange(0, 100);
    pDisk->addRow(f.label_5, f.progressBarExport);
    // Added second, hence index 1, which the tests expect once the release type with data 1 is
    // chosen.
    f.stackedWidget->addWidget(f.pageReleaseUDisk);
}

} // namespace Dispatchly
