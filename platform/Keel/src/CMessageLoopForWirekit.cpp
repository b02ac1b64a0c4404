/*
 * Names the worker thread of this message loop KeelWirekit.
 */
#include <Keel/CMessageLoopForWirekit.h>

namespace Keel {

CMessageLoopForWirekit::CMessageLoopForWirekit() : CMessageLoopWorkThread("KeelWirekit")
{
}

CMessageLoopForWirekit::~CMessageLoopForWirekit() = default;

} // namespace Keel
