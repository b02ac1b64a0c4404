/*
 * Draws section 0 by hand with a check box and tests clicks against the same rectangle, so the
 * painted box and the clickable one coincide. The state lives in the model: painting reads it, and
 * a click writes it back before the signal goes out. Other sections and clicks keep the
 * QHeaderView behaviour.
 */
#include "CCheckHeaderView.h"

#include <Loomkit/CItemDataRole.h>

#include <QMouseEvent>
#include <QPainter>
#include <QIcon>
#include <QStyleOptionHeader>

namespace Loomkit {

CCheckHeaderView::CCheckHeaderView(QWidget* pParent) : QHeaderView(Qt::Horizontal, pParent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// False without a model, which lets the callers use model() freely once this has returned true.
bool CCheckHeaderView::HasCheckBox() const
{
    return model() &&
        (model()->headerData(0, Qt::Horizontal, HeaderCheckableRole).toBool() ||
         model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).isValid());
}

// A 16 pixel box, 8 pixels in and centred vertically: a section at (0, 0) with height 30 puts it
// at (8, 7).
QRect CCheckHeaderView::CheckBoxRect(const QRect& rectSection) const
{
    return QRect(rectSection.left() + 8, rectSection.top() + (rectSection.height() - 16) / 2, 16, 16);
}

void CCheckHeaderView::paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const
{
    if (nLogicalIndex != 0 || !HasCheckBox()) {
        QHeaderView::paintSection(pPainter, rect, nLogicalIndex);
        return;
    }
    // Section 0: the section without its text, the check box, then the text beside it.
    QStyleOptionHeader opt;
    // Called without a section, this fills in only general widget state, so the section's own
    // fields are set by hand below.
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = 0;
    opt.position = QStyleOptionHeader::Beginning;
    opt.textAlignment = defaultAlignment();
    pPainter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, pPainter, this);
    const QRect rectCheck = CheckBoxRect(rect);
    // A model that marks the section checkable but gives no state yields 0, which is Unchecked.
    const auto eState = Qt::CheckState(model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    const QString strPicture = eState == Qt::Checked ? QStringLiteral("checkOn")
        : eState == Qt::PartiallyChecked             ? QStringLiteral("checkPartial")
                                                     : QStringLiteral("checkOff");
    pPainter->drawPixmap(
        rectCheck, QIcon(QStringLiteral(":/Loomkit/Controls/Images/Controls/%1.svg").arg(strPicture)).pixmap(16, 16));
    // With the section at x 0 the box ends at pixel 23, so the text area starts at 25.
    opt.rect = rect.adjusted(rectCheck.right() - rect.left() + 2, 0, 0, 0);
    opt.text = model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, pPainter, this);
    pPainter->restore();
}

void CCheckHeaderView::mousePressEvent(QMouseEvent* pEvent)
{
    const int nLogical = logicalIndexAt(pEvent->pos());
    if (nLogical == 0 && HasCheckBox() && pEvent->button() == Qt::LeftButton) {
        // The viewport position follows horizontal scrolling, so the test matches where the box is
        // drawn.
        const QRect rectSection(sectionViewportPosition(0), 0, sectionSize(0), height());
        if (CheckBoxRect(rectSection).contains(pEvent->pos())) {
            const auto eState = Qt::CheckState(model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
            // A partial state becomes Checked, as an unchecked one does.
            const Qt::CheckState eNew = eState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            model()->setHeaderData(0, Qt::Horizontal, int(eNew), Qt::CheckStateRole);
            viewport()->update();
            emit SignalHeaderCheckStateChanged(eNew);
            // Skipping the base class keeps a click on the box from also pressing the section.
            return;
        }
    }
    QHeaderView::mousePressEvent(pEvent);
}

} // namespace Loomkit
