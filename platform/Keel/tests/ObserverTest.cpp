/*
 * Tests observer lists and reference-counted pointers. A subject passes each notice to its
 * registered observers, which store the value and then run an optional callback. Through that
 * callback the tests record the order, hold a delivery open or unregister observers in the middle
 * of one. The pointer test follows a single object until its last reference goes.
 */
#include <Keel/CObserverableWrap.h>
#include <Keel/CRefCountedThreadSafe.h>
#include <Keel/CScopedRefptr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>
#include <vector>

namespace {

class CObserver
{
public:
    virtual ~CObserver() = default;
    virtual void OnNotice(int nValue) = 0;
};

class CSubject : public Keel::CObserverableWrap<CSubject, CObserver>
{
public:
    void Notify(int nValue)
    {
        NotifyObservers([nValue](CObserver* pObserver) { pObserver->OnNotice(nValue); });
    }
};

// Stores the value before it runs the callback, so a notice is on record even if the callback
// unregisters its own observer.
class CRecorder : public CObserver
{
public:
    void OnNotice(int nValue) override
    {
        m_vecSeen.push_back(nValue);
        // Calling an empty std::function would throw, and several tests set no callback.
        if (m_onNotice) {
            m_onNotice();
        }
    }
    std::vector<int> m_vecSeen;
    std::function<void()> m_onNotice;
};

} // namespace

TEST(ObserverableWrap, DeliversInRegistrationOrder)
{
    CSubject subject;
    std::vector<char> vecOrder;
    CRecorder a;
    CRecorder b;
    a.m_onNotice = [&] { vecOrder.push_back('a'); };
    b.m_onNotice = [&] { vecOrder.push_back('b'); };
    EXPECT_FALSE(subject.RegisterObserver(nullptr));
    EXPECT_TRUE(subject.RegisterObserver(&b));
    EXPECT_TRUE(subject.RegisterObserver(&a));
    EXPECT_TRUE(subject.RegisterObserver(&b)); // duplicates are kept
    subject.Notify(5);
    EXPECT_EQ(vecOrder, (std::vector<char>{'b', 'a', 'b'}));
    // Removes one registration, not both: the count goes from three to two, and the next call
    // removes the other.
    EXPECT_TRUE(subject.UnregisterObserver(&b));
    EXPECT_EQ(subject.ObserverCount(), 2);
    EXPECT_TRUE(subject.UnregisterObserver(&b));
    EXPECT_TRUE(subject.UnregisterObserver(&b)); // not registered: still true
    subject.Notify(6);
    EXPECT_EQ(a.m_vecSeen, (std::vector<int>{5, 6}));
    // Both fives come from the first notice, when b was registered twice; the 6 reaches a alone.
    EXPECT_EQ(b.m_vecSeen, (std::vector<int>{5, 5}));
}

TEST(ObserverableWrap, UnregisterWaitsForRunningDelivery)
{
    CSubject subject;
    CRecorder blocker;
    CRecorder later;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    bool bFirst = true;
    blocker.m_onNotice = [&] {
        // Blocks on the first notice only. A second set_value on the same promise would throw when
        // Notify(2) comes.
        if (std::exchange(bFirst, false)) {
            entered.set_value();
            releaseFuture.wait();
        }
    };
    subject.RegisterObserver(&blocker);
    subject.RegisterObserver(&later);
    auto delivery = std::async(std::launch::async, [&] { subject.Notify(1); });
    // The delivery must be inside the blocker before removal starts, or the removal could finish
    // without waiting.
    entered.get_future().wait();
    auto removal = std::async(std::launch::async, [&] { return subject.UnregisterObserver(&later); });
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(removal.get());
    delivery.get();
    // The removal returned only after the delivery (which still reached
    // "later"), and nothing reaches it afterwards.
    EXPECT_EQ(later.m_vecSeen, std::vector<int>{1});
    subject.Notify(2);
    EXPECT_EQ(later.m_vecSeen, std::vector<int>{1});
}

TEST(ObserverableWrap, UnregisterFromInsideDeliveryDoesNotDeadlock)
{
    CSubject subject;
    CRecorder self;
    CRecorder next;
    // Runs on the delivering thread, so an unregister that waited for the delivery to end would
    // wait for itself.
    self.m_onNotice = [&] {
        EXPECT_TRUE(subject.UnregisterObserver(&self));
        EXPECT_TRUE(subject.UnregisterObserver(&next)); // skipped for the rest of this delivery
    };
    subject.RegisterObserver(&self);
    subject.RegisterObserver(&next);
    subject.Notify(1);
    subject.Notify(2);
    EXPECT_EQ(self.m_vecSeen, std::vector<int>{1});
    EXPECT_TRUE(next.m_vecSeen.empty());
    EXPECT_EQ(subject.ObserverCount(), 0);
}

namespace {

// Reports its deletion through a flag owned by the test, which must outlive the object.
class CCounted : public Keel::CRefCountedThreadSafe
{
public:
    explicit CCounted(bool& bDeleted) : m_bDeleted(bDeleted) { }
    ~CCounted() override { m_bDeleted = true; }

private:
    bool& m_bDeleted;
};

} // namespace

TEST(ScopedRefptr, LastReferenceDeletes)
{
    bool bDeleted = false;
    Keel::CScopedRefptr<CCounted> first(new CCounted(bDeleted));
    EXPECT_TRUE(first->HasOneRef());
    {
        Keel::CScopedRefptr<CCounted> second = first;
        EXPECT_FALSE(first->HasOneRef());
        // Moving hands the reference over and leaves second empty; the inner scope then releases
        // it through moved.
        Keel::CScopedRefptr<CCounted> moved = std::move(second);
        EXPECT_FALSE(second);
    }
    EXPECT_FALSE(bDeleted);
    // Drops the last reference, which must delete the object at once.
    first = nullptr;
    EXPECT_TRUE(bDeleted);
}
