/*
 * Wraps a platform::SettingsStore as named values under one current key, which is ROOT_KEY
 * followed by the name given to open. Each accessor takes the object's lock and resolves the name.
 * A name holding a backslash splits at the last one into a subkey path below the current key and a
 * value name. Until an open succeeds, every read returns its default and every write is dropped.
 * open also applies a saved "fontName" as the platform's default font face.
 */
#include "shell/User.h"

#include "platform/DefaultFontFace.h"
#include "platform/SettingsStore.h"

using lang::String;

User::User() : store_(std::make_unique<platform::SettingsStore>()) {}

User::User(const std::string& storeFile) : store_(std::make_unique<platform::SettingsStore>(storeFile)) {}

User::~User() = default;

void User::open(const String& subkey) {
    lang::Synchronized sync(this, true);
    const std::string path = std::string(ROOT_KEY) + std::string(subkey.c_str(), subkey.length());
    hasCurrent_ = store_->createKey(path);
    // When the key cannot be created, current_ stays empty and hasCurrent_ false blocks all later
    // access.
    current_ = hasCurrent_ ? path : std::string();
    if (!hasCurrent_) return;
    const std::string face = store_->getString(current_, "fontName", "");
    if (!face.empty()) platform::setDefaultFontFace(face);
}

bool User::resolve(const String& name, bool create, std::string& keyPath, std::string& valueName) {
    if (!hasCurrent_) return false;
    const std::string full(name.c_str(), name.length());
    // Example: "audio\volume" under current key K gives key K\audio and value volume; "volume"
    // alone uses K itself.
    const size_t cut = full.rfind('\\');
    if (cut == std::string::npos) {
        keyPath = current_;
        valueName = full;
        return true;
    }
    keyPath = current_ + "\\" + full.substr(0, cut);
    valueName = full.substr(cut + 1);
    // With create set, a missing subkey is made first and failure makes the value unreachable;
    // without create the path is returned whether it exists or not.
    return !create || store_->createKey(keyPath);
}

int User::getInt(const String& name, int def) {
    lang::Synchronized sync(this, true);
    std::string key, value;
    // Reads also pass create = true, so reading a nested name creates its subkey.
    if (!resolve(name, true, key, value)) return def;
    return store_->getInt(key, value, def);
}

void User::setInt(const String& name, int value) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    if (resolve(name, true, key, valueName)) store_->setInt(key, valueName, value);
}

String User::getString(const String& name, const String& def) {
    lang::Synchronized sync(this, true);
    std::string key, value;
    if (!resolve(name, true, key, value)) return def;
    const std::string text = store_->getString(key, value, std::string(def.c_str(), def.length()));
    return String(text.c_str());
}

void User::setString(const String& name, const String& value) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    if (resolve(name, true, key, valueName)) {
        store_->setString(key, valueName, std::string(value.c_str(), value.length()));
    }
}

void User::remove(const String& name) {
    lang::Synchronized sync(this, true);
    std::string key, valueName;
    if (!resolve(name, false, key, valueName)) return;
    // A name that is not a value is tried next as a subkey named valueName under the resolved key.
    if (store_->removeValue(key, valueName)) return;
    // An empty name would reach the resolved key itself, which is never removed here.
    if (!valueName.empty()) store_->removeKey(key + "\\" + valueName);
}

void User::listSubkeys(lang::StringArray* array) {
    if (!array) return;
    lang::Synchronized sync(this, true);
    std::vector<std::string> names;
    if (hasCurrent_) names = store_->listSubkeys(current_);
    // The array is resized to the count, so with no current key it ends empty; each element is a
    // new String.
    array->setSize(static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) (*array)[static_cast<int>(i)] = new String(names[i].c_str());
}

String User::getCurrentKey() {
    lang::Synchronized sync(this, true);
    return String(current_.c_str());
}
