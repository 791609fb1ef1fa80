/*
 * Sets or unsets a variable with setenv/unsetenv and restores it on destruction. The optional
 * records whether the variable existed, so one that was unset is unset again.
 */
#include "ScopedEnv.h"

#include <stdlib.h>

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

}  // namespace testsupport
