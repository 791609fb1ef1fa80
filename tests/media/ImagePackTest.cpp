/*
 * Checks imagepack::write and imagepack::read. A pack is stored as a big-endian count and total
 * size, followed by entries of a 4-byte length, a one-byte name field size, the name with its
 * terminator, and the data XORed with kScramble. The tests build packs by hand with be32 and
 * entry, then pass them to read. Its callback receives each entry, and its Result tells whether
 * the header was accepted and whether reading stopped before the declared count.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackTestUtil.h"
#include "media/ImagePack.h"
#include "media/InputStream.h"

namespace {

// Appends x most significant byte first.
void be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(std::uint8_t(x >> (8 * i)));
}

// One entry as stored: length, name field (name + terminator), scrambled data.
void entry(std::vector<std::uint8_t>& v, std::int32_t length, const std::string& name, const std::string& data) {
    be32(v, std::uint32_t(length));
    // The size byte counts the terminator, so a 254-byte name needs 255, the largest value one
    // byte holds.
    v.push_back(std::uint8_t(name.size() + 1));
    v.insert(v.end(), name.begin(), name.end());
    v.push_back(0);
    for (char c : data) v.push_back(std::uint8_t(c) ^ imagepack::kScramble);
}

// Joins each delivered entry as "name=data;", so one string shows which entries came back and in
// what order.
std::string readAll(const std::vector<std::uint8_t>& bytes, imagepack::Result* result = nullptr) {
    std::string out;
    imagepack::Result r =
        imagepack::read(bytes.data(), bytes.size(), [&](const imagepack::EntryInfo& e, std::vector<std::uint8_t>& d) {
            out += e.name + "=" + std::string(d.begin(), d.end()) + ";";
        });
    if (result) *result = r;
    return out;
}

TEST(ImagePack, WriteThenReadGivesTheFilesBack) {
    std::vector<pack::Item> items = {{"a.png", packtest::bytesOf("\x89PNG data")},
                                     {"dir\\b.gif", packtest::bytesOf("GIF89a")},
                                     {"c.jpg", std::vector<std::uint8_t>(5000, 0xFF)}};
    std::vector<std::uint8_t> bytes;
    std::string err;
    ASSERT_TRUE(imagepack::write(items, bytes, err)) << err;
    // Header: count and the exact file size, big-endian.
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(std::uint32_t(bytes[4]) << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7], bytes.size());
    // The data is scrambled on disk.
    std::string onDisk(bytes.begin(), bytes.end());
    EXPECT_EQ(onDisk.find("GIF89a"), std::string::npos);

    std::vector<pack::Item> back;
    auto* in = new ByteArrayInputStream(bytes.data(), int(bytes.size()));
    imagepack::Result r = imagepack::read(in, [&](const imagepack::EntryInfo& e, std::vector<std::uint8_t>& d) {
        // dataOffset points at the stored first byte. XORing it with kScramble gives the first
        // byte the callback received.
        EXPECT_EQ(bytes[std::size_t(e.dataOffset)] ^ imagepack::kScramble, d[0]);
        back.push_back({e.name, d});
    });
    // The stream is released once read has returned.
    in->release();
    EXPECT_TRUE(r.headerOk);
    EXPECT_FALSE(r.stoppedEarly);
    ASSERT_EQ(back.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(back[i].name, items[i].name);
        EXPECT_EQ(back[i].data, items[i].data);
    }
}

TEST(ImagePack, WriterRefusesWhatTheLoaderCannotRead) {
    std::vector<std::uint8_t> out;
    std::string err;
    // Refused in order: no items, an empty name, a 255-byte name whose field would need 256, a
    // name with a zero inside, and data that together with the headers exceeds kMaxTotal.
    EXPECT_FALSE(imagepack::write({}, out, err));
    EXPECT_FALSE(imagepack::write({{"", {1}}}, out, err));
    EXPECT_FALSE(imagepack::write({{std::string(255, 'n'), {1}}}, out, err));
    EXPECT_TRUE(imagepack::write({{std::string(254, 'n'), {1}}}, out, err));
    EXPECT_FALSE(imagepack::write({{std::string("a\0b", 3), {1}}}, out, err));
    EXPECT_FALSE(imagepack::write({{"big", std::vector<std::uint8_t>(imagepack::kMaxTotal, 0)}}, out, err));
}

TEST(ImagePack, DamagedPacksKeepTheEntriesBeforeTheDamage) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string expected;
        bool headerOk;
        bool stoppedEarly;
    };
    std::vector<Case> cases;
    auto header = [](std::int32_t count, std::int32_t total) {
        std::vector<std::uint8_t> v;
        be32(v, std::uint32_t(count));
        be32(v, std::uint32_t(total));
        return v;
    };
    {
        auto v = header(2, 100);
        entry(v, 3, "a", "abc"), entry(v, 2, "b", "de");
        cases.push_back({"good", v, "a=abc;b=de;", true, false});
    }
    cases.push_back({"count zero", header(0, 100), "", false, false});
    cases.push_back({"total too large", header(1, imagepack::kMaxTotal + 1), "", false, false});
    // Three entries need at least 12 bytes, so a total of 11 is rejected.
    cases.push_back({"total under 4 per entry", header(3, 11), "", false, false});
    cases.push_back({"huge count", header(0x7FFFFFFF, imagepack::kMaxTotal), "", false, false});
    cases.push_back({"short header", {0, 0, 0}, "", false, false});
    {
        auto v = header(3, 100);
        entry(v, 3, "a", "abc"), entry(v, 1000, "b", "xyz");
        // The second length, 1000, exceeds the declared total of 100. Only "a" is delivered, and
        // the read counts as stopped early.
        cases.push_back({"length past the declared total", v, "a=abc;", true, true});
    }
    {
        auto v = header(2, 100);
        entry(v, 3, "a", "abc"), entry(v, -1, "b", "");
        cases.push_back({"negative length", v, "a=abc;", true, true});
    }
    {
        auto v = header(2, 100);
        entry(v, 0, "empty", ""), entry(v, 1, "x", "1");
        // A zero-length entry is passed over without ending the read, and the next one still
        // arrives.
        cases.push_back({"empty entry skipped", v, "x=1;", true, false});
    }
    {
        auto v = header(2, 100);
        entry(v, 3, "a", "abc"), entry(v, 5, "b", "de");
        cases.push_back({"data cut short", v, "a=abc;", true, true});
    }
    {
        auto v = header(1, 100);
        // A name field of size 0 gives an empty name, so the entry reads "=q;".
        be32(v, 1), v.push_back(0), v.push_back('q' ^ imagepack::kScramble);
        cases.push_back({"name field of size 0", v, "=q;", true, false});
    }
    {
        auto v = header(1, 100);
        // The name field holds 'a', 0, 'b', 0, and the name stops at the first zero.
        be32(v, 1), v.push_back(4), v.insert(v.end(), {'a', 0, 'b', 0}), v.push_back('q' ^ imagepack::kScramble);
        cases.push_back({"name ends at the first zero", v, "a=q;", true, false});
    }
    {
        auto v = header(2, 100);
        entry(v, 1, "a", "1");
        // One stray byte where the second entry's header should start ends the read early.
        v.push_back(0);
        cases.push_back({"entry header cut", v, "a=1;", true, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        imagepack::Result r;
        EXPECT_EQ(readAll(c.bytes, &r), c.expected);
        EXPECT_EQ(r.headerOk, c.headerOk);
        EXPECT_EQ(r.stoppedEarly, c.stoppedEarly);
    }
}

// The position check counts 4 + n bytes per entry header, as the loader does.
TEST(ImagePack, DeclaredTotalBoundsEachLength) {
    std::vector<std::uint8_t> v;
    be32(v, 1);
    // 8 header bytes, 4 length bytes, the 2-byte name field and 3 data bytes make 17. That is one
    // less than the 18 bytes entry writes, because the size byte is not in the sum.
    be32(v, 8 + 4 + 2 + 3);  // exactly enough for "a" with 3 bytes
    entry(v, 3, "a", "abc");
    EXPECT_EQ(readAll(v), "a=abc;");
    // Lowering the total to 16 leaves too little for the 3 data bytes, so nothing is delivered.
    v[7] -= 1;
    EXPECT_EQ(readAll(v), "");
}

}  // namespace
