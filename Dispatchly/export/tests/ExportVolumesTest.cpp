// Which mounted volumes the schedule export offers as removable.
#include "export/ExportVolumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Dispatchly {

namespace {

// The folder must exist already: QFile creates none. A failed ASSERT_TRUE leaves only this helper,
// so the test is marked failed but runs on. The destructor closes the file, which flushes the word
// before anything reads it.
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
TEST(ExportVolumesTest, ADeviceIsRemovableByItsOwnOrItsDisksKernelWord)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QDir root(sys.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/usb/sdb/sdb1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/ata/sda/sda1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("devices/mmc/mmcblk0/mmcblk0p1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("class/block")));
    // sdb1 gets no word of its own, so it has to be judged by sdb's 1.
    writeWord(root.filePath("devices/usb/sdb/removable"), "1\n");
    writeWord(root.filePath("devices/usb/sdb/sdb1/partition"), "1\n");
    writeWord(root.filePath("devices/ata/sda/removable"), "0\n");
    writeWord(root.filePath("devices/ata/sda/sda1/partition"), "1\n");
    writeWord(root.filePath("devices/mmc/mmcblk0/removable"), "1\n");
    // mmcblk0p1 reads 0 and its disk 1, yet the table below expects true: a partition's own 0 must
    // not end the lookup.
    writeWord(root.filePath("devices/mmc/mmcblk0/mmcblk0p1/removable"), "0\n");
    writeWord(root.filePath("devices/mmc/mmcblk0/mmcblk0p1/partition"), "1\n");
    // Link name, then target under devices. In class/block a partition lies beside its disk; only
    // the resolved link, such as devices/usb/sdb/sdb1, has the disk as its parent folder.
    const char* const kLinks[][2] = {{"sdb", "usb/sdb"},         {"sdb1", "usb/sdb/sdb1"},
                                     {"sda", "ata/sda"},         {"sda1", "ata/sda/sda1"},
                                     {"mmcblk0", "mmc/mmcblk0"}, {"mmcblk0p1", "mmc/mmcblk0/mmcblk0p1"}};
    for (const auto& link : kLinks)
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("devices/") + link[1]),
                                root.filePath(QStringLiteral("class/block/") + link[0])));

    // sdz1 is not in the tree, and tmpfs and the empty string name no device node; all three must
    // give false.
    const struct
    {
        const char* szDevice;
        bool bRemovable;
    } kCases[] = {{"/dev/sdb", true},       {"/dev/sdb1", true},  {"/dev/sda", false}, {"/dev/sda1", false},
                  {"/dev/mmcblk0p1", true}, {"/dev/sdz1", false}, {"tmpfs", false},    {"", false}};
    for (const auto& c : kCases)
        EXPECT_EQ(isRemovableDevice(QString::fromLatin1(c.szDevice), sys.path()), c.bRemovable) << c.szDevice;
}

TEST(ExportVolumesTest, VolumesMountedUnderMediaAreRemovable)
{
    // /mediator starts with the letters of /media but is no folder below it, so a bare text prefix
    // would not pass.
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
        EXPECT_EQ(isRemovableMountPoint(QString::fromLatin1(c.szRoot)), c.bRemovable) << c.szRoot;
}

} // namespace Dispatchly
