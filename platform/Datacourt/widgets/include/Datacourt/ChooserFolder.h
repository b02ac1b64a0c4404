#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QString>

namespace Datacourt {

// Where the operator's file choosers start (the material list's Import, the
// program editor's picture, audio and material choosers): the folder of the
// file last chosen in any of them, else the operator's home; never the
// program's own folders, where the operator's files are not. Shared by every
// chooser of the process; GUI thread.
DATACOURT_EXPORT QString ChooserStartFolder();
// Remembers the folder of a chosen file for the next chooser; an empty path
// (a cancelled chooser) changes nothing.
DATACOURT_EXPORT void RememberChosenFile(const QString& strPath);

} // namespace Datacourt
