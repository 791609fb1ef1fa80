#ifndef BRISKLANE_PLATFORM_SETTINGSSTORE_H
#define BRISKLANE_PLATFORM_SETTINGSSTORE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A hierarchical key-value store kept in one SQLite file.
//
// Keys form a tree under an unnamed root; a key path is a list of key names
// separated by '\' ("Software\Wyndcraft\Brisklane"); empty parts (a leading,
// trailing or doubled '\') are ignored, so the empty path is the root. Every
// key holds named values, each either a 32-bit integer or a text.
//
// Key and value names are compared without regard to ASCII case; a key or
// value keeps the spelling it was created with. All names, paths and texts
// passed in and out are Windows-1252 bytes; the file holds UTF-8.
//
// Every write is one transaction; once the call returns, the write survives a
// crash or kill of the program, and a power cut never leaves a torn file.
//
// Only a damaged file (SQLite says it is not a database or is corrupt, or
// the quick check fails) or another program's database is renamed aside
// (never deleted) and replaced by a fresh store. A full disk, a read-only file
// or folder, a busy or unreadable file stays where it is: the store goes on
// in memory with what it could read, keeps every value the file could not
// take and writes them all to the file in one go at the next write or flush()
// that succeeds. A file that could not be read at all is never overwritten.
// Each such problem prints one line to standard error and is queued once for
// the player (takeNotice). Calls never throw; failures show as false or as
// defaults.
//
// All operations are safe to call from several threads.
namespace platform {

class SettingsStore {
public:
    struct Value {
        enum class Type { Integer, Text };
        Type type = Type::Integer;
        int32_t integer = 0;
        std::string text;  // Windows-1252
    };

    // Why values cannot reach the file, or what happened to it.
    enum class Problem {
        None,
        DiskFull,  // the disk holding the file is full
        ReadOnly,  // the file or its folder cannot be written
        Busy,  // another program holds the file
        IoError,  // reading or writing failed
        CannotOpen,  // the file cannot be opened or read
        Damaged,  // the file was damaged: moved aside, a fresh one started
        NoFolder,  // no folder for the file: kept in memory for this run
    };
    struct Notice {
        Problem problem = Problem::None;
        std::string path;  // the store's file (empty for NoFolder)
        std::string movedTo;  // Damaged: where the damaged file went
    };

    // One value of a batch written by apply().
    struct Write {
        enum class Mode {
            Set,  // always written
            Raise,  // an integer written only when larger than the stored integer (or none is stored)
        };
        std::string keyPath;
        std::string name;
        Value value;
        Mode mode = Mode::Set;
        // Index of an earlier write of the batch: this one is written only
        // when that one was (a best score and the level it was made on).
        int follows = -1;
    };

    // Longest key name, in bytes.
    static constexpr size_t kMaxKeyNameLength = 255;
    // Longest text getString returns: 1023 bytes with its terminating zero.
    static constexpr size_t kMaxStringLength = 1022;
    // Longest text getInt converts: 20 bytes with its terminating zero.
    static constexpr size_t kMaxIntTextLength = 19;

    // The store at defaultPath().
    SettingsStore();
    // The store in `file`; the folders leading to it are created when missing.
    explicit SettingsStore(const std::string& file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_DATA_HOME/brisklane/settings.sqlite3, with $HOME/.local/share when
    // XDG_DATA_HOME is unset or not absolute; empty when HOME is not absolute
    // either (the store then lives in memory, never in the current folder).
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // False when the store fell back to memory.
    bool isPersistent() const;

    // Creates every missing key along the path. False when a name is too long
    // or the write fails.
    bool createKey(const std::string& keyPath);
    bool keyExists(const std::string& keyPath);

    // The value as stored; nothing when the key or the value is missing.
    std::optional<Value> getValue(const std::string& keyPath, const std::string& name);

    // An integer value unchanged; a text of at most kMaxIntTextLength bytes
    // converted by its leading decimal number (0 when there is none, clamped
    // to the int range); otherwise `def`.
    int32_t getInt(const std::string& keyPath, const std::string& name, int32_t def);

    // A text of at most kMaxStringLength bytes; an integer value as its decimal
    // text; otherwise `def`.
    std::string getString(const std::string& keyPath, const std::string& name, const std::string& def);

    // Writes create the key path when missing. False when the write failed.
    bool setInt(const std::string& keyPath, const std::string& name, int32_t value);
    bool setString(const std::string& keyPath, const std::string& name, const std::string& value);
    // The writes in one transaction, in order. `written`, when given, says
    // which ones took effect. False when the batch failed (nothing written).
    bool apply(const std::vector<Write>& writes, std::vector<bool>* written = nullptr);

    // True while values written this run are held in memory only.
    bool hasUnsaved();
    // Writes the values held in memory to the file. True when nothing is left unsaved.
    bool flush();
    // The next problem not yet queued for the player: each kind is queued
    // once, and again only after the file took every value since.
    std::optional<Notice> takeNotice();

    // True when the value existed and was removed.
    bool removeValue(const std::string& keyPath, const std::string& name);
    // Removes the key with all its values and every key below it. True when
    // the key existed and was removed. The root cannot be removed.
    bool removeKey(const std::string& keyPath);

    // Names of the key's direct sub-keys, sorted without regard to ASCII case.
    std::vector<std::string> listSubkeys(const std::string& keyPath);
    // Names of the key's values, sorted without regard to ASCII case.
    std::vector<std::string> listValues(const std::string& keyPath);

    // The leading decimal number of a text, as the C runtime reads it: leading
    // white space, an optional sign, digits; 0 when there is none; clamped.
    static int32_t leadingInt(const std::string& text);

private:
    struct Db;

    static std::unique_ptr<Db> connect(const std::string& name, int flags, bool create, int& failure);
    static std::unique_ptr<Db> blankMemory();
    void openFile();
    void openMemory(Problem problem, const std::string& why);
    bool moveAside();
    template <class F>
    auto withRecovery(F&& op) -> decltype(op());
    // Runs a write body on the current connection; on a file that cannot take
    // it, goes on in memory, and in memory tries to reach the file after it.
    template <class F>
    bool write(F&& body);
    // Continues in memory from what the file holds, for `problem`.
    void enterMemoryCopy(Problem problem, const std::string& why);
    bool flushLocked();
    void report(Problem problem, const std::string& why, const std::string& movedTo = std::string());

    std::string path_;
    std::mutex mutex_;
    std::unique_ptr<Db> db_;
    bool inMemory_ = false;  // db_ is a memory copy, not the file
    bool mayReplace_ = false;  // ... that holds all the file held, so it may replace it
    bool unsaved_ = false;  // ... with values the file lacks
    std::vector<Notice> notices_;
    std::vector<Problem> told_;
};

}  // namespace platform

#endif
