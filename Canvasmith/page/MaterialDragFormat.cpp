/*
 * Decodes the drag's byte stream row by row until its end and hands over either the complete list
 * or nothing.
 */
#include "page/MaterialDragFormat.h"

#include <Datacourt/MultiMaterialWidget.h>

#include <QDataStream>
#include <QLoggingCategory>
#include <QMimeData>

namespace Canvasmith {

namespace {
Q_LOGGING_CATEGORY(lcDrag, "canvasmith.drops")
}

bool readDragRows(const QMimeData* pMimeData, std::vector<QMap<int, QVariant>>& rows)
{
    rows.clear();
    if (!pMimeData || !pMimeData->hasFormat(Datacourt::MultiMaterialWidget::dragFormat()))
        return false;
    const QByteArray data = pMimeData->data(Datacourt::MultiMaterialWidget::dragFormat());
    QDataStream stream(data);
    while (!stream.atEnd()) {
        int iRow = 0;
        int iColumn = 0;
        QMap<int, QVariant> roles;
        // The row and column must be read to reach the map, but only the map is kept.
        stream >> iRow >> iColumn >> roles;
        if (stream.status() != QDataStream::Ok) {
            qCWarning(lcDrag) << "drag refused: its data is cut or malformed";
            rows.clear();
            return false;
        }
        // Tested before the row is stored: row 1024 still fits, and row 1025 refuses the whole
        // drag instead of cutting it short.
        if (static_cast<int>(rows.size()) >= kMaxDragRows) {
            qCWarning(lcDrag) << "drag refused: more than" << kMaxDragRows << "rows";
            rows.clear();
            return false;
        }
        rows.push_back(roles);
    }
    return !rows.empty();
}

} // namespace Canvasmith
