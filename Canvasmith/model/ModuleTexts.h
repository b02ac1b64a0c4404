// Texts that the canvas items share.
#pragma once
#include <QString>

namespace Canvasmith {

// Where a clock window finds its face picture; %1 is the clock icon word
// ("none", "clock1" ... "clock6"). The pictures come from resources outside
// the editor.
extern const QString ClockFaceImagePath;

// What an empty window shows on the canvas, translated at the call, so the
// translator that the plug-in installs after loading is already in place.
QString EmptyWindowPlaceholder();

} // namespace Canvasmith
