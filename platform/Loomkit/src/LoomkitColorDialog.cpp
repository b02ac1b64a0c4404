/*
 * Colour choice that returns a colour queued in CTestSeams if there is one, and otherwise opens
 * Qt's colour dialog.
 */
#include <Loomkit/LoomkitColorDialog.h>

#include <Loomkit/CTestSeams.h>

#include <QColorDialog>

namespace Loomkit {

QColor GetColor(const QColor& initial, QWidget* pParent, const QString& strTitle)
{
    QColor color;
    if (CTestSeams::Instance()->takeNextColor(&color))
        return color;
    return QColorDialog::getColor(initial, pParent, strTitle);
}

} // namespace Loomkit
