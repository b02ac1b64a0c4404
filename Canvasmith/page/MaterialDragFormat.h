// The drag data the page view reads: Qt's item-model format, one entry per
// dragged row (int row, int column, the row's map from role to value).
// The material list fills the roles below (Datacourt::MaterialDragRole).
#pragma once
#include <QMap>
#include <QVariant>

#include <vector>

class QMimeData;

namespace Canvasmith {

// Reads the rows of a drag; false (rows empty) when the format is missing,
// the stream is cut or bad, or it holds more than kMaxDragRows rows.
bool readDragRows(const QMimeData* pMimeData, std::vector<QMap<int, QVariant>>& rows);

constexpr int kMaxDragRows = 1024;

} // namespace Canvasmith
