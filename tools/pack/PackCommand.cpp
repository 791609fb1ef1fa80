// create, list and extract for the data pack.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "Commands.h"
#include "media/PackFormat.h"

namespace fs = std::filesystem;

namespace packtool {

namespace {

// Prefix that marks text sources; sizeof minus one gives its length without the terminating zero.
const char kTextDir[] = "texts\\";

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file is opened first, then its size is taken by path; a path whose size cannot be read, such
// as a directory, is refused and the handle is closed. size is left unchanged on failure.
File openRead(const std::string& path, std::uint64_t& size, std::string& err) {
    File f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        err = "cannot open " + path;
        return f;
    }
    std::error_code ec;
    size = fs::file_size(path, ec);
    if (ec) {
        err = "cannot open " + path + ": not a regular file";
        f.reset();
    }
    return f;
}

// The returned reader holds the raw FILE pointer, so the owning File must outlive every use of it.
pack::ReadFn fileReader(std::FILE* f) {
    return [f](void* buf, std::size_t n) { return std::fread(buf, 1, n, f); };
}

// The pack's directory; false (with the message printed) when the file
// cannot be opened. Damage is reported by the caller.
bool loadDirectory(const std::string& path, File& file, std::uint64_t& size, pack::Directory& dir) {
    // On failure the message is printed here and dir is left untouched; on success dir holds
    // whatever directory could be read, truncated or not.
    std::string err;
    file = openRead(path, size, err);
    if (!file) {
        error(err);
        return false;
    }
    dir = pack::readDirectory(fileReader(file.get()), size);
    return true;
}

bool reportTruncated(const std::string& path, const pack::Directory& dir) {
    // Prints the damage and returns true only for a truncated directory; a negative declared count
    // is shown as 0.
    if (!dir.truncated) return false;
    error(path + ": damaged pack: the directory ends after " + std::to_string(dir.entries.size()) + " of " +
          std::to_string(dir.declaredCount < 0 ? 0 : dir.declaredCount) + " entries");
    return true;
}

bool pastEnd(const pack::Entry& e, std::uint64_t fileSize) {
    // Negative fields count as past the end; otherwise the sum is formed in 64-bit. For example,
    // offset 100 and size 50 in a 120-byte file end at 150, which is past the end.
    return e.offset < 0 || e.size < 0 || std::uint64_t(std::int64_t(e.offset) + e.size) > fileSize;
}

// Turns texts\KEY.txt into the text item KEY.
bool textItem(const SourceFile& src, pack::Item& item, std::string& err) {
    // The name after "texts\\" must have no further separator and must end in ".txt" with at least
    // one character before it. "texts\\title.txt" becomes "title", while "texts\\.txt" is refused.
    std::string rest = src.name.substr(sizeof kTextDir - 1);
    if (rest.find('\\') != std::string::npos || rest.size() <= 4 || rest.compare(rest.size() - 4, 4, ".txt") != 0) {
        err = src.path.string() + ": files under texts/ must be KEY.txt files directly in it";
        return false;
    }
    item.name = rest.substr(0, rest.size() - 4);
    if (!readFile(src.path, item.data, err)) return false;
    // Only one trailing line end, LF or CRLF, is dropped; any earlier blank lines stay in the
    // text.
    if (!item.data.empty() && item.data.back() == '\n') {
        item.data.pop_back();
        if (!item.data.empty() && item.data.back() == '\r') item.data.pop_back();
    }
    for (std::uint8_t b : item.data) {
        if (b == 0) {
            err = src.path.string() + ": a text must not contain a zero byte";
            return false;
        }
    }
    // A zero terminator is appended, which is why zero bytes inside the text are refused above.
    item.data.push_back(0);
    return true;
}

}  // namespace

int packCreate(const Args& args) {
    if (args.size() != 2) return error("usage: brisklane-pack create PACK DIR");
    const std::string& packPath = args[0];
    std::vector<SourceFile> files;
    std::string err;
    if (!collectFiles(args[1], files, err)) return error(err);

    std::error_code ec;
    // Maps each item name to its source path so a clash can name both sources. For example,
    // texts\a.txt and a top-level file named "a" both give item "a".
    std::map<std::string, std::string> origin;  // item name -> source, for duplicates
    std::vector<pack::Item> items;
    for (const SourceFile& src : files) {
        if (fs::equivalent(src.path, packPath, ec)) continue;  // an older pack inside DIR
        // A manifest found in DIR is skipped, since a fresh one is computed from the items below.
        if (src.name == pack::kManifestName) continue;  // an extracted one: made afresh below
        pack::Item item;
        if (src.name.rfind(kTextDir, 0) == 0) {
            if (!textItem(src, item, err)) return error(err);
        } else {
            item.name = src.name;
            if (!readFile(src.path, item.data, err)) return error(err);
        }
        // Names longer than 255 bytes are refused.
        if (item.name.size() > 255)
            return error(src.path.string() + ": item name " + printable(item.name) + " is longer than 255 bytes");
        auto [it, fresh] = origin.emplace(item.name, src.path.string());
        if (!fresh)
            return error("item " + printable(item.name) + " comes from both " + it->second + " and " +
                         src.path.string());
        items.push_back(std::move(item));
    }
    // The manifest is computed from the items before it is added. Sorting then places it among the
    // others by its name.
    items.push_back(pack::makeManifest(items));
    std::sort(items.begin(), items.end(), [](const pack::Item& a, const pack::Item& b) { return a.name < b.name; });

    std::vector<std::uint8_t> bytes;
    if (!pack::write(items, bytes, err)) return error(err);
    std::string tmp = packPath + ".tmp";
    if (!writeFile(tmp, bytes.data(), bytes.size(), err)) return error(err);
    fs::rename(tmp, packPath, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return error("cannot replace " + packPath);
    }
    return 0;
}

int packList(const Args& args) {
    if (args.size() != 1) return error("usage: brisklane-pack list PACK");
    // The handle starts empty; loadDirectory fills it, and the deleter runs only on a non-null
    // pointer.
    File file(nullptr, &std::fclose);
    std::uint64_t size = 0;
    pack::Directory dir;
    if (!loadDirectory(args[0], file, size, dir)) return 1;
    int status = 0;
    for (const pack::Entry& e : dir.entries) {
        std::cout << e.name << '\t' << e.offset << '\t' << e.size << '\n';
        // An entry that reaches past the end is still listed, then reported, and the status
        // becomes 1.
        if (pastEnd(e, size)) {
            error(args[0] + ": item " + printable(e.name) + " reaches past the end of the pack");
            status = 1;
        }
    }
    std::cout.flush();
    // A truncated directory is reported after the entries that could be read have been listed.
    if (reportTruncated(args[0], dir)) status = 1;
    return status;
}

int packVerify(const Args& args) {
    if (args.size() != 1) return error("usage: brisklane-pack verify PACK");
    File file(nullptr, &std::fclose);
    std::uint64_t size = 0;
    pack::Directory dir;
    if (!loadDirectory(args[0], file, size, dir)) return 1;
    // Unlike list and extract, verify gives up at once on a truncated directory.
    if (reportTruncated(args[0], dir)) return 1;
    // Reads one entry into data, checking the bounds before allocating. It fails when the entry
    // reaches past the end, when the seek fails, or on a short read.
    auto readItem = [&](const pack::Entry& e, std::vector<std::uint8_t>& data) {
        if (pastEnd(e, size)) return false;
        data.assign(std::size_t(e.size), 0);
        return std::fseek(file.get(), e.offset, SEEK_SET) == 0 &&
            std::fread(data.data(), 1, data.size(), file.get()) == data.size();
    };
    std::vector<std::uint8_t> data;
    pack::Manifest manifest;
    auto found = std::find_if(dir.entries.begin(), dir.entries.end(),
                              [](const pack::Entry& e) { return e.name == pack::kManifestName; });
    // A pack without the manifest item cannot be verified at all.
    if (found == dir.entries.end()) return error(args[0] + ": the pack has no integrity manifest");
    if (!readItem(*found, data) || !pack::readManifest(data.data(), data.size(), manifest))
        return error(args[0] + ": item " + std::string(pack::kManifestName) + " is damaged");
    int status = 0;
    std::size_t checked = 0;
    for (const pack::Entry& e : dir.entries) {
        if (e.name == pack::kManifestName) continue;
        auto m = manifest.find(e.name);
        // Items missing from the manifest are only warned about and are not counted as checked.
        if (m == manifest.end()) {
            warning(args[0] + ": item " + printable(e.name) + " is not in the manifest");
            continue;
        }
        ++checked;
        // An item is damaged when it cannot be read, its length differs, or its checksum differs.
        // Checking continues so that every damaged item is reported.
        if (!readItem(e, data) || data.size() != m->second.size ||
            pack::checksum(data.data(), data.size()) != m->second.crc)
            status = error(args[0] + ": item " + printable(e.name) + " is damaged");
    }
    // Each manifest name with no directory entry is reported as missing.
    for (const auto& item : manifest) {
        const std::string& name = item.first;
        if (std::none_of(dir.entries.begin(), dir.entries.end(), [&](const pack::Entry& e) { return e.name == name; }))
            status = error(args[0] + ": item " + printable(name) + " is missing");
    }
    // checked counts the items compared against the manifest, whether or not they matched; the
    // line is printed only when all of them matched.
    if (status == 0) std::cout << checked << " items match the manifest\n";
    return status;
}

int packExtract(const Args& args) {
    if (args.size() < 2) return error("usage: brisklane-pack extract PACK OUTDIR [ITEM...]");
    File file(nullptr, &std::fclose);
    std::uint64_t size = 0;
    pack::Directory dir;
    if (!loadDirectory(args[0], file, size, dir)) return 1;
    // A truncated directory still lets the entries that were read be extracted, but the status
    // ends as 1.
    int status = reportTruncated(args[0], dir) ? 1 : 0;

    std::vector<const pack::Entry*> chosen;
    // The pointers refer to dir.entries, which is not changed after this point, so they stay
    // valid.
    if (args.size() == 2) {
        for (const pack::Entry& e : dir.entries) chosen.push_back(&e);
    } else {
        for (std::size_t i = 2; i < args.size(); ++i) {
            const pack::Entry* found = nullptr;
            for (const pack::Entry& e : dir.entries) {
                // If the directory holds the same name more than once, only the first entry is
                // taken.
                if (e.name == args[i]) {
                    found = &e;
                    break;
                }
            }
            if (found) {
                chosen.push_back(found);
            } else {
                status = error(args[0] + ": no item named " + printable(args[i]));
            }
        }
    }

    fs::path outDir = args[1];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) return error("cannot create directory " + outDir.string());

    std::vector<std::uint8_t> data;
    std::string err;
    for (const pack::Entry* e : chosen) {
        fs::path target;
        if (!itemPath(outDir, e->name, target, err)) {
            status = error(err);
            continue;
        }
        // An item that reaches past the end gives what is there.
        std::uint64_t want = e->size < 0 ? 0 : std::uint64_t(e->size);
        // Bytes that can really be read. For example, in a 1000-byte file an entry at offset 900
        // with size 200 gives want 200 and avail 100, so 100 bytes are written and the entry is
        // reported as short.
        std::uint64_t avail = e->offset < 0 || std::uint64_t(e->offset) >= size
            ? 0
            : std::min<std::uint64_t>(want, size - std::uint64_t(e->offset));
        data.assign(static_cast<std::size_t>(avail), 0);
        std::size_t got = 0;
        if (avail && std::fseek(file.get(), e->offset, SEEK_SET) == 0)
            got = std::fread(data.data(), 1, data.size(), file.get());
        // Trimming to what fread returned writes a short read as a shorter file rather than
        // padding it with zeros.
        data.resize(got);
        if (got < want) {
            status = error(args[0] + ": item " + printable(e->name) + " reaches past the end of the pack (" +
                           std::to_string(got) + " of " + std::to_string(want) + " bytes written)");
        }
        fs::create_directories(target.parent_path(), ec);
        // The file is written even when it is short, after the shortfall has been reported.
        if (!writeFile(target, data.data(), data.size(), err)) status = error(err);
    }
    return status;
}

}  // namespace packtool
