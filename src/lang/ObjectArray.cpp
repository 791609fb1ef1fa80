/*
 * Resizes and copies ObjectArray's pointer storage under the array's own monitor; the elements'
 * reference counts are never touched.
 */
#include "lang/ObjectArray.h"

namespace lang {

ObjectArray::~ObjectArray() { delete[] elements_; }

void ObjectArray::setSize(int n) {
    Synchronized guard(this, true);
    if (n < 0) n = 0;
    if (n == count_) return;
    // The () value-initialises the new block, so every slot past the kept prefix starts null; a
    // size of 0 leaves no buffer at all.
    Object** fresh = n > 0 ? new Object*[n]() : nullptr;
    const int keep = n < count_ ? n : count_;
    for (int i = 0; i < keep; ++i) fresh[i] = elements_[i];
    delete[] elements_;
    elements_ = fresh;
    count_ = n;
}

void ObjectArray::copyFrom(const ObjectArray& other) {
    Synchronized guard(this, true);
    if (&other == this) return;
    // setSize takes the same monitor again, which works because lock() is backed by a recursive
    // mutex.
    setSize(other.count_);
    for (int i = 0; i < count_; ++i) elements_[i] = other.elements_[i];
}

}  // namespace lang
