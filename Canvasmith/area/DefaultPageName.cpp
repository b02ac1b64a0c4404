/*
 * Defines the default page name, whose "_1" suffix stays untranslated.
 */
#include "area/DefaultPageName.h"

#include <QObject>

namespace Canvasmith {

const QString DefaultPageName = QObject::tr("New Page") + QStringLiteral("_1");

} // namespace Canvasmith
