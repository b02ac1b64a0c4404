// Program folder helpers. Any thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>

namespace Loomkit {

// The folder of the running executable, always ending with "/".
LOOMKIT_EXPORT QString GetTargetPath();
// GetTargetPath() joined with a file name by exactly one separator.
LOOMKIT_EXPORT QString GetTargetPathFile(const QString& strName);

} // namespace Loomkit
