// The data pack and the process-wide chain of registered resource files.
//
//   ResourceFile::addResourceFile("Brisklane.bin");      // at start-up; throws
//                                                         // "Error Opening " + path
//   ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), "datfile", false);
//   if (item) { use(item->getData(), item->getSize()); item->release(); }
//   ResourceFile::releaseAll();                           // at shutdown
#ifndef BRISKLANE_MEDIA_RESOURCEFILE_H
#define BRISKLANE_MEDIA_RESOURCEFILE_H

#include <filesystem>
#include <string>
#include <vector>
#include <unordered_map>

#include "lang/Object.h"
#include "media/PackFormat.h"

class FileInputStream;
class ResourceFileHeader;

// The bytes of one item.
class ResourceItem : public lang::Object {
    LANG_CLASS(ResourceItem, lang::Object)

    virtual const void* getData() const = 0;
    virtual int getSize() const = 0;
};

// An item of a pack; its data is null until loaded.
class FileItem : public ResourceItem {
    LANG_CLASS(FileItem, ResourceItem)

    FileItem(int size, int offset) : size_(size), offset_(offset) {}
    ~FileItem() override { delete[] data_; }
    FileItem(const FileItem&) = delete;
    FileItem& operator=(const FileItem&) = delete;

    const void* getData() const override { return data_; }
    int getSize() const override { return size_; }
    int getOffset() const { return offset_; }
    bool isLoaded() const { return data_ != nullptr; }

private:
    friend class ResourceFileHeader;
    // Against the pack's integrity manifest, on the first read.
    enum class Check { UNCHECKED, GOOD, DAMAGED };

    unsigned char* data_ = nullptr;
    int size_;
    int offset_;
    Check check_ = Check::UNCHECKED;
};

// An open pack: its stream, preamble block and directory. The monitor
// serialises lookups and reads.
class ResourceFileHeader : public lang::Object {
    LANG_CLASS(ResourceFileHeader, lang::Object)

    // Opens the pack and reads its directory; throws "Error Opening " + path.
    // A damaged directory keeps the entries read before the damage.
    explicit ResourceFileHeader(const lang::String& path);
    ~ResourceFileHeader() override;
    ResourceFileHeader(const ResourceFileHeader&) = delete;
    ResourceFileHeader& operator=(const ResourceFileHeader&) = delete;

    // The item of that name with a new reference, or null. With cache set the
    // directory's own item is loaded and shared by every later lookup;
    // otherwise an unloaded item is read into a new item for the caller alone.
    // An item whose bytes differ from what the pack's integrity manifest lists
    // is reported once on stderr, by name, and from then on reads as missing.
    ResourceItem* getItem(const lang::String& name, bool cache);

    int getItemCount() const { return static_cast<int>(directory_.size()); }
    // The whole directory was read and every item lies inside the file (a
    // pack cut short by a broken download or a full disk is not).
    bool isComplete() const { return complete_; }
    const unsigned char* getPreamble() const { return preamble_; }
    int getPreambleLength() const { return preambleLength_; }
    // The pack carries an integrity manifest that passed its own check.
    bool hasManifest() const { return hasManifest_; }
    // Names of the items found damaged so far (the manifest itself included
    // when it fails its own check), in the order they were found.
    std::vector<std::string> damagedItems();

private:
    void load(FileItem* item);
    // Loads into item and checks it against the manifest on the entry's first read.
    bool loadChecked(const std::string& name, FileItem* entry, FileItem* item);
    void reportDamage(const std::string& name);
    void readManifest();

    FileInputStream* input_ = nullptr;
    unsigned char* preamble_ = nullptr;
    bool complete_ = true;
    int preambleLength_ = 0;
    long long fileSize_ = 0;
    std::unordered_map<std::string, FileItem*> directory_;
    bool hasManifest_ = false;
    pack::Manifest manifest_;
    std::vector<std::string> damaged_;
};

// One registered resource file: a pack, or a Windows module (not supported
// here; such entries stay empty and every lookup passes them by).
class ResourceFile : public lang::Object {
    LANG_CLASS(ResourceFile, lang::Object)

    enum Kind { KIND_MODULE = 0, KIND_PACK = 1 };

    // A name ending in ".dll"/".DLL" is a module; anything else a pack, found
    // by name in the program's directory, the current directory, then
    // ../share/brisklane/ and ../share/games/brisklane/ beside the program (a
    // name with a directory part is used as it is). Throws "Error Opening " + path when it cannot be opened.
    explicit ResourceFile(const lang::String& name);
    ~ResourceFile() override;
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    // Appends a new resource file to the chain (the head when it is empty)
    // and makes the chain the source of String::getText.
    static void addResourceFile(const lang::String& name);
    // The named text of the chain, turned to the game's code page; empty when missing.
    static lang::String packText(const lang::String& key);
    // Drops the whole chain.
    static void releaseAll();
    // The head of the chain (borrowed), null when nothing is registered.
    static ResourceFile* getFirst();

    // Walks the chain from first: modules are passed by; the first pack
    // answers, found or not. Returns a new reference or null.
    static ResourceItem* findItem(ResourceFile* first, const lang::String& name, bool cache);

    // Where a pack of that name would be opened from ("" when none exists).
    static lang::String locate(const lang::String& name);
    // The places locate() tries, in order, for a program in exeDir started in
    // cwd (either may be empty: its places are left out).
    static std::vector<std::filesystem::path> searchPath(const std::string& exeDir, const std::string& cwd,
                                                         const std::string& name);

    int getKind() const { return kind_; }
    ResourceFileHeader* getHeader() const { return header_; }
    ResourceFile* getNext() const { return next_; }

private:
    void* module_ = nullptr;
    ResourceFileHeader* header_ = nullptr;
    int kind_ = KIND_PACK;
    ResourceFile* next_ = nullptr;
};

#endif
