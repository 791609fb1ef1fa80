/*
 * Opens a User over a file in its own TempDir. In DATA_HOME mode, XDG_DATA_HOME is pointed at the
 * folder before the first reopen, so the default User() lands there.
 */
#include "TempStore.h"

namespace testsupport {

TempStore::TempStore(Where where, const std::string& prefix) : dir_(prefix) {
    if (where == DATA_HOME) dataHome_.emplace("XDG_DATA_HOME", dir_.path().c_str());
    reopen();
}

TempStore::~TempStore() {
    if (user_) user_->release();
}

std::string TempStore::file() const {
    return dataHome_ ? (dir_.path() / "brisklane" / "settings.sqlite3").string() : dir_.file("settings.sqlite3");
}

User* TempStore::reopen() {
    if (user_) user_->release();
    user_ = dataHome_ ? new User() : new User(file());
    return user_;
}

}  // namespace testsupport
