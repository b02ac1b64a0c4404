/*
 * Supplies an image path whose %1 takes the face, and a placeholder text translated anew on each
 * call.
 */
#include "model/ModuleTexts.h"

#include <QCoreApplication>

namespace Canvasmith {

const QString ClockFaceImagePath = QStringLiteral(":/VLM/Images/ProgramEditor/Clock/%1.png");

QString EmptyWindowPlaceholder()
{
    return QCoreApplication::translate("QObject", "Please add content");
}

} // namespace Canvasmith
