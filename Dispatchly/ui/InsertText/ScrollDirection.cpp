/*
 * Turns a numeric scroll direction into its stored word or its translated caption. Both
 * conversions look the number up in one table through the same bounds check, so a number outside 0
 * to 4 gives an empty result.
 */
#include "ScrollDirection.h"

#include <QCoreApplication>

namespace Dispatchly {

namespace {

struct SWord
{
    const char* szWord;
    const char* szCaption;
};

// Indexed by the value.
const SWord kWords[] = {
    {"none", QT_TRANSLATE_NOOP("QObject", "None")},   {"up", QT_TRANSLATE_NOOP("QObject", "Up")},
    {"down", QT_TRANSLATE_NOOP("QObject", "Down")},   {"left", QT_TRANSLATE_NOOP("QObject", "Left")},
    {"right", QT_TRANSLATE_NOOP("QObject", "Right")},
};

// Gives null for a negative number or for 5 and above, and both callers test for that before they
// read the entry.
const SWord* find(int nType)
{
    constexpr int kCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
    return nType >= 0 && nType < kCount ? &kWords[nType] : nullptr;
}

} // namespace

std::string ScrollDirection::type2String(int nType)
{
    const SWord* pWord = find(nType);
    return pWord ? pWord->szWord : std::string();
}

QString ScrollDirection::type2QString(int nType)
{
    const SWord* pWord = find(nType);
    return pWord ? QCoreApplication::translate("QObject", pWord->szCaption) : QString();
}

} // namespace Dispatchly
