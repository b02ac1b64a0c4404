/*
 * Names the worker thread of this message loop KeelNotify.
 */
#include <Keel/CMessageLoopForNotify.h>

namespace Keel {

CMessageLoopForNotify::CMessageLoopForNotify() : CMessageLoopWorkThread("KeelNotify")
{
}

CMessageLoopForNotify::~CMessageLoopForNotify() = default;

} // namespace Keel
