#pragma once
#include <QPoint>

namespace Velmora {

// The clickable areas drawn on each of the guide's six pictures: the button
// that turns to the next page and the one that closes the guide, per client
// language with pictures (0 English, 1 Chinese). Each area is 96 by 32
// pixels in the coordinates of the page's picture. Fixed for the life of
// the program; any thread.
namespace GuideHotSpots {

enum Kind
{
    Next,
    Close
};

const int kPageCount = 6;

// True when the language has guide pictures of its own (0 or 1).
bool HasPictures(int nLanguage);
// True when the point lies in the area (edges included); false for a
// language without pictures or a page outside 0 to 5.
bool Contains(int nLanguage, int nPage, Kind eKind, const QPoint& point);

} // namespace GuideHotSpots
} // namespace Velmora
