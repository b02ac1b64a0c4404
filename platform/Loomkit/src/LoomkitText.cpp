#include <Loomkit/LoomkitText.h>

#include "LoomkitLog.h"

#include <QAtomicPointer>
#include <QMutex>
#include <QTextCodec>

namespace Loomkit {
namespace {

QTextCodec* Utf8()
{
    return QTextCodec::codecForMib(106);
}

QAtomicPointer<QTextCodec> g_pCodec;
QMutex g_localeMutex;
QLocale g_locale;

QTextCodec* Pick(QTextCodec* pCodec)
{
    if (pCodec)
        return pCodec;
    return GetGuiTextCodec();
}

} // namespace

void InitGuiTextCodec(QTextCodec* pCodec)
{
    if (pCodec && pCodec->mibEnum() != 106)
        qCWarning(lcLoomkit) << "InitGuiTextCodec: codec" << pCodec->name() << "is not UTF-8; the toolkit keeps UTF-8";
    g_pCodec.storeRelease(Utf8());
}

QTextCodec* GetGuiTextCodec()
{
    QTextCodec* pCodec = g_pCodec.loadAcquire();
    return pCodec ? pCodec : Utf8();
}

QString ConvertToUnicode(const QByteArray& baText, QTextCodec* pCodec)
{
    QTextCodec* const pUsed = Pick(pCodec);
    // A text, not the start of a stream: a byte order mark it begins with
    // is a character of it (a name a device lists may begin with one), so
    // the codec must not take it for a header and drop it.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString strText = pUsed->toUnicode(baText.constData(), baText.size(), &state);
    // A character cut off at the end is held back for more bytes that never
    // come: it ends the text as the codec shows it in a whole text.
    if (state.remainingChars > 0)
        strText += pUsed->toUnicode(baText.right(state.remainingChars));
    return strText;
}

QString ConvertToUnicode(const char* szText, QTextCodec* pCodec)
{
    return szText ? ConvertToUnicode(QByteArray(szText), pCodec) : QString();
}

QString ConvertToUnicode(const std::string& strText, QTextCodec* pCodec)
{
    return ConvertToUnicode(QByteArray(strText.data(), int(strText.size())), pCodec);
}

QByteArray ConvertFromUnicode(const QString& strText, QTextCodec* pCodec)
{
    // Nor is a header written: the bytes are the text's alone, as
    // ConvertToUnicode reads them.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return Pick(pCodec)->fromUnicode(strText.constData(), strText.size(), &state);
}

void InitGuiLocale(const QLocale& locale)
{
    QMutexLocker lock(&g_localeMutex);
    g_locale = locale;
    QLocale::setDefault(locale);
}

QLocale GetGuiLocale()
{
    QMutexLocker lock(&g_localeMutex);
    return g_locale;
}

} // namespace Loomkit
