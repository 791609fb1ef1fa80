// Plain fixed arrays of object pointers. The array holds no references: its
// owner adds and releases references to what it stores, and releases them
// before it destroys or shrinks the array. Indexes are not validated.

#ifndef BRISKLANE_LANG_OBJECTARRAY_H
#define BRISKLANE_LANG_OBJECTARRAY_H

#include "lang/Object.h"

namespace lang {

class ObjectArray : public Object {
    LANG_CLASS(ObjectArray, Object)

    ObjectArray() = default;
    ~ObjectArray() override;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;

    int size() const { return count_; }
    // Resizes (under the array's lock); new slots are null, the first
    // min(n, size()) elements are kept.
    void setSize(int n);
    // setSize(other.size()) and copies every pointer (no references added).
    void copyFrom(const ObjectArray& other);

    Object*& operator[](int i) { return elements_[i]; }
    Object* operator[](int i) const { return elements_[i]; }
    Object* elementAt(int i) const { return elements_[i]; }
    // The element at i as T (the caller knows what the array holds).
    template <class T>
    T* getAs(int i) const {
        return static_cast<T*>(elements_[i]);
    }
    Object** data() { return elements_; }

private:
    Object** elements_ = nullptr;
    int count_ = 0;
};

// An ObjectArray that by convention holds Strings.
class StringArray : public ObjectArray {
    LANG_CLASS(StringArray, ObjectArray)
    String* getString(int i) const { return getAs<String>(i); }
};

// An ObjectArray that by convention holds sprites (use getAs<Sprite>(i)).
class SpriteArray : public ObjectArray {
    LANG_CLASS(SpriteArray, ObjectArray)
};

}  // namespace lang

#endif
