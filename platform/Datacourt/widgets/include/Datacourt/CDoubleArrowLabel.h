#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QLabel>

namespace Datacourt {

// A label that draws a two-way arrow across its width: it stands between
// a local value and its mapped (external) counterpart. GUI thread.
class DATACOURT_EXPORT CDoubleArrowLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CDoubleArrowLabel(QWidget* parent = nullptr);
    ~CDoubleArrowLabel() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

} // namespace Datacourt
