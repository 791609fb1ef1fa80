/*
 * Shared file and console helpers for the pack tool. They print messages to standard error with
 * the tool's prefix, read and write whole files through stdio, list a folder recursively in sorted
 * order, and map an item name back to a path below an output folder. The folder listing names each
 * file by its relative path joined with backslashes. Every helper that can fail returns false and
 * leaves a message in err instead of throwing.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "Commands.h"

namespace fs = std::filesystem;

namespace packtool {

// Returns 1 so a command can end with return error(...) and hand back the tool's failure exit
// status.
int error(const std::string& message) {
    std::cerr << "brisklane-pack: " << message << "\n";
    return 1;
}

void warning(const std::string& message) { std::cerr << "brisklane-pack: warning: " << message << "\n"; }

// Reads in 64 KiB chunks until fread returns 0, and only ferror counts as failure, not end of
// file. out is cleared first, so earlier contents never mix into the result, but after a read
// error it may hold part of the file.
bool readFile(const fs::path& path, std::vector<std::uint8_t>& out, std::string& err) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        err = "cannot open " + path.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) {
        err = "cannot read " + path.string();
        return false;
    }
    return true;
}

// A zero size skips fwrite, so data may be null then. fclose is evaluated before && ok, so the
// file is closed even when the write fell short. A failing close also counts, because buffered
// bytes are flushed there.
bool writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size, std::string& err) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        err = "cannot create " + path.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) err = "cannot write " + path.string();
    return ok;
}

// Names use a backslash between parts whatever the host separator is: DIR/boards/life.dat becomes
// boards\life.dat. Directory symlinks are followed and non-regular files are skipped. Entries are
// appended to out, which is then sorted as a whole by name. On a listing error, out keeps what was
// found so far and is not sorted.
bool collectFiles(const fs::path& dir, std::vector<SourceFile>& out, std::string& err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err = dir.string() + " is not a directory";
        return false;
    }
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        fs::path rel = it->path().lexically_relative(dir);
        std::string name;
        for (const fs::path& part : rel) {
            if (!name.empty()) name += '\\';
            name += part.string();
        }
        out.push_back(SourceFile{it->path(), name});
    }
    if (ec) {
        err = "cannot list " + dir.string() + ": " + ec.message();
        return false;
    }
    std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return true;
}

// Rebuilds a path from a backslash-separated item name, one part at a time. A part that is empty,
// as with a leading, trailing or doubled backslash, rejects the whole name, and so does one that
// is . or .. or holds / or a zero byte. For example, boards\life.dat gives outDir/boards/life.dat,
// while ..\x fails on its first part.
bool itemPath(const fs::path& outDir, const std::string& name, fs::path& out, std::string& err) {
    out = outDir;
    std::size_t start = 0;
    while (true) {
        std::size_t end = name.find('\\', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos) {
            err = "item " + printable(name) + " cannot be written as a file below " + outDir.string();
            return false;
        }
        out /= part;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Quotes a name for messages, writing bytes below 32 and byte 127 as \xNN, so a tab becomes \x09.
// Other bytes, including those above 127, pass through unchanged. The 8-byte buffer holds the four
// characters plus the terminating zero.
std::string printable(const std::string& name) {
    std::string s = "\"";
    for (unsigned char c : name) {
        if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

}  // namespace packtool
