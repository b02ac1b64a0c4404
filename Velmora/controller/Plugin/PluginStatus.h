#pragma once
#include <string>
#include <vector>

namespace Velmora {

// What became of one plug-in the host was asked to load.
enum class EPluginState
{
    Loaded,         // started and kept
    MissingLibrary, // no such plain file in the program folder
    NotLoadable,    // the file is there but is no plug-in the loader can open
    WrongInterface, // its metadata or its object names another host interface
    RefusedByInit,  // loaded, but its init() returned false; unloaded again
};

struct SPluginStatus
{
    std::string file;      // as Plugin.xml names it
    bool bManager = false; // manager plug-in, otherwise application plug-in
    EPluginState state = EPluginState::Loaded;
    std::string reason; // why it was not started; empty when loaded
};

// "loaded", "missing library", "not loadable", "wrong interface", "refused by init".
const char* PluginStateText(EPluginState state);

// One line that sums up a start-up: how many plug-ins were started, then
// each plug-in in load order with its kind, its state and its reason, e.g.
// "Plug-ins after start-up: 1 of 2 loaded; libA.so (manager) loaded;
// libB.so (application) refused by init: its init() returned false".
std::string FormatPluginReport(const std::vector<SPluginStatus>& statuses);

} // namespace Velmora
