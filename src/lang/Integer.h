// A boxed int.

#ifndef BRISKLANE_LANG_INTEGER_H
#define BRISKLANE_LANG_INTEGER_H

#include "lang/Object.h"

namespace lang {

class Integer : public Object {
    LANG_CLASS(Integer, Object)

    constexpr explicit Integer(int value = 0) noexcept : value_(value) {}

    int intValue() const { return value_; }
    // The value is the hash, so in a Hashtable an Integer key lands in bucket |value % buckets|: 7
    // with 100 buckets goes to bucket 7.
    int hashCode() const override { return value_; }
    // Equal only to another Integer holding the same value.
    bool equals(const Object* other) const override {
        return other && other->isInstanceOf("Integer") && static_cast<const Integer*>(other)->value_ == value_;
    }

private:
    int value_;
};

}  // namespace lang

#endif
