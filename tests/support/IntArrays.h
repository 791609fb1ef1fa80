// Integer arrays for the game's init() calls.
#ifndef BRISKLANE_TESTS_SUPPORT_INTARRAYS_H
#define BRISKLANE_TESTS_SUPPORT_INTARRAYS_H

#include <initializer_list>
#include <vector>

#include "lang/IntArray.h"

namespace testsupport {

// A new array holding these values (one reference, the caller's).
lang::IntArray* intArray(std::initializer_list<int> values);
lang::IntArray* intArray(const std::vector<int>& values);

}  // namespace testsupport

#endif
