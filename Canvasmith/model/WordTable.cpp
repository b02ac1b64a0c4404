/*
 * Searches constant tables from the front for the enumeration converters, by word in one direction
 * and by value in the other, with the table's length passed in by the caller.
 */
#include "model/WordTable.h"

#include <QCoreApplication>

namespace Canvasmith {

namespace {

// The first matching row wins, so a value listed twice would yield the earlier word and caption.
const WordEntry* findValue(const WordEntry* pTable, std::size_t nCount, int nValue)
{
    for (std::size_t i = 0; i < nCount; ++i)
        if (pTable[i].nValue == nValue)
            return &pTable[i];
    return nullptr;
}

} // namespace

int wordToValue(const WordEntry* pTable, std::size_t nCount, const std::string& strWord, int nUnknown)
{
    // Rows with a null word are skipped, because comparing a std::string with a null pointer is
    // undefined.
    for (std::size_t i = 0; i < nCount; ++i)
        if (pTable[i].szWord && strWord == pTable[i].szWord)
            return pTable[i].nValue;
    return nUnknown;
}

std::string valueToWord(const WordEntry* pTable, std::size_t nCount, int nValue)
{
    const WordEntry* pEntry = findValue(pTable, nCount, nValue);
    return (pEntry && pEntry->szWord) ? std::string(pEntry->szWord) : std::string();
}

QString valueToCaption(const WordEntry* pTable, std::size_t nCount, int nValue)
{
    const WordEntry* pEntry = findValue(pTable, nCount, nValue);
    // Without a matching translation, translate returns the source text itself.
    return (pEntry && pEntry->szCaption) ? QCoreApplication::translate("QObject", pEntry->szCaption) : QString();
}

} // namespace Canvasmith
