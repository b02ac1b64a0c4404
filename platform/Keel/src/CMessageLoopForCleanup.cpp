/*
 * Names the worker thread of this message loop KeelCleanup.
 */
#include <Keel/CMessageLoopForCleanup.h>

namespace Keel {

CMessageLoopForCleanup::CMessageLoopForCleanup() : CMessageLoopWorkThread("KeelCleanup")
{
}

CMessageLoopForCleanup::~CMessageLoopForCleanup() = default;

} // namespace Keel
