#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QColor>

namespace Datacourt {

// Stored colour numbers are 0xRRGGBB (white 16777215); alpha is not stored.
DATACOURT_EXPORT QColor Int2Color(int nColor);
DATACOURT_EXPORT int Color2Int(const QColor& color);

} // namespace Datacourt
