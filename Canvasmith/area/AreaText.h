#pragma once

#include <QCoreApplication>
#include <QString>

namespace Canvasmith {

// The program area's own texts (its sources share one translation context).
inline QString areaText(const char* pszText)
{
    return QCoreApplication::translate("CProgramArea", pszText);
}

} // namespace Canvasmith
