/*
 * Implements the locked, reference-holding list whose live elements sit in slots_[start_, start_ +
 * count_) of a buffer of capacity_ slots. Each public operation takes the vector's monitor, and
 * grow and moveToFront are called only from inside those locked blocks. Each stored non-null
 * object carries one added reference, taken on insert and dropped on removal. Removals release
 * after leaving the lock, and the slots that moves and removals vacate are written null.
 */
#include "lang/Vector.h"

#include "lang/ObjectArray.h"

#include <algorithm>
#include <vector>

namespace lang {

namespace {
// Exception messages for bad indexes: insertElementAt uses the second, every other check the
// first.
const char* const kOutOfRange = "Index out of range";
const char* const kOutOfBounds = "Index out of bounds";
}  // namespace

// A non-positive capacity leaves no buffer; the first add grows it from 0 to 1 slot.
Vector::Vector(int initialCapacity) {
    capacity_ = initialCapacity > 0 ? initialCapacity : 0;
    slots_ = capacity_ > 0 ? new Object*[capacity_]() : nullptr;
}

Vector::~Vector() {
    // Live elements begin at start_, not at slot 0; null slots hold no reference.
    const int n = count_.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (Object* o = slots_[start_ + i]) o->release();
    delete[] slots_;
}

void Vector::grow(int need) {
    // Growth is half the capacity, or exactly need when that is more: capacity 10 with need 1
    // gives 15, capacity 1 gives 1 + 1 = 2, and capacity 0 gives 1.
    int newCap = capacity_ * 3 / 2;
    if (newCap - capacity_ < need) newCap = capacity_ + need;
    Object** fresh = new Object*[newCap]();
    const int n = count_.load(std::memory_order_relaxed);
    // Only the pointers move, so their references move with them; the zero-filled new buffer
    // leaves every other slot null and the live range starts at 0.
    if (n > 0) std::copy_n(slots_ + start_, n, fresh);
    delete[] slots_;
    slots_ = fresh;
    capacity_ = newCap;
    start_ = 0;
}

void Vector::moveToFront() {
    if (start_ == 0) return;
    const int n = count_.load(std::memory_order_relaxed);
    std::copy_n(slots_ + start_, n, slots_);
    // Nulls the old slots no longer covered by the moved range: with start_ 3 and n 2, slots 0 and
    // 1 get the elements and slots 2 to 4 are cleared.
    for (int i = n; i < start_ + n; ++i) slots_[i] = nullptr;
    start_ = 0;
}

Object* Vector::elementAt(int i) {
    {
        Synchronized guard(this, true);
        // The check and read are made under the lock; the exception is thrown only after the block
        // has released it.
        if (i >= 0 && i < count_.load(std::memory_order_relaxed)) return slots_[start_ + i];
    }
    throw new Exception(kOutOfRange);
}

void Vector::addElement(Object* obj) {
    Synchronized guard(this, true);
    const int n = count_.load(std::memory_order_relaxed);
    // Full buffers grow; otherwise, if start_ has moved up so the tail slot is past the end
    // (capacity 10, start_ 4, n 6), the live range slides to the front and the element lands in
    // slot 6.
    if (n + 1 > capacity_) grow(1);
    if (start_ + n + 1 > capacity_) moveToFront();
    if (obj) obj->addRef();
    slots_[start_ + n] = obj;
    count_.store(n + 1, std::memory_order_relaxed);
}

void Vector::insertElementAt(Object* obj, int i) {
    {
        Synchronized guard(this, true);
        const int n = count_.load(std::memory_order_relaxed);
        if (i >= 0 && i <= n) {
            if (n == capacity_) grow(1);
            const int before = i, after = n - i;
            // Moves the shorter side when there is room before start_, and always the front side
            // when the tail has no room. With start_ 2 and n 5, i 1 shifts one element down and
            // start_ becomes 1, while i 4 shifts one element up.
            if ((after > before && start_ > 0) || start_ + n >= capacity_) {
                // Shift the front part one slot towards the front.
                std::copy_n(slots_ + start_, before, slots_ + start_ - 1);
                --start_;
            } else {
                // Shift the back part one slot towards the back.
                std::copy_backward(slots_ + start_ + i, slots_ + start_ + n, slots_ + start_ + n + 1);
            }
            if (obj) obj->addRef();
            slots_[start_ + i] = obj;
            count_.store(n + 1, std::memory_order_relaxed);
            return;
        }
    }
    throw new Exception(kOutOfBounds);
}

void Vector::setElementAt(Object* obj, int i) {
    // Negative indexes are rejected before locking; any other index is accepted and grows the
    // buffer as needed.
    if (i < 0) throw new Exception(kOutOfRange);
    Object* old;
    {
        Synchronized guard(this, true);
        // With capacity 10 and i 14, grow(5) gives 15 slots, so slot 14 is the last.
        if (i >= capacity_) grow(i - capacity_ + 1);
        if (start_ + i >= capacity_) moveToFront();
        old = slots_[start_ + i];
        if (obj) obj->addRef();
        slots_[start_ + i] = obj;
        // An index at or past size() makes the size i + 1.
        if (i >= count_.load(std::memory_order_relaxed)) count_.store(i + 1, std::memory_order_relaxed);
    }
    // The reference to obj is taken before the old one is dropped, so storing the same object
    // again never frees it.
    if (old) old->release();
}

void Vector::removeElementAt(int i) {
    Object* old = nullptr;
    bool inRange;
    {
        Synchronized guard(this, true);
        const int n = count_.load(std::memory_order_relaxed);
        inRange = i >= 0 && i < n;
        if (inRange) {
            old = slots_[start_ + i];
            // Removing the first element only advances start_, with no copying.
            if (i == 0) {
                slots_[start_++] = nullptr;
            } else if (i < n - 1 - i) {
                // Fewer before than after: shift the front part towards the back.
                std::copy_backward(slots_ + start_, slots_ + start_ + i, slots_ + start_ + i + 1);
                slots_[start_++] = nullptr;
            } else {
                std::copy(slots_ + start_ + i + 1, slots_ + start_ + n, slots_ + start_ + i);
                slots_[start_ + n - 1] = nullptr;
            }
            count_.store(n - 1, std::memory_order_relaxed);
        }
    }
    if (!inRange) throw new Exception(kOutOfRange);
    // Released once the vector is consistent and unlocked: a destructor may
    // come back to it.
    if (old) old->release();
}

bool Vector::removeElement(Object* obj) {
    Synchronized guard(this, true);
    // indexOf and removeElementAt re-enter the monitor held here, so the index found stays valid
    // until the removal.
    const int i = indexOf(obj);
    if (i < 0) return false;
    removeElementAt(i);
    return true;
}

int Vector::indexOf(Object* obj) {
    Synchronized guard(this, true);
    const int n = count_.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        Object* e = slots_[start_ + i];
        // Null slots are skipped and equality is decided by the stored element's equals, so obj
        // itself may be null.
        if (e && e->equals(obj)) return i;
    }
    return -1;
}

void Vector::removeAllElements() {
    // References are gathered under the lock and released after it, with start_ reset since no
    // live range is left.
    std::vector<Object*> old;
    {
        Synchronized guard(this, true);
        const int n = count_.load(std::memory_order_relaxed);
        old.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (Object* o = slots_[start_ + i]) old.push_back(o);
            slots_[start_ + i] = nullptr;
        }
        count_.store(0, std::memory_order_relaxed);
        start_ = 0;
    }
    for (Object* o : old) o->release();
}

void Vector::copyInto(ObjectArray& array) {
    Synchronized guard(this, true);
    const int n = count_.load(std::memory_order_relaxed);
    array.setSize(n);
    for (int i = 0; i < n; ++i) {
        Object* o = slots_[start_ + i];
        // Each copied element gets its own reference, so the array and the vector each hold one.
        if (o) o->addRef();
        array[i] = o;
    }
}

}  // namespace lang
