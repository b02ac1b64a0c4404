/*
 * Paints the small round icons of the device rows in code and keeps each one for the life of the
 * process.
 */
#include "DevicePixmaps.h"

#include <QPainter>

namespace Datacourt {

namespace {

constexpr int kExtent = 16;

QPixmap draw(const QColor& color, const QString& strMark)
{
    QPixmap pixmap(kExtent, kExtent);
    // A new QPixmap has undefined content, so the corners around the circle need this.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The circle is 13 pixels wide, from 1.5 to 14.5, which leaves room for the smoothed edge.
    painter.drawEllipse(QRectF(1.5, 1.5, kExtent - 3, kExtent - 3));
    if (!strMark.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, kExtent, kExtent), Qt::AlignCenter, strMark);
    }
    return pixmap;
}

} // namespace

QPixmap netStatePixmap(bool bOnline)
{
    // Local statics are built on the first call, when the QGuiApplication that QPixmap needs can
    // exist.
    static const QPixmap s_online = draw(QColor(0x3c, 0xc8, 0x78), QString());
    static const QPixmap s_offline = draw(QColor(0x80, 0x80, 0x80), QString());
    return bOnline ? s_online : s_offline;
}

QPixmap operationPixmap(OperationIcon eIcon)
{
    static const QPixmap s_modify = draw(QColor(0x2f, 0x80, 0xed), QStringLiteral("M"));
    static const QPixmap s_detail = draw(QColor(0x2f, 0x80, 0xed), QStringLiteral("i"));
    return eIcon == OperationIcon::Modify ? s_modify : s_detail;
}

} // namespace Datacourt
