#pragma once
#include <QPixmap>

namespace Datacourt {

enum class OperationIcon
{
    Modify,
    Detail
};

// Small pictures of the device rows, drawn once per process (GUI thread).
QPixmap netStatePixmap(bool bOnline);
QPixmap operationPixmap(OperationIcon eIcon);

} // namespace Datacourt
