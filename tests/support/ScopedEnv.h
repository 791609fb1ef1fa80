// An environment variable set for a while.
#ifndef BRISKLANE_TESTS_SUPPORT_SCOPEDENV_H
#define BRISKLANE_TESTS_SUPPORT_SCOPEDENV_H

#include <optional>
#include <string>

namespace testsupport {

// Sets `name` to `value` (unsets it for null) until this goes, then puts
// back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testsupport

#endif
