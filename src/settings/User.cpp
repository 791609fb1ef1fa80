/*
 * Wraps a key-and-value settings store for the game, keeping one current key under which every
 * value name is looked up. open() sets that key, and while it is missing every read returns its
 * default and every write reports false. Reads and writes take the same Synchronized lock on this
 * object and split a name into a key path and a value name through resolve(). Writes count as done
 * only when the store has nothing left unsaved. Problems the store queues are read back one at a
 * time through takeNotice().
 */
#include "settings/User.h"

#include "platform/Cp1252.h"
#include "platform/DefaultFontFace.h"
#include "platform/SettingsStore.h"

using lang::String;

User::User() : store_(std::make_unique<platform::SettingsStore>()) {}

User::User(const std::string& storeFile) : store_(std::make_unique<platform::SettingsStore>(storeFile)) {}

User::~User() = default;

void User::open(const String& subkey) {
    lang::Synchronized sync(this, true);
    // No separator is inserted between ROOT_KEY and subkey, so the subkey is used exactly as
    // given.
    const std::string path = std::string(ROOT_KEY) + std::string(subkey.c_str(), subkey.length());
    // On failure current_ is cleared as well, so getCurrentKey() returns empty and resolve()
    // rejects every name until an open() succeeds.
    hasCurrent_ = store_->createKey(path);
    current_ = hasCurrent_ ? path : std::string();
    if (!hasCurrent_) return;
    const std::string face = store_->getString(current_, "fontName", "");
    if (!face.empty()) platform::setDefaultFontFace(face);
}

// Cuts the name at its last backslash, so with current key K the name "A\B\Score" gives key path K
// + "\A\B" and value name "Score". A name with no backslash gives K itself and the whole name.
bool User::resolve(const String& name, bool create, std::string& keyPath, std::string& valueName) {
    if (!hasCurrent_) return false;
    const std::string full(name.c_str(), name.length());
    const size_t cut = full.rfind('\\');
    if (cut == std::string::npos) {
        keyPath = current_;
        valueName = full;
        return true;
    }
    keyPath = current_ + "\\" + full.substr(0, cut);
    valueName = full.substr(cut + 1);
    // Without `create` the sub-key is neither made nor checked, so the split always succeeds here.
    return !create || store_->createKey(keyPath);
}

int User::getInt(const String& name, int def) {
    lang::Synchronized sync(this, true);
    std::string key, value;
    // create is true, so a read of "Bob\BestScore" makes the sub-key "Bob" even when it holds no
    // value.
    if (!resolve(name, true, key, value)) return def;
    return store_->getInt(key, value, def);
}

bool User::setInt(const String& name, int value) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    // True only when the name resolves, the store takes the value, and the store then holds
    // nothing unsaved.
    return resolve(name, true, key, valueName) && store_->setInt(key, valueName, value) && !store_->hasUnsaved();
}

String User::getString(const String& name, const String& def) {
    lang::Synchronized sync(this, true);
    std::string key, value;
    if (!resolve(name, true, key, value)) return def;
    const std::string text = store_->getString(key, value, std::string(def.c_str(), def.length()));
    return String(text.c_str());
}

bool User::setString(const String& name, const String& value) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    return resolve(name, true, key, valueName) &&
        store_->setString(key, valueName, std::string(value.c_str(), value.length())) && !store_->hasUnsaved();
}

bool User::apply(const std::vector<Write>& writes, std::vector<bool>* written) {
    lang::Synchronized sync(this, true);
    // Every flag starts false, so an early return below leaves the caller with none marked
    // written.
    if (written) written->assign(writes.size(), false);
    std::vector<platform::SettingsStore::Write> batch;
    for (const Write& w : writes) {
        platform::SettingsStore::Write out;
        // One name that cannot be resolved stops the whole batch before anything is handed to the
        // store.
        if (!resolve(w.name, true, out.keyPath, out.name)) return false;
        using Value = platform::SettingsStore::Value;
        out.value = w.isText ? Value{Value::Type::Text, 0, std::string(w.text.c_str(), w.text.length())}
                             : Value{Value::Type::Integer, w.integer, {}};
        out.mode = w.raise ? platform::SettingsStore::Write::Mode::Raise : platform::SettingsStore::Write::Mode::Set;
        out.follows = w.follows;
        batch.push_back(std::move(out));
    }
    // As with single writes, success also needs the store to have nothing left unsaved.
    return store_->apply(batch, written) && !store_->hasUnsaved();
}

bool User::hasUnsaved() { return store_->hasUnsaved(); }

bool User::flush() { return store_->flush(); }

std::optional<User::Notice> User::takeNotice() {
    const auto n = store_->takeNotice();
    if (!n) return std::nullopt;
    using P = platform::SettingsStore::Problem;
    // Any problem not matched below is reported as "IoError".
    const char* kind = "IoError";
    switch (n->problem) {
    case P::DiskFull: kind = "DiskFull"; break;
    case P::ReadOnly: kind = "ReadOnly"; break;
    case P::Busy: kind = "Busy"; break;
    case P::CannotOpen: kind = "CannotOpen"; break;
    case P::Damaged: kind = "Damaged"; break;
    case P::NoFolder: kind = "NoFolder"; break;
    default: break;
    }
    // File names are UTF-8; the game's texts are Windows-1252.
    return Notice{String(kind), String(platform::utf8ToCp1252(n->path).c_str()),
                  String(platform::utf8ToCp1252(n->movedTo).c_str())};
}

void User::remove(const String& name) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    // create is false, so removing never makes missing sub-keys along the path.
    if (!resolve(name, false, key, valueName)) return;
    // When a value of that name was removed, a sub-key of the same name is left alone.
    if (store_->removeValue(key, valueName)) return;
    // An empty name would reach the resolved key itself, which is never removed here.
    if (!valueName.empty()) store_->removeKey(key + "\\" + valueName);
}

void User::listSubkeys(lang::StringArray* array) {
    // A null array is ignored before the lock is taken.
    if (!array) return;
    lang::Synchronized sync(this, true);
    std::vector<std::string> names;
    // Without a current key the array is resized to zero elements.
    if (hasCurrent_) names = store_->listSubkeys(current_);
    array->setSize(static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) (*array)[static_cast<int>(i)] = new String(names[i].c_str());
}

String User::getCurrentKey() {
    lang::Synchronized sync(this, true);
    return String(current_.c_str());
}
