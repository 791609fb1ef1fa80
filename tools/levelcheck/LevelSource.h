#ifndef BRISKLANE_TOOLS_LEVELCHECK_LEVELSOURCE_H
#define BRISKLANE_TOOLS_LEVELCHECK_LEVELSOURCE_H

// Where the level checker reads the levels from: a data pack, or a folder of
// level files as they lie in the sources (board0.txt .. board59.txt,
// offsets.dat, life.dat), which is packed into a temporary pack so that the
// game's own readers see exactly what they would see in the shipped pack.

#include <string>

namespace levelcheck {

class LevelSource {
public:
    LevelSource() = default;
    ~LevelSource();
    LevelSource(const LevelSource&) = delete;
    LevelSource& operator=(const LevelSource&) = delete;

    // Registers the pack file. False with a message when it cannot be read
    // or holds no level tables.
    bool openPack(const std::string& path, std::string& error);
    // Packs the level files of a folder and registers the result. Missing
    // board files are an error; so are missing tables.
    bool openFolder(const std::string& dir, std::string& error);

private:
    bool registerPack(const std::string& path, std::string& error);
    std::string tempPack_;
};

}  // namespace levelcheck

#endif
