/*
 * A CWarningDlg that starts with a Cancel button and the information picture; its setters forward
 * to those of the base.
 */
#include <Loomkit/TipDialog.h>

#include <QIcon>

namespace Loomkit {

TipDialog::TipDialog(QWidget* pParent) : CWarningDlg(pParent, true, getPixmap(PixmapInformation))
{
}

void TipDialog::setTitle(const QString& strTitle)
{
    SetTitle(strTitle);
}

void TipDialog::setText(const QString& strText)
{
    SetText(strText);
}

void TipDialog::setIcon(const QString& strPath)
{
    // A path that yields no picture gives a null pixmap, and SetPixmap then hides the label.
    SetPixmap(QIcon(strPath).pixmap(48, 48));
}

void TipDialog::setCancelBtnVisible(bool bVisible)
{
    SetCancelBtnVisible(bVisible);
}

} // namespace Loomkit
