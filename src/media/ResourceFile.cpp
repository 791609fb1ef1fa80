/*
 * Opens data packs and keeps a process-wide chain of resource files. A ResourceFile finds its pack
 * through searchPath and opens it as a ResourceFileHeader, which maps each item name to a FileItem
 * and loads the integrity manifest. An item's bytes are read only when getItem asks for them, and
 * the entry is checked against the manifest on its first read. Each ResourceFile holds a reference
 * to its header and to the next file, so releasing the head releases the whole chain.
 */
#include "media/ResourceFile.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Cp1252.h"
#include "platform/ProgramDirectory.h"
#include "media/InputStream.h"
#include "media/PackFormat.h"

using lang::String;

namespace {

// Head of the chain; addResourceFile appends to its tail and releaseAll resets it to null.
ResourceFile* gFirst = nullptr;

String fromNative(const std::string& path) {
    // Characters with no code-page equivalent become '?'.
    std::string s = platform::utf8ToCp1252(std::string_view(path.data(), path.size()), '?');
    return String(s.c_str());
}

}  // namespace

// ---- ResourceFileHeader ----

ResourceFileHeader::ResourceFileHeader(const String& path) : input_(new FileInputStream(path)) {
    fileSize_ = input_->size();
    pack::Directory dir = pack::readDirectory(streamReader(input_), std::uint64_t(fileSize_));
    // A truncated directory or a negative declared count makes the pack incomplete.
    complete_ = !dir.truncated && dir.declaredCount >= 0;
    // Widening to 64 bits keeps offset + size from overflowing; e.g. offset 900 with size 200 in a
    // 1000-byte file ends at 1100 and marks the pack incomplete.
    for (const pack::Entry& e : dir.entries)
        if (e.offset < 0 || e.size < 0 || std::int64_t(e.offset) + e.size > fileSize_) complete_ = false;
    preambleLength_ = static_cast<int>(dir.preamble.size());
    // The extra byte gives an empty preamble a non-null array.
    preamble_ = new unsigned char[dir.preamble.size() + 1];
    std::copy(dir.preamble.begin(), dir.preamble.end(), preamble_);
    // A repeated name keeps its first entry.
    for (pack::Entry& e : dir.entries) {
        auto [it, fresh] = directory_.try_emplace(std::move(e.name), nullptr);
        if (fresh) it->second = new FileItem(e.size, e.offset);
    }
    // Runs last because it looks the manifest up in the finished directory.
    readManifest();
}

void ResourceFileHeader::readManifest() {
    auto it = directory_.find(pack::kManifestName);
    if (it == directory_.end()) return;  // an older pack: items load unchecked
    FileItem* entry = it->second;
    // The manifest is loaded directly, not through loadChecked, and its own check decides its
    // state, so a lookup of it by name fails once it is damaged.
    load(entry);
    hasManifest_ = pack::readManifest(static_cast<const std::uint8_t*>(entry->getData()), std::size_t(entry->getSize()),
                                      manifest_);
    if (!hasManifest_) {
        manifest_.clear();
        reportDamage(pack::kManifestName);
    }
    entry->check_ = hasManifest_ ? FileItem::Check::GOOD : FileItem::Check::DAMAGED;
}

void ResourceFileHeader::reportDamage(const std::string& name) {
    damaged_.push_back(name);
    std::fprintf(stderr, "brisklane: the data pack item \"%s\" is damaged; please install the game again\n",
                 name.c_str());
}

std::vector<std::string> ResourceFileHeader::damagedItems() {
    lang::Synchronized guard(this, true);
    return damaged_;
}

bool ResourceFileHeader::loadChecked(const std::string& name, FileItem* entry, FileItem* item) {
    load(item);
    // Only the first read of a directory entry is checked, even when the bytes went into a
    // separate item. A name that the manifest does not list counts as good.
    if (entry->check_ == FileItem::Check::UNCHECKED) {
        entry->check_ = FileItem::Check::GOOD;
        auto m = manifest_.find(name);
        if (m != manifest_.end() &&
            (std::uint32_t(item->size_) != m->second.size ||
             pack::checksum(item->data_, std::size_t(item->size_)) != m->second.crc)) {
            entry->check_ = FileItem::Check::DAMAGED;
            reportDamage(name);
        }
    }
    return entry->check_ == FileItem::Check::GOOD;
}

ResourceFileHeader::~ResourceFileHeader() {
    for (auto& [name, item] : directory_) item->release();
    delete[] preamble_;
    input_->release();
}

ResourceItem* ResourceFileHeader::getItem(const String& name, bool cache) {
    lang::Synchronized guard(this, true);
    auto it = directory_.find(std::string(name.c_str(), std::size_t(name.length())));
    if (it == directory_.end()) return nullptr;
    FileItem* entry = it->second;
    // A damaged entry is refused without being read again.
    if (entry->check_ == FileItem::Check::DAMAGED) return nullptr;
    if (entry->isLoaded() || cache) {
        // With cache set, the directory's own item is loaded in place and shared with later
        // callers.
        if (!entry->isLoaded() && !loadChecked(it->first, entry, entry)) return nullptr;
        entry->addRef();
        return entry;
    }
    // Without cache, each call reads into a new item that the caller alone owns; on failure it is
    // released here.
    auto* item = new FileItem(entry->size_, entry->offset_);
    if (!loadChecked(it->first, entry, item)) {
        item->release();
        return nullptr;
    }
    return item;
}

// Reads the item's bytes. An item reaching past the end of the pack gets what
// is there, and its size shrinks to match.
void ResourceFileHeader::load(FileItem* item) {
    long long available = 0;
    // For a 1000-byte file, offset 900 and size 200 give available = 100, and a negative size
    // reads nothing.
    if (item->offset_ >= 0 && item->offset_ < fileSize_)
        available = std::min<long long>(std::max(item->size_, 0), fileSize_ - item->offset_);
    // One extra byte keeps data_ non-null for an empty item, so isLoaded reports true.
    item->data_ = new unsigned char[std::size_t(available) + 1];
    int got = 0;
    if (available > 0) {
        input_->seek(item->offset_);
        while (got < available) {
            int r = input_->read(item->data_, got, static_cast<int>(available - got));
            if (r <= 0) break;
            got += r;
        }
    }
    // A short read stops the loop, and size_ becomes the number of bytes actually read.
    item->size_ = got;
}

// ---- ResourceFile ----

ResourceFile::ResourceFile(const String& name) {
    // Returns before header_ is set, so findItem passes this entry by through kind_.
    if (name.endsWith(".dll") || name.endsWith(".DLL")) {
        // Windows modules do not exist on this platform; the entry stays empty.
        kind_ = KIND_MODULE;
        return;
    }
    String path = locate(name);
    if (path.length() == 0) {
        // Report where the pack was expected first.
        std::string dir = platform::programDirectory();
        // When the pack is not found, the path is built from the program's directory so that the
        // error names where it was expected.
        path = dir.empty() ? name : fromNative(dir) + "/" + name;
    }
    header_ = new ResourceFileHeader(path);
}

ResourceFile::~ResourceFile() {
    if (header_) header_->release();
    // Releasing next_ here is what cascades a release down the whole chain.
    if (next_) next_->release();
}

std::vector<std::filesystem::path> ResourceFile::searchPath(const std::string& exeDir, const std::string& cwd,
                                                            const std::string& name) {
    std::vector<std::filesystem::path> places;
    if (!exeDir.empty()) places.push_back(std::filesystem::path(exeDir) / name);
    if (!cwd.empty()) places.push_back(std::filesystem::path(cwd) / name);
    if (!exeDir.empty()) {
        const std::filesystem::path share = std::filesystem::path(exeDir) / ".." / "share";
        places.push_back(share / "brisklane" / name);
        places.push_back(share / "games" / "brisklane" / name);  // /usr/games + /usr/share/games
    }
    return places;
}

String ResourceFile::locate(const String& name) {
    if (name.length() == 0) return String();
    // A name with a directory part is returned without checking that it exists.
    if (name.indexOf('/') >= 0 || name.indexOf('\\') >= 0) return name;
    std::string native = platform::cp1252ToUtf8(std::string_view(name.c_str(), std::size_t(name.length())));
    std::error_code cwdError;
    std::filesystem::path cwd = std::filesystem::current_path(cwdError);
    // If the current directory cannot be read, its place is left out.
    for (const auto& p : searchPath(platform::programDirectory(), cwdError ? std::string() : cwd.string(), native)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return fromNative(p.lexically_normal().string());
    }
    return String();
}

void ResourceFile::addResourceFile(const String& name) {
    auto* file = new ResourceFile(name);
    String::setTextSource(&ResourceFile::packText);
    // The first file registered becomes the head; later ones are linked after the current tail.
    if (!gFirst) {
        gFirst = file;
        return;
    }
    ResourceFile* last = gFirst;
    while (last->next_) last = last->next_;
    last->next_ = file;
}

void ResourceFile::releaseAll() {
    ResourceFile* first = gFirst;
    // gFirst is cleared before the release, so it is null while the chain is torn down.
    gFirst = nullptr;
    if (first) first->release();
}

ResourceFile* ResourceFile::getFirst() { return gFirst; }

ResourceItem* ResourceFile::findItem(ResourceFile* first, const String& name, bool cache) {
    for (ResourceFile* f = first; f; f = f->next_) {
        // The first pack answers even when it lacks the item, so later packs are never searched.
        if (f->kind_ == KIND_PACK) return f->header_->getItem(name, cache);
    }
    return nullptr;
}
