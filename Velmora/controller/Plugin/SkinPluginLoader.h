#pragma once
#include <QString>

class QFactoryInterface;

namespace Velmora {

// Key of the client's own skin plug-in. Its images and style sheets are
// registered under ":/Velmo/" only while its library is loaded, so the loader
// keeps it loaded whenever it meets it.
constexpr const char kVelmoskinKey[] = "Velmoskin";

// The skins the start-up asks for, in this order: the toolkit's look under
// its two names, then the client's own pictures. Asking for the client's skin
// by its key keeps it loaded whatever order the folder lists its files in.
constexpr const char* const kStartupSkinKeys[] = {"LoomkitBlackRedSkin", "BlackRedSkin", kVelmoskinKey};

// Looks through the libraries of folder (unsorted listing order) for a skin
// plug-in whose keys contain key (case-sensitive) and returns its factory
// interface; the matching library stays loaded. Libraries whose metadata does
// not name the skin interface are never loaded; other skins that do not
// match are unloaded again, except the client's own skin. Null when nothing
// matches, the key is null or the folder cannot be read. GUI thread only.
QFactoryInterface* LoadSkinPlugin(const QString& key, const QString& folder);

} // namespace Velmora
