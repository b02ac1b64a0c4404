#pragma once
// Where a slider's style draws one of its parts (handle, groove), at its
// value or at another, for tests that press and drag it with the mouse.
// GUI thread.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <optional>

namespace vlmtest {

inline QRect sliderPart(const QSlider* pSlider, QStyle::SubControl part, std::optional<int> optValue = std::nullopt)
{
    const int nValue = optValue.value_or(pSlider->value());
    QStyleOptionSlider option;
    option.initFrom(pSlider);
    option.orientation = pSlider->orientation();
    option.minimum = pSlider->minimum();
    option.maximum = pSlider->maximum();
    option.sliderPosition = nValue;
    option.sliderValue = nValue;
    option.subControls = QStyle::SC_All;
    return pSlider->style()->subControlRect(QStyle::CC_Slider, &option, part, pSlider);
}

} // namespace vlmtest
