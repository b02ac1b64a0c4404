// File and folder dialogs that honour CTestSeams::setNextFileName. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>
#include <QStringList>

class QWidget;

namespace Loomkit {

LOOMKIT_EXPORT QString GetOpenFileName(QWidget* pParent, const QString& strTitle,
                                       const QString& strDirectory = QString(), const QString& strFilter = QString());
// Several files; a queued test file name holds them separated by '\n'.
LOOMKIT_EXPORT QStringList GetOpenFileNames(QWidget* pParent, const QString& strTitle,
                                            const QString& strDirectory = QString(),
                                            const QString& strFilter = QString());
LOOMKIT_EXPORT QString GetSaveFileName(QWidget* pParent, const QString& strTitle,
                                       const QString& strDirectory = QString(), const QString& strFilter = QString());
LOOMKIT_EXPORT QString GetExistingDirectory(QWidget* pParent, const QString& strTitle,
                                            const QString& strDirectory = QString());

} // namespace Loomkit
