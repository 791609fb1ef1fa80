#pragma once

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
// crash or kill of the program, and a power cut never leaves a torn file. A file
// that is damaged or is not a store is renamed aside (never deleted) and a
// fresh store takes its place; when no file can be used at all, the store
// lives in memory for the rest of the run. Either event prints one line to
// standard error. Calls never throw; failures show as false or as defaults.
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

    // $XDG_DATA_HOME/brisklane/settings.sqlite3, with ~/.local/share when
    // XDG_DATA_HOME is unset or not absolute.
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

    void openFile();
    void openMemory(const std::string& why);
    bool moveAside();
    template <class F>
    auto withRecovery(F&& op) -> decltype(op());

    std::string path_;
    std::mutex mutex_;
    std::unique_ptr<Db> db_;
};

}  // namespace platform
