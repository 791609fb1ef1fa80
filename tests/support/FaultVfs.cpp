/*
 * Registers a SQLite VFS as the default. It wraps the previous default and can fail reads, writes
 * or opens with a chosen result code, counting each refusal. install copies the real VFS and
 * enlarges its per-file size so that each file holds a File header followed by the real file. It
 * then replaces open, delete, access and full-pathname with forwarding versions. xOpen opens the
 * real file inside that space, and the I/O methods forward to it unless a fault code is set.
 * Faults are set through failWrites, failReads and failOpens. clear resets the codes but not the
 * refusal count.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace faultvfs {

namespace {

// Zero means no fault; any other value is returned instead of doing the call. refused only ever
// grows.
std::atomic<int> writeFault{0}, readFault{0}, openFault{0}, refused{0};
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;

struct File {
    sqlite3_file base;
    sqlite3_file* inner;  // the real file, right after this struct
};

// Valid only for files opened by xOpen below, where inner points past the header.
sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

int refuse(int rc) {
    ++refused;
    return rc;
}

int xClose(sqlite3_file* f) { return in(f)->pMethods->xClose(in(f)); }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (int rc = readFault.load()) return refuse(rc);
    return in(f)->pMethods->xRead(in(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (int rc = writeFault.load()) return refuse(rc);
    return in(f)->pMethods->xWrite(in(f), buf, n, off);
}
// Truncate and sync fail together with writes under the same code.
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = writeFault.load()) return refuse(rc);
    return in(f)->pMethods->xTruncate(in(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (int rc = writeFault.load()) return refuse(rc);
    return in(f)->pMethods->xSync(in(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return in(f)->pMethods->xFileSize(in(f), size); }
int xLock(sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); }
int xUnlock(sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return in(f)->pMethods->xCheckReservedLock(in(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return in(f)->pMethods->xFileControl(in(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return in(f)->pMethods->xShmMap(in(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return in(f)->pMethods->xShmLock(in(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return in(f)->pMethods->xShmUnmap(in(f), del); }
// Reporting SQLITE_OK with a null page makes SQLite fall back to xRead for that page.
int xFetch(sqlite3_file*, sqlite3_int64 off, int n, void** p) {
    // Memory-mapped reads would pass the read fault by.
    *p = nullptr;
    (void)off;
    (void)n;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return in(f)->pMethods->xUnfetch(in(f), off, p); }

// Version 3 of the method table, which includes the shared-memory and fetch slots. The entries
// must follow the struct's order.
const sqlite3_io_methods methods = {3,
                                    xClose,
                                    xRead,
                                    xWrite,
                                    xTruncate,
                                    xSync,
                                    xFileSize,
                                    xLock,
                                    xUnlock,
                                    xCheckReservedLock,
                                    xFileControl,
                                    xSectorSize,
                                    xDeviceCharacteristics,
                                    xShmMap,
                                    xShmLock,
                                    xShmBarrier,
                                    xShmUnmap,
                                    xFetch,
                                    xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // Cleared first because SQLite closes a file after a failed open only when pMethods is set. A
    // refused open therefore leaves nothing to close.
    file->base.pMethods = nullptr;
    // Only named files are refused; temporary files opened with a null name still open.
    if (int rc = openFault.load(); rc && name) return refuse(rc);
    // Points into the extra szOsFile bytes that install reserved after the header.
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // Wrapper methods are set only if the real open set its own, so a failed inner open also
    // leaves nothing to close.
    if (file->inner->pMethods) file->base.pMethods = &methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) { return real->xDelete(real, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }

}  // namespace

void install() {
    // A second call does nothing, because real is set on the first.
    if (real) return;
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.zName = "brisklane-fault";
    // SQLite allocates this many bytes per file: the header plus the real VFS's own file.
    shim.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    shim.pNext = nullptr;
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    shim.xAccess = xAccess;
    shim.xFullPathname = xFullPathname;
    // The remaining calls (dlopen, randomness, sleep, time) are the real VFS's, given the real VFS.
    shim.pAppData = real->pAppData;
    // Registered as the default, so connections opened afterwards without naming a VFS go through
    // the shim.
    sqlite3_vfs_register(&shim, 1);
}

void failWrites(int rc) { writeFault = rc; }
void failReads(int rc) { readFault = rc; }
void failOpens(int rc) { openFault = rc; }
// The refusal count is left as it is.
void clear() {
    writeFault = 0;
    readFault = 0;
    openFault = 0;
}
int refusals() { return refused.load(); }

}  // namespace faultvfs
