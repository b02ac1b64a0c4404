// Item-data roles of the toolkit's models, views and delegates.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QObject>

namespace Loomkit {
Q_NAMESPACE_EXPORT(LOOMKIT_EXPORT)

enum CItemDataRole
{
    ItemNoneRole = 0,                         // a click outside any operation icon
    ItemPassThroughRole = Qt::UserRole + 105, // 361: handed through unchanged in every column
    HeaderCheckableRole = Qt::UserRole + 130, // 386: true when the header shows a check box (section 0)
    ItemEditRole = Qt::UserRole + 180,        // 436: edit / right-hand pixmap
    ItemPreviewRole = Qt::UserRole + 181,     // 437: preview / view details
    ItemCutInRole = Qt::UserRole + 182,       // 438: cut-in
    ItemReleaseRole = Qt::UserRole + 183,     // 439: (quick) release
    ItemSetDefaultRole = Qt::UserRole + 184   // 440: set as default
};
Q_ENUM_NS(CItemDataRole)

} // namespace Loomkit
