#include "media/ImageSource.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/Cp1252.h"

namespace {

// Reads everything into a buffer that starts at 8192 bytes and doubles
// whenever it is full.
bool readAll(std::FILE* f, std::vector<std::uint8_t>& bytes) {
    bytes.assign(8192, 0);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, f);
        used += got;
        if (got == 0) break;
    }
    const bool ok = !std::ferror(f);
    bytes.resize(used);
    return ok;
}

bool readLooseFile(const char* name, std::vector<std::uint8_t>& bytes) {
    const std::string path = platform::cp1252ToUtf8(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool ok = readAll(f, bytes);
    std::fclose(f);
    return ok;
}

} // namespace

bool readImageSource(const char* name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!name || !*name) return false;
    if (name[0] == '+') return false;  // pack items: hooked in with the pack reader
    return readLooseFile(name, bytes);
}
