#include "MaterialNameDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStringList>

namespace Datacourt {

namespace {

const QChar kEllipsis(0x2026);

} // namespace

void MaterialNameDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* pWidget = item.widget;
    QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
    if (index.data(kNamedByWordsRole).toBool()) {
        // The room the style leaves the text: its rectangle less the margins it draws within.
        const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
        const int nRoom = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &item, pWidget).width() - 2 * nMargin;
        // Measured as the style lays the text out: in fractions of a pixel.
        item.text = elideAtWord(QFontMetricsF(item.font), item.text, nRoom);
    }
    pStyle->drawControl(QStyle::CE_ItemViewItem, &item, pPainter, pWidget);
}

QString MaterialNameDelegate::elideAtWord(const QFontMetricsF& metrics, const QString& strText, qreal dRoom)
{
    if (metrics.horizontalAdvance(strText) <= dRoom)
        return strText;
    // A name already cut ends with the ellipsis: its words are those before it.
    QString strWords = strText;
    if (strWords.endsWith(kEllipsis))
        strWords.chop(1);
    QString strKept;
    for (const QString& strWord : strWords.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString strLonger = strKept.isEmpty() ? strWord : strKept + QLatin1Char(' ') + strWord;
        if (metrics.horizontalAdvance(strLonger + kEllipsis) > dRoom)
            break;
        strKept = strLonger;
    }
    if (strKept.isEmpty())
        return metrics.elidedText(strText, Qt::ElideRight, dRoom);
    return strKept + kEllipsis;
}

} // namespace Datacourt
