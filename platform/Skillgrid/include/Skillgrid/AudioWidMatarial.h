// Record of the material kinds of audio windows (AudioWidMatarial.xml).
// Elements are read by path, e.g. element("staticMaterialType").opt.
#pragma once
#include <Skillgrid/CapabilityFile.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT AudioWidMatarial : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "AudioWidMatarial"); 0 on success,
    // otherwise a CapabilityResult and the record is left empty.
    static int getAudioWidMatarialAbility(AudioWidMatarial& record, const std::string& strXml);
};

} // namespace TinyCapability
} // namespace Skillgrid
