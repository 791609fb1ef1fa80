// A settings store of its own for a test.
#ifndef BRISKLANE_TESTS_SUPPORT_TEMPSTORE_H
#define BRISKLANE_TESTS_SUPPORT_TEMPSTORE_H

#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "settings/User.h"

namespace testsupport {

// A settings store in a temporary folder, gone at the end with the folder.
// OWN_FILE: the store over a file in the folder. DATA_HOME: the folder is
// $XDG_DATA_HOME while this lives, and the store is the one the game opens
// by default there (so code that makes its own User() meets the same file).
class TempStore {
public:
    enum Where { OWN_FILE, DATA_HOME };

    explicit TempStore(Where where = OWN_FILE, const std::string& prefix = "brisklane-store");
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    User* user() const { return user_; }
    const TempDir& dir() const { return dir_; }
    // The store's file.
    std::string file() const;
    // Replaces the store with a new one over the same file, as after a restart.
    User* reopen();

private:
    TempDir dir_;
    std::optional<ScopedEnv> dataHome_;
    User* user_ = nullptr;
};

}  // namespace testsupport

#endif
