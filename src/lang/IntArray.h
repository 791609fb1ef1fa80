// A plain resizable array of ints. Indexes are not validated.

#ifndef BRISKLANE_LANG_INTARRAY_H
#define BRISKLANE_LANG_INTARRAY_H

#include "lang/Object.h"

#include <vector>

namespace lang {

class IntArray : public Object {
    LANG_CLASS(IntArray, Object)

    // n zeros.
    explicit IntArray(int n = 0) : elements_(n > 0 ? n : 0) {}

    int size() const { return static_cast<int>(elements_.size()); }
    // Keeps the first min(n, size()) values; new values are 0.
    void setSize(int n) { elements_.resize(n > 0 ? n : 0); }
    void copyFrom(const IntArray& other) {
        Synchronized guard(this, true);
        elements_ = other.elements_;
    }

    int& operator[](int i) { return elements_[i]; }
    int operator[](int i) const { return elements_[i]; }
    int* data() { return elements_.data(); }
    const int* data() const { return elements_.data(); }

private:
    std::vector<int> elements_;
};

}  // namespace lang

#endif
