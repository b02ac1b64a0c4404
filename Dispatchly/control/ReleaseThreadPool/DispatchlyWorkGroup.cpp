/*
 * Gives the release code one shared worker group and registers the argument types its cross-thread
 * signals carry.
 */
#include "DispatchlyWorkGroup.h"

#include <CBackgroundWorkGroup.h>
#include <ovixhub/ID.h>

#include <QMetaType>

#include <string>

namespace Dispatchly {

namespace {

constexpr int kReleaseWorkers = 8;

} // namespace

CplusplusX::CBackgroundWorkGroup* releaseWorkGroup()
{
    return CplusplusX::CBackgroundWorkGroup::instance(kReleaseWorkers);
}

void registerReleaseMetaTypes()
{
    // Qt finds a queued argument's type by its name as spelled in the signal.
    qRegisterMetaType<ovixhub::ID>("ovixhub::ID");
    qRegisterMetaType<std::string>("std::string");
}

} // namespace Dispatchly
