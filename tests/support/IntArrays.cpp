/*
 * Builds lang::IntArray objects from test values. The initializer-list form goes through the
 * vector form, which copies each value in order.
 */
#include "IntArrays.h"

namespace testsupport {

lang::IntArray* intArray(std::initializer_list<int> values) { return intArray(std::vector<int>(values)); }

lang::IntArray* intArray(const std::vector<int>& values) {
    auto* a = new lang::IntArray(static_cast<int>(values.size()));
    for (int i = 0; i < a->size(); ++i) (*a)[i] = values[static_cast<std::size_t>(i)];
    return a;
}

}  // namespace testsupport
