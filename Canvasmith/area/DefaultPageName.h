// The name of a page the add button creates: the translation of "New Page"
// (plain QObject context) followed by "_1", made once when the plug-in is
// loaded, before its translator is installed. The program area then makes
// it unique (New Page_2, New Page_3, ...).
#pragma once
#include <QString>

namespace Canvasmith {

extern const QString DefaultPageName;

} // namespace Canvasmith
