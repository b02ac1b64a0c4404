// Text conversion with the toolkit's 8-bit code page and the GUI locale.
// The "local 8-bit code page" of this system is UTF-8; a null codec argument
// means that code page. Any thread once InitGuiTextCodec has run.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <string>

class QTextCodec;

namespace Loomkit {

// Sets the toolkit's 8-bit codec. Only a UTF-8 codec is taken; any other (or
// null) keeps UTF-8, because UTF-8 is the system's code page on Linux.
LOOMKIT_EXPORT void InitGuiTextCodec(QTextCodec* pCodec);
LOOMKIT_EXPORT QTextCodec* GetGuiTextCodec();

// Each keeps every character of the text, also a byte order mark, a
// zero-width or a non-breaking space at its start or end: the bytes are a
// text of their own, no stream with a header to read or write.
LOOMKIT_EXPORT QString ConvertToUnicode(const QByteArray& baText, QTextCodec* pCodec = nullptr);
LOOMKIT_EXPORT QString ConvertToUnicode(const char* szText, QTextCodec* pCodec = nullptr);
LOOMKIT_EXPORT QString ConvertToUnicode(const std::string& strText, QTextCodec* pCodec = nullptr);
LOOMKIT_EXPORT QByteArray ConvertFromUnicode(const QString& strText, QTextCodec* pCodec = nullptr);

// Sets the locale the toolkit's widgets use (also QLocale's default).
LOOMKIT_EXPORT void InitGuiLocale(const QLocale& locale);
LOOMKIT_EXPORT QLocale GetGuiLocale();

} // namespace Loomkit
