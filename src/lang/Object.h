// Root of the class library: reference counting, the per-object monitor and
// class identity by name.
//
// Declaring a class
// -----------------
//   class Widget : public lang::Object {
//       LANG_CLASS(Widget, lang::Object)
//   public:
//       ...
//   };
//
// LANG_CLASS(Name, Base) defines getClassName() (answers "Name") and
// isInstanceOf(name) (true for "Name", else asks Base). Put it first in the
// class body; it leaves the access at `public:`.
//
// A class that also implements Runnable derives from its Object chain first and
// Runnable second and uses LANG_RUNNABLE_CLASS(Name, Base) instead: it also
// answers "Runnable" and routes the protocol of the Runnable part to the Object
// part, so both parts share one count and one monitor. Classes derived from
// such a class use plain LANG_CLASS again.
//
// Ownership
// ---------
// `new` gives a count of 1 owned by the maker; objects are destroyed only by
// release(). Getters return borrowed pointers. Containers and pointer fields
// own one reference each. ScopedRef<T> releases what it holds at scope exit.
//
// Errors
// ------
//   throw new lang::Exception("message");
//   catch (lang::Exception* e) { ...; e->release(); }

#ifndef BRISKLANE_LANG_OBJECT_H
#define BRISKLANE_LANG_OBJECT_H

#include <atomic>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace lang {

class Object;
class String;

// The object protocol. Slot order matters: every class's virtual table starts
// with these thirteen operations, then Object's destructor.
class ObjectI {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual int lock() = 0;
    virtual void unlock() = 0;
    virtual int hashCode() const = 0;
    virtual bool equals(const Object* other) const = 0;
    virtual String toString() const = 0;
    virtual void wait(int milliseconds) = 0;
    virtual void wait() = 0;
    virtual void notify() = 0;
    virtual void notifyAll() = 0;
    virtual bool isInstanceOf(const char* name) const = 0;
    virtual const char* getClassName() const = 0;

protected:
    constexpr ObjectI() = default;
    ObjectI(const ObjectI&) = default;
    ObjectI& operator=(const ObjectI&) = default;
    ~ObjectI() = default;
};

namespace detail {
struct ManualResetEvent;
}

class Object : public ObjectI {
public:
    constexpr Object() noexcept {}
    // A copy gets a fresh Object part: count 1, no monitor.
    constexpr Object(const Object&) noexcept : ObjectI() {}
    Object& operator=(const Object&) noexcept { return *this; }

    int addRef() override;
    int release() override;
    int lock() override;
    void unlock() override;
    int hashCode() const override;
    bool equals(const Object* other) const override;
    String toString() const override;
    void wait(int milliseconds) override;
    void wait() override;
    void notify() override;
    void notifyAll() override;
    bool isInstanceOf(const char* name) const override;
    const char* getClassName() const override;
    virtual ~Object();

    // Current reference count (for diagnostics and tests).
    int getRefCount() const { return refCount_.load(std::memory_order_acquire); }
    // Number of lock() calls not yet matched by unlock().
    int getLockDepth() const { return lockDepth_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> refCount_{1};
    std::atomic<std::recursive_mutex*> mutex_{nullptr};
    std::atomic<detail::ManualResetEvent*> event_{nullptr};
    std::atomic<int> lockDepth_{0};
    std::atomic<const void*> owner_{nullptr};
};

// The interface of things a Thread can run. Its protocol is routed to the
// Object part of the implementing class (see LANG_RUNNABLE_CLASS).
class Runnable : public ObjectI {
public:
    bool isInstanceOf(const char* name) const override { return name && std::strcmp(name, "Runnable") == 0; }
    const char* getClassName() const override { return "Runnable"; }
    virtual void run() = 0;

protected:
    constexpr Runnable() = default;
    ~Runnable() = default;
};

}  // namespace lang

#define LANG_CLASS(Name, Base)                                                                        \
public:                                                                                               \
    bool isInstanceOf(const char* lang_name_) const override {                                        \
        return (lang_name_ && std::strcmp(lang_name_, #Name) == 0) || Base::isInstanceOf(lang_name_); \
    }                                                                                                 \
    const char* getClassName() const override { return #Name; }                                       \
                                                                                                      \
public:

#define LANG_RUNNABLE_CLASS(Name, Base)                                                                             \
public:                                                                                                             \
    bool isInstanceOf(const char* lang_name_) const override {                                                      \
        return (lang_name_ && (std::strcmp(lang_name_, #Name) == 0 || std::strcmp(lang_name_, "Runnable") == 0)) || \
            Base::isInstanceOf(lang_name_);                                                                         \
    }                                                                                                               \
    const char* getClassName() const override { return #Name; }                                                     \
    int addRef() override { return Base::addRef(); }                                                                \
    int release() override { return Base::release(); }                                                              \
    int lock() override { return Base::lock(); }                                                                    \
    void unlock() override { Base::unlock(); }                                                                      \
    int hashCode() const override { return Base::hashCode(); }                                                      \
    bool equals(const ::lang::Object* lang_other_) const override { return Base::equals(lang_other_); }             \
    ::lang::String toString() const override { return Base::toString(); }                                           \
    void wait(int lang_ms_) override { Base::wait(lang_ms_); }                                                      \
    void wait() override { Base::wait(); }                                                                          \
    void notify() override { Base::notify(); }                                                                      \
    void notifyAll() override { Base::notifyAll(); }                                                                \
                                                                                                                    \
public:

namespace lang {

// Locks an object's monitor for a scope; a null object locks nothing.
// Unborrowed (the default) it also holds a reference for the scope.
class Synchronized {
public:
    explicit Synchronized(Object* obj, bool borrowed = false) : obj_(obj), borrowed_(borrowed) {
        if (!obj_) return;
        if (!borrowed_) obj_->addRef();
        obj_->lock();
    }
    explicit Synchronized(Object& obj, bool borrowed = false) : Synchronized(&obj, borrowed) {}
    ~Synchronized() {
        if (!obj_) return;
        obj_->unlock();
        if (!borrowed_) obj_->release();
    }
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

private:
    Object* obj_;
    bool borrowed_;
};

// Points `slot` at `value`, taking a reference to the new object and giving
// up the one held on the old (either may be null; the same object is safe).
template <class T>
void assignRef(T*& slot, std::type_identity_t<T>* value) {
    if (value) value->addRef();
    if (slot) slot->release();
    slot = value;
}

// Holds one owned reference and releases it when leaving scope.
template <class T>
class ScopedRef {
public:
    ScopedRef() noexcept = default;
    explicit ScopedRef(T* p) noexcept : p_(p) {}
    ScopedRef(ScopedRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ScopedRef& operator=(ScopedRef&& o) noexcept {
        if (this != &o) reset(o.detach());
        return *this;
    }
    ScopedRef(const ScopedRef&) = delete;
    ScopedRef& operator=(const ScopedRef&) = delete;
    ~ScopedRef() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Gives up the reference without releasing it (hands it on).
    T* detach() noexcept {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    // Releases the held reference and takes over p.
    void reset(T* p = nullptr) noexcept {
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }

private:
    T* p_ = nullptr;
};

}  // namespace lang

#include "lang/String.h"

#endif
