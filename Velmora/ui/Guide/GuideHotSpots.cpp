/*
 * Tells whether a point on a guide picture hits one of its buttons, by looking up the button's
 * corner by language and page.
 */
#include "GuideHotSpots.h"

namespace Velmora {
namespace GuideHotSpots {

namespace {

const int kWidth = 96;
const int kHeight = 32;

struct PageSpots
{
    QPoint next;
    QPoint close;
};

// Top-left corners, indexed by language (0 English, 1 Chinese), then page.
const PageSpots kSpots[2][kPageCount] = {
    {{{653, 315}, {757, 315}},
     {{473, 384}, {577, 384}},
     {{820, 232}, {924, 232}},
     {{969, 219}, {1073, 219}},
     {{1044, 219}, {1148, 219}},
     {{571, 366}, {571, 366}}},
    {{{579, 296}, {683, 296}},
     {{570, 365}, {674, 365}},
     {{838, 232}, {942, 232}},
     {{1044, 219}, {1148, 219}},
     {{1044, 219}, {1148, 219}},
     {{433, 366}, {537, 366}}},
};

} // namespace

bool HasPictures(int nLanguage)
{
    return nLanguage == 0 || nLanguage == 1;
}

bool Contains(int nLanguage, int nPage, Kind eKind, const QPoint& point)
{
    // Checked before kSpots is indexed, so no bad language or page reaches the array.
    if (!HasPictures(nLanguage) || nPage < 0 || nPage >= kPageCount)
        return false;
    const PageSpots& spots = kSpots[nLanguage][nPage];
    const QPoint& topLeft = eKind == Next ? spots.next : spots.close;
    // The last pixel counts: a corner at x 653 covers 653 to 748, and 749 is outside.
    return point.x() >= topLeft.x() && point.x() <= topLeft.x() + kWidth - 1 && point.y() >= topLeft.y() &&
        point.y() <= topLeft.y() + kHeight - 1;
}

} // namespace GuideHotSpots
} // namespace Velmora
