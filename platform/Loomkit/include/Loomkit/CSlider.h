// Styled slider. SignalValueChangedReleased(value) is emitted when a drag
// ends and for every change made without dragging (keys, clicks on the
// groove, setValue), so listeners see final values only. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QSlider>

namespace Loomkit {

class LOOMKIT_EXPORT CSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CSlider(QWidget* pParent = nullptr);
    explicit CSlider(Qt::Orientation eOrientation, QWidget* pParent = nullptr);

signals:
    void SignalValueChangedReleased(int nValue);
};

} // namespace Loomkit
