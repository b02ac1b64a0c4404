#pragma once
#include <QString>

namespace Datacourt {

// The program folder's databases, their folder and the settings file hold
// accounts and configuration: only the owner may read them. Any thread.
namespace OwnerOnly {

// Creates an empty file readable and writable by the owner only (0600);
// true when it was created or already exists.
bool createFile(const QString& strPath);
// Takes the rights of group and others away from an existing file or
// folder (a file 0644 becomes 0600, a folder 0755 becomes 0700); true when
// nothing was wider or the path does not exist. A failure is logged.
bool narrow(const QString& strPath);

} // namespace OwnerOnly
} // namespace Datacourt
