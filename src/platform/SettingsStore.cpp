/*
 * Keeps the game's settings in an SQLite file as a tree of named keys, each holding integer or
 * text values, and converts names and texts between Windows-1252 and UTF-8 where the public calls
 * meet the database. Every public call takes the mutex and splits its backslash-separated path.
 * Work then runs inside Db transactions, with reads going through withRecovery() and writes
 * through write(). When the file reports damage it is renamed aside and a fresh file is opened.
 * When the file cannot take writes, work moves to an in-memory copy, and flushLocked() later tries
 * to write that copy back over the file. Each problem is printed once to stderr and queued as a
 * Notice for takeNotice().
 */
#include "platform/SettingsStore.h"

#include "platform/Cp1252.h"
#include "platform/WebPage.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <system_error>

namespace platform {

namespace {

constexpr int kApplicationId = 0x42534C4E;  // "BSLN"
constexpr int kSchemaVersion = 1;

// Key rows form a tree through parent, and the root kRoot is never stored as a row. Names compare
// with NOCASE, so sibling names differing only in ASCII case collide under UNIQUE.
constexpr const char* kSchema =
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  UNIQUE(parent, name));"
    // `value` has no declared type, so integers and texts keep their own class.
    "CREATE TABLE vals("
    "  key_id INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  value,"
    "  PRIMARY KEY(key_id, name)) WITHOUT ROWID;";

// The parent of top-level keys. Resolving an empty path yields this id, so values can also be
// stored directly under it.
constexpr int64_t kRoot = 0;

// A fresh store: the tables and the marks that tell it from other databases.
std::string initSql() {
    // The schema and both marks are set inside one BEGIN…COMMIT, so a fresh store gets them
    // together.
    return std::string("BEGIN;") + kSchema + "PRAGMA application_id = " + std::to_string(kApplicationId) +
        ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
}

// Masking with 0xFF reduces an extended result code to its primary code, so any CORRUPT or NOTADB
// variant counts as damage.
bool isDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// ROW and DONE are normal step results, not failures.
bool isFailure(int rc) { return rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE; }

// Maps a primary code to the Problem shown to the player; anything unlisted, such as SQLITE_IOERR
// or SQLITE_ERROR, becomes IoError.
SettingsStore::Problem problemOf(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_FULL: return SettingsStore::Problem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return SettingsStore::Problem::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SettingsStore::Problem::Busy;
    case SQLITE_CANTOPEN: return SettingsStore::Problem::CannotOpen;
    default: return SettingsStore::Problem::IoError;
    }
}

// A file name as a "file:" URI.
std::string fileUri(const std::string& path, const char* query) {
    // Percent-encodes characters that URI parsing would treat specially, plus space and control
    // characters; e.g. "/a b?.db" with "mode=ro" becomes "file:/a%20b%3F.db?mode=ro". The query is
    // appended as given.
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// Splits on backslashes and drops empty pieces, so a path like `\A\\B\` gives {"A","B"} and ""
// gives no parts, which means the root. Each piece is converted to UTF-8 to match the stored
// names.
std::vector<std::string> splitPath(const std::string& keyPath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find('\\', start);
        if (end == std::string::npos) end = keyPath.size();
        if (end > start) parts.push_back(cp1252ToUtf8(std::string_view(keyPath).substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// Local time as YYYYMMDD-HHMMSS, used in the name of a damaged file moved aside.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

// One open connection with its prepared statements.
struct SettingsStore::Db {
    sqlite3* handle = nullptr;
    // True for connections to the real file (connect, flushLocked); memory stores leave it false,
    // so withRecovery never moves a file aside because of them.
    bool persistent = false;
    bool damaged = false;  // a statement reported a damaged file
    // write() clears this before running a body and reads it afterwards to decide whether to fall
    // back to a memory copy.
    int failure = SQLITE_OK;  // the last other failure a statement reported

    // Owns one prepared statement and finalizes it on destruction.
    struct Stmt {
        sqlite3_stmt* s = nullptr;
        ~Stmt() { sqlite3_finalize(s); }
    };
    Stmt begin, beginWrite, commit, rollback;
    Stmt findKey, insertKey, listKeys;
    Stmt getVal, putVal, delVal, listVals;
    Stmt delTreeVals, delTreeKeys;

    ~Db() {
        // Statements must go before the connection.
        for (Stmt* st : all()) {
            sqlite3_finalize(st->s);
            // Member destructors run after this body; nulling the pointer makes them finalize
            // nothing a second time.
            st->s = nullptr;
        }
        sqlite3_close(handle);
    }

    // Every Stmt member must be listed here; otherwise its own destructor would finalize it only
    // after sqlite3_close has run.
    std::vector<Stmt*> all() {
        return {&begin,  &beginWrite, &commit, &rollback, &findKey,     &insertKey,  &listKeys,
                &getVal, &putVal,     &delVal, &listVals, &delTreeVals, &delTreeKeys};
    }

    // Damage sets the sticky damaged flag, and any other failure overwrites failure. The code is
    // passed through unchanged so calls can be wrapped inline.
    int note(int rc) {
        if (isDamage(rc)) {
            damaged = true;
        } else if (isFailure(rc)) {
            failure = rc;
        }
        return rc;
    }

    // Runs SQL text that takes no parameters, discarding its rows.
    int exec(const char* sql) { return note(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr)); }

    // The first column of the first row of a query, as text.
    int queryText(const char* sql, std::string& out) {
        // Only the first row is read. No row sets out to "" and still counts as success, and a
        // NULL column also reads as "".
        sqlite3_stmt* s = nullptr;
        int rc = note(sqlite3_prepare_v2(handle, sql, -1, &s, nullptr));
        if (rc != SQLITE_OK) return rc;
        rc = note(sqlite3_step(s));
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return rc;
    }

    bool prepare(Stmt& st, const char* sql) {
        // SQLITE_PREPARE_PERSISTENT hints that the statement lives as long as the connection.
        return note(sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr)) == SQLITE_OK;
    }

    // Stops at the first statement that fails to prepare. The flags that note() set then tell
    // connect() why, and ~Db finalizes the statements already prepared.
    bool prepareAll() {
        return prepare(begin, "BEGIN") && prepare(beginWrite, "BEGIN IMMEDIATE") && prepare(commit, "COMMIT") &&
            prepare(rollback, "ROLLBACK") && prepare(findKey, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2") &&
            prepare(insertKey, "INSERT INTO keys(parent, name) VALUES(?1, ?2)") &&
            prepare(listKeys, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name, id") &&
            prepare(getVal, "SELECT value FROM vals WHERE key_id = ?1 AND name = ?2") &&
            prepare(putVal,
                    "INSERT INTO vals(key_id, name, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key_id, name) DO UPDATE SET value = excluded.value") &&
            prepare(delVal, "DELETE FROM vals WHERE key_id = ?1 AND name = ?2") &&
            prepare(listVals, "SELECT name FROM vals WHERE key_id = ?1 ORDER BY name") &&
            prepare(delTreeVals,
                    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
                    "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) "
                    "DELETE FROM vals WHERE key_id IN sub") &&
            prepare(delTreeKeys,
                    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
                    "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) "
                    "DELETE FROM keys WHERE id IN sub");
    }

    // A statement in use: bound, stepped, and reset when the scope ends.
    class Use {
    public:
        // Holds the raw statement shared by all users of that Stmt. The destructor resets it and
        // clears its bindings, so the statement is ready for the next use even after an early
        // return.
        Use(Db& db, Stmt& st) : db_(db), s_(st.s) {}
        ~Use() {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        Use& bind(int i, int64_t v) {
            sqlite3_bind_int64(s_, i, v);
            return *this;
        }
        Use& bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so `v` may go away before step().
            sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        // Every step result passes through note(), so damage seen by any statement marks the whole
        // connection.
        int step() { return db_.note(sqlite3_step(s_)); }
        sqlite3_stmt* get() const { return s_; }

    private:
        Db& db_;
        sqlite3_stmt* s_;
    };

    // For statements without rows (BEGIN, COMMIT, ROLLBACK): true only on DONE.
    bool run(Stmt& st) {
        Use u(*this, st);
        return u.step() == SQLITE_DONE;
    }

    // Runs `body` inside one transaction; commits when it returns true.
    bool transaction(bool write, const std::function<bool()>& body) {
        // Reads use a deferred BEGIN. Writes use BEGIN IMMEDIATE, which takes the write lock up
        // front, so a busy database fails here after the busy timeout rather than partway through
        // the body.
        if (!run(write ? beginWrite : begin)) return false;
        bool ok = body();
        if (ok && run(commit)) return true;
        // Rolls back only while a transaction is still open. After a failed COMMIT or an error
        // SQLite already rolled back, autocommit is on again and a ROLLBACK would itself fail.
        if (!sqlite3_get_autocommit(handle)) run(rollback);
        return false;
    }

    // The key id of a path; creates missing keys when `create` is set.
    std::optional<int64_t> resolve(const std::vector<std::string>& parts, bool create) {
        // Walks the path from kRoot one component at a time, looking up each child by (parent,
        // name); e.g. {"Game","Scores"} finds Game under 0, then Scores under Game's id. A lookup
        // error, a missing key without `create`, an over-long new name or a failed insert each
        // give nullopt. Keys already inserted are undone only when the caller's transaction rolls
        // back.
        int64_t id = kRoot;
        for (const std::string& part : parts) {
            Use find(*this, findKey);
            find.bind(1, id).bind(2, part);
            int rc = find.step();
            if (rc == SQLITE_ROW) {
                id = sqlite3_column_int64(find.get(), 0);
                continue;
            }
            if (rc != SQLITE_DONE || !create) return std::nullopt;
            // The limit applies to the Windows-1252 form that callers use and only to keys being
            // created; existing keys are still found.
            if (utf8ToCp1252(part).size() > kMaxKeyNameLength) return std::nullopt;
            Use insert(*this, insertKey);
            insert.bind(1, id).bind(2, part);
            if (insert.step() != SQLITE_DONE) return std::nullopt;
            // The id just assigned to the new key becomes the parent for the next component.
            id = sqlite3_last_insert_rowid(handle);
        }
        return id;
    }

    // Reads column 0 of every row and converts each name back to Windows-1252. `ok` is false when
    // stepping ends with anything but DONE, and the names read up to then are still returned.
    std::vector<std::string> listNames(Stmt& st, int64_t id, bool& ok) {
        std::vector<std::string> names;
        Use u(*this, st);
        u.bind(1, id);
        int rc;
        while ((rc = u.step()) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(u.get(), 0));
            const int n = sqlite3_column_bytes(u.get(), 0);
            names.push_back(utf8ToCp1252(std::string_view(t ? t : "", t ? n : 0)));
        }
        ok = rc == SQLITE_DONE;
        return names;
    }
};

// Opens a store file and checks it. Null when it cannot be used; `failure`
// then says why: a damage code (SQLITE_NOTADB, SQLITE_CORRUPT) for a damaged
// file or another program's database, any other code for a file that could not
// be opened, read or set up. `create` makes an empty file a fresh store.
namespace {
// In a browser the file lives in memory and reaches the page's storage through
// persistStorage() after each write; an fsync there would wait on that storage
// from inside the call.
const char* synchronousPragma(const std::string& journalMode) {
    if (inWebPage()) return "PRAGMA synchronous = OFF";
    // Chooses by the journal mode actually in effect, since the WAL request can leave another mode
    // in place.
    return journalMode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
}
}  // namespace

std::unique_ptr<SettingsStore::Db> SettingsStore::connect(const std::string& name, int flags, bool create,
                                                          int& failure) {
    auto db = std::make_unique<Db>();
    db->persistent = true;
    // SQLITE_OPEN_URI lets `name` be the "file:" URI that fileUri builds for the read-only
    // retries. If the handle is set despite a failure, ~Db closes it.
    failure = sqlite3_open_v2(name.c_str(), &db->handle, flags | SQLITE_OPEN_URI, nullptr);
    if (failure != SQLITE_OK) return nullptr;
    // Primary codes only, so comparisons with SQLITE_CORRUPT and the others match directly.
    sqlite3_extended_result_codes(db->handle, 0);
    // Waits up to 2000 ms on a locked database before reporting BUSY.
    sqlite3_busy_timeout(db->handle, 2000);
    std::string tables, appId, version, check;
    // The three reads run in order, and the first failure, damage included, is returned as is.
    for (auto [sql, out] : {std::pair{"SELECT count(*) FROM sqlite_master", &tables},
                            std::pair{"PRAGMA application_id", &appId}, std::pair{"PRAGMA user_version", &version}}) {
        failure = db->queryText(sql, *out);
        if (failure != SQLITE_OK) return nullptr;
    }
    // A zero application_id with no tables is an empty or newly created file. It is set up only
    // when `create` is set; otherwise it is returned as is.
    if (appId == "0" && tables == "0") {
        if (create) {
            failure = db->exec(initSql().c_str());
            if (failure != SQLITE_OK) return nullptr;
        }
    } else if (appId != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion)) {
        // Another program's database counts as damaged: it is kept, not used.
        failure = SQLITE_NOTADB;
        return nullptr;
    } else {
        // quick_check's first row is "ok" when it finds nothing wrong; any other text counts as
        // damage.
        failure = db->queryText("PRAGMA quick_check", check);
        if (failure != SQLITE_OK) return nullptr;
        if (check != "ok") {
            failure = SQLITE_CORRUPT;
            return nullptr;
        }
    }
    // Journal and sync settings are applied only on a writable connection, and their results are
    // not checked, so a refused WAL switch keeps the current mode.
    if (!sqlite3_db_readonly(db->handle, "main")) {
        std::string mode;
        db->queryText("PRAGMA journal_mode = WAL", mode);
        // In WAL mode NORMAL makes a commit survive a crash or kill of the program as soon as it
        // returns, and keeps the file consistent through a power cut, without an fsync per write
        // (which would stall the game for several milliseconds per value). A rollback journal
        // needs FULL for the same guarantees.
        db->exec(synchronousPragma(mode));
    }
    // A connection opened without `create` to an empty file gets no statements, because there are
    // no tables to prepare against. Such a Db only reaches enterMemoryCopy, which creates the
    // schema in the copy.
    if (tables != "0" || create) {
        if (!db->prepareAll()) {
            // Damage is reported first, then the recorded failure, then a generic SQLITE_ERROR, so
            // a null result never comes with SQLITE_OK.
            failure = db->damaged ? SQLITE_CORRUPT : (db->failure != SQLITE_OK ? db->failure : SQLITE_ERROR);
            return nullptr;
        }
    }
    failure = SQLITE_OK;
    db->failure = SQLITE_OK;
    return db;
}

// An empty default path makes openFile run from a blank memory store.
SettingsStore::SettingsStore() : SettingsStore(defaultPath()) {}

SettingsStore::SettingsStore(const std::string& file) : path_(file) {
    std::lock_guard lock(mutex_);
    openFile();
}

SettingsStore::~SettingsStore() {
    std::lock_guard lock(mutex_);
    // A last attempt to write an unsaved memory copy to the file; its result is dropped.
    flushLocked();
}

std::string SettingsStore::defaultPath() {
    // Only absolute values are used. A relative or unset XDG_DATA_HOME falls back to HOME, and
    // with neither the empty result means there is no file.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/brisklane/settings.sqlite3";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/brisklane/settings.sqlite3";
    return std::string();
}

bool SettingsStore::isPersistent() const { return db_ && db_->persistent; }

void SettingsStore::report(Problem problem, const std::string& why, const std::string& movedTo) {
    // Each Problem is reported at most once until a successful flushLocked() clears told_. The
    // wording for other problems depends on mayReplace_ at the time of the call.
    if (std::find(told_.begin(), told_.end(), problem) != told_.end()) return;
    told_.push_back(problem);
    notices_.push_back(Notice{problem, path_, movedTo});
    if (problem == Problem::Damaged) {
        std::fprintf(stderr, "brisklane: settings store %s was damaged; moved it to %s and started a fresh one\n",
                     path_.c_str(), movedTo.c_str());
    } else if (problem == Problem::NoFolder) {
        std::fprintf(stderr,
                     "brisklane: no folder for the settings store (neither XDG_DATA_HOME nor HOME is an absolute "
                     "path); settings are kept only until the game ends\n");
    } else {
        std::fprintf(stderr, "brisklane: settings store %s: %s; %s\n", path_.c_str(), why.c_str(),
                     mayReplace_ ? "unsaved values are kept and written when the file can take them"
                                 : "settings are kept only until the game ends");
    }
}

// A memory store with nothing in it.
std::unique_ptr<SettingsStore::Db> SettingsStore::blankMemory() {
    // A blank in-memory store with schema and statements, with persistent left false; null if any
    // step fails.
    auto db = std::make_unique<Db>();
    if (sqlite3_open_v2(":memory:", &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        db->exec(initSql().c_str()) != SQLITE_OK || !db->prepareAll()) {
        return nullptr;
    }
    return db;
}

void SettingsStore::openMemory(Problem problem, const std::string& why) {
    // A blank store must never overwrite the file, so mayReplace_ is cleared and unsaved_ is
    // dropped; flushLocked() refuses while mayReplace_ is false.
    db_ = blankMemory();  // null: every call now fails quietly
    inMemory_ = true;
    mayReplace_ = false;
    unsaved_ = false;
    report(problem, why);
}

void SettingsStore::enterMemoryCopy(Problem problem, const std::string& why) {
    // Copies the current database into memory with the backup API, so reads keep returning what
    // the file held. The copy runs with mayReplace_ set so that flushLocked() may later write it
    // back over the file.
    auto copy = std::make_unique<Db>();
    bool copied =
        sqlite3_open_v2(":memory:", &copy->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (copied && db_ && db_->handle) {
        sqlite3_backup* b = sqlite3_backup_init(copy->handle, "main", db_->handle, "main");
        // A step with -1 copies every page at once. finish runs whatever step returned, and its
        // code also has to be OK.
        copied = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
    } else {
        copied = false;
    }
    std::string tables;
    // A copy of an empty file has no schema, so the schema is created in the copy.
    if (copied && copy->queryText("SELECT count(*) FROM sqlite_master", tables) == SQLITE_OK && tables == "0") {
        copied = copy->exec(initSql().c_str()) == SQLITE_OK;  // the file was still empty
    }
    if (!copied || !copy->prepareAll()) {
        // What the file holds cannot be read: run from a blank store and never replace the file with it.
        std::error_code ec;
        // exists() reports false with `ec` set on error; only a clean "no such file" counts as
        // absent.
        const bool absent = !std::filesystem::exists(path_, ec) && !ec;
        openMemory(problem, why);
        mayReplace_ = absent;  // a file that is not there yet loses nothing
        return;
    }
    db_ = std::move(copy);
    inMemory_ = true;
    mayReplace_ = true;
    report(problem, why);
}

bool SettingsStore::flushLocked() {
    // Called with mutex_ held. Having nothing unsaved is success, and only a replaceable memory
    // copy is ever written out. On any failure the copy stays current and unsaved_ stays true, so
    // a later write or flush() tries again.
    if (!unsaved_) return true;
    if (!inMemory_ || !mayReplace_ || !db_) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    // The folder may have gone missing since the store was opened.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    auto file = std::make_unique<Db>();
    file->persistent = true;
    int rc = sqlite3_open_v2(path_.c_str(), &file->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(file->handle, 0);
        sqlite3_busy_timeout(file->handle, 2000);
        // A file that opens only for reading is treated as READONLY before any copying starts.
        rc = sqlite3_db_readonly(file->handle, "main") ? SQLITE_READONLY : SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        // One write transaction on the file: it holds either all of the copy or what it held before.
        sqlite3_backup* b = sqlite3_backup_init(file->handle, "main", db_->handle, "main");
        if (!b) {
            // When init fails, the error is recorded on the destination handle.
            rc = sqlite3_errcode(file->handle);
        } else {
            rc = sqlite3_backup_step(b, -1);
            const int finish = sqlite3_backup_finish(b);
            // DONE means every page went over, and then finish decides the result; otherwise the
            // step's own code is kept. For example, a BUSY step followed by an OK finish gives
            // BUSY.
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc == SQLITE_OK) {
        std::string mode;
        file->queryText("PRAGMA journal_mode = WAL", mode);
        file->exec(synchronousPragma(mode));
        // The file now carries the copy's schema. If preparing still fails, the memory copy stays
        // current.
        if (!file->prepareAll()) rc = file->failure != SQLITE_OK ? file->failure : SQLITE_ERROR;
    }
    if (rc != SQLITE_OK) {
        // Because report() deduplicates by Problem, repeated failed flushes print only once.
        report(problemOf(rc), file->handle ? sqlite3_errstr(rc) : "cannot open");
        return false;
    }
    file->failure = SQLITE_OK;
    db_ = std::move(file);
    inMemory_ = false;
    mayReplace_ = false;
    unsaved_ = false;
    told_.clear();  // a later problem is news again
    std::fprintf(stderr, "brisklane: settings store %s: every unsaved value is now written\n", path_.c_str());
    return true;
}

bool SettingsStore::moveAside() {
    // The target is "<path>.damaged-<timestamp>", with "-2", "-3" and so on appended while that
    // name or its "-wal" already exists.
    const std::string stem = path_ + ".damaged-" + timestamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    // If the main rename fails, nothing is reported and the caller falls back to memory.
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    // The journal files belong to the damaged file and must not meet the fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + suffix;
        if (std::filesystem::exists(from, ec) && std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            std::filesystem::remove(from, ec);  // cannot be left beside the fresh file
        }
    }
    report(Problem::Damaged, "damaged", target);
    return true;
}

void SettingsStore::openFile() {
    // Starts from no store. A damaged file gets one move-aside and retry, a read-only connection
    // becomes a memory copy, and any other failure falls back to a read-only or immutable
    // connection whose contents are copied into memory.
    db_.reset();
    inMemory_ = mayReplace_ = unsaved_ = false;
    if (path_.empty()) {
        openMemory(Problem::NoFolder, "no folder");
        return;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    // At most two attempts: the second follows only a successful moveAside(), so a file found
    // damaged again ends in memory.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int failure = SQLITE_OK;
        db_ = connect(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, failure);
        if (db_) {
            // Even with READWRITE, SQLite opens a write-protected file read-only; work then
            // continues on a memory copy of it.
            if (sqlite3_db_readonly(db_->handle, "main")) enterMemoryCopy(Problem::ReadOnly, "the file is read-only");
            return;
        }
        if (isDamage(failure)) {
            if (attempt == 0 && moveAside()) continue;
            openMemory(Problem::CannotOpen, "the file is damaged and cannot be replaced");
            return;
        }
        // Not damage: the file stays where it is, and what can be read of it is used.
        const std::string why = sqlite3_errstr(failure);
        int readFailure = SQLITE_OK;
        // mode=ro is tried first, then immutable=1, which reads without locks or journal. If both
        // fail, db_ is null and enterMemoryCopy starts blank.
        for (const char* query : {"mode=ro", "immutable=1"}) {
            if ((db_ = connect(fileUri(path_, query), SQLITE_OPEN_READONLY, false, readFailure))) break;
        }
        Problem problem = problemOf(failure);
        // BUSY is reported as it is. Otherwise missing write permission on the existing file or
        // its folder turns the reported problem into ReadOnly.
        if (problem != Problem::Busy && std::filesystem::exists(path_, ec) &&
            (access(path_.c_str(), W_OK) != 0 || (!parent.empty() && access(parent.c_str(), W_OK) != 0))) {
            problem = Problem::ReadOnly;  // SQLite says it cannot open the journal of a file it may only read
        }
        enterMemoryCopy(problem, why);
        return;
    }
}

template <class F>
auto SettingsStore::withRecovery(F&& op) -> decltype(op()) {
    // Runs op once. If the file connection reported damage, the file is moved aside and reopened,
    // or memory is used, and op runs again on the new store; that second result replaces the
    // first. Memory stores are never recovered this way.
    auto result = op();
    if (db_ && db_->damaged && db_->persistent) {
        db_.reset();
        if (moveAside()) {
            openFile();
        } else {
            openMemory(Problem::CannotOpen, "the file is damaged and cannot be replaced");
        }
        if (db_) result = op();
    }
    return result;
}

template <class F>
bool SettingsStore::write(F&& body) {
    // Runs body with recovery. If the file then refuses the write, work moves to a memory copy and
    // body runs again there. Comparing total_changes shows whether anything really changed; for
    // example, a Raise that keeps the stored value leaves the count equal and marks nothing
    // unsaved.
    if (!db_) return false;
    // Cleared so that only this body's failures count.
    db_->failure = SQLITE_OK;
    int changesBefore = sqlite3_total_changes(db_->handle);
    bool ok = withRecovery(body);
    if (!ok && db_ && !inMemory_ && db_->failure != SQLITE_OK) {
        // The file cannot take it: go on in memory with all the file holds.
        const int rc = db_->failure;
        enterMemoryCopy(problemOf(rc), sqlite3_errstr(rc));
        if (!db_) return false;
        // The count restarts on the new connection, because counts from different connections are
        // not comparable.
        changesBefore = sqlite3_total_changes(db_->handle);
        ok = body();
    }
    if (ok && inMemory_ && db_ && sqlite3_total_changes(db_->handle) != changesBefore) {
        unsaved_ = true;
        // Flushed at once, so a file that has become writable again receives the values straight
        // away.
        flushLocked();
    }
    // In a browser the file lives in memory until copied to the page's storage.
    if (ok && !inMemory_) persistStorage();
    return ok;
}

bool SettingsStore::hasUnsaved() {
    std::lock_guard lock(mutex_);
    return unsaved_;
}

bool SettingsStore::flush() {
    std::lock_guard lock(mutex_);
    return flushLocked();
}

std::optional<SettingsStore::Notice> SettingsStore::takeNotice() {
    std::lock_guard lock(mutex_);
    if (notices_.empty()) return std::nullopt;
    // Notices come out oldest first, one per call.
    Notice n = notices_.front();
    notices_.erase(notices_.begin());
    return n;
}

bool SettingsStore::createKey(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    // Creates every missing key along the path in one write transaction; an empty path resolves to
    // the root and succeeds with no change.
    return write([&] { return db_ && db_->transaction(true, [&] { return db_->resolve(parts, true).has_value(); }); });
}

bool SettingsStore::keyExists(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    // An empty path resolves to the root without a query, so it is found whenever the read
    // transaction begins.
    return withRecovery([&] {
        bool found = false;
        if (db_) {
            db_->transaction(false, [&] {
                found = db_->resolve(parts, false).has_value();
                return true;
            });
        }
        return found;
    });
}

std::optional<SettingsStore::Value> SettingsStore::getValue(const std::string& keyPath, const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    const std::string valueName = cp1252ToUtf8(name);
    // The value name is matched in its UTF-8 form. Integers outside the int32 range and values of
    // other storage classes (REAL, BLOB, NULL) read as missing, and text is converted back to
    // Windows-1252.
    return withRecovery([&]() -> std::optional<Value> {
        std::optional<Value> out;
        if (!db_) return out;
        db_->transaction(false, [&] {
            const auto id = db_->resolve(parts, false);
            if (!id) return true;
            Db::Use u(*db_, db_->getVal);
            u.bind(1, *id).bind(2, valueName);
            if (u.step() != SQLITE_ROW) return true;
            sqlite3_stmt* s = u.get();
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER: {
                const int64_t v = sqlite3_column_int64(s, 0);
                if (v >= INT32_MIN && v <= INT32_MAX) out = Value{Value::Type::Integer, static_cast<int32_t>(v), {}};
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const int n = sqlite3_column_bytes(s, 0);
                out = Value{Value::Type::Text, 0, utf8ToCp1252(std::string_view(t ? t : "", t ? n : 0))};
                break;
            }
            default:  // anything else reads as missing
                break;
            }
            return true;
        });
        return out;
    });
}

int32_t SettingsStore::leadingInt(const std::string& text) {
    // Works like atoi: it skips ASCII whitespace (space and \t through \r), reads one optional
    // sign and then digits up to the first non-digit, and clamps to int32. For example, "  -42abc"
    // gives -42, "99999999999" gives INT32_MAX and "" gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stopping once past INT32_MAX+1 keeps v within int64 while still letting "-2147483648"
        // come out exactly as INT32_MIN.
        if (v > int64_t{INT32_MAX} + 1) break;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t SettingsStore::getInt(const std::string& keyPath, const std::string& name, int32_t def) {
    const auto v = getValue(keyPath, name);
    if (!v) return def;
    if (v->type == Value::Type::Integer) return v->integer;
    // Text longer than kMaxIntTextLength gives `def`; shorter text gives its leading number, or 0
    // if there is none.
    if (v->text.size() > kMaxIntTextLength) return def;
    return leadingInt(v->text);
}

std::string SettingsStore::getString(const std::string& keyPath, const std::string& name, const std::string& def) {
    const auto v = getValue(keyPath, name);
    if (!v) return def;
    // Integers come back in decimal, and over-long text gives `def` rather than being cut.
    if (v->type == Value::Type::Integer) return std::to_string(v->integer);
    if (v->text.size() > kMaxStringLength) return def;
    return v->text;
}

bool SettingsStore::setInt(const std::string& keyPath, const std::string& name, int32_t value) {
    // Goes through apply() as a one-entry batch.
    return apply({Write{keyPath, name, Value{Value::Type::Integer, value, {}}}});
}

bool SettingsStore::setString(const std::string& keyPath, const std::string& name, const std::string& value) {
    return apply({Write{keyPath, name, Value{Value::Type::Text, 0, value}}});
}

bool SettingsStore::apply(const std::vector<Write>& writes, std::vector<bool>* written) {
    // All paths, names and texts are converted up front, outside the transaction. The whole batch
    // is then written in one write transaction, so any failure rolls it all back and `written`
    // becomes all false. An entry whose `follows` names an earlier entry is skipped unless that
    // entry was stored.
    std::lock_guard lock(mutex_);
    struct Prepared {
        std::vector<std::string> parts;
        std::string name;
        std::string text;
    };
    std::vector<Prepared> prepared;
    prepared.reserve(writes.size());
    for (const Write& w : writes) {
        prepared.push_back({splitPath(w.keyPath), cp1252ToUtf8(w.name),
                            w.value.type == Value::Type::Text ? cp1252ToUtf8(w.value.text) : std::string()});
    }
    std::vector<bool> done(writes.size(), false);
    const bool ok = write([&] {
        // Cleared on every run, because write() may run the body a second time after recovery or
        // on a memory copy.
        std::fill(done.begin(), done.end(), false);
        return db_ && db_->transaction(true, [&] {
            for (size_t i = 0; i < writes.size(); ++i) {
                const Write& w = writes[i];
                // A negative `follows` means the entry has no dependency, and a forward or self
                // reference makes it skip. For example, entry 2 with follows 0 is written only if
                // entry 0 was.
                if (w.follows >= 0 && (static_cast<size_t>(w.follows) >= i || !done[w.follows])) continue;
                const auto id = db_->resolve(prepared[i].parts, true);
                if (!id) return false;
                if (w.mode == Write::Mode::Raise) {
                    Db::Use get(*db_, db_->getVal);
                    get.bind(1, *id).bind(2, prepared[i].name);
                    const int rc = get.step();
                    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
                    // A stored integer at least as large stays; text or nothing is replaced.
                    if (rc == SQLITE_ROW && sqlite3_column_type(get.get(), 0) == SQLITE_INTEGER &&
                        sqlite3_column_int64(get.get(), 0) >= w.value.integer) {
                        continue;
                    }
                }
                Db::Use u(*db_, db_->putVal);
                u.bind(1, *id).bind(2, prepared[i].name);
                if (w.value.type == Value::Type::Text) {
                    u.bind(3, prepared[i].text);
                } else {
                    u.bind(3, int64_t{w.value.integer});
                }
                if (u.step() != SQLITE_DONE) return false;
                done[i] = true;
            }
            return true;
        });
    });
    if (written) *written = ok ? done : std::vector<bool>(writes.size(), false);
    return ok;
}

// True only when a row was actually deleted; a missing key or value is a successful no-op that
// returns false.
bool SettingsStore::removeValue(const std::string& keyPath, const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    const std::string valueName = cp1252ToUtf8(name);
    bool removed = false;
    const bool ok = write([&] {
        // Reset because write() may run the body again.
        removed = false;
        return db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, false);
            if (!id) return true;
            Db::Use u(*db_, db_->delVal);
            u.bind(1, *id).bind(2, valueName);
            if (u.step() != SQLITE_DONE) return false;
            // Counts the rows changed by the most recent statement on this connection, which is
            // the DELETE just stepped.
            removed = sqlite3_changes(db_->handle) > 0;
            return true;
        });
    });
    return ok && removed;
}

bool SettingsStore::removeKey(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    // The root cannot be removed: an empty path returns false without touching the store.
    if (parts.empty()) return false;
    bool removed = false;
    const bool ok = write([&] {
        removed = false;
        return db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, false);
            if (!id) return true;
            {
                // Values go first because both statements find the subtree through the keys table.
                // Deleting the keys first would leave the values of descendant keys unreachable.
                Db::Use u(*db_, db_->delTreeVals);
                u.bind(1, *id);
                if (u.step() != SQLITE_DONE) return false;
            }
            Db::Use u(*db_, db_->delTreeKeys);
            u.bind(1, *id);
            if (u.step() != SQLITE_DONE) return false;
            removed = true;
            return true;
        });
    });
    return ok && removed;
}

// Gives only the direct children, in NOCASE order. A missing key gives an empty list, just like a
// key without children.
std::vector<std::string> SettingsStore::listSubkeys(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    return withRecovery([&] {
        std::vector<std::string> names;
        if (db_) {
            db_->transaction(false, [&] {
                const auto id = db_->resolve(parts, false);
                bool ok = true;
                if (id) names = db_->listNames(db_->listKeys, *id, ok);
                return ok;
            });
        }
        return names;
    });
}

// Gives the value names of the key, in NOCASE order; an empty path lists the values stored at the
// root.
std::vector<std::string> SettingsStore::listValues(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    return withRecovery([&] {
        std::vector<std::string> names;
        if (db_) {
            db_->transaction(false, [&] {
                const auto id = db_->resolve(parts, false);
                bool ok = true;
                if (id) names = db_->listNames(db_->listVals, *id, ok);
                return ok;
            });
        }
        return names;
    });
}

}  // namespace platform
