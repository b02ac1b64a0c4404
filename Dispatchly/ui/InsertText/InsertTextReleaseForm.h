/*
 * Gives the page's code one place from which to reach its widgets. The struct is nested in
 * InsertTextReleaseWidget, so the page's header has to come first, while the widget classes are
 * only declared because pointers need no more. Code that calls a widget's methods includes that
 * widget's own header.
 */
#pragma once
// The caption page's form (private to InsertTextReleaseWidget): the widgets
// by their object names, built in code by InsertTextReleaseWidget::buildForm.
#include "InsertTextReleaseWidget.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace Datacourt {
class CColorLabel;
}
namespace Loomkit {
class CTableWidget;
}

namespace Dispatchly {

// The pointers do not own the widgets; Qt's parent tree deletes them. Each is null until buildForm
// has run, and the page's methods use most of them without a check, so buildForm comes first in
// the constructor.
struct InsertTextReleaseWidget::SForm
{
    QFrame* frameHeader_2 = nullptr;
    QLabel* labelTitle = nullptr;
    QPushButton* pushButtonExit = nullptr;
    QPushButton* pushButtonRelease = nullptr;
    QFrame* contentFrame = nullptr;
    QToolButton* toolButtonAddText = nullptr;
    QToolButton* toolButtonDeleteText = nullptr;
    Loomkit::CTableWidget* m_pTableWidgetTextList = nullptr;
    QFrame* frameProperty = nullptr;
    QLabel* labelWindowProperty = nullptr;
    QLabel* m_pLabelTextPos = nullptr;
    QButtonGroup* m_pBtnGroupPosition = nullptr;
    QRadioButton* m_pRadioBtnTop = nullptr;
    QRadioButton* m_pRadioBtnMiddle = nullptr;
    QRadioButton* m_pRadioBtnBottom = nullptr;
    QRadioButton* m_pRadioBtnCustom = nullptr;
    QFrame* measureLabelFrame = nullptr;
    QFrame* customParamFrame = nullptr;
    QSpinBox* m_pSpinBoxPosW = nullptr;
    QSpinBox* m_pSpinBoxPosH = nullptr;
    QSpinBox* m_pSpinBoxPosX = nullptr;
    QSpinBox* m_pSpinBoxPosY = nullptr;
    QComboBox* m_pComboBoxFontSize = nullptr;
    Datacourt::CColorLabel* m_pLabelFontColor = nullptr;
    Datacourt::CColorLabel* m_pLabelBackgroundColor = nullptr;
    QSpinBox* backgroundTransparencySpinBox = nullptr;
    QComboBox* m_pComboBoxScrollDirection = nullptr;
    QComboBox* m_pComboBoxRollingSpeed = nullptr;
    QPushButton* pushButtonPreview = nullptr;
    QLabel* labelPreviewTip = nullptr;
};

} // namespace Dispatchly
