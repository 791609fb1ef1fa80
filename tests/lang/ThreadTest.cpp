/*
 * Tests lang::Thread: its class identity seen through Object and Runnable, how start, join and
 * isRunning interact, the reference a running thread holds on itself and on its target, and an
 * exception escaping run. Gate blocks its run until the test sets a flag, eventually polls a
 * condition for about two seconds, and Consumer waits on a monitor with a time-out and re-tests,
 * as an input loop would.
 */
#include "lang/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace lang;

namespace {

// A thread whose run blocks until released by the test.
class Gate : public Thread {
    LANG_CLASS(Gate, Thread)
    explicit Gate(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    // Counts its own destruction so a test can see when the last reference went.
    ~Gate() override {
        if (destroyed_) ++*destroyed_;
    }
    // Counts each run, then polls open every millisecond, so the test alone decides when the run
    // ends.
    void run() override {
        ++runs;
        while (!open) Thread::sleep(1);
    }
    std::atomic<int> runs{0};
    std::atomic<bool> open{false};

private:
    std::atomic<int>* destroyed_;
};

class Job : public Object, public Runnable {
    LANG_RUNNABLE_CLASS(Job, Object)
    explicit Job(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
    ~Job() override { ++*destroyed_; }
    void run() override { ++runs; }
    std::atomic<int> runs{0};

private:
    std::atomic<int>* destroyed_;
};

class Thrower : public Thread {
    LANG_CLASS(Thrower, Thread)
    void run() override { throw new Exception("escaped"); }
};

// Tries the condition up to 2000 times, sleeping 1 ms between tries, then once more, giving a slow
// thread about two seconds.
bool eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        Thread::sleep(1);
    }
    return cond();
}

}  // namespace

TEST(Thread, Identity) {
    Thread* t = new Thread;
    EXPECT_STREQ(t->getClassName(), "Thread");
    // isInstanceOf walks the class chain by exact name, so "thread" in lower case fails.
    for (const char* name : {"Thread", "Runnable", "Object"}) EXPECT_TRUE(t->isInstanceOf(name)) << name;
    EXPECT_FALSE(t->isInstanceOf("thread"));
    Runnable* r = t;
    EXPECT_TRUE(r->isInstanceOf("Thread"));
    Gate g;
    EXPECT_TRUE(g.isInstanceOf("Runnable"));
    // Seen through Runnable, the object still reports its most derived class.
    EXPECT_TRUE(static_cast<Runnable&>(g).isInstanceOf("Gate"));
    EXPECT_STREQ(static_cast<Runnable&>(g).getClassName(), "Gate");
    t->release();
}

TEST(Thread, StartTwiceRunsOnceThenRestartsAfterJoin) {
    Gate* g = new Gate;
    g->start();
    g->start();  // already running: nothing
    ASSERT_TRUE(eventually([&] { return g->runs == 1; }));
    EXPECT_TRUE(g->isRunning());
    EXPECT_EQ(g->getRefCount(), 2) << "a run holds its own reference";
    g->open = true;
    g->join(0);
    EXPECT_FALSE(g->isRunning());
    EXPECT_EQ(g->runs, 1);
    // The run lets go of its reference only after isRunning turns false, so the count is polled
    // rather than read once.
    EXPECT_TRUE(eventually([&] { return g->getRefCount() == 1; }));
    // After a join a second start runs the thread again, bringing runs to 2.
    g->start();
    g->join(0);
    EXPECT_EQ(g->runs, 2);
    g->release();
}

TEST(Thread, JoinWithTimeOutAndNeverStarted) {
    Gate* g = new Gate;
    const auto t0 = std::chrono::steady_clock::now();
    g->join(0);  // never started: returns at once
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    g->start();
    g->join(30);  // still running: returns after the time-out
    EXPECT_TRUE(g->isRunning());
    g->open = true;
    g->join(5000);
    EXPECT_FALSE(g->isRunning());
    g->release();
}

TEST(Thread, ReleasedWhileRunningCompletesThenDies) {
    std::atomic<int> destroyed{0};
    Gate* g = new Gate(&destroyed);
    g->start();
    g->release();  // the run keeps it alive
    EXPECT_EQ(destroyed, 0);
    g->open = true;
    EXPECT_TRUE(eventually([&] { return destroyed == 1; }));
}

TEST(Thread, TargetIsHeldAndReleased) {
    std::atomic<int> destroyed{0};
    Job* job = new Job(&destroyed);
    Thread* t = new Thread(job);
    // Passing job as the target adds a reference, so the count is 2.
    EXPECT_EQ(job->getRefCount(), 2);
    job->release();  // the thread keeps it
    t->start();
    t->join(0);
    EXPECT_EQ(job->runs, 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(eventually([&] { return t->getRefCount() == 1; }));
    t->release();
    // Releasing the thread releases its target, which then goes with its last reference.
    EXPECT_EQ(destroyed, 1);

    // Without a target the thread does not release itself twice.
    std::atomic<int> gateDestroyed{0};
    Gate* g = new Gate(&gateDestroyed);
    g->open = true;
    g->start();
    g->join(0);
    EXPECT_TRUE(eventually([&] { return g->getRefCount() == 1; }));
    g->release();
    EXPECT_EQ(gateDestroyed, 1);
}

TEST(Thread, EscapingExceptionEndsTheRun) {
    Thrower* t = new Thrower;
    t->start();
    t->join(0);
    // The exception ends the run without reaching the test, and isRunning turns false.
    EXPECT_FALSE(t->isRunning());
    t->release();
}

TEST(Thread, RunnerUsesMonitorWithInputLoopPattern) {
    // The consumer waits with a time-out and re-tests, as the input thread does.
    class Consumer : public Thread {
        LANG_CLASS(Consumer, Thread)
        Object queue;
        int pending = 0;
        std::atomic<int> handled{0};
        std::atomic<bool> stop{false};
        void run() override {
            for (;;) {
                // The monitor is held while pending and stop are read; wait(3000) returns on a
                // notify or after three seconds, and the loop re-tests, so a notify sent while the
                // consumer was busy is never lost.
                Synchronized s(queue);
                while (pending > 0) {
                    --pending;
                    ++handled;
                }
                if (stop) break;
                queue.wait(3000);
            }
        }
    };
    Consumer* c = new Consumer;
    c->start();
    for (int i = 0; i < 50; ++i) {
        Synchronized s(c->queue);
        ++c->pending;
        // Several notifies may arrive before the consumer waits again; its drain loop handles
        // every pending item at once.
        c->queue.notify();
    }
    ASSERT_TRUE(eventually([&] { return c->handled == 50; }));
    {
        Synchronized s(c->queue);
        // stop is set under the monitor and followed by a notify, so the consumer sees it on its
        // next test.
        c->stop = true;
        c->queue.notify();
    }
    c->join(0);
    c->release();
}
