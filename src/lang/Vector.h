// Growable list of object references with a movable start: removing the first
// element and inserting at the front cost no copying. Every operation locks the
// vector; code that combines several operations or iterates locks it itself
// (the monitor is re-entrant). Elements may be null.

#ifndef BRISKLANE_LANG_VECTOR_H
#define BRISKLANE_LANG_VECTOR_H

#include "lang/Object.h"

#include <atomic>

namespace lang {

class ObjectArray;

class Vector : public Object {
    LANG_CLASS(Vector, Object)

    explicit Vector(int initialCapacity = 10);
    ~Vector() override;
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    // Number of elements (read without locking).
    int size() const { return count_.load(std::memory_order_relaxed); }
    bool isEmpty() const { return size() == 0; }

    // Element i, borrowed. Throws "Index out of range" unless 0 <= i < size().
    Object* elementAt(int i);
    // Element i without lock or check: only inside a block that holds the
    // vector's lock, with 0 <= i < size().
    Object* elementAtUnchecked(int i) const { return slots_[start_ + i]; }
    // Typed shorthand for elementAtUnchecked.
    template <class T>
    T* getAs(int i) const {
        return static_cast<T*>(slots_[start_ + i]);
    }

    // Appends; adds a reference.
    void addElement(Object* obj);
    // Inserts before element i (i == size() appends); adds a reference.
    // Throws "Index out of bounds" unless 0 <= i <= size().
    void insertElementAt(Object* obj, int i);
    // Replaces element i (adding a reference to obj, releasing the old one);
    // i >= size() extends the vector with nulls. Throws "Index out of range" for i < 0.
    void setElementAt(Object* obj, int i);
    // Releases element i and closes the gap. Throws "Index out of range".
    void removeElementAt(int i);
    // Removes the first element that equals obj; false when there is none.
    bool removeElement(Object* obj);
    // Index of the first non-null element that equals obj, or -1.
    int indexOf(Object* obj);
    bool contains(Object* obj) { return indexOf(obj) >= 0; }
    // Releases every element.
    void removeAllElements();
    // Sets the array to size() and stores every element with an added
    // reference (the array's owner releases them).
    void copyInto(ObjectArray& array);

    int capacity() const { return capacity_; }
    // Slot of element 0 in the buffer.
    int startIndex() const { return start_; }

private:
    void grow(int need);
    void moveToFront();

    std::atomic<int> count_{0};
    int capacity_ = 0;
    int start_ = 0;
    Object** slots_ = nullptr;
};

}  // namespace lang

#endif
