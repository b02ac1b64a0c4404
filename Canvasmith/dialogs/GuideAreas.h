// The active areas drawn on the beginner guide's six pictures: per step,
// the button that turns to the next picture and the one that closes the
// guide, for client language 1 (Chinese pictures) and language 0 (English
// pictures). Each area is 96 x 32 pixels in the coordinates of the page's
// picture and contains its edges. Four fixed tables, made when the module
// is loaded; any thread.
#pragma once
#include <QPoint>

namespace Canvasmith {
namespace GuideAreas {

enum Kind
{
    Next,
    Close
};

const int kStepCount = 6;

// True when the point lies in the area of the language (0 or 1) and step
// (0 to 5); false for any other language or step.
bool contains(int nLanguage, int nStep, Kind eKind, const QPoint& point);

} // namespace GuideAreas
} // namespace Canvasmith
