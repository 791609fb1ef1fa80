/*
 * Tests the pack reader: ResourceFileHeader reads a pack file's directory of named items and hands
 * out reference-counted ResourceItem objects. A cached lookup returns one shared item that the
 * directory keeps, and an uncached lookup returns a fresh copy that only the caller holds. The
 * fixture writes a seven-item pack to a temporary directory before each test. After each test it
 * empties the process-wide ResourceFile chain, so packs registered with addResourceFile do not
 * carry over. Later tests cover damaged packs, how a bare pack name is searched for, reading items
 * through ByteArrayInputStream and String::getText, and an integrity manifest that makes damaged
 * items read as missing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "PackTestUtil.h"
#include "TempDir.h"
#include "lang/String.h"
#include "media/InputStream.h"
#include "media/ResourceFile.h"

using lang::String;
using testsupport::TempDir;

namespace {

// Builds the string from exactly getSize() bytes, so zero bytes and data with no terminator
// compare correctly; the item must not be null.
std::string text(ResourceItem* item) {
    return std::string(static_cast<const char*>(item->getData()), std::size_t(item->getSize()));
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry covers an edge case: two names that differ only in case, a backslash path, an
        // empty name, an empty body, a 255-character name, and a 64 KiB filler that lies far from
        // the other items in the file.
        items_ = {{"datfile", packtest::bytesOf("<images> <end>")},
                  {"Datfile", packtest::bytesOf("other case")},
                  {"boards\\life.dat", packtest::bytesOf("1 2 3")},
                  {"", packtest::bytesOf("nameless")},
                  {"empty", {}},
                  {std::string(255, 'n'), packtest::bytesOf("long name")},
                  {"filler", std::vector<std::uint8_t>(65536, 'f')}};
        path_ = dir_.file("test.bin");
        testsupport::writeFile(path_, packtest::makePack(items_));
    }
    // Without this, a pack registered by one test would still be getFirst() in the next.
    void TearDown() override { ResourceFile::releaseAll(); }

    // Overwrites the bytes of an item in the file, to see whether a lookup reads it again.
    void patchFile(ResourceFileHeader& header, const char* name, const char* bytes) {
        // An uncached lookup is used only to learn the offset; releasing it at once leaves the
        // directory's own state untouched.
        ResourceItem* item = header.getItem(name, false);
        ASSERT_NE(item, nullptr);
        // The cast relies on items of a file pack being FileItem; getOffset is where the item's
        // bytes start in the pack.
        int offset = static_cast<FileItem*>(item)->getOffset();
        item->release();
        std::FILE* f = std::fopen(path_.c_str(), "r+b");
        std::fseek(f, offset, SEEK_SET);
        // Writes strlen(bytes) bytes and no terminator, so "XXXXXXXX" covers only the first 8 of
        // the 14 bytes of "<images> <end>" and leaves " <end>".
        std::fwrite(bytes, 1, std::strlen(bytes), f);
        std::fclose(f);
        // Move the pack stream's buffer away from the patched bytes.
        ResourceItem* far = header.getItem("filler", false);
        far->release();
    }

    TempDir dir_;
    std::vector<pack::Item> items_;
    std::string path_;
};

TEST_F(PackTest, LooksUpNamesExactly) {
    // Headers are created with new and dropped with release(), not delete.
    auto* header = new ResourceFileHeader(path_.c_str());
    // Matching is exact byte comparison: "DATFILE" misses, "/" does not match "\", and "+datfile"
    // misses because the "+" prefix is dropped only by ByteArrayInputStream.
    struct Case {
        std::string name;
        bool found;
        std::string bytes;
    } cases[] = {
        {"datfile", true, "<images> <end>"},
        {"Datfile", true, "other case"},
        {"DATFILE", false, ""},
        {"+datfile", false, ""},
        {"boards\\life.dat", true, "1 2 3"},
        {"boards/life.dat", false, ""},
        {"", true, "nameless"},
        {"empty", true, ""},
        {std::string(255, 'n'), true, "long name"},
        {"missing", false, ""},
    };
    for (const Case& c : cases) {
        // Each name is looked up both ways so that the cached and uncached paths must return the
        // same bytes.
        for (bool cache : {false, true}) {
            SCOPED_TRACE("name \"" + c.name + "\" cache " + std::to_string(cache));
            ResourceItem* item = header->getItem(c.name.c_str(), cache);
            ASSERT_EQ(item != nullptr, c.found);
            if (!item) continue;
            EXPECT_EQ(text(item), c.bytes);
            // Even the empty item must have a non-null data pointer.
            EXPECT_NE(item->getData(), nullptr);
            item->release();
        }
    }
    // Seven entries were written, and the empty name and the empty body each count as one.
    EXPECT_EQ(header->getItemCount(), 7);
    header->release();
}

TEST_F(PackTest, CachedItemIsSharedAndReadOnce) {
    auto* header = new ResourceFileHeader(path_.c_str());
    ResourceItem* first = header->getItem("datfile", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRefCount(), 2);  // the directory's and ours
    // The patch lands after the directory has loaded the item, so the checks below show that it is
    // not read again.
    patchFile(*header, "datfile", "XXXXXXXX");
    for (bool cache : {true, false}) {
        // Once the directory holds the item, even an uncached lookup returns the shared object
        // instead of a copy.
        ResourceItem* again = header->getItem("datfile", cache);
        EXPECT_EQ(again, first);
        EXPECT_EQ(text(again), "<images> <end>");  // not read again
        again->release();
    }
    first->release();
    // Still held by the directory after the caller let go.
    ResourceItem* later = header->getItem("datfile", false);
    EXPECT_EQ(later, first);
    // Back to two references: the directory's and later's.
    EXPECT_EQ(later->getRefCount(), 2);
    later->release();
    header->release();
}

TEST_F(PackTest, UncachedItemsBelongToTheCallerAlone) {
    auto* header = new ResourceFileHeader(path_.c_str());
    ResourceItem* a = header->getItem("datfile", false);
    ResourceItem* b = header->getItem("datfile", false);
    ASSERT_NE(a, nullptr);
    // Two uncached lookups give two objects with separate buffers, each held once.
    EXPECT_NE(a, b);
    EXPECT_NE(a->getData(), b->getData());
    EXPECT_EQ(a->getRefCount(), 1);
    a->release();
    b->release();
    // The directory entry stayed unloaded: a cached lookup reads the file now.
    patchFile(*header, "datfile", "XXXXXXXX");
    ResourceItem* c = header->getItem("datfile", true);
    // The item is read after the patch, which replaced only its first 8 bytes.
    EXPECT_EQ(text(c), "XXXXXXXX <end>");
    c->release();
    header->release();
}

// Four threads share one header and count mismatches instead of asserting, because gtest
// assertions are meant for the main thread.
TEST_F(PackTest, ConcurrentLookupsReadTheRightBytes) {
    auto* header = new ResourceFileHeader(path_.c_str());
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const pack::Item& want = items_[std::size_t(i + t) % items_.size()];
                // Thread t walks all items starting at index t, and every third step is cached.
                // For example, t=1, i=2 picks index 3 (the empty name) with a cached lookup, since
                // 3 % 3 == 0.
                ResourceItem* item = header->getItem(want.name.c_str(), (i + t) % 3 == 0);
                if (!item || text(item) != std::string(want.data.begin(), want.data.end())) ++bad;
                if (item) item->release();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, 0);
    header->release();
}

// Each case is built by hand: three little-endian words (the second is the preamble length and the
// third the entry count, per the case comments), then entries of name, offset and size. The list
// gives every item expected to be readable.
TEST(PackDamage, DamagedPacksKeepWhatCanBeRead) {
    using packtest::entry;
    using packtest::le32;
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<std::string, std::string>> items;  // name -> bytes read
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> v;  // item reaching past the end: what is there
        le32(v, 0), le32(v, 0), le32(v, 1), entry(v, "a", 22, 100);
        // Only these two bytes follow the directory, so a 100-byte item is cut to "xy".
        v.push_back('x'), v.push_back('y');
        cases.push_back({"size past end", v, {{"a", "xy"}}});
    }
    {
        std::vector<std::uint8_t> v;  // offset past end and negative offset and size
        // The last two values are negative when taken as signed 32-bit numbers; they, and an
        // offset beyond the file, give empty items rather than failures.
        le32(v, 0), le32(v, 0), le32(v, 3), entry(v, "far", 1000, 4), entry(v, "neg", 0xFFFFFFF0u, 4),
            entry(v, "negsize", 0, 0xFFFFFFFFu);
        cases.push_back({"offsets outside", v, {{"far", ""}, {"neg", ""}, {"negsize", ""}}});
    }
    {
        std::vector<std::uint8_t> v;  // huge count, two real entries
        // Only two entries follow the huge count, and both survive. Offsets 0 and 1 point into the
        // leading zero word, so each item reads one zero byte.
        le32(v, 0), le32(v, 0), le32(v, 0x7FFFFFFF), entry(v, "a", 0, 1), entry(v, "b", 1, 1);
        cases.push_back({"huge count", v, {{"a", std::string(1, '\0')}, {"b", std::string(1, '\0')}}});
    }
    {
        std::vector<std::uint8_t> v;  // name length beyond the end of the file
        le32(v, 0), le32(v, 0), le32(v, 2), entry(v, "a", 0, 2);
        // A name length of 200 with one byte left stops reading, keeping "a", which reads two zero
        // bytes from offset 0.
        v.push_back(200), v.push_back('z');
        cases.push_back({"cut name", v, {{"a", std::string("\0\0", 2)}}});
    }
    {
        std::vector<std::uint8_t> v;  // preamble length larger than the file
        le32(v, 0), le32(v, 0x7FFFFFF0), le32(v, 1), entry(v, "a", 0, 1);
        cases.push_back({"huge preamble", v, {}});
    }
    {
        std::vector<std::uint8_t> v;  // negative preamble length and count
        // The file ends right after the negative preamble length, before any count.
        le32(v, 0), le32(v, 0xFFFFFFFFu);
        cases.push_back({"negative preamble", v, {}});
    }
    {
        std::vector<std::uint8_t> v;
        // A negative count yields no items even though a good entry follows.
        le32(v, 0), le32(v, 0), le32(v, 0xFFFFFFFFu), entry(v, "a", 0, 1);
        cases.push_back({"negative count", v, {}});
    }
    cases.push_back({"empty file", {}, {}});
    cases.push_back({"three bytes", {1, 2, 3}, {}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(dir.file("bad.bin"), c.bytes);
        auto* header = new ResourceFileHeader(dir.file("bad.bin").c_str());
        EXPECT_EQ(header->getItemCount(), int(c.items.size()));
        // Every damaged case, even the ones that keep items, must report itself incomplete.
        EXPECT_FALSE(header->isComplete());
        for (const auto& [name, bytes] : c.items) {
            ResourceItem* item = header->getItem(name.c_str(), false);
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(text(item), bytes) << name;
            item->release();
        }
        header->release();
    }
}

TEST(PackDamage, AWholePackIsCompleteAndACutOneIsNot) {
    TempDir dir;
    std::vector<std::uint8_t> whole =
        packtest::makePack({{"a", packtest::bytesOf("first")}, {"b", packtest::bytesOf("second")}});
    // The whole pack, one byte short, and half of it; only the whole size may count as complete.
    for (std::size_t keep : {whole.size(), whole.size() - 1, whole.size() / 2}) {
        SCOPED_TRACE(keep);
        testsupport::writeFile(dir.file("p.bin"), std::vector<std::uint8_t>(whole.begin(), whole.begin() + keep));
        auto* header = new ResourceFileHeader(dir.file("p.bin").c_str());
        EXPECT_EQ(header->isComplete(), keep == whole.size());
        header->release();
    }
}

TEST(PackDamage, FirstOfRepeatedNamesWins) {
    TempDir dir;
    testsupport::writeFile(dir.file("dup.bin"),
                           packtest::makePack({{"a", packtest::bytesOf("one")}, {"a", packtest::bytesOf("two")}}));
    // Both entries are named "a"; the lookup must give the first one's bytes.
    auto* header = new ResourceFileHeader(dir.file("dup.bin").c_str());
    ResourceItem* item = header->getItem("a", false);
    EXPECT_EQ(text(item), "one");
    item->release();
    header->release();
}

TEST_F(PackTest, MissingPackReportsThePath) {
    std::string missing = dir_.file("nothing.bin");
    try {
        // Failures are thrown as heap pointers that the catcher must release.
        ResourceFile::addResourceFile(missing.c_str());
        FAIL() << "no exception";
    } catch (lang::Exception* e) {
        EXPECT_EQ(std::string(e->getMessage().c_str()), "Error Opening " + missing);
        e->release();
    }
    // A failed registration leaves the chain empty.
    EXPECT_EQ(ResourceFile::getFirst(), nullptr);
    // A bare name that is nowhere is reported beside the program.
    try {
        ResourceFile::addResourceFile("no-such-pack-anywhere.bin");
        FAIL() << "no exception";
    } catch (lang::Exception* e) {
        std::string msg = e->getMessage().c_str();
        // rfind at position 0 checks the prefix: the bare name is reported as an absolute path
        // ending in the name.
        EXPECT_EQ(msg.rfind("Error Opening /", 0), 0u) << msg;
        EXPECT_NE(msg.find("/no-such-pack-anywhere.bin"), std::string::npos) << msg;
        e->release();
    }
}

TEST_F(PackTest, ChainAsksTheFirstPackOnly) {
    TempDir other;
    testsupport::writeFile(other.file("second.bin"), packtest::makePack({{"only-second", packtest::bytesOf("2")}}));
    // With nothing registered, findItem from a null start finds nothing.
    EXPECT_EQ(ResourceFile::findItem(ResourceFile::getFirst(), "datfile", false), nullptr);

    ResourceFile::addResourceFile("module.dll");  // modules are passed by
    ResourceFile::addResourceFile(path_.c_str());
    ResourceFile::addResourceFile(other.file("second.bin").c_str());
    ResourceFile* first = ResourceFile::getFirst();
    ASSERT_NE(first, nullptr);
    // The chain keeps registration order, so the module comes first.
    EXPECT_EQ(first->getKind(), ResourceFile::KIND_MODULE);
    // Starting at the module still finds the first pack's item.
    ResourceItem* item = ResourceFile::findItem(first, "datfile", false);
    ASSERT_NE(item, nullptr);
    item->release();
    // A lookup asks only the first pack; the second pack is reached only by starting the lookup at
    // its own chain entry.
    EXPECT_EQ(ResourceFile::findItem(first, "only-second", false), nullptr);
    ResourceItem* second = ResourceFile::findItem(first->getNext()->getNext(), "only-second", false);
    ASSERT_NE(second, nullptr);
    second->release();

    ResourceFile::releaseAll();
    EXPECT_EQ(ResourceFile::getFirst(), nullptr);
    EXPECT_EQ(ResourceFile::findItem(ResourceFile::getFirst(), "datfile", false), nullptr);
}

TEST_F(PackTest, BareNameIsFoundInTheCurrentDirectory) {
    char old[4096];
    // The working directory is restored right after the two calls, before any check that could end
    // the test early.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    String found = ResourceFile::locate("test.bin");
    ResourceFile::addResourceFile("test.bin");
    ASSERT_EQ(chdir(old), 0);
    // canonical() resolves links in the temporary path, since locate's result must equal the fully
    // resolved path.
    EXPECT_EQ(std::string(found.c_str()), (std::filesystem::canonical(dir_.path()) / "test.bin").string());
    // The pack stays findable after the working directory changes back.
    ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), "Datfile", false);
    ASSERT_NE(item, nullptr);
    item->release();
}

TEST(PackSearch, ProgramDirectoryThenCurrentThenBothInstalledLayouts) {
    // Arguments are the program directory, the working directory and the file name.
    const auto places = ResourceFile::searchPath("/usr/games", "/home/p", "Brisklane.bin");
    std::vector<std::string> got;
    // lexically_normal removes "." and redundant separators so that the paths compare as plain
    // strings.
    for (const auto& p : places) got.push_back(p.lexically_normal().string());
    EXPECT_EQ(
        got,
        (std::vector<std::string>{"/usr/games/Brisklane.bin", "/home/p/Brisklane.bin",
                                  "/usr/share/brisklane/Brisklane.bin", "/usr/share/games/brisklane/Brisklane.bin"}));
    // With an empty program directory only one place is produced.
    EXPECT_EQ(ResourceFile::searchPath("", "/home/p", "x.bin").size(), 1u);
}

TEST_F(PackTest, ByteArrayInputStreamReadsPackItems) {
    {
        ByteArrayInputStream none("+datfile");  // nothing registered yet
        EXPECT_EQ(none.getSize(), 0);
        EXPECT_EQ(none.read(), -1);
    }
    ResourceFile::addResourceFile(path_.c_str());
    auto* in = new ByteArrayInputStream("+boards\\life.dat");
    // The leading "+" is dropped, so this names "boards\life.dat", which has 5 bytes.
    ASSERT_EQ(in->getSize(), 5);
    char buf[8] = {};
    // Writes from buf[1] and returns the 5 bytes available rather than the 8 asked for; the zeroed
    // buffer then ends the string.
    EXPECT_EQ(in->read(buf, 1, 8), 5);
    EXPECT_STREQ(buf + 1, "1 2 3");
    in->release();
    ByteArrayInputStream plain("datfile");  // without "+" it is the same item
    // 14 is the length of "<images> <end>".
    EXPECT_EQ(plain.getSize(), 14);
    ByteArrayInputStream twice("++datfile");  // only one "+" is dropped
    EXPECT_EQ(twice.getSize(), 0);
}

TEST_F(PackTest, GetTextConvertsToWindows1252) {
    TempDir texts;
    // Appends the zero terminator that getText expects at the end of a text item.
    auto t = [](const std::string& s) {
        std::vector<std::uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        return v;
    };
    // Alongside plain text, the items include sequences with no single-byte equivalent, broken
    // sequences, an item without a terminator, and an empty item.
    testsupport::writeFile(texts.file("texts.bin"),
                           packtest::makePack({{"IDS_PLAIN", t("Hello, world")},
                                               {"IDS_CAFE", t("caf\xC3\xA9 \xE2\x82\xAC")},
                                               {"IDS_NOMAP", t("A\xC4\x80Z \xF0\x9F\x98\x80!")},
                                               {"IDS_BROKEN", t("a\xC3(b\xE2\x82")},
                                               {"IDS_RAW", packtest::bytesOf("no terminator")},
                                               {"IDS_EMPTY", {}}}));
    ResourceFile::addResourceFile(texts.file("texts.bin").c_str());
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"IDS_PLAIN", "Hello, world"},
        {"IDS_CAFE", "caf\xE9 \x80"},
        {"IDS_NOMAP", "A.Z .!"},
        {"IDS_BROKEN", "a.(b.."},
        {"IDS_RAW", "no terminato"},  // the last byte is taken as the terminator
        {"IDS_EMPTY", ""},
        {"IDS_MISSING", ""},
        {"ids_plain", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(String::getText(c.key).c_str(), c.expected);
    }
    // Texts are cached: the directory keeps the item loaded.
    ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), "IDS_CAFE", false);
    // Two references: the directory's, from getText's cached lookup, and this one.
    EXPECT_EQ(item->getRefCount(), 2);
    item->release();
}

}  // namespace

// ---- integrity manifest ----

namespace {

// A pack with a manifest over three items; damage(bytes, offsetOf) may spoil it.
std::vector<std::uint8_t> manifestPack(std::vector<pack::Item>& items) {
    // The manifest is added as a fourth item computed over the first three, so its own name is not
    // in it.
    items = {{"a.png", packtest::bytesOf("first picture")},
             {"boards\\board7.txt", packtest::bytesOf("0 1 2 3")},
             {"name with spaces", std::vector<std::uint8_t>(4096, 'z')}};
    items.push_back(pack::makeManifest(items));
    return packtest::makePack(items);
}

// Returns 0 when the name is absent, which points at the start of the pack.
std::size_t offsetOf(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    for (const pack::Entry& e : pack::readDirectory(bytes.data(), bytes.size()).entries)
        if (e.name == name) return std::size_t(e.offset);
    return 0;
}

}  // namespace

TEST(PackManifest, ReadsWhatItWroteAndRefusesDamage) {
    std::vector<pack::Item> items;
    manifestPack(items);
    const std::vector<std::uint8_t>& good = items.back().data;
    pack::Manifest m;
    // Parses the pack's own manifest into a map from name to size and checksum.
    ASSERT_TRUE(pack::readManifest(good.data(), good.size(), m));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.at("name with spaces").size, 4096u);
    EXPECT_EQ(m.at("a.png").crc, pack::checksum(items[0].data.data(), items[0].data.size()));

    const std::string text(good.begin(), good.end());
    // The first line is the header; the list starts after its line break.
    const std::size_t body = text.find('\n') + 1;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other header", "brisklane-pack integrity 2" + text.substr(text.find(' ', 26))},
        {"a byte of the list changed", text.substr(0, body) + "x" + text.substr(body + 1)},
        {"last line break cut", text.substr(0, text.size() - 1)},
        {"a line added", text + "00000000 1 extra\n"},
    };
    // Any one of these changes must make the whole manifest unreadable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(pack::readManifest(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), m));
    }
}

// Any damaged byte of an item is told by the item's name, once, and the item
// then reads as missing; every other item still reads.
TEST(PackManifest, DamagedItemsAreToldByNameAndReadAsMissing) {
    struct Case {
        const char* item;
        int at;  // byte of the item to change; -1 its last
    } cases[] = {{"a.png", 0}, {"boards\\board7.txt", -1}, {"name with spaces", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<pack::Item> items;
        std::vector<std::uint8_t> bytes = manifestPack(items);
        std::size_t size = 0;
        for (const pack::Item& it : items)
            if (it.name == c.item) size = it.data.size();
        // XOR with 0x20 changes one bit; at == -1 picks the item's last byte, size - 1.
        bytes[offsetOf(bytes, c.item) + std::size_t(c.at < 0 ? int(size) - 1 : c.at)] ^= 0x20;
        TempDir dir;
        testsupport::writeFile(dir.file("p.bin"), bytes);
        auto* header = new ResourceFileHeader(dir.file("p.bin").c_str());
        EXPECT_TRUE(header->hasManifest());
        // Repeated uncached and cached lookups check that the damage is found on every path and
        // still recorded only once.
        for (bool cache : {false, true, false}) {
            for (const pack::Item& it : items) {
                ResourceItem* got = header->getItem(it.name.c_str(), cache);
                EXPECT_EQ(got == nullptr, it.name == c.item) << it.name;
                if (got) got->release();
            }
        }
        // Only the changed item is named; the other two read normally.
        EXPECT_EQ(header->damagedItems(), std::vector<std::string>{c.item});
        header->release();
    }
}

TEST(PackManifest, PacksWithoutOrWithADamagedManifestLoadUnchecked) {
    std::vector<pack::Item> items;
    std::vector<std::uint8_t> withManifest = manifestPack(items);
    const std::string manifestText(items.back().data.begin(), items.back().data.end());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> damaged;
    } cases[] = {
        {"no manifest", packtest::makePack({items.begin(), items.end() - 1}), {}},
        {"damaged manifest", withManifest, {pack::kManifestName}},
    };
    // Flips a bit near the end of the manifest text, inside the manifest item; the pack must then
    // load unchecked and name the manifest as the damaged item.
    cases[1].bytes[offsetOf(cases[1].bytes, pack::kManifestName) + manifestText.size() - 3] ^= 1;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item itself is damaged too: without a manifest nobody can tell.
        c.bytes[offsetOf(c.bytes, "a.png")] ^= 1;
        TempDir dir;
        testsupport::writeFile(dir.file("p.bin"), c.bytes);
        auto* header = new ResourceFileHeader(dir.file("p.bin").c_str());
        EXPECT_FALSE(header->hasManifest());
        for (const char* name : {"a.png", "boards\\board7.txt", "name with spaces"}) {
            ResourceItem* got = header->getItem(name, true);
            // With no usable manifest, the damaged a.png still loads.
            EXPECT_NE(got, nullptr) << name;
            if (got) got->release();
        }
        EXPECT_EQ(header->damagedItems(), c.damaged);
        header->release();
    }
}
