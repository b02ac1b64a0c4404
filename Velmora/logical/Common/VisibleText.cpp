/*
 * Copies the text one UTF-16 unit at a time, replacing control characters by hexadecimal escapes.
 */
#include "VisibleText.h"

namespace Velmora {

QString VisibleText(const QString& strText)
{
    QString strShown;
    strShown.reserve(strText.size());
    for (const QChar ch : strText) {
        // This category ends at U+009F, so two digits are enough. A backslash is not escaped
        // itself.
        if (ch.category() == QChar::Other_Control)
            strShown +=
                QStringLiteral("\\x") + QString::number(ch.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            strShown += ch;
    }
    return strShown;
}

} // namespace Velmora
