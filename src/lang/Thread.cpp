#include "lang/Thread.h"

#include <chrono>
#include <system_error>

namespace lang {

Thread::Thread() : target_(this) {}

Thread::Thread(Runnable* target) : target_(target ? target : this) {
    if (target_ != this) target_->addRef();
}

Thread::~Thread() {
    if (target_ != static_cast<Runnable*>(this)) target_->release();
    if (handle_) {
        if (handle_->joinable()) {
            // Destroyed by its own run's last release: the thread is about to
            // end and cannot wait for itself.
            if (handle_->get_id() == std::this_thread::get_id()) handle_->detach();
            else handle_->join();
        }
        delete handle_;
    }
}

void Thread::threadProc(Thread* self) {
    // The reference for this run was taken by start().
    try {
        self->target_->run();
    } catch (Exception* e) {
        // A run that lets an exception escape just ends.
        e->release();
    }
    self->running_.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> g(self->doneMutex_);
        self->finished_ = true;
    }
    self->doneCv_.notify_all();
    self->release();
}

void Thread::start() {
    if (running_.load(std::memory_order_acquire)) return;
    running_.store(true, std::memory_order_release);
    if (handle_) {
        if (handle_->joinable()) handle_->join();  // previous run, already ended
        delete handle_;
        handle_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> g(doneMutex_);
        finished_ = false;
    }
    // Taken here rather than in the new thread, so that an owner releasing the
    // Thread right after start() cannot destroy it before the run begins.
    addRef();
    try {
        handle_ = new std::thread(&Thread::threadProc, this);
    } catch (const std::system_error&) {
        // No thread: running stays set, so start() does not try again.
        handle_ = nullptr;
        {
            std::lock_guard<std::mutex> g(doneMutex_);
            finished_ = true;
        }
        release();
    }
}

void Thread::join(int milliseconds) {
    if (!handle_ || !handle_->joinable()) return;
    if (handle_->get_id() == std::this_thread::get_id()) return;
    if (milliseconds > 0) {
        std::unique_lock<std::mutex> g(doneMutex_);
        if (!doneCv_.wait_for(g, std::chrono::milliseconds(milliseconds), [this] { return finished_; })) return;
    }
    handle_->join();
}

void Thread::sleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else std::this_thread::yield();
}

}  // namespace lang
