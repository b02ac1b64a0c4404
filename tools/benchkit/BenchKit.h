#pragma once
// What the benchmark programs with many simulated terminals share: reading
// their numeric options and raising the open-file limit. Any thread.
#include <QString>
#include <QStringList>

namespace benchkit {

// The number after the option ("--terminals 200"), at least 1; the fallback
// without the option or its number.
int intOption(const QStringList& listArgs, const QString& strName, int nFallback);
// Raises the soft open-file limit to the hard one (each simulated terminal
// holds a link on both sides) and prints both, with what the run needs.
void raiseOpenFileLimit(int nNeeded);

} // namespace benchkit
