#include "lang/Object.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>

namespace lang {

namespace detail {

// A manual-reset event: set() releases every thread waiting at that moment and
// stays set until reset(). The generation count makes sure a waiter that was
// released by set() still leaves even if the event is reset again before it
// gets to run.
struct ManualResetEvent {
    std::mutex m;
    std::condition_variable cv;
    bool signalled = false;
    std::uint64_t generation = 0;

    void set() {
        {
            std::lock_guard<std::mutex> g(m);
            signalled = true;
            ++generation;
        }
        cv.notify_all();
    }
    void reset() {
        std::lock_guard<std::mutex> g(m);
        signalled = false;
    }
    void waitFor(int milliseconds) {
        std::unique_lock<std::mutex> g(m);
        const std::uint64_t gen = generation;
        auto done = [&] { return signalled || generation != gen; };
        if (milliseconds < 0) cv.wait(g, done);
        else cv.wait_for(g, std::chrono::milliseconds(milliseconds), done);
    }
};

}  // namespace detail

namespace {
// The runtime lock: guards only the lazy creation of monitors and events.
constinit std::mutex runtimeLock;

// A per-thread address that identifies the monitor's holder.
thread_local char threadTag;
inline const void* currentThreadTag() { return &threadTag; }
}  // namespace

int Object::addRef() { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }

int Object::release() {
    const int n = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n <= 0) delete this;
    return n;
}

int Object::lock() {
    std::recursive_mutex* m = mutex_.load(std::memory_order_acquire);
    if (!m) {
        std::lock_guard<std::mutex> g(runtimeLock);
        m = mutex_.load(std::memory_order_relaxed);
        if (!m) {
            m = new std::recursive_mutex;
            mutex_.store(m, std::memory_order_release);
        }
    }
    m->lock();
    const int depth = lockDepth_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (depth == 1) owner_.store(currentThreadTag(), std::memory_order_relaxed);
    return depth;
}

void Object::unlock() {
    std::recursive_mutex* m = mutex_.load(std::memory_order_acquire);
    // Leaving a monitor this thread does not hold would be undefined: ignore it.
    if (!m || owner_.load(std::memory_order_relaxed) != currentThreadTag()) return;
    if (lockDepth_.fetch_sub(1, std::memory_order_relaxed) == 1) owner_.store(nullptr, std::memory_order_relaxed);
    m->unlock();
}

int Object::hashCode() const { return 0; }

bool Object::equals(const Object* other) const { return other == this; }

String Object::toString() const { return String("lang.Object"); }

void Object::wait(int milliseconds) {
    detail::ManualResetEvent* ev = event_.load(std::memory_order_acquire);
    if (!ev) {
        std::lock_guard<std::mutex> g(runtimeLock);
        ev = event_.load(std::memory_order_relaxed);
        if (!ev) {
            ev = new detail::ManualResetEvent;
            event_.store(ev, std::memory_order_release);
        }
    }
    ev->reset();
    // Only the holder gives the monitor up; a thread holding nothing just waits.
    const bool holder = owner_.load(std::memory_order_relaxed) == currentThreadTag();
    const int depth = holder ? lockDepth_.load(std::memory_order_relaxed) : 0;
    for (int i = 0; i < depth; ++i) unlock();
    ev->waitFor(milliseconds);
    for (int i = 0; i < depth; ++i) lock();
}

void Object::wait() { wait(-1); }

void Object::notify() {
    if (detail::ManualResetEvent* ev = event_.load(std::memory_order_acquire)) ev->set();
}

void Object::notifyAll() { notify(); }

bool Object::isInstanceOf(const char* name) const { return name && std::strcmp(name, "Object") == 0; }

const char* Object::getClassName() const { return "Object"; }

Object::~Object() {
    delete mutex_.load(std::memory_order_relaxed);
    delete event_.load(std::memory_order_relaxed);
}

}  // namespace lang
