/*
 * File and directory choosers that first ask CTestSeams for a queued path and open Qt's dialog
 * just when none is waiting. The four functions draw on the same seam call, so queued paths must
 * be set in the order in which the choosers will run.
 */
#include <Loomkit/LoomkitFileDialog.h>

#include <Loomkit/CTestSeams.h>

#include <QFileDialog>

namespace Loomkit {

QString GetOpenFileName(QWidget* pParent, const QString& strTitle, const QString& strDirectory,
                        const QString& strFilter)
{
    QString strPath;
    if (CTestSeams::Instance()->takeNextFileName(&strPath))
        return strPath;
    return QFileDialog::getOpenFileName(pParent, strTitle, strDirectory, strFilter);
}

QStringList GetOpenFileNames(QWidget* pParent, const QString& strTitle, const QString& strDirectory,
                             const QString& strFilter)
{
    QString strPaths;
    // Several files travel through the seam as one string with line breaks between them: "a\nb"
    // gives two paths. Empty text is handled apart because split() would turn it into a list
    // holding one empty path.
    if (CTestSeams::Instance()->takeNextFileName(&strPaths))
        return strPaths.isEmpty() ? QStringList() : strPaths.split('\n');
    return QFileDialog::getOpenFileNames(pParent, strTitle, strDirectory, strFilter);
}

QString GetSaveFileName(QWidget* pParent, const QString& strTitle, const QString& strDirectory,
                        const QString& strFilter)
{
    QString strPath;
    if (CTestSeams::Instance()->takeNextFileName(&strPath))
        return strPath;
    return QFileDialog::getSaveFileName(pParent, strTitle, strDirectory, strFilter);
}

QString GetExistingDirectory(QWidget* pParent, const QString& strTitle, const QString& strDirectory)
{
    QString strPath;
    if (CTestSeams::Instance()->takeNextFileName(&strPath))
        return strPath;
    return QFileDialog::getExistingDirectory(pParent, strTitle, strDirectory);
}

} // namespace Loomkit
