#pragma once
// Where a slider's style draws one of its parts (handle, groove), for tests
// that press and drag it with the mouse. GUI thread.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

inline QRect sliderPart(QSlider* pSlider, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(pSlider);
    option.orientation = pSlider->orientation();
    option.minimum = pSlider->minimum();
    option.maximum = pSlider->maximum();
    option.sliderPosition = pSlider->value();
    option.sliderValue = pSlider->value();
    option.subControls = QStyle::SC_All;
    return pSlider->style()->subControlRect(QStyle::CC_Slider, &option, part, pSlider);
}
