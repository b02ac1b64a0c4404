/*
 * Compares stored texts with their shown form, covering control characters below U+0020 and from
 * U+007F up, a plain backslash and non-ASCII letters.
 */
#include "logical/Common/VisibleText.h"

#include <gtest/gtest.h>

TEST(VisibleText, ControlCharactersBecomeEscapesAndEverythingElseStays)
{
    const struct
    {
        // A QString because one row starts with U+0000, where a C string would end.
        QString strStored;
        const char* szShown;
    } cases[] = {
        {QStringLiteral("Lobby news"), "Lobby news"},
        {QStringLiteral("Bell\aend"), "Bell\\x07end"},
        {QStringLiteral("two\nlines\ttab"), "two\\x0Alines\\x09tab"},
        {QString(QChar(0)) + QStringLiteral("x") + QChar(0x7F) + QChar(0x9B), "\\x00x\\x7F\\x9B"},
        {QStringLiteral("back\\slash"), "back\\slash"},
        {QString::fromUtf8("Caf\xC3\xA9 \xE5\xB9\xBF\xE5\x91\x8A"), "Caf\xC3\xA9 \xE5\xB9\xBF\xE5\x91\x8A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.szShown), Velmora::VisibleText(c.strStored)) << c.szShown;
}
