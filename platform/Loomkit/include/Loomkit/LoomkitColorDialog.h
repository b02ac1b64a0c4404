// Colour dialog that honours CTestSeams::setNextColor, like the file
// dialogs of LoomkitFileDialog.h. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QColor>
#include <QString>

class QWidget;

namespace Loomkit {

// The colour chosen, or an invalid colour when the dialog was cancelled.
LOOMKIT_EXPORT QColor GetColor(const QColor& initial, QWidget* pParent, const QString& strTitle = QString());

} // namespace Loomkit
