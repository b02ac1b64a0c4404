/*
 * Turns plug-in load outcomes into text: a fixed phrase for each state and a one-line report that
 * counts the loaded ones and then lists every file.
 */
#include "PluginStatus.h"

#include <algorithm>

namespace Velmora {

const char* PluginStateText(EPluginState state)
{
    switch (state) {
    case EPluginState::Loaded: return "loaded";
    case EPluginState::MissingLibrary: return "missing library";
    case EPluginState::NotLoadable: return "not loadable";
    case EPluginState::WrongInterface: return "wrong interface";
    case EPluginState::RefusedByInit: return "refused by init";
    }
    return "unknown";
}

std::string FormatPluginReport(const std::vector<SPluginStatus>& statuses)
{
    const auto loaded = std::count_if(statuses.begin(), statuses.end(),
                                      [](const SPluginStatus& s) { return s.state == EPluginState::Loaded; });
    std::string report =
        "Plug-ins after start-up: " + std::to_string(loaded) + " of " + std::to_string(statuses.size()) + " loaded";
    // With one of two loaded, the line can end "1 of 2 loaded; a.so (manager) loaded; b.so
    // (application) refused by init: its init() returned false".
    for (const SPluginStatus& status : statuses) {
        report +=
            "; " + status.file + (status.bManager ? " (manager) " : " (application) ") + PluginStateText(status.state);
        if (!status.reason.empty())
            report += ": " + status.reason;
    }
    return report;
}

} // namespace Velmora
