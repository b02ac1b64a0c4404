// The free-list pool behind the delivered event objects.
#include <CLogCapture.h>
#include "logical/UplinqListener/CDeviceEvent.h"
#include "logical/UplinqListener/CEventMemPoolBase.h"
#include "logical/UplinqListener/CUplinqEventPool.h"
#include "logical/UplinqListener/CUplinqServerListener.h"
#include "logical/UplinqListener/CUplinqCenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

using namespace Velmora;

namespace {

// A plain function can't carry a counter of its own, so the count lives here and the test that
// uses it sets it to zero first.
int s_nDestroyed = 0;

void countDestroyed(void*)
{
    ++s_nDestroyed;
}

std::vector<void*> takeMany(CEventBlockPool& pool, size_t nCount)
{
    std::vector<void*> blocks;
    // A null from an exhausted pool is kept in the list, so a caller can count failures.
    for (size_t i = 0; i < nCount; ++i)
        blocks.push_back(pool.take());
    return blocks;
}

// A pooled type of this test only, so its pool starts empty.
struct SProbe : CEventMemPoolBase<SProbe>
{
    // A negative value makes the constructor throw, which drives the pool's path for a failed
    // construction.
    explicit SProbe(int nValue) : m_nValue(nValue)
    {
        if (nValue < 0)
            throw std::runtime_error("refused");
    }
    int m_nValue;
    char m_filler[40] = {};
};

} // namespace

TEST(EventPoolTest, GrowsBy32Then64AndHandsOutTheLowestFreeBlockFirst)
{
    // Nothing is allocated up front: capacity starts at 0, the first take brings 32 blocks, and
    // the 33rd adds 64, giving 96.
    CEventBlockPool pool(48, 100000, nullptr);
    EXPECT_EQ(pool.capacity(), 0u);
    std::vector<void*> blocks = takeMany(pool, 32);
    EXPECT_EQ(pool.capacity(), 32u);
    blocks.push_back(pool.take());
    EXPECT_EQ(pool.capacity(), 96u);
    EXPECT_EQ(pool.inUse(), 33u);
    // 33 blocks are out, so 63 more use up all 96 without another growth. The set of 96 addresses
    // then shows that no block was handed out twice.
    std::vector<void*> more = takeMany(pool, 63);
    blocks.insert(blocks.end(), more.begin(), more.end());
    EXPECT_EQ(pool.capacity(), 96u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 96u);

    // Released blocks come back before the pool grows, lowest address first.
    std::vector<void*> sorted = blocks;
    // Sorting is needed because the second chunk may lie below the first in memory, so the order
    // of taking isn't the order of addresses.
    std::sort(sorted.begin(), sorted.end());
    pool.giveBack(sorted[20]);
    pool.giveBack(sorted[3]);
    const size_t nCapacity = pool.capacity();
    std::vector<void*> again = takeMany(pool, 2);
    EXPECT_EQ(again[0], sorted[3]);
    EXPECT_EQ(again[1], sorted[20]);
    EXPECT_EQ(pool.capacity(), nCapacity);
}

TEST(EventPoolTest, StopsAtItsCapAndDestroysWhatIsStillOutAtTheEnd)
{
    s_nDestroyed = 0;
    {
        // The cap cuts the second growth short: 32 blocks first, then 8 instead of 64, which makes
        // 40. The next take gives null and doesn't throw.
        CEventBlockPool pool(16, 40, &countDestroyed);
        std::vector<void*> blocks = takeMany(pool, 40);
        EXPECT_EQ(pool.capacity(), 40u);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
        EXPECT_EQ(pool.take(), nullptr);
        // Two of 40 go back, so 38 are out when the scope ends, and the pool's destructor calls
        // the function once for each of them.
        pool.giveBack(blocks[0]);
        pool.giveBack(blocks[1]);
        EXPECT_EQ(pool.inUse(), 38u);
    }
    EXPECT_EQ(s_nDestroyed, 38);
}

TEST(EventPoolTest, TemplateConstructsReleasesAndReturnsTheBlockOfAFailedConstruction)
{
    // The two chunks fill up to the last block, so which block comes back
    // next does not hang on where the heap put the second chunk.
    std::vector<SProbe*> objects;
    // 95 objects leave exactly one of the 96 blocks free, so a block lost by the throwing
    // constructor would show as a growth at the next construct.
    for (int i = 0; i < 95; ++i)
        objects.push_back(CEventMemPoolBase<SProbe>::construct(i));
    EXPECT_EQ(CEventMemPoolBase<SProbe>::capacity(), 96u);
    EXPECT_EQ(objects[32]->m_nValue, 32);
    EXPECT_THROW(CEventMemPoolBase<SProbe>::construct(-1), std::runtime_error);
    EXPECT_EQ(CEventMemPoolBase<SProbe>::inUse(), 95u);
    objects.push_back(CEventMemPoolBase<SProbe>::construct(95));
    EXPECT_EQ(CEventMemPoolBase<SProbe>::capacity(), 96u);
    SProbe* pReleased = objects[7];
    // The pool is full at this point, so the released block is the sole free one and the next
    // object must get its address.
    CEventMemPoolBase<SProbe>::release(pReleased);
    SProbe* pReused = CEventMemPoolBase<SProbe>::construct(100);
    EXPECT_EQ(pReused, pReleased);
    EXPECT_EQ(CEventMemPoolBase<SProbe>::capacity(), 96u);
    objects[7] = pReused;
    for (SProbe* pObject : objects)
        CEventMemPoolBase<SProbe>::release(pObject);
    EXPECT_EQ(CEventMemPoolBase<SProbe>::inUse(), 0u);
}

TEST(EventPoolTest, ListenerDropsAnEventWhenThePoolIsFullAndGoesOn)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    CUplinqCenter center;
    CUplinqServerListener listener;
    listener.attachCenter(&center);
    QSignalSpy emitted(&listener, &CUplinqServerListener::signalUplinqEventPrivate);
    CDeviceEvent event(77, CDeviceEvent::KindOffline);
    // The pool is the process's: objects an earlier test left in use count too.
    const size_t nBefore = CEventMemPoolBase<CUplinqEventPool>::inUse();
    std::vector<CUplinqEventPool*> held;
    try {
        // The loop runs one past the maximum, so construct throws std::bad_alloc even if the pool
        // was empty at the start. Objects left by earlier tests just make it throw sooner.
        for (size_t i = 0; i <= CEventMemPoolBase<CUplinqEventPool>::kMaxObjects; ++i)
            held.push_back(CEventMemPoolBase<CUplinqEventPool>::construct(event));
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(CEventMemPoolBase<CUplinqEventPool>::inUse(), CEventMemPoolBase<CUplinqEventPool>::kMaxObjects);

    // With no block for the copy, the listener emits nothing and writes one log line; the caller's
    // event lives on the stack and is used again below.
    listener.onDeviceEvent(&event);
    EXPECT_EQ(emitted.count(), 0);
    EXPECT_TRUE(log.text().contains("Device event dropped (kind 1, login id 77)")) << log.text().toStdString();

    // A single freed block is enough for the listener to deliver again.
    CEventMemPoolBase<CUplinqEventPool>::release(held.back());
    held.pop_back();
    listener.onDeviceEvent(&event);
    // Delivered at once on this thread, where the event's object went back to the pool.
    EXPECT_EQ(emitted.count(), 1);
    // held is one shorter after pop_back, so the sum matches only if the delivered copy has
    // already been released.
    EXPECT_EQ(CEventMemPoolBase<CUplinqEventPool>::inUse(), nBefore + held.size());
    for (CUplinqEventPool* pObject : held)
        CEventMemPoolBase<CUplinqEventPool>::release(pObject);
}

TEST(EventPoolTest, MetaObjectsNameTheirClassesInterfacesAndMethods)
{
    CUplinqServerListener listener;
    EXPECT_STREQ(listener.metaObject()->className(), "Velmora::CUplinqServerListener");
    // The interface may sit at another address than the object itself, so the expected pointer is
    // made with static_cast and not taken from &listener.
    EXPECT_EQ(listener.qt_metacast("CUplinqListener"), static_cast<CUplinqListener*>(&listener));
    const QMetaObject* pMeta = listener.metaObject();
    // methodOffset skips the inherited methods. Qt lists signals ahead of slots, hence the signal
    // at 0 and the slot at 1.
    EXPECT_EQ(pMeta->method(pMeta->methodOffset()).methodSignature(), "signalUplinqEventPrivate(QObject*)");
    EXPECT_EQ(pMeta->method(pMeta->methodOffset() + 1).methodSignature(), "onUplinqEvent(QObject*)");

    CDeviceEvent event(1, CDeviceEvent::KindOnline);
    CUplinqEventPool* pCopy = CEventMemPoolBase<CUplinqEventPool>::construct(event);
    EXPECT_STREQ(pCopy->metaObject()->className(), "Velmora::CUplinqEventPool");
    EXPECT_EQ(pCopy->qt_metacast("CEventMemPoolBase<CUplinqEventPool>"),
              static_cast<CEventMemPoolBase<CUplinqEventPool>*>(pCopy));
    CEventMemPoolBase<CUplinqEventPool>::release(pCopy);
}
