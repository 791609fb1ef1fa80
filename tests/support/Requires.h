// For tests that need something the build makes (the data pack, a tool, the
// generated fonts): without it the test is skipped on a developer's machine
// but fails in CI (CI=true), where everything must have been built.
#ifndef BRISKLANE_TESTS_SUPPORT_REQUIRES_H
#define BRISKLANE_TESTS_SUPPORT_REQUIRES_H

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace testsupport {

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace testsupport

// Use in SetUp or a test body: returns from it when the condition fails.
#define BRISKLANE_REQUIRE_BUILT(condition, what)                  \
    do {                                                          \
        if (!(condition)) {                                       \
            if (::testsupport::inCi()) FAIL() << what << " (CI)"; \
            GTEST_SKIP() << what;                                 \
        }                                                         \
    } while (0)

#endif
