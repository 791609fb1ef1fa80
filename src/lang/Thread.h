// A Runnable run on its own operating-system thread.
//
//   class Worker : public lang::Thread {
//       LANG_CLASS(Worker, lang::Thread)
//       void run() override { ... }
//   };
//   Worker* w = new Worker; w->start(); ... w->join(0); w->release();
//
// or new Thread(target) to run another Runnable (the thread holds a reference
// to it). A run holds its own reference to the Thread, so the owner may release
// it while it runs. start() may be called again once a run has ended.

#ifndef BRISKLANE_LANG_THREAD_H
#define BRISKLANE_LANG_THREAD_H

#include "lang/Object.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lang {

class Thread : public Object, public Runnable {
    LANG_RUNNABLE_CLASS(Thread, Object)

    // Runs its own run().
    Thread();
    // Runs target->run(); adds a reference to the target.
    explicit Thread(Runnable* target);
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Does nothing; subclasses override it.
    void run() override {}

    // Starts a run unless one is in progress.
    void start();
    // Waits for the current run to end; 0 (or less) waits without limit.
    // Returns at once when never started or when called from the thread itself.
    void join(int milliseconds = 0);
    // True from start() until run() has returned.
    bool isRunning() const { return running_.load(std::memory_order_acquire); }

    static void sleep(int milliseconds);

private:
    static void threadProc(Thread* self);

    Runnable* target_;
    std::atomic<bool> running_{false};
    std::thread* handle_ = nullptr;
    std::mutex doneMutex_;
    std::condition_variable doneCv_;
    bool finished_ = true;
};

}  // namespace lang

#endif
