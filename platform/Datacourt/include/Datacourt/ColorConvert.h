#pragma once
#include <QColor>

namespace Datacourt {

// Stored colour numbers are 0xRRGGBB (white 16777215); alpha is not stored.
QColor Int2Color(int nColor);
int Color2Int(const QColor& color);

} // namespace Datacourt
