// Tells the operator the range of a spin box when a typed value lies outside
// it: a value below the minimum is told when it is finished (the box then
// shows the nearest limit, not the previous value), a digit that would carry
// the value over the maximum when it is typed (the box refuses the digit).
// Either way the box's tool tip (its range text) appears under it. Watches
// one spin box, as its child, from attach on. GUI thread.
#pragma once
#include <QObject>
#include <QString>

class QSpinBox;

namespace Canvasmith {

class CSpinBoxRangeNotice : public QObject
{
    Q_OBJECT
public:
    // Installs the notice on the box once; later calls do nothing.
    static void attach(QSpinBox* pSpinBox);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit CSpinBoxRangeNotice(QSpinBox* pSpinBox);
    void checkTypedValue();
    void checkTypedDigit(const QString& strDigit);
    void tell(const QString& strTyped);

    QSpinBox* m_pSpinBox = nullptr;
    QString m_strTold; // the out-of-range text last told, until the text changes
};

} // namespace Canvasmith
