// create, list and extract for image packs (loose ".bin" files of scrambled pictures).

#include <iostream>

#include "Commands.h"
#include "media/ImagePack.h"

namespace fs = std::filesystem;

namespace packtool {

namespace {

// "\\\\" in the literal prints as a single backslash, the separator used in picture names.
const char kImagesHelp[] =
    "usage: brisklane-pack images COMMAND ARGS...\n"
    "\n"
    "  images create IMAGEPACK DIR\n"
    "      make an image pack from every file under DIR; each picture is named by\n"
    "      its path below DIR with \"\\\" as the separator (e.g. \"jewels\\red.png\")\n"
    "  images list IMAGEPACK\n"
    "      print name, data offset and size of every image, one per line\n"
    "  images extract IMAGEPACK OUTDIR [NAME...]\n"
    "      write the pictures (all, or those named) unscrambled under OUTDIR\n"
    "\n"
    "The game reads at most 10,000,000 bytes of an image pack.\n";

// args[0] is the pack to write and args[1] the folder to read.
int create(const Args& args) {
    if (args.size() != 2) return error("usage: brisklane-pack images create IMAGEPACK DIR");
    std::vector<SourceFile> files;
    std::string err;
    if (!collectFiles(args[1], files, err)) return error(err);
    std::error_code ec;
    std::vector<pack::Item> items;
    for (const SourceFile& src : files) {
        // Skips the output pack if it lies inside DIR, so an older pack is not packed into the new
        // one. When the pack does not exist yet, equivalent reports an error in ec and returns
        // false, so nothing is skipped.
        if (fs::equivalent(src.path, args[0], ec)) continue;
        pack::Item item;
        item.name = src.name;
        if (!readFile(src.path, item.data, err)) return error(err);
        items.push_back(std::move(item));
    }
    std::vector<std::uint8_t> bytes;
    // The encoder's message is prefixed with the folder, since it is about the collected pictures.
    if (!imagepack::write(items, bytes, err)) return error(args[1] + ": " + err);
    // The pack is written to a .tmp file and renamed, so an existing pack is replaced only after a
    // complete write; if the rename fails, the temporary file is removed.
    std::string tmp = args[0] + ".tmp";
    if (!writeFile(tmp, bytes.data(), bytes.size(), err)) return error(err);
    fs::rename(tmp, args[0], ec);
    if (ec) {
        fs::remove(tmp, ec);
        return error("cannot replace " + args[0]);
    }
    return 0;
}

// Reads the pack and reports damage; entries go to onEntry.
int readPack(const std::string& path, const imagepack::EntryFn& onEntry) {
    // Returns 1 when the file cannot be read, when the header is refused, or when reading stopped
    // early. A declared size that differs from the file size is only a warning and still returns
    // 0.
    std::vector<std::uint8_t> bytes;
    std::string err;
    if (!readFile(path, bytes, err)) return error(err);
    imagepack::Result r = imagepack::read(bytes.data(), bytes.size(), onEntry);
    if (!r.headerOk)
        return error(path + ": not an image pack the game accepts (count " + std::to_string(r.count) +
                     ", declared size " + std::to_string(r.total) + ")");
    if (r.stoppedEarly)
        return error(path + ": damaged image pack: reading stopped after " + std::to_string(r.delivered) + " of " +
                     std::to_string(r.count) + " entries");
    if (std::uint64_t(r.total) != bytes.size())
        warning(path + ": declared size " + std::to_string(r.total) + " differs from the file size " +
                std::to_string(bytes.size()));
    return 0;
}

int list(const Args& args) {
    if (args.size() != 1) return error("usage: brisklane-pack images list IMAGEPACK");
    // Each entry is printed as name, data offset and length, separated by tabs; the data buffer is
    // not used.
    int status = readPack(args[0], [](const imagepack::EntryInfo& e, std::vector<std::uint8_t>&) {
        std::cout << e.name << '\t' << e.dataOffset << '\t' << e.length << '\n';
    });
    std::cout.flush();
    return status;
}

int extract(const Args& args) {
    if (args.size() < 2) return error("usage: brisklane-pack images extract IMAGEPACK OUTDIR [NAME...]");
    fs::path outDir = args[1];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) return error("cannot create directory " + outDir.string());
    // Names asked for on the command line; seen records which ones matched an entry so the missing
    // ones can be reported afterwards.
    std::vector<std::string> wanted(args.begin() + 2, args.end());
    std::vector<bool> seen(wanted.size(), false);
    int status = 0;
    int readStatus = readPack(args[0], [&](const imagepack::EntryInfo& e, std::vector<std::uint8_t>& data) {
        // With no names given, every entry is written.
        if (!wanted.empty()) {
            bool match = false;
            // There is no break, so a name given twice is marked seen in both places.
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                if (wanted[i] == e.name) {
                    seen[i] = true;
                    match = true;
                }
            }
            if (!match) return;
        }
        fs::path target;
        std::string err;
        // A name that would escape OUTDIR or cannot be a file name is reported, and extraction
        // goes on with the next entry.
        if (!itemPath(outDir, e.name, target, err)) {
            status = error(err);
            return;
        }
        // A failure here is ignored; writeFile then reports the file it cannot create.
        fs::create_directories(target.parent_path(), ec);
        if (!writeFile(target, data.data(), data.size(), err)) status = error(err);
    });
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (!seen[i]) status = error(args[0] + ": no image named " + printable(wanted[i]));
    // A failure to read the pack takes precedence; otherwise the last write or lookup error (1) or
    // 0 is returned.
    return readStatus ? readStatus : status;
}

}  // namespace

int imagesCommand(const Args& args) {
    // With no subcommand the help goes to stderr and the status is 1; an explicit help request
    // prints to stdout and returns 0.
    if (args.empty()) {
        std::cerr << kImagesHelp;
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kImagesHelp;
        return 0;
    }
    Args rest(args.begin() + 1, args.end());
    if (args[0] == "create") return create(rest);
    if (args[0] == "list") return list(rest);
    if (args[0] == "extract") return extract(rest);
    return error("unknown images command \"" + args[0] + "\" (try images --help)");
}

}  // namespace packtool
