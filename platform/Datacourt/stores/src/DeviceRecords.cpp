/*
 * Compares two device records field by field, including the update time, so records that differ
 * only in llUpdateTime are unequal. A field added to DeviceParam has to be added here too.
 */
#include "Datacourt/DeviceRecords.h"

namespace Datacourt {

bool DeviceParam::operator==(const DeviceParam& o) const
{
    return strName == o.strName && nCategory == o.nCategory && nAccessType == o.nAccessType &&
        llUpdateTime == o.llUpdateTime && strDevAccount == o.strDevAccount && strDeviceId == o.strDeviceId &&
        strExtraText == o.strExtraText && strSerialNo == o.strSerialNo && strIp == o.strIp && nPort == o.nPort &&
        strKey == o.strKey && eKeyKind == o.eKeyKind && strRemark == o.strRemark && strOperator == o.strOperator &&
        nWorkState == o.nWorkState && bEnabled == o.bEnabled;
}

} // namespace Datacourt
