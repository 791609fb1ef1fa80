// A SQLite VFS for tests that fails file operations on command. install()
// makes it the default VFS, wrapping the one that was the default, so every
// connection opened afterwards (the settings store's included) goes through
// it. Faults stay until cleared; clear() ends them all.
#ifndef BRISKLANE_TESTS_FAULTVFS_H
#define BRISKLANE_TESTS_FAULTVFS_H

namespace faultvfs {

void install();
// Writes, truncations and syncs of every file return `rc` (SQLITE_FULL,
// SQLITE_READONLY, SQLITE_IOERR, ...); 0 lets them through.
void failWrites(int rc);
// Reads return `rc`; 0 lets them through.
void failReads(int rc);
// Opening a file returns `rc`; 0 lets it through.
void failOpens(int rc);
void clear();
// How many operations were refused since install().
int refusals();

// Fails writes with `rc` for its lifetime.
struct ScopedWriteFault {
    explicit ScopedWriteFault(int rc) { failWrites(rc); }
    ~ScopedWriteFault() { failWrites(0); }
};

}  // namespace faultvfs

#endif
