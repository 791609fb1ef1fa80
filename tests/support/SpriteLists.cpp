/*
 * Reads text out of registered packs and loads filtered sprite lists. spriteListOf picks lines of
 * a list by their first word and wraps them in <sprites> and <end>. loadList writes such text into
 * a folder, runs the game's DataLoader on it and collects the loader's messages.
 */
#include "SpriteLists.h"

#include <algorithm>
#include <sstream>

#include "media/ResourceFile.h"

namespace testsupport {

std::string packItemText(const char* name) {
    ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), lang::String(name), false);
    if (!item) return std::string();
    std::string text(static_cast<const char*>(item->getData()), static_cast<std::size_t>(item->getSize()));
    item->release();
    return text;
}

std::string spriteListOf(const std::string& list, const std::vector<std::string>& names,
                         std::vector<std::string>* missing) {
    std::vector<bool> found(names.size(), false);
    std::string out = "<sprites>\n";
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        // A blank line gives an empty first word, which matches only if names has an empty entry;
        // two lines with the same first word are both kept.
        words >> first;
        const auto at = std::find(names.begin(), names.end(), first);
        if (at == names.end()) continue;
        found[static_cast<std::size_t>(at - names.begin())] = true;
        out += line + "\n";
    }
    // For the list "a 1\nb 2\n" and the names {b, c}, the result is "<sprites>\nb 2\n<end>\n" and
    // c goes to missing.
    if (missing) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!found[i]) missing->push_back(names[i]);
    }
    return out + "<end>\n";
}

DataLoader* loadList(const TempDir& dir, const std::string& list, LoaderOwner* owner,
                     std::vector<std::string>* messages) {
    dir.write("list.txt", list);
    auto* loader = new DataLoader(lang::String(dir.path().c_str()), owner, nullptr);
    if (messages) {
        loader->setMessageSink([messages](const lang::String& caption, const lang::String& text) {
            messages->push_back(std::string(caption.c_str()) + ": " + text.c_str());
        });
    }
    if (!loader->load(lang::String("list.txt"))) {
        loader->release();
        return nullptr;
    }
    return loader;
}

}  // namespace testsupport
