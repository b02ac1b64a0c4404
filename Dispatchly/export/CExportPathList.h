#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;

namespace dispatchly {

// The export targets of the creation page's drive list. A folder root per
// drive means nothing on Linux (there is one root), so the list offers the
// mounted removable volumes (USB drives, memory cards) and a last entry
// "Choose a folder..." that opens a folder dialog; the chosen folder becomes
// an entry before it and the current one. Each volume item carries its list
// index as data, the last entry -1. Attached to (and a child of) the combo
// box it fills. GUI thread.
class CExportPathList : public QObject
{
    Q_OBJECT
public:
    explicit CExportPathList(QComboBox* pCombo);
    ~CExportPathList() override;

    // Fills the combo box again with the volumes mounted now.
    void refresh();

    // Roots of the mounted volumes that are removable: the block device is
    // removable by the kernel's word under strSysFolder (its own or, for a
    // partition, its disk's "removable" is 1), or the volume is mounted
    // under /media or /run/media. Read-only volumes are left out.
    static QStringList removableVolumes(const QString& strSysFolder = QStringLiteral("/sys"));
    static bool isRemovableDevice(const QString& strDevice, const QString& strSysFolder);
    static bool isRemovableMountPoint(const QString& strRoot);

private:
    void onActivated(int iIndex);

    QComboBox* m_pCombo;
    int m_iLastIndex = -1;
};

} // namespace dispatchly
