#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QFrame>

class QLabel;

namespace Datacourt {

// A small floating tip (a tool-tip window) that a form moves next to a
// field and shows or hides itself. GUI thread.
class DATACOURT_EXPORT CTipWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CTipWidget(QWidget* parent = nullptr);
    ~CTipWidget() override;

    void setTipText(const QString& strText);
    QString tipText() const;

private:
    QLabel* m_pLabel = nullptr;
};

} // namespace Datacourt
