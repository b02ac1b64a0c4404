#pragma once

namespace CplusplusX {
class CBackgroundWorkGroup;
}

namespace Dispatchly {

// The release plug-in's work group of 8 workers (per-terminal release jobs
// and transfer-progress jobs), created on first use, kept until the process
// ends.
CplusplusX::CBackgroundWorkGroup* releaseWorkGroup();

// Registers "ovixhub::ID" as a Qt metatype alias and "std::string" as a
// metatype, so terminal ids and names travel through the plug-in's queued
// and blocking signals.
void registerReleaseMetaTypes();

} // namespace Dispatchly
