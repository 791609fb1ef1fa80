/*
 * Makes level data readable by the game's resource readers. openPack registers an existing pack;
 * openFolder reads offsets.dat, life.dat and every board file into memory, writes them as one pack
 * in the temporary directory and registers that. Both end in registerPack, which also checks that
 * the offsets and goals items open. The destructor releases every registered resource file and
 * then deletes any temporary pack.
 */
#include "LevelSource.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "game/board/LevelFiles.h"
#include "lang/Exception.h"
#include "media/InputStream.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"

namespace levelcheck {

namespace fs = std::filesystem;

// Resource files are released before the temporary pack is removed; a failed removal is ignored.
LevelSource::~LevelSource() {
    ResourceFile::releaseAll();
    if (!tempPack_.empty()) {
        std::error_code ec;
        fs::remove(tempPack_, ec);
    }
}

bool LevelSource::registerPack(const std::string& path, std::string& error) {
    try {
        ResourceFile::addResourceFile(lang::String(path.c_str()));
    } catch (lang::Exception* e) {
        error = e->getMessage().c_str();
        e->release();
        return false;
    }
    // Each item is opened only to learn whether it exists; the stream is released at once either
    // way.
    for (const char* name : {board::OFFSETS_FILE, board::GOALS_FILE}) {
        bool found = false;
        auto* in = board::openPackItem(name, &found);
        in->release();
        if (!found) {
            error = path + " holds no item " + name;
            return false;
        }
    }
    return true;
}

bool LevelSource::openPack(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no pack file " + path;
        return false;
    }
    // A bare name would be looked for beside the program first.
    std::string used = path.find('/') == std::string::npos ? "./" + path : path;
    return registerPack(used, error);
}

bool LevelSource::openFolder(const std::string& dir, std::string& error) {
    std::vector<pack::Item> items;
    auto add = [&](const std::string& file) {
        fs::path p = fs::path(dir) / file;
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            error = "cannot read " + p.string();
            return false;
        }
        pack::Item item;
        // Items are named under "boards\\", with a backslash, as the pack readers look them up.
        item.name = "boards\\" + file;
        item.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        items.push_back(std::move(item));
        return true;
    };
    // The first file that cannot be read stops the packing and is named in the error.
    if (!add("offsets.dat") || !add("life.dat")) return false;
    for (int level = 0; level < board::LEVEL_COUNT; ++level)
        if (!add("board" + std::to_string(level) + ".txt")) return false;

    std::vector<std::uint8_t> bytes;
    if (!pack::write(items, bytes, error)) return false;
    // The process id in the name keeps runs that happen at the same time from sharing one
    // temporary file.
    fs::path tmp = fs::temp_directory_path() / ("brisklane-levels-" + std::to_string(getpid()) + ".bin");
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    // Recorded before registering, so the destructor removes the file even when registration
    // fails.
    tempPack_ = tmp.string();
    return registerPack(tempPack_, error);
}

}  // namespace levelcheck
