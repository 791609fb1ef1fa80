#include "platform/SettingsStore.h"

#include "platform/Cp1252.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>

namespace platform {

namespace {

constexpr int kApplicationId = 0x42534C4E;  // "BSLN"
constexpr int kSchemaVersion = 1;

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

constexpr int64_t kRoot = 0;

bool isDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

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
    bool persistent = false;
    bool damaged = false;  // a statement reported a damaged file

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
            st->s = nullptr;
        }
        sqlite3_close(handle);
    }

    std::vector<Stmt*> all() {
        return {&begin, &beginWrite, &commit, &rollback, &findKey, &insertKey, &listKeys,
                &getVal, &putVal, &delVal, &listVals, &delTreeVals, &delTreeKeys};
    }

    int note(int rc) {
        if (isDamage(rc)) damaged = true;
        return rc;
    }

    // Runs SQL text that takes no parameters, discarding its rows.
    int exec(const char* sql) { return note(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr)); }

    // The first column of the first row of a query, as text.
    int queryText(const char* sql, std::string& out) {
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
        return note(sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr)) == SQLITE_OK;
    }

    bool prepareAll() {
        return prepare(begin, "BEGIN") && prepare(beginWrite, "BEGIN IMMEDIATE") && prepare(commit, "COMMIT") &&
               prepare(rollback, "ROLLBACK") &&
               prepare(findKey, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2") &&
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
            sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        int step() { return db_.note(sqlite3_step(s_)); }
        sqlite3_stmt* get() const { return s_; }

    private:
        Db& db_;
        sqlite3_stmt* s_;
    };

    bool run(Stmt& st) {
        Use u(*this, st);
        return u.step() == SQLITE_DONE;
    }

    // Runs `body` inside one transaction; commits when it returns true.
    bool transaction(bool write, const std::function<bool()>& body) {
        if (!run(write ? beginWrite : begin)) return false;
        bool ok = body();
        if (ok && run(commit)) return true;
        if (!sqlite3_get_autocommit(handle)) run(rollback);
        return false;
    }

    // The key id of a path; creates missing keys when `create` is set.
    std::optional<int64_t> resolve(const std::vector<std::string>& parts, bool create) {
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
            if (utf8ToCp1252(part).size() > kMaxKeyNameLength) return std::nullopt;
            Use insert(*this, insertKey);
            insert.bind(1, id).bind(2, part);
            if (insert.step() != SQLITE_DONE) return std::nullopt;
            id = sqlite3_last_insert_rowid(handle);
        }
        return id;
    }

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

SettingsStore::SettingsStore() : SettingsStore(defaultPath()) {}

SettingsStore::SettingsStore(const std::string& file) : path_(file) {
    openFile();
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::defaultPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home ? home : ".") + "/.local/share";
    }
    return base + "/brisklane/settings.sqlite3";
}

bool SettingsStore::isPersistent() const {
    return db_ && db_->persistent;
}

void SettingsStore::openMemory(const std::string& why) {
    std::fprintf(stderr, "brisklane: settings store %s: %s; settings are kept only until the game ends\n",
                 path_.c_str(), why.c_str());
    db_ = std::make_unique<Db>();
    if (sqlite3_open_v2(":memory:", &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        db_->exec(kSchema) != SQLITE_OK || !db_->prepareAll()) {
        db_.reset();  // every call now fails quietly
    }
}

bool SettingsStore::moveAside() {
    const std::string stem = path_ + ".damaged-" + timestamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    // The journal files belong to the damaged file and must not meet the fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + suffix;
        if (std::filesystem::exists(from, ec) && std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            std::filesystem::remove(from, ec);  // cannot be left beside the fresh file
        }
    }
    std::fprintf(stderr, "brisklane: settings store %s was damaged; moved it to %s and started a fresh one\n",
                 path_.c_str(), target.c_str());
    return true;
}

void SettingsStore::openFile() {
    db_.reset();
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    for (int attempt = 0; attempt < 2; ++attempt) {
        auto db = std::make_unique<Db>();
        db->persistent = true;
        int rc = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK && !isDamage(rc)) {
            const std::string why = db->handle ? sqlite3_errmsg(db->handle) : "cannot open";
            db.reset();
            openMemory(why);
            return;
        }
        bool damaged = rc != SQLITE_OK;
        if (!damaged) {
            sqlite3_extended_result_codes(db->handle, 0);
            sqlite3_busy_timeout(db->handle, 2000);
            std::string tables, appId, version, check;
            damaged = db->queryText("SELECT count(*) FROM sqlite_master", tables) != SQLITE_OK ||
                      db->queryText("PRAGMA application_id", appId) != SQLITE_OK ||
                      db->queryText("PRAGMA user_version", version) != SQLITE_OK;
            if (!damaged && appId == "0" && tables == "0") {
                const std::string init = std::string("BEGIN;") + kSchema +
                                         "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                         ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
                rc = db->exec(init.c_str());
                damaged = db->damaged;
                if (rc != SQLITE_OK && !damaged) {
                    const std::string why = sqlite3_errmsg(db->handle);
                    db.reset();
                    openMemory(why);
                    return;
                }
            } else if (!damaged) {
                // Another program's database counts as damaged too: it is kept, not used.
                damaged = appId != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion) ||
                          db->queryText("PRAGMA quick_check", check) != SQLITE_OK || check != "ok";
            }
            if (!damaged) {
                std::string mode;
                db->queryText("PRAGMA journal_mode = WAL", mode);
                // In WAL mode NORMAL makes a commit survive a crash or kill of the program as soon as it
                // returns, and keeps the file consistent through a power cut, without an fsync per write
                // (which would stall the game for several milliseconds per value). A rollback journal
                // needs FULL for the same guarantees.
                db->exec(mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
                const bool prepared = db->prepareAll();
                damaged = db->damaged;
                if (!prepared && !damaged) {
                    const std::string why = sqlite3_errmsg(db->handle);
                    db.reset();
                    openMemory(why);
                    return;
                }
            }
        }
        if (!damaged) {
            db_ = std::move(db);
            return;
        }
        db.reset();
        if (attempt == 1 || !moveAside()) break;
    }
    openMemory("the file is damaged and cannot be replaced");
}

template <class F>
auto SettingsStore::withRecovery(F&& op) -> decltype(op()) {
    auto result = op();
    if (db_ && db_->damaged && db_->persistent) {
        db_.reset();
        if (moveAside()) {
            openFile();
        } else {
            openMemory("the file is damaged and cannot be replaced");
        }
        if (db_) result = op();
    }
    return result;
}

bool SettingsStore::createKey(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    return withRecovery([&] {
        return db_ && db_->transaction(true, [&] { return db_->resolve(parts, true).has_value(); });
    });
}

bool SettingsStore::keyExists(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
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
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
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
    if (v->text.size() > kMaxIntTextLength) return def;
    return leadingInt(v->text);
}

std::string SettingsStore::getString(const std::string& keyPath, const std::string& name, const std::string& def) {
    const auto v = getValue(keyPath, name);
    if (!v) return def;
    if (v->type == Value::Type::Integer) return std::to_string(v->integer);
    if (v->text.size() > kMaxStringLength) return def;
    return v->text;
}

bool SettingsStore::setInt(const std::string& keyPath, const std::string& name, int32_t value) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    const std::string valueName = cp1252ToUtf8(name);
    return withRecovery([&] {
        return db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, true);
            if (!id) return false;
            Db::Use u(*db_, db_->putVal);
            u.bind(1, *id).bind(2, valueName).bind(3, int64_t{value});
            return u.step() == SQLITE_DONE;
        });
    });
}

bool SettingsStore::setString(const std::string& keyPath, const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    const std::string valueName = cp1252ToUtf8(name);
    const std::string text = cp1252ToUtf8(value);
    return withRecovery([&] {
        return db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, true);
            if (!id) return false;
            Db::Use u(*db_, db_->putVal);
            u.bind(1, *id).bind(2, valueName).bind(3, text);
            return u.step() == SQLITE_DONE;
        });
    });
}

bool SettingsStore::removeValue(const std::string& keyPath, const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    const std::string valueName = cp1252ToUtf8(name);
    return withRecovery([&] {
        bool removed = false;
        const bool ok = db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, false);
            if (!id) return true;
            Db::Use u(*db_, db_->delVal);
            u.bind(1, *id).bind(2, valueName);
            if (u.step() != SQLITE_DONE) return false;
            removed = sqlite3_changes(db_->handle) > 0;
            return true;
        });
        return ok && removed;
    });
}

bool SettingsStore::removeKey(const std::string& keyPath) {
    std::lock_guard lock(mutex_);
    const auto parts = splitPath(keyPath);
    if (parts.empty()) return false;
    return withRecovery([&] {
        bool removed = false;
        const bool ok = db_ && db_->transaction(true, [&] {
            const auto id = db_->resolve(parts, false);
            if (!id) return true;
            {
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
        return ok && removed;
    });
}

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
