/*
 * Runs a table of stored and expected texts: a fraction and a trailing Z are dropped, a space is
 * accepted in place of the T, and month 13 or an empty text comes back unchanged.
 */
#include "logical/Common/ShownTime.h"

#include <gtest/gtest.h>

TEST(ShownTime, IsoTimesShowWithASpaceAndOtherTextsStay)
{
    const struct
    {
        const char* szStored;
        const char* szShown;
    } cases[] = {
        {"2026-12-14T14:55:29", "2026-12-14 14:55:29"},     {"2018-01-01T00:00:00", "2018-01-01 00:00:00"},
        {"2026-12-14T14:55:29.250", "2026-12-14 14:55:29"}, {"2026-02-28T23:59:59Z", "2026-02-28 23:59:59"},
        {"2026-12-14 14:55:29", "2026-12-14 14:55:29"},     {"not a time", "not a time"},
        {"2026-13-40T25:00:00", "2026-13-40T25:00:00"},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.szShown), Velmora::ShownTime(QString::fromLatin1(c.szStored))) << c.szStored;
}
