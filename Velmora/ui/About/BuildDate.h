#pragma once
#include <QString>

namespace Velmora {

// The build date as eight digits "yyyyMMdd", from a date text in the form of
// the compiler's __DATE__ ("Jul 24 2020", a single-digit day led by a blank).
// An unknown month gives "00" for the month. Any thread.
QString FormatBuildDate(const char* szDate);

// FormatBuildDate of the date this program was built.
QString GetBuildDate();

} // namespace Velmora
