/*
 * Builds the warning dialog, runs it modally and turns its result into a yes or no. The call
 * returns only after the operator has answered.
 */
#include "ExportRoomQuestion.h"

#include "export/ExportRoom.h"

#include <Loomkit/CWarningDlg.h>

#include <QCoreApplication>
#include <QPointer>

namespace Dispatchly {

namespace {

// A free function has no tr of its own; translations are looked up under this context, so the two
// must match.
QString tr(const char* szText)
{
    return QCoreApplication::translate("Dispatchly::ExportRoomQuestion", szText);
}

} // namespace

bool askRemoveEarlierExport(QWidget* pParent, const QString& strTarget, qint64 nNeeded, qint64 nFree, qint64 nEarlier)
{
    QString strNeeded;
    QString strFree;
    sizesText(nNeeded, nFree, strNeeded, strFree);
    const QString strText =
        tr("The new export needs %1, but the drive has only %2 free beside the earlier export in %3 (%4). "
           "The new export fits once the earlier one is removed.\n\n"
           "Remove the earlier export first? It is then gone, also if the new export fails.")
            .arg(strNeeded, strFree, strTarget, sizeText(nEarlier));
    // exec runs a nested event loop in which the parent may be destroyed and take the dialog with
    // it. The pointer then turns null, and deleting null does nothing.
    QPointer<Loomkit::CWarningDlg> pDialog =
        new Loomkit::CWarningDlg(pParent, true, Loomkit::CWarningDlg::getPixmap(Loomkit::CWarningDlg::PixmapWarning));
    pDialog->setObjectName(QStringLiteral("exportRoomQuestion"));
    pDialog->setMinimumWidth(480); // the long path and sizes read in a few lines
    pDialog->SetTitle(tr("Not enough room on the drive"));
    pDialog->SetText(strText);
    pDialog->SetConfirmBtnText(tr("Remove and export"));
    pDialog->SetCancelBtnText(tr("Cancel"));
    const int nAnswer = pDialog->exec();
    delete pDialog.data();
    // Qt's rejected result is 0, so cancelling counts as no.
    return nAnswer != 0;
}

} // namespace Dispatchly
