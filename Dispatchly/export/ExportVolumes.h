#pragma once
#include <QString>
#include <QStringList>

namespace Dispatchly {

// The export targets that the creation page offers besides a folder of
// the operator's choice. A folder root per drive means nothing on Linux
// (there is one root), so these are the mounted removable volumes: USB
// drives and memory cards.

// Roots of the mounted, writable volumes that are removable: the block
// device is removable by the kernel's word under strSysFolder (its own or,
// for a partition, its disk's "removable" is 1), or the volume is mounted
// where desktop systems mount removable media.
QStringList removableVolumes(const QString& strSysFolder = QStringLiteral("/sys"));
bool isRemovableDevice(const QString& strDevice, const QString& strSysFolder);
bool isRemovableMountPoint(const QString& strRoot);

} // namespace Dispatchly
