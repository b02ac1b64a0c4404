#pragma once
#include <Qt>

namespace Dispatchly {

// Roles of a task row, read by the release page's table model.
enum ReleaseTaskRole : int
{
    RowNumberRole = Qt::UserRole + 1,     // int, rewritten by the page's numbering
    TaskIdRole = Qt::UserRole + 2,        // unsigned int
    TaskNameRole = Qt::UserRole + 3,      // QString
    TypeTextRole = Qt::UserRole + 30,     // translated kind text
    TypeRole = Qt::UserRole + 40,         // int, ReleaseType
    CheckTextRole = Qt::UserRole + 41,    // empty text of the check-box column
    DetailPixmapRole = Qt::UserRole + 50, // QPixmap
    CancelPixmapRole = Qt::UserRole + 51, // QPixmap, enabled only while releasing
    StatusTextRole = Qt::UserRole + 74,   // translated state text
    ReleaseTimeRole = Qt::UserRole + 83,  // empty while releasing
    DetailTextRole = Qt::UserRole + 210,  // "Release Detail"
    CancelTextRole = Qt::UserRole + 211,  // "Cancel"
};

} // namespace Dispatchly
