/*
 * Gives the page's code direct members for its widgets, in place of a search by object name. The
 * outer class only declares the struct, so widget types stay out of its header, and forward
 * declarations suffice here because the struct holds nothing but pointers.
 */
#pragma once
// The creation page's form (private to CreateScheduleReleseTask): the
// widgets by their object names, built in code by buildForm.
#include "CreateScheduleReleseTask.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QCheckBox;

namespace Datacourt {
class CExpandTreeView;
}

namespace Loomkit {
class CDateTimeEdit;
class CProgressBar;
class CSpinBox;
} // namespace Loomkit

namespace Dispatchly {

// The pointers are null until buildForm has run. They do not own: the Qt parents delete the
// widgets, so a pointer must not be used after its parent is gone.
struct CreateScheduleReleseTask::SForm
{
    QFrame* frameHeader = nullptr;
    QLabel* labelIcon = nullptr;
    QLabel* labelTitle = nullptr;
    QPushButton* pushButtonExit = nullptr;
    QPushButton* pushButtonRelease = nullptr;
    QLabel* labelReleaseType = nullptr;
    // Qt base type; buildForm puts a Loomkit::CComboBox in it.
    QComboBox* comboBoxReleaseType = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageReleaseTerminal = nullptr;
    QWidget* pageReleaseUDisk = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* lineEditTaskName = nullptr;
    QLabel* label_4 = nullptr;
    Datacourt::CExpandTreeView* treeViewSelectDevice = nullptr;
    QLabel* labelSettingTitle = nullptr;
    QFrame* frameEffectiveTime = nullptr;
    QLabel* labelEffectiveTime = nullptr;
    QCheckBox* checkBoxEffectiveTime = nullptr;
    Loomkit::CDateTimeEdit* dtEffectiveTime = nullptr;
    QLabel* labelSettingType = nullptr;
    QComboBox* comboBoxSettingType = nullptr;
    Loomkit::CSpinBox* spinBoxHour = nullptr;
    Loomkit::CSpinBox* spinBoxMin = nullptr;
    Loomkit::CSpinBox* spinBoxSec = nullptr;
    Loomkit::CDateTimeEdit* dtEndTime = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBoxExportPath = nullptr;
    QPushButton* pushButtonExport = nullptr;
    QLabel* label_5 = nullptr;
    Loomkit::CProgressBar* progressBarExport = nullptr;
};

} // namespace Dispatchly
