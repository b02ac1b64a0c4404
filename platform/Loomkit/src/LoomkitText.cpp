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
    return Pick(pCodec)->toUnicode(baText);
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
    return Pick(pCodec)->fromUnicode(strText);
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
