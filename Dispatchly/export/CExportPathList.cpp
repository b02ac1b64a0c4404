/*
 * Fills a combo box with the places an export can go and keeps its selection meaningful. refresh()
 * rebuilds the entries from removableVolumes(), which puts each mounted, writable volume through a
 * test of its mount point and, if that fails, one of its block device in sysfs. onActivated()
 * takes over when the user picks an entry: a volume or folder is only remembered, while the last
 * entry opens the folder dialog. m_iLastIndex is the entry to return to when that dialog is
 * cancelled.
 */
#include "CExportPathList.h"

#include <Loomkit/LoomkitFileDialog.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace dispatchly {

namespace {

constexpr int kChooseFolderData = -1;

// The first line of a small sysfs file; empty when it cannot be read.
QString readWord(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine()).trimmed();
}

} // namespace

CExportPathList::CExportPathList(QComboBox* pCombo) : QObject(pCombo), m_pCombo(pCombo)
{
    connect(m_pCombo, QOverload<int>::of(&QComboBox::activated), this, &CExportPathList::onActivated);
    refresh();
}

CExportPathList::~CExportPathList() = default;

void CExportPathList::refresh()
{
    m_pCombo->clear();
    const QStringList listVolumes = removableVolumes();
    for (int i = 0; i < listVolumes.size(); ++i)
        m_pCombo->addItem(listVolumes.at(i), i);
    m_pCombo->addItem(tr("Choose a folder..."), kChooseFolderData);
    // setCurrentIndex() does not emit activated(), so filling the list never opens the folder
    // dialog.
    m_pCombo->setCurrentIndex(listVolumes.isEmpty() ? -1 : 0);
    m_iLastIndex = m_pCombo->currentIndex();
}

QStringList CExportPathList::removableVolumes(const QString& strSysFolder)
{
    QStringList listRoots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        const QString strRoot = volume.rootPath();
        if (isRemovableMountPoint(strRoot) || isRemovableDevice(QString::fromLocal8Bit(volume.device()), strSysFolder))
            listRoots.append(strRoot);
    }
    listRoots.removeDuplicates();
    return listRoots;
}

bool CExportPathList::isRemovableDevice(const QString& strDevice, const QString& strSysFolder)
{
    if (!strDevice.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString strName = QFileInfo(strDevice).fileName();
    const QString strBlock = strSysFolder + QStringLiteral("/class/block/") + strName;
    if (!QFileInfo::exists(strBlock))
        return false;
    if (readWord(strBlock + QStringLiteral("/removable")) == QLatin1String("1"))
        return true;
    // A partition: its disk is the folder above it in the device tree.
    if (!QFileInfo::exists(strBlock + QStringLiteral("/partition")))
        return false;
    // /sys/class/block/sdb1 is a link; resolved, it ends in .../block/sdb/sdb1, so the parent
    // folder is the disk sdb.
    const QString strDisk = QFileInfo(QFileInfo(strBlock).canonicalFilePath()).path();
    return readWord(strDisk + QStringLiteral("/removable")) == QLatin1String("1");
}

bool CExportPathList::isRemovableMountPoint(const QString& strRoot)
{
    // The closing slash keeps a root such as /mediaserver from matching.
    return strRoot.startsWith(QStringLiteral("/media/")) || strRoot.startsWith(QStringLiteral("/run/media/"));
}

void CExportPathList::onActivated(int iIndex)
{
    if (m_pCombo->itemData(iIndex).toInt() != kChooseFolderData) {
        m_iLastIndex = iIndex;
        return;
    }
    const QString strFolder = Loomkit::GetExistingDirectory(m_pCombo, tr("Choose a folder"), QDir::homePath());
    if (strFolder.isEmpty()) {
        m_pCombo->setCurrentIndex(m_iLastIndex);
        return;
    }
    const QString strPath = QDir::toNativeSeparators(QDir::cleanPath(strFolder));
    int iFound = m_pCombo->findText(strPath);
    if (iFound < 0) {
        // Position and data are the same number: with two volumes the count is 3, the new folder
        // gets index 2, and the "Choose a folder..." entry moves to 3, still last.
        iFound = m_pCombo->count() - 1;
        m_pCombo->insertItem(iFound, strPath, iFound);
    }
    m_pCombo->setCurrentIndex(iFound);
    m_iLastIndex = iFound;
}

} // namespace dispatchly
