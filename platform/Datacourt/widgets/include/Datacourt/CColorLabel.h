#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QColor>
#include <QLabel>

namespace Datacourt {

// A label that shows one colour as its whole face (the colour fields of the
// program editor's panes). A left click opens the colour dialog through the
// toolkit's seam (Loomkit::GetColor); a colour picked there that differs
// from the shown one is taken and SignalColorChanged() is emitted. SetColor
// from code emits nothing. Colours are opaque, 8 bits per channel. GUI thread.
class DATACOURT_EXPORT CColorLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CColorLabel(QWidget* pParent = nullptr);
    ~CColorLabel() override;

    void SetColor(int nRed, int nGreen, int nBlue);
    void GetColor(int& nRed, int& nGreen, int& nBlue) const;

signals:
    // The operator picked another colour.
    void SignalColorChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void showColor();

    QColor m_color{Qt::white};
};

} // namespace Datacourt
