// Horizontal header that draws a check box in section 0 when the model marks
// it (HeaderCheckableRole true) or answers a check state there
// (Qt::CheckStateRole, which also gives the box's state). A click
// on it writes the toggled state back with setHeaderData and emits
// SignalHeaderCheckStateChanged. Private to the toolkit's views.
#pragma once
#include <QHeaderView>

namespace Loomkit {

class CCheckHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit CCheckHeaderView(QWidget* pParent);
    QRect CheckBoxRect(const QRect& rectSection) const;

signals:
    void SignalHeaderCheckStateChanged(Qt::CheckState eState);

protected:
    void paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    bool HasCheckBox() const;
};

} // namespace Loomkit
