/*
 * Anchors the virtual destructor through which derived data objects are deleted.
 */
#include "CABICMPTObjectData.h"

namespace CplusplusX {

CABICMPTObjectData::~CABICMPTObjectData() = default;

} // namespace CplusplusX
