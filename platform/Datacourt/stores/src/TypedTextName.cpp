#include "TypedTextName.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

namespace Datacourt {

namespace {

// Short enough for the material list's narrow column.
constexpr int kNameLetters = 28;

} // namespace

QString typedTextName(const QString& strHead)
{
    // A file written behind the client may carry anything: nothing in the
    // name may break its line or turn its direction.
    QVector<uint> letters = strHead.toUcs4();
    for (uint& nLetter : letters) {
        const QChar::Category eCategory = QChar::category(nLetter);
        if (QChar::isSpace(nLetter) || eCategory == QChar::Other_Control || eCategory == QChar::Other_Format ||
            eCategory == QChar::Other_Surrogate || eCategory == QChar::Other_NotAssigned ||
            eCategory == QChar::Other_PrivateUse || nLetter == QChar::ReplacementCharacter)
            nLetter = ' ';
    }
    const QString strPlain = QString::fromUcs4(letters.constData(), letters.size()).simplified();
    if (strPlain.isEmpty())
        return QCoreApplication::translate("Datacourt::TypedTextName", "Text: (empty)");
    QString strWords;
    for (const QString& strWord : strPlain.split(QLatin1Char(' '))) {
        const QString strLonger = strWords.isEmpty() ? strWord : strWords + QLatin1Char(' ') + strWord;
        if (strLonger.size() > kNameLetters) {
            // A first word longer than the name is cut (between letters, never
            // inside one); later words are left out.
            if (strWords.isEmpty()) {
                const QVector<uint> word = strWord.toUcs4();
                strWords = QString::fromUcs4(word.constData(), qMin(word.size(), kNameLetters));
            }
            strWords += QChar(0x2026);
            break;
        }
        strWords = strLonger;
    }
    return QCoreApplication::translate("Datacourt::TypedTextName", "Text: %1").arg(strWords);
}

} // namespace Datacourt
