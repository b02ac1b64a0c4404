/*
 * Delegates to the shared parser, which accepts only this root name and empties the record first.
 */
#include <Skillgrid/AudioWidMatarial.h>

namespace Skillgrid {
namespace TinyCapability {

int AudioWidMatarial::getAudioWidMatarialAbility(AudioWidMatarial& record, const std::string& strXml)
{
    return record.parse("AudioWidMatarial", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
