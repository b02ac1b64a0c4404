#include <Loomkit/CSlider.h>

namespace Loomkit {

CSlider::CSlider(QWidget* pParent) : CSlider(Qt::Horizontal, pParent)
{
}

CSlider::CSlider(Qt::Orientation eOrientation, QWidget* pParent) : QSlider(eOrientation, pParent)
{
    connect(this, &QSlider::sliderReleased, this, [this]() { emit SignalValueChangedReleased(value()); });
    connect(this, &QSlider::valueChanged, this, [this](int nValue) {
        if (!isSliderDown())
            emit SignalValueChangedReleased(nValue);
    });
}

} // namespace Loomkit
