// The settings store: named integer and text values in a tree of keys, kept
// across runs. One instance is shared by the frame, the canvas, the resource
// loader and the game.
//
// The store has one current key, set by open(): "Software\Wyndcraft\" followed
// by the given name. Value names are relative to it; a name with '\' reaches
// into a sub-key ("Bob\BestScore"), which is created when missing. Names
// ignore ASCII case. Until the first open(), and whenever a key cannot be
// made, reads return their defaults and writes do nothing.
//
// Key layout:
//   "Software\Wyndcraft\" + GAMENAME   the shell's values (FULLSCREEN, NORMALEXIT, ...)
//   "Software\Wyndcraft\Brisklane\"    the game's values, and one sub-key per profile
//
// The current key is shared: callers keep open() and the value operations
// that belong to it together (the game does so under the canvas monitor).
#ifndef BRISKLANE_SETTINGS_USER_H
#define BRISKLANE_SETTINGS_USER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/Object.h"
#include "lang/String.h"
#include "lang/StringArray.h"

namespace platform {
class SettingsStore;
}

class User : public lang::Object {
    LANG_CLASS(User, lang::Object)

    // Every key opened lies below this one.
    static constexpr const char* ROOT_KEY = "Software\\Wyndcraft\\";
    // The game's key, relative to ROOT_KEY; profiles are its sub-keys.
    static constexpr const char* GAME_KEY = "Brisklane\\";

    // The store in the user's data folder ($XDG_DATA_HOME/brisklane).
    User();
    // The store in a given file (tests, tools).
    explicit User(const std::string& storeFile);
    ~User() override;
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // Makes ROOT_KEY + subkey the current key, creating it when missing, and
    // reads its "fontName": a non-empty one becomes the default font face.
    virtual void open(const lang::String& subkey);
    // An integer value; a text value gives its leading decimal number (0 when
    // none); a missing, too long or unreadable value gives def.
    virtual int getInt(const lang::String& name, int def);
    // Writes report whether the value reached the file. When the file cannot
    // take it, the value is kept (reads return it) and written at the next
    // write or flush() that succeeds, and the problem is queued (takeNotice).
    virtual bool setInt(const lang::String& name, int value);
    // A text value of at most 1022 characters (an integer gives its decimal
    // text); otherwise def.
    virtual lang::String getString(const lang::String& name, const lang::String& def);
    virtual bool setString(const lang::String& name, const lang::String& value);
    // Deletes the value `name`; when there is none, deletes the sub-key `name`
    // with everything below it.
    virtual void remove(const lang::String& name);
    // Fills the array with the current key's direct sub-keys, sorted without
    // regard to case: resized to their number, each element a new String the
    // array's owner releases. The array's old elements are not released.
    virtual void listSubkeys(lang::StringArray* array);

    // ROOT_KEY + the name given to the last successful open(); empty before.
    lang::String getCurrentKey();

    // One value of a batch (apply). An integer unless `isText`.
    struct Write {
        lang::String name;
        int integer = 0;
        lang::String text;
        bool isText = false;
        // Written only when larger than the stored integer (or none is stored).
        bool raise = false;
        // Index of an earlier write of the batch that must have been written.
        int follows = -1;
    };
    // The writes, names resolved as setInt does, in one transaction. `written`
    // says which took effect. True when they reached the file.
    bool apply(const std::vector<Write>& writes, std::vector<bool>* written = nullptr);

    // True while values written this run are held in memory only.
    bool hasUnsaved();
    // Writes the values held in memory to the file; true when none is left.
    bool flush();
    // Something the player should hear about the store, each kind once:
    // `kind` is "DiskFull", "ReadOnly", "Busy", "IoError", "CannotOpen",
    // "Damaged" or "NoFolder"; `path` the store's file, `movedTo` where a
    // damaged file went.
    struct Notice {
        lang::String kind;
        lang::String path;
        lang::String movedTo;
    };
    std::optional<Notice> takeNotice();

private:
    // Splits a value name into the key path it lies in and its own name.
    // False when there is no current key or, with `create`, the key cannot be made.
    bool resolve(const lang::String& name, bool create, std::string& keyPath, std::string& valueName);

    std::unique_ptr<platform::SettingsStore> store_;
    std::string current_;
    bool hasCurrent_ = false;
};

#endif
