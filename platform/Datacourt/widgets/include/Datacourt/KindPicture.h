#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QPixmap>
#include <QRectF>
#include <QSize>

class QPainter;

namespace Datacourt {

// A drawn picture of a material or window kind for what has no thumbnail
// (list rows, windows on the canvas and in the preview): a glyph of the kind
// on the dark ground of the thumbnails. GUI thread only.
namespace KindPicture {

// Picture of a MaterialType; the plain ground for kinds without a glyph.
DATACOURT_EXPORT QPixmap ofMaterial(int nMaterialType, const QSize& size);
// Picture of a ProgramWindowType (window templates).
DATACOURT_EXPORT QPixmap ofWindow(int nWindowType, const QSize& size);
// Fills the rectangle with the ground and draws the kind's glyph in its middle,
// half as large as the rectangle's shorter side.
DATACOURT_EXPORT void paintWindow(QPainter& painter, int nWindowType, const QRectF& rect);

} // namespace KindPicture

} // namespace Datacourt
