// Lookups in a table of values, stored words and caption source texts, the
// common body of the editor's enumeration converters. Words are compared
// whole and case-sensitively; captions are translated in the plain QObject
// context (mark them with QT_TRANSLATE_NOOP("QObject", ...)).
#pragma once
#include <QString>

#include <cstddef>
#include <string>

namespace Canvasmith {

struct WordEntry
{
    int nValue;
    const char* szWord;
    const char* szCaption; // nullptr: the value has no caption
};

// The value of the word; nUnknown for an empty or unknown word.
int wordToValue(const WordEntry* pTable, std::size_t nCount, const std::string& strWord, int nUnknown);
// The word of the value; "" for an unknown value.
std::string valueToWord(const WordEntry* pTable, std::size_t nCount, int nValue);
// The translated caption of the value; "" for an unknown value or one without caption.
QString valueToCaption(const WordEntry* pTable, std::size_t nCount, int nValue);

} // namespace Canvasmith
