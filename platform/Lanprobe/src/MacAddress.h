// What decides whether two texts name one MAC: their hexadecimal digits,
// letter case and the separators ':' and '-' ignored, so that a MAC said
// or written in another form is the same MAC everywhere (a call's, a
// Presence's, the known terminals' file's). Plain functions, any thread.
#pragma once

#include <string>

namespace Lanprobe {

// The MAC's one form for comparing: its text without ':' and '-', in lower case.
std::string macKey(const std::string& strMac);
// Whether both name one MAC; an empty text names none.
bool sameMac(const std::string& strFirst, const std::string& strSecond);

} // namespace Lanprobe
