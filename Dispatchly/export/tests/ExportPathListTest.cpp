// The drive list of the schedule export: which mounted volumes count as
// removable, and the entry that chooses any folder.
#include "CExportPathList.h"

#include <Loomkit/CTestSeams.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace dispatchly {

namespace {

void writeWord(const QString& strPath, const char* szWord)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(szWord);
}

} // namespace

// A device tree as the kernel shows it: a removable USB disk with a
// partition, a fixed disk with one, and a partition of a removable memory
// card whose own word is 0.
TEST(ExportPathListTest, ADeviceIsRemovableByItsOwnOrItsDisksKernelWord)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QDir root(sys.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/usb/sdb/sdb1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/ata/sda/sda1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/mmc/mmcblk0/mmcblk0p1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("class/block")));
    writeWord(root.filePath("devices/usb/sdb/removable"), "1\n");
    writeWord(root.filePath("devices/usb/sdb/sdb1/partition"), "1\n");
    writeWord(root.filePath("devices/ata/sda/removable"), "0\n");
    writeWord(root.filePath("devices/ata/sda/sda1/partition"), "1\n");
    writeWord(root.filePath("devices/mmc/mmcblk0/removable"), "1\n");
    writeWord(root.filePath("devices/mmc/mmcblk0/mmcblk0p1/removable"), "0\n");
    writeWord(root.filePath("devices/mmc/mmcblk0/mmcblk0p1/partition"), "1\n");
    const char* const kLinks[][2] = {{"sdb", "usb/sdb"},         {"sdb1", "usb/sdb/sdb1"},
                                     {"sda", "ata/sda"},         {"sda1", "ata/sda/sda1"},
                                     {"mmcblk0", "mmc/mmcblk0"}, {"mmcblk0p1", "mmc/mmcblk0/mmcblk0p1"}};
    for (const auto& link : kLinks)
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("devices/") + link[1]),
                                root.filePath(QStringLiteral("class/block/") + link[0])));

    const struct
    {
        const char* szDevice;
        bool bRemovable;
    } kCases[] = {{"/dev/sdb", true},       {"/dev/sdb1", true},  {"/dev/sda", false}, {"/dev/sda1", false},
                  {"/dev/mmcblk0p1", true}, {"/dev/sdz1", false}, {"tmpfs", false},    {"", false}};
    for (const auto& c : kCases)
        EXPECT_EQ(CExportPathList::isRemovableDevice(QString::fromLatin1(c.szDevice), sys.path()), c.bRemovable)
            << c.szDevice;
}

TEST(ExportPathListTest, VolumesMountedUnderMediaAreRemovable)
{
    const struct
    {
        const char* szRoot;
        bool bRemovable;
    } kCases[] = {{"/media/user/STICK", true},
                  {"/run/media/user/CARD", true},
                  {"/", false},
                  {"/home", false},
                  {"/mediator", false}};
    for (const auto& c : kCases)
        EXPECT_EQ(CExportPathList::isRemovableMountPoint(QString::fromLatin1(c.szRoot)), c.bRemovable) << c.szRoot;
}

// The last entry opens the folder dialog; the chosen folder becomes the
// current entry before it, a cancelled dialog goes back to the entry before.
TEST(ExportPathListTest, TheLastEntryChoosesAnyFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QComboBox combo;
    auto* pList = new CExportPathList(&combo);
    combo.show();
    const int nVolumes = combo.count() - 1;
    ASSERT_GE(nVolumes, 0);
    EXPECT_EQ(combo.itemText(nVolumes), QStringLiteral("Choose a folder..."));
    EXPECT_EQ(combo.itemData(nVolumes).toInt(), -1);
    for (int i = 0; i < nVolumes; ++i)
        EXPECT_EQ(combo.itemData(i).toInt(), i);

    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setNextFileName(folder.path() + QStringLiteral("/"));
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(combo.currentText(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(combo.currentIndex(), nVolumes);
    EXPECT_EQ(combo.count(), nVolumes + 2);
    EXPECT_EQ(combo.itemText(combo.count() - 1), QStringLiteral("Choose a folder..."));

    Loomkit::CTestSeams::Instance()->setNextFileName(QString());
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(combo.currentText(), QDir::cleanPath(folder.path()));

    pList->refresh();
    EXPECT_EQ(combo.count(), nVolumes + 1);
}

} // namespace dispatchly
