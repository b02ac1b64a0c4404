/*
 * Exercises the lock's ownership rules and the exclusion between readers and writers. Second
 * threads come from std::async with the async launch policy. Calling get() at once makes such a
 * step finish before the test goes on, while the blocked writer keeps its future so that its
 * progress can be watched.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "CReadWriteSpinLock.h"

using namespace CplusplusX;

namespace {

// Turns the exception of a refused unlock into text, so that a helper thread can return it for
// comparison.
std::string writeUnlockError(CReadWriteSpinLock& lock)
{
    try {
        lock.writeUnlock();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(ReadWriteSpinLock, WriteUnlockByOtherThreadIsRefused)
{
    CReadWriteSpinLock lock;
    EXPECT_EQ(writeUnlockError(lock), "writeLock/Unlock mismatch");

    lock.writeLock();
    std::string strOther = std::async(std::launch::async, [&lock]() { return writeUnlockError(lock); }).get();
    EXPECT_EQ(strOther, "writeLock/Unlock mismatch");
    // Still held by this thread: released once.
    lock.writeUnlock();
    EXPECT_EQ(writeUnlockError(lock), "writeLock/Unlock mismatch");
}

TEST(ReadWriteSpinLock, WriterMayReadAndRelockWithoutCounting)
{
    CReadWriteSpinLock lock;
    lock.writeLock();
    lock.readLock();
    lock.readUnlock();
    // The owner's second writeLock returns at once and adds no level, so the one writeUnlock below
    // ends the ownership.
    lock.writeLock();
    lock.writeUnlock();
    // A single unlock freed it: another thread can now take it for writing.
    std::async(std::launch::async, [&lock]() {
        lock.writeLock();
        lock.writeUnlock();
    }).get();
    SUCCEED();
}

class ReadWriteSpinLockModes : public ::testing::TestWithParam<bool>
{ };

TEST_P(ReadWriteSpinLockModes, ReadersShareWritersExclude)
{
    CReadWriteSpinLock lock(GetParam());
    lock.readLock();
    std::async(std::launch::async, [&lock]() {
        lock.readLock();
        lock.readUnlock();
    }).get();

    std::atomic<bool> bWriterIn{false};
    auto writer = std::async(std::launch::async, [&]() {
        lock.writeLock();
        bWriterIn = true;
        lock.writeUnlock();
    });
    // The reader still holds the lock, so the writer must not finish within 50 ms.
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(bWriterIn);
    // Must run before the test ends, even after a failed check: the future's destructor waits for
    // the writer, which waits for this unlock.
    lock.readUnlock();
    EXPECT_EQ(writer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(bWriterIn);
}

INSTANTIATE_TEST_SUITE_P(PreferWriters, ReadWriteSpinLockModes, ::testing::Bool());
