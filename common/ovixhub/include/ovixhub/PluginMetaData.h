#pragma once

namespace ovixhub {

// Key of a plug-in's metadata object (the JSON file given to
// Q_PLUGIN_METADATA) that names the host interface the plug-in implements.
// The host reads the metadata without running the plug-in's code and loads
// only plug-ins that name the interface it expects, e.g.
//   { "Interface": "com.vlm.IClientManagerPluginAPI/1.1.3" }
constexpr const char kPluginInterfaceKey[] = "Interface";

} // namespace ovixhub
