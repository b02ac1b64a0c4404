#pragma once
#include <QWidget>

class QGridLayout;
class QHBoxLayout;

namespace Fleetdeck {

// One row of a narrow panel: a leading widget (a label, a first choice) and
// the widgets that follow it. They share one line while the row is wide
// enough for all of them at their preferred widths; otherwise the leading
// widget takes a line of its own above the others, so that no text is cut
// for want of width (the panel's width is fixed, the font is not). The row
// fixes its own height for the arrangement it takes. Owns its layouts; the
// caller's widgets become its children. GUI thread.
class CWrappingRow : public QWidget
{
    Q_OBJECT
public:
    // nLineHeight: the height of the line the followers are on (the whole
    // row when it is one line); nLeadLineHeight: that of the leading
    // widget's own line when the row is two.
    CWrappingRow(QWidget* pLead, int nLineHeight, int nLeadLineHeight, QWidget* pParent = nullptr);

    // Where the caller adds the followers (a stretch first puts them at the
    // row's right).
    QHBoxLayout* followers() const { return m_pFollowers; }
    // The room between the widgets, across and between the followers.
    void setSpacing(int nSpacing);
    bool isWrapped() const { return m_bWrapped; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Moves the lead and the followers into the arrangement, then places it.
    void arrange(bool bWrapped);
    // The grid's stretches and the row's height for the arrangement.
    void place(bool bWrapped);

    QWidget* m_pLead;
    QHBoxLayout* m_pFollowers;
    QGridLayout* m_pGrid;
    int m_nLineHeight;
    int m_nLeadLineHeight;
    bool m_bWrapped = false;
};

} // namespace Fleetdeck
