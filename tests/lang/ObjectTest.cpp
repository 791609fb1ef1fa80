/*
 * Tests the Object base: an intrusive reference count that starts at 1 and destroys the object
 * when it reaches zero, the ScopedRef holder, copies that get a fresh count and monitor, and class
 * identity by name through the LANG_CLASS macros, including the Runnable mixin. It also tests the
 * reentrant monitor: the Synchronized guard, the depth returned by lock, wait releasing every
 * level of the lock and taking them all back, notify being forgotten when no thread waits, and
 * notify waking every current waiter.
 */
#include "lang/Object.h"
#include "lang/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "WaitFor.h"

using namespace lang;
using Clock = std::chrono::steady_clock;
using testsupport::waitFor;

namespace {

// Counts destructions so tests can see "destroyed exactly once".
class Probe : public Object {
    // Supplies the class name and the parent used by getClassName and isInstanceOf.
    LANG_CLASS(Probe, Object)
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }

private:
    int* destroyed_;
};

class SubProbe : public Probe {
    LANG_CLASS(SubProbe, Probe)
    using Probe::Probe;
};

class Task : public Object, public Runnable {
    // The tests below show that a Task reached through its Runnable base shares the count and
    // monitor and reports "Task" as its class name.
    LANG_RUNNABLE_CLASS(Task, Object)
    void run() override { ++runs; }
    int runs = 0;
};

}  // namespace

TEST(Object, ReferenceCountDestroysExactlyOnce) {
    int destroyed = 0;
    Probe* p = new Probe(&destroyed);
    EXPECT_EQ(p->getRefCount(), 1);
    // addRef returns the new count.
    EXPECT_EQ(p->addRef(), 2);
    p->release();
    EXPECT_EQ(destroyed, 0);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

// The main thread keeps one reference, so 4 x 10000 addRef/release pairs never reach zero. A final
// count of 1 shows no update was lost.
TEST(Object, ConcurrentAddRefReleaseKeepsCount) {
    int destroyed = 0;
    Probe* p = new Probe(&destroyed);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([p] {
            for (int i = 0; i < 10000; ++i) {
                p->addRef();
                p->release();
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->getRefCount(), 1);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Object, ScopedRefReleasesOnUnwind) {
    int destroyed = 0;
    try {
        ScopedRef<Probe> holder(new Probe(&destroyed));
        throw new Exception("boom");
    } catch (Exception* e) {
        EXPECT_STREQ(e->toString().c_str(), "boom");
        e->release();
    }
    EXPECT_EQ(destroyed, 1);

    // detach hands the pointer over without releasing it, and reset releases the previous object
    // before holding the new one.
    ScopedRef<Probe> a(new Probe(&destroyed));
    Probe* kept = a.detach();
    EXPECT_EQ(destroyed, 1);
    ScopedRef<Probe> b(kept);
    b.reset(new Probe(&destroyed));
    EXPECT_EQ(destroyed, 2);
}

TEST(Object, CopyGetsFreshObjectPart) {
    String a("abc");
    a.addRef();
    a.lock();
    // The source has a count of 2 and a depth of 1, but the copy starts at 1 and 0.
    String b(a);
    EXPECT_EQ(b.getRefCount(), 1);
    EXPECT_EQ(b.getLockDepth(), 0);
    a.unlock();
    a.release();
}

TEST(Object, PlainProtocol) {
    Object o, other;
    // A plain Object hashes to 0, equals only itself, and reports its qualified name. An
    // Exception's toString is its message.
    EXPECT_EQ(o.hashCode(), 0);
    EXPECT_TRUE(o.equals(&o));
    EXPECT_FALSE(o.equals(&other));
    EXPECT_STREQ(o.toString().c_str(), "lang.Object");
    Exception* e = new Exception("File error");
    EXPECT_STREQ(e->toString().c_str(), "File error");
    EXPECT_STREQ(e->getClassName(), "Exception");
    e->release();
}

TEST(Object, ClassIdentityByName) {
    int destroyed = 0;
    SubProbe sp(&destroyed);
    String s("x");
    Task task;
    Exception ex(String("m"));
    struct Case {
        const ObjectI* obj;
        const char* name;
        bool expected;
    } cases[] = {
        {&sp, "SubProbe", true},
        {&sp, "Probe", true},
        {&sp, "Object", true},
        {&sp, "subprobe", false},
        {&sp, "String", false},
        {&sp, "Runnable", false},
        {&s, "String", true},
        {&s, "Object", true},
        {&s, "Probe", false},
        {&s, "string", false},
        {&ex, "Exception", true},
        {&ex, "Object", true},
        {static_cast<Object*>(&task), "Task", true},
        {static_cast<Object*>(&task), "Runnable", true},
        {static_cast<Object*>(&task), "Object", true},
        {static_cast<Runnable*>(&task), "Runnable", true},
        {static_cast<Runnable*>(&task), "Object", true},
        {static_cast<Runnable*>(&task), "Thread", false},
    };
    // Matching is case-sensitive and follows the parent chain. A Task answers for Runnable and
    // Object through either base pointer.
    for (const Case& c : cases)
        EXPECT_EQ(c.obj->isInstanceOf(c.name), c.expected) << c.obj->getClassName() << " / " << c.name;
    EXPECT_STREQ(sp.getClassName(), "SubProbe");
    EXPECT_STREQ(s.getClassName(), "String");
    EXPECT_STREQ(static_cast<Runnable*>(&task)->getClassName(), "Task");
}

TEST(Object, RunnablePartSharesCountAndMonitor) {
    Task* t = new Task;
    Runnable* r = t;
    r->addRef();
    EXPECT_EQ(t->getRefCount(), 2);
    r->lock();
    EXPECT_EQ(t->getLockDepth(), 1);
    r->unlock();
    r->run();
    EXPECT_EQ(t->runs, 1);
    r->release();
    // The second release drops the count to zero and destroys the whole Task, even though it is
    // called through the Runnable pointer.
    r->release();  // destroys through the Object part
}

TEST(Monitor, ReentrantLockBlocksOtherThreadUntilFullyUnlocked) {
    Object o;
    // lock returns the new depth.
    EXPECT_EQ(o.lock(), 1);
    EXPECT_EQ(o.lock(), 2);
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        Synchronized s(o);
        acquired = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired);
    o.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The depth is still 1, so the other thread must remain blocked.
    EXPECT_FALSE(acquired);
    o.unlock();
    other.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(o.getLockDepth(), 0);
}

// The guard on a pointer adds a reference while it holds the lock and drops both on unwind. With
// true as the second argument, the count stays at 1, so no reference is taken.
TEST(Monitor, SynchronizedUnlocksOnException) {
    Object* o = new Object;
    try {
        Synchronized s(o);
        EXPECT_EQ(o->getRefCount(), 2);
        EXPECT_EQ(o->getLockDepth(), 1);
        throw new Exception("x");
    } catch (Exception* e) {
        e->release();
    }
    EXPECT_EQ(o->getLockDepth(), 0);
    EXPECT_EQ(o->getRefCount(), 1);
    {
        Synchronized s(o, true);
        EXPECT_EQ(o->getRefCount(), 1);
    }
    o->release();
}

TEST(Monitor, WaitReleasesDoublyHeldMonitorAndTakesItBackTwice) {
    Object o;
    o.lock();
    o.lock();
    std::atomic<bool> otherLocked{false};
    std::thread other([&] {
        // Wait until the main thread is inside wait(), then take the monitor.
        Synchronized s(o);
        otherLocked = true;
    });
    // wait gives up both levels of the lock so the other thread can take it. When wait returns,
    // the depth is 2 again.
    o.wait(300);
    EXPECT_TRUE(otherLocked) << "the other thread could not lock during wait";
    EXPECT_EQ(o.getLockDepth(), 2);
    other.join();
    o.unlock();
    EXPECT_EQ(o.getLockDepth(), 1);
    o.unlock();
    EXPECT_EQ(o.getLockDepth(), 0);
}

TEST(Monitor, NotifyBeforeWaitIsLost) {
    Object o;
    o.notify();  // no event yet
    o.lock();
    o.wait(10);  // creates the event
    o.unlock();
    o.notify();  // nobody waits: forgotten by the next wait
    Synchronized s(o);
    const auto t0 = Clock::now();
    o.wait(50);
    // The full 50 ms timeout ran, with a 5 ms margin, so the earlier notify did not wake this
    // wait.
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(45));
}

TEST(Monitor, NotifyWakesAllCurrentWaiters) {
    Object o;
    std::atomic<int> waiting{0}, woken{0};
    auto waiter = [&] {
        Synchronized s(o);
        ++waiting;
        o.wait(10000);
        ++woken;
    };
    std::thread a(waiter), b(waiter);
    // Each waiter counts itself while holding the monitor and before it waits.
    ASSERT_TRUE(waitFor([&] { return waiting == 2; }, 2000));
    // Both are inside wait() once they have let go of the monitor.
    {
        // This lock succeeds only after both waiters have let go of the monitor inside wait.
        Synchronized s(o);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        o.notify();
    }
    EXPECT_TRUE(waitFor([&] { return woken == 2; }, 3000));
    a.join();
    b.join();
}

TEST(Monitor, NotifyWakesWaiterEarlyAndWaiterHoldsMonitorAgain) {
    Object o;
    std::atomic<bool> done{false};
    int depthAfter = -1;
    std::thread waiter([&] {
        Synchronized s(o);
        o.wait();
        depthAfter = o.getLockDepth();
        done = true;
    });
    // Keep notifying until the waiter is released (its wait may start later).
    ASSERT_TRUE(waitFor(
        [&] {
            // A notify sent before the waiter enters wait would be lost, so it is repeated until
            // the waiter finishes.
            o.notifyAll();
            return done.load();
        },
        2000));
    waiter.join();
    // On return from wait, the waiter holds the monitor again at depth 1.
    EXPECT_EQ(depthAfter, 1);
}
