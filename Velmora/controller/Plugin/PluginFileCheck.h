#pragma once
#include <QString>

class QPluginLoader;

namespace Velmora {

// True for a plain file name: not empty, no folder separator, not "." or
// "..", no control character. Names from Plugin.xml and folder listings must
// pass before they are joined to a folder.
bool IsPlainFileName(const QString& name);

// The host interface that the plug-in's metadata, read without loading its
// code, names under the key "Interface": empty when it names none, null when
// the file has no plug-in metadata at all (loader.errorString() says why).
QString MetaDataInterface(const QPluginLoader& loader);

// True when the plug-in's metadata, read without loading its code, names
// the host interface iid under the metadata key "Interface".
bool MetaDataNamesInterface(const QPluginLoader& loader, const char* iid);

} // namespace Velmora
