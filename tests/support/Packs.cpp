/*
 * Builds data packs for tests: items are encoded with pack::write and saved through TempDir, and
 * registerPack also adds them to ResourceFile. Text items carry a trailing zero.
 */
#include "Packs.h"

#include "media/ResourceFile.h"

namespace testsupport {

std::string writePack(const TempDir& dir, const std::string& name, const std::vector<pack::Item>& items) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The encoder's error text is dropped, so an empty path is the only sign of failure.
    if (!pack::write(items, bytes, error)) return std::string();
    return dir.write(name, bytes);
}

std::string registerPack(const TempDir& dir, const std::string& name, const std::vector<pack::Item>& items) {
    const std::string path = writePack(dir, name, items);
    if (!path.empty()) ResourceFile::addResourceFile(lang::String(path.c_str()));
    return path;
}

std::vector<pack::Item> textItems(const std::map<std::string, std::string>& texts) {
    std::vector<pack::Item> items;
    for (const auto& [key, text] : texts) {
        pack::Item item{key, {text.begin(), text.end()}};
        // "Hi" becomes the bytes 'H', 'i', 0, and the map hands the items over in key order.
        item.data.push_back(0);
        items.push_back(item);
    }
    return items;
}

}  // namespace testsupport
