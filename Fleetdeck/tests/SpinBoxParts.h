#pragma once
// Where a spin box's style draws its up or down arrow, for tests that click
// and hold them with the mouse. GUI thread.
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

inline QRect spinBoxArrow(QSpinBox* pSpinBox, QStyle::SubControl arrow)
{
    QStyleOptionSpinBox option;
    option.initFrom(pSpinBox);
    option.buttonSymbols = pSpinBox->buttonSymbols();
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = pSpinBox->hasFrame();
    return pSpinBox->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, pSpinBox);
}
