#pragma once
#include <Loomkit/CDateTimeEdit.h>

namespace Fleetdeck {

// The toolkit's date-time editor that tells when the operator presses on it:
// signalPressPop() is emitted before the press is handled as the toolkit
// editor handles it. GUI thread.
class CDatetimeEditWithSignal : public Loomkit::CDateTimeEdit
{
    Q_OBJECT
public:
    explicit CDatetimeEditWithSignal(QWidget* pParent = nullptr);

signals:
    void signalPressPop();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
};

} // namespace Fleetdeck
