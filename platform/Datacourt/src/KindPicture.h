#pragma once
#include <QPixmap>
#include <QSize>

namespace Datacourt {

// A drawn picture of a material or window kind for list rows that have no
// thumbnail: a glyph of the kind on the dark ground of the thumbnails.
// GUI thread only.
namespace KindPicture {

// Picture of a MaterialType; the plain ground for kinds without a glyph.
QPixmap ofMaterial(int nMaterialType, const QSize& size);
// Picture of a ProgramWindowType (window templates).
QPixmap ofWindow(int nWindowType, const QSize& size);

} // namespace KindPicture

} // namespace Datacourt
