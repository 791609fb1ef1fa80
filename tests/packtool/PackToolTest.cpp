/*
 * Runs the pack command-line tool as a child process over a small asset tree in a temporary
 * folder, and checks its exit status, standard output and error text. The pack helper quotes each
 * argument for the shell, sends standard error to a file in the same folder and reads standard
 * output through a pipe. The fixture writes the same assets before each test: a list file, raw
 * binary data, a nested picture, an empty file and two texts. The tests cover create, list,
 * extract and verify, cut and altered packs, bad command lines and the separate images commands.
 * Several tests also load the result through ResourceFile, so the tool's output is checked against
 * what the game itself reads.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "PackTestUtil.h"
#include "TempDir.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// status is the tool's exit code, or 128 plus the signal number if the tool was killed, so any
// value of 2 or more means it did not exit normally with 0 or 1.
struct ToolRun {
    int status;
    std::string out, err;
};

// Wraps the argument in single quotes and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and the shell passes it through unchanged.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Standard error goes to a file so only the standard output pipe has to be drained; the file is
// read after pclose, once the child has exited and the file is complete.
ToolRun pack(const std::vector<std::string>& args, const TempDir& tmp) {
    std::string cmd = BRISKLANE_PACK_TOOL;
    for (const auto& a : args) cmd += " " + shellQuote(a);
    std::string errFile = tmp.file("stderr.txt");
    cmd += " 2>" + shellQuote(errFile);
    ToolRun r;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    std::ifstream e(errFile, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so nested asset paths can be written in one call.
void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class PackTool : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = tmp_.path() / "assets";
        put(src_ / "datfile", "<images>\r<end>\r");
        // The length is given explicitly so the embedded NUL byte stays part of the data.
        put(src_ / "boards" / "life.dat", std::string("\0\1\2\3\xff", 5));
        // 3000 bytes, so the list test can look for that size column and the verify test can alter
        // byte 1500 in the middle.
        put(src_ / "pics" / "deep" / "a.png", std::string(3000, 'p'));
        put(src_ / "empty.dat", "");
        put(src_ / "texts" / "IDS_HELLO.txt", "Hello\r\n");
        // The é is UTF-8 in the source file; the game is expected to read it back as the single
        // byte 0xE9.
        put(src_ / "texts" / "GAMENAME.txt", "Caf\xC3\xA9 line\nnext");
    }
    TempDir tmp_;
    fs::path src_;
};

TEST_F(PackTool, CreateListExtractRoundTrip) {
    std::string packPath = tmp_.file("Brisklane.bin");
    ToolRun c = pack({"create", packPath, src_.string()}, tmp_);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");

    ToolRun l = pack({"list", packPath}, tmp_);
    ASSERT_EQ(l.status, 0) << l.err;
    // One line per item, sorted by name: name, offset, size.
    std::vector<std::string> names;
    std::istringstream lines(l.out);
    std::string line;
    while (std::getline(lines, line)) names.push_back(line.substr(0, line.find('\t')));
    // Text items lose the texts/ folder and the .txt suffix, nested paths are joined with
    // backslashes, and create adds integrity.crc32; the order puts upper-case names before
    // lower-case ones.
    EXPECT_EQ(names,
              (std::vector<std::string>{"GAMENAME", "IDS_HELLO", "boards\\life.dat", "datfile", "empty.dat",
                                        "integrity.crc32", "pics\\deep\\a.png"}));
    EXPECT_NE(l.out.find("pics\\deep\\a.png\t"), std::string::npos);
    // A line ending with a tab and 3000 is the size column of the picture.
    EXPECT_NE(l.out.find("\t3000\n"), std::string::npos);

    fs::path out = tmp_.path() / "out";
    ToolRun x = pack({"extract", packPath, out.string()}, tmp_);
    ASSERT_EQ(x.status, 0) << x.err;
    for (const char* rel : {"datfile", "boards/life.dat", "pics/deep/a.png", "empty.dat"})
        EXPECT_EQ(slurp(out / rel), slurp(src_ / rel)) << rel;
    // Texts: one trailing line break dropped, a terminator added.
    EXPECT_EQ(slurp(out / "IDS_HELLO"), std::string("Hello\0", 6));
    // GAMENAME has no trailing line break, so all 15 text bytes are kept and the added terminator
    // makes 16.
    EXPECT_EQ(slurp(out / "GAMENAME"), std::string("Caf\xC3\xA9 line\nnext\0", 16));

    // The game reads the same items.
    ResourceFile::addResourceFile(packPath.c_str());
    // getText hands back the é as 0xE9, as the assets comment promised.
    EXPECT_STREQ(lang::String::getText("GAMENAME").c_str(), "Caf\xE9 line\nnext");
    ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), "boards\\life.dat", false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(item->getData()), 5), slurp(src_ / "boards" / "life.dat"));
    item->release();
    ResourceFile::releaseAll();

    // Packing the extracted folder again gives the same items.
    std::string again = tmp_.file("again.bin");
    // The extracted folder must pack into the same listing and into a byte-identical file.
    ASSERT_EQ(pack({"create", again, out.string()}, tmp_).status, 0);
    EXPECT_EQ(pack({"list", again}, tmp_).out, l.out);
    EXPECT_EQ(slurp(again), slurp(packPath));
}

// verify names every damaged item; the game reads a damaged item as missing
// and names it too, while the rest of the pack plays on.
TEST_F(PackTool, VerifyAndTheGameNameADamagedItem) {
    std::string packPath = tmp_.file("Brisklane.bin");
    ASSERT_EQ(pack({"create", packPath, src_.string()}, tmp_).status, 0);
    ToolRun ok = pack({"verify", packPath}, tmp_);
    EXPECT_EQ(ok.status, 0) << ok.err;
    // Six items are counted: the seven listed above minus the manifest itself.
    EXPECT_EQ(ok.out, "6 items match the manifest\n");

    // One byte in the middle of the picture.
    std::string bytes = slurp(packPath);
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    // Parses the pack's directory to find the picture's offset, then changes byte 1500 of its
    // 3000.
    for (const pack::Entry& e : pack::readDirectory(raw.data(), raw.size()).entries)
        if (e.name == "pics\\deep\\a.png") bytes[std::size_t(e.offset) + 1500] = 'q';
    put(packPath, bytes);
    ToolRun bad = pack({"verify", packPath}, tmp_);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("item \"pics\\deep\\a.png\" is damaged"), std::string::npos) << bad.err;

    ResourceFile::addResourceFile(packPath.c_str());
    ResourceFileHeader* header = ResourceFile::getFirst()->getHeader();
    // The altered item reads as missing while datfile still loads, and the header records the
    // altered item's name.
    EXPECT_EQ(ResourceFile::findItem(ResourceFile::getFirst(), "pics\\deep\\a.png", false), nullptr);
    ResourceItem* fine = ResourceFile::findItem(ResourceFile::getFirst(), "datfile", false);
    EXPECT_NE(fine, nullptr);
    if (fine) fine->release();
    EXPECT_EQ(header->damagedItems(), std::vector<std::string>{"pics\\deep\\a.png"});
    ResourceFile::releaseAll();

    // A pack made without a manifest: verify says so, nothing else fails.
    std::vector<std::uint8_t> old;
    std::string err;
    // Written directly with pack::write, which gives a pack with no integrity manifest.
    ASSERT_TRUE(pack::write({{"datfile", {'x'}}}, old, err));
    put(tmp_.path() / "old.bin", std::string(old.begin(), old.end()));
    ToolRun none = pack({"verify", tmp_.file("old.bin")}, tmp_);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("has no integrity manifest"), std::string::npos) << none.err;
}

TEST_F(PackTool, ExtractsNamedItemsOnly) {
    std::string packPath = tmp_.file("p.bin");
    ASSERT_EQ(pack({"create", packPath, src_.string()}, tmp_).status, 0);
    fs::path out = tmp_.path() / "some";
    ToolRun x = pack({"extract", packPath, out.string(), "datfile", "pics\\deep\\a.png"}, tmp_);
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_TRUE(fs::exists(out / "datfile"));
    EXPECT_TRUE(fs::exists(out / "pics" / "deep" / "a.png"));
    EXPECT_FALSE(fs::exists(out / "IDS_HELLO"));

    ToolRun missing = pack({"extract", packPath, out.string(), "DATFILE"}, tmp_);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no item named \"DATFILE\""), std::string::npos) << missing.err;
}

TEST_F(PackTool, RefusesBadInputWithAMessage) {
    std::string packPath = tmp_.file("p.bin");
    // A subfolder under texts/ is refused; the message names texts/, and the folder is removed
    // again so the next case starts from valid assets.
    put(src_ / "texts" / "sub" / "X.txt", "x");
    ToolRun badText = pack({"create", packPath, src_.string()}, tmp_);
    EXPECT_EQ(badText.status, 1);
    EXPECT_NE(badText.err.find("texts/"), std::string::npos) << badText.err;
    fs::remove_all(src_ / "texts" / "sub");

    put(src_ / "IDS_HELLO", "clash");  // same name as the text item
    ToolRun dup = pack({"create", packPath, src_.string()}, tmp_);
    EXPECT_EQ(dup.status, 1);
    EXPECT_NE(dup.err.find("IDS_HELLO"), std::string::npos) << dup.err;
    // A failed create leaves no pack file behind.
    EXPECT_FALSE(fs::exists(packPath));

    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "usage"},
        {{"frobnicate"}, "unknown command"},
        {{"create", packPath}, "usage"},
        {{"create", packPath, tmp_.file("nowhere")}, "not a directory"},
        {{"list", tmp_.file("nowhere.bin")}, "cannot open"},
        {{"list", tmp_.path().string()}, "cannot open"},
        {{"images", "list", tmp_.file("nowhere.bin")}, "cannot open"},
        {{"images", "bogus"}, "unknown images command"},
    };
    // Every bad command line must exit with status 1 and print its message on standard error.
    for (const Case& c : cases) {
        ToolRun r = pack(c.args, tmp_);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    ToolRun help = pack({"--help"}, tmp_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("texts/KEY.txt"), std::string::npos);
    EXPECT_NE(help.out.find("images create"), std::string::npos);
}

TEST_F(PackTool, DamagedPacksAreReportedNotFatal) {
    std::string good = tmp_.file("good.bin");
    ASSERT_EQ(pack({"create", good, src_.string()}, tmp_).status, 0);
    std::string bytes = slurp(good);
    // Every prefix of a good pack: the tool reports damage and never crashes.
    const std::size_t step = bytes.size() / 12 + 1;
    for (std::size_t cut = 0; cut < bytes.size(); cut += step) {
        put(tmp_.path() / "cut.bin", bytes.substr(0, cut));
        ToolRun l = pack({"list", tmp_.file("cut.bin")}, tmp_);
        // Status 0 or 1 means the tool handled the cut file itself; a crash would show up as 128
        // or more.
        EXPECT_LT(l.status, 2) << cut;
        ToolRun x = pack({"extract", tmp_.file("cut.bin"), tmp_.file("cutout")}, tmp_);
        EXPECT_LT(x.status, 2) << cut;
        // Prefixes shorter than 90 bytes must be reported as damaged by list.
        if (cut < 90) {
            EXPECT_EQ(l.status, 1) << cut;
        }
    }
    // Item names that would leave the output folder are refused.
    std::vector<std::uint8_t> evil;
    std::string err;
    // Four names: one with a parent step, one with a forward slash, one plain, one empty; only the
    // plain one may be written.
    pack::write({{"..\\escape", {'x'}}, {"a/b", {'y'}}, {"fine", {'z'}}, {"", {'w'}}}, evil, err);
    testsupport::writeFile(tmp_.file("evil.bin"), evil);
    fs::path out = tmp_.path() / "evilout";
    ToolRun x = pack({"extract", tmp_.file("evil.bin"), out.string()}, tmp_);
    EXPECT_EQ(x.status, 1);
    EXPECT_NE(x.err.find("cannot be written"), std::string::npos) << x.err;
    EXPECT_TRUE(fs::exists(out / "fine"));
    // A file named escape would land in the temporary folder's root, outside the output folder.
    EXPECT_FALSE(fs::exists(tmp_.path() / "escape"));
    EXPECT_FALSE(fs::exists(out / "a"));
}

TEST_F(PackTool, ImagePackRoundTrip) {
    fs::path pics = tmp_.path() / "pics";
    put(pics / "bg.png", std::string("\x89PNG\r\n\x1a\n body", 14));
    put(pics / "jewels" / "red.gif", "GIF89a....");
    std::string ip = tmp_.file("images.bin");
    ToolRun c = pack({"images", "create", ip, pics.string()}, tmp_);
    ASSERT_EQ(c.status, 0) << c.err;
    // The image pack must not contain the GIF header as plain text.
    EXPECT_EQ(slurp(ip).find("GIF89a"), std::string::npos);  // scrambled

    ToolRun l = pack({"images", "list", ip}, tmp_);
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_NE(l.out.find("bg.png\t"), std::string::npos);
    EXPECT_NE(l.out.find("jewels\\red.gif\t"), std::string::npos);

    fs::path out = tmp_.path() / "iout";
    ToolRun x = pack({"images", "extract", ip, out.string()}, tmp_);
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(slurp(out / "bg.png"), slurp(pics / "bg.png"));
    EXPECT_EQ(slurp(out / "jewels" / "red.gif"), slurp(pics / "jewels" / "red.gif"));

    std::string bytes = slurp(ip);
    // Dropping the last two bytes damages the final entry: list exits with 1 but still prints the
    // entries before it.
    put(tmp_.path() / "cut.bin", bytes.substr(0, bytes.size() - 2));
    ToolRun damaged = pack({"images", "list", tmp_.file("cut.bin")}, tmp_);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.out.find("bg.png"), std::string::npos);  // what came before is listed

    // The folder named here was never created, so images create must fail.
    EXPECT_EQ(pack({"images", "create", ip, (tmp_.path() / "emptydir").string()}, tmp_).status, 1);
}

}  // namespace
