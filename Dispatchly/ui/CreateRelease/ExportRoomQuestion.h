#pragma once
#include <QString>

class QWidget;

namespace Dispatchly {

// Asks the operator whether the earlier export in strTarget may be removed
// before writing, because the new one (nNeeded bytes) fits into the drive's
// free room (nFree bytes) only once the earlier one (nEarlier bytes) is
// gone; says that the earlier one is then gone also if the export fails.
// True when the operator chose to remove it. GUI thread; modal.
bool askRemoveEarlierExport(QWidget* pParent, const QString& strTarget, qint64 nNeeded, qint64 nFree, qint64 nEarlier);

} // namespace Dispatchly
