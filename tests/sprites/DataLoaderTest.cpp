// Resource lists: every section, nested lists, the two passes, image packs,
// replaceable images, loose-file rules and damaged lists.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Packs.h"
#include "TempDir.h"
#include "lang/Class.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "media/ImagePack.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DataLoader.h"
#include "sprites/DialogSprite.h"

namespace fs = std::filesystem;
using lang::String;

namespace {

using testsupport::writeFile;

// Drives DataLoader over resource lists kept as items of a registered pack or as loose files in a
// temporary game folder. The tests check what each section yields, how nested sprite lists fill
// their parent dialogs, and which messages reach the message sink. Each test builds a pack with
// the fixture helpers and creates a loader that records its messages into the fixture. Most tests
// call countResources before load, compare that total with the owner's step count, and release the
// loader at the end. TearDown drops every registered resource file, so no pack item outlives its
// test. The tests also cover looseFilePath's path rules, image pack files, replaceable images and
// damaged lists.
std::vector<std::uint8_t> fixture(const char* name) {
    return testsupport::readFile(std::string(BRISKLANE_TEST_DATA) + "/images/" + name);
}

// Turns a list body into its raw bytes with no terminator, so a pack item holds exactly the
// characters of the string.
std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// Counts each addLoadedStep call so tests can compare the steps taken with countResources. It
// builds sprites only for the kind "Custom". Other kinds in the lists, such as ButtonSprite, are
// still built by the loader, so returning null here does not refuse them.
struct CountingOwner : LoaderOwner {
    void addLoadedStep() override { ++steps; }
    Sprite* createSprite(const String& kind, lang::IntArray* numbers, ImageArray* images, DataLoader*) override {
        if (!(kind == "Custom")) return nullptr;
        ++custom;
        // init receives the images and numbers that the loader parsed for this entry, in list
        // order.
        auto* s = new Sprite();
        s->init(images, numbers);
        return s;
    }
    int steps = 0;
    int custom = 0;
};

// A temporary folder with loose files and a registered data pack.
class DataLoaderTest : public ::testing::Test {
protected:
    // Only the game folder itself is created. loose.png sits inside it and outside.png in its
    // parent, so the path tests can check that names leading out of base_ are refused even when
    // the file exists.
    void SetUp() override {
        fs::create_directory(base_);
        writeFile(fs::path(base_) / "loose.png", fixture("greyalpha.png"));  // 17 x 13
        writeFile(dir_ / "outside.png", fixture("greyalpha.png"));
    }
    // Every test registers its own pack. Releasing all resource files here keeps one test's items
    // from being found by the next.
    void TearDown() override { ResourceFile::releaseAll(); }

    // Registers a pack with the pictures "pic" (29 x 37) and "mask" and the
    // given lists.
    void pack(const std::vector<std::pair<std::string, std::string>>& lists) {
        std::vector<pack::Item> items{{"pic", fixture("grey.png")}, {"mask", fixture("mask-white.png")}};
        for (const auto& [name, body] : lists) items.push_back({name, text(body)});
        // Earlier packs are dropped first, so lists from a previous call in the same test stop
        // resolving. ImagePacksAreReadFromLooseFiles relies on this when +cut replaces +list.
        ResourceFile::releaseAll();
        // An empty result means registration failed, and the test stops at once.
        ASSERT_FALSE(testsupport::registerPack(tmp_, "test.bin", items).empty());
    }

    // Each loader reads loose files relative to base_ and reports its steps to owner_. Every
    // caption and text it would show goes into messages_ instead. A User, when given, supplies
    // replacement file names for @ images.
    DataLoader* loader(User* user = nullptr) {
        auto* l = new DataLoader(String(base_.c_str()), &owner_, user);
        l->setMessageSink(
            [this](const String& caption, const String& t) { messages_.emplace_back(caption.c_str(), t.c_str()); });
        return l;
    }

    // Names come out in list order, so the vectors compared in the tests also check the order in
    // which sprites were added. Unnamed sprites appear as empty strings.
    static std::vector<std::string> spriteNames(DataLoader* l) {
        std::vector<std::string> out;
        lang::Vector* v = l->getSprites();
        for (int i = 0; i < v->size(); ++i) out.emplace_back(v->getAs<Sprite>(i)->getName().c_str());
        return out;
    }

    testsupport::TempDir tmp_{"brisklane-loader"};
    // Members are initialized in declaration order, so tmp_ must stay above dir_ and base_, which
    // are derived from its path. base_ is the folder the loader treats as its root.
    const fs::path dir_ = tmp_.path();
    const std::string base_ = (dir_ / "game").string();
    CountingOwner owner_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

// Exercises every section. It has a comment line, CRLF line ends, pack images, a picture and mask
// joined by |, and a loose image. The sounds include names with and without *, plus two tokens too
// short to count. The data mixes decimal, hex and fractional numbers, and the strings include a
// quoted one. The sprites tag differs in letter case, and an entry after <end> must not load.
const char* kMainList =
    "; the main list\r\n"
    "<images>\r\n"
    "  bg +pic\r\n"
    "  masked +pic|+mask\r\n"
    "  loose loose.png\r\n"
    "<sounds>\r\n"
    "  +click.wav *+theme.ogg +tune.mod *+song.xm ab x\r\n"
    "<data> 1 2 0x80808080 -3.7 0xFFFFFFFF\r\n"
    "<strings> hello \"two words\"\r\n"
    "<Sprites>\r\n"
    "  bg Sprite bg 0 0\r\n"
    "  btn ButtonSprite pic 10 20 1 1 0 0 0 1\r\n"
    "  \"\" Sprite \"\" loose 5 5\r\n"
    "  dlg DialogSprite:+dlglist 100 100 200 100 1 0 0\r\n"
    "  custom Custom bg 7 8\r\n"
    "<end>\r\n"
    "  late Sprite bg 0 0\r\n";

// The nested list of the dlg entry. Its sprites become the dialog's children, and panel nests one
// level further. Its sounds section is loaded and counted, but the clip is not kept in the
// loader's sound list.
const char* kDialogList =
    "<sprites>\r\n"
    "  ok ButtonSprite pic 10 10 1 1 0 0 0 1\r\n"
    "  panel FancyContainer:+panellist 0 0 50 50\r\n"
    "<sounds> +ignored.wav\r\n";

// Has no line ends and no <end>; the list simply stops at the end of the item.
const char* kPanelList = "<sprites> deco Sprite pic 1 1";

}  // namespace

TEST_F(DataLoaderTest, LoadsEverySectionAndNestedLists) {
    // A leading + names a pack item, so the main list reaches the other two through +dlglist and,
    // one level down, +panellist.
    pack({{"list", kMainList}, {"dlglist", kDialogList}, {"panellist", kPanelList}});
    DataLoader* l = loader();
    // Counting runs before load so that this total can be checked against owner_.steps afterwards.
    const int total = l->countResources(String("+list"));
    ASSERT_TRUE(l->load(String("+list")));
    EXPECT_TRUE(messages_.empty());

    // 3 images, 4 sounds, 5 sprites, and the nested lists' 2 + 1 sprites and
    // one sound (loaded, then discarded).
    EXPECT_EQ(total, 3 + 4 + 5 + 3 + 1);
    // Each counted resource gave exactly one step: 16 = 3 images + 4 sounds + 5 sprites + 2 dialog
    // children + 1 panel child + 1 nested sound.
    EXPECT_EQ(owner_.steps, total);
    EXPECT_EQ(owner_.custom, 1);
    // The unnamed entry keeps its slot as "", late after <end> is absent, and custom was built by
    // CountingOwner.
    EXPECT_EQ(spriteNames(l), (std::vector<std::string>{"bg", "btn", "", "dlg", "custom"}));

    Image* bg = l->findImage(String("bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getWidth(), 29);
    // The | joins pic with the mask picture, giving the image an alpha channel.
    EXPECT_TRUE(l->findImage(String("masked"))->hasAlpha());
    EXPECT_EQ(l->findImage(String("loose"))->getWidth(), 17);
    // Not declared: loaded from the pack item of the same name.
    ASSERT_NE(l->findImage(String("pic")), nullptr);
    // 37 is the height of grey.png from the pack, which tells it apart from loose.png's 13.
    EXPECT_EQ(l->findImage(String("pic"))->getHeight(), 37);

    // A sprite's image name resolves to the very Image object registered under that name.
    auto* sprite = static_cast<Sprite*>(l->findSprite(String("bg")));
    EXPECT_EQ(sprite->getImage(), bg);
    auto* btn = static_cast<ButtonSprite*>(l->findSprite(String("btn")));
    EXPECT_EQ(btn->getX(), 10);
    // The first two numbers after the image set the position 10,20, and the state reads back as 1.
    EXPECT_EQ(btn->getState(), 1);
    // "" gives an empty slot: the unnamed sprite's second image is its mask.
    auto* unnamed = l->getSprites()->getAs<Sprite>(2);
    // The first image slot was "", so the sprite has no image even though loose was given second.
    EXPECT_EQ(unnamed->getImage(), nullptr);
    EXPECT_EQ(unnamed->getX(), 5);
    EXPECT_EQ(l->findSprite(String("late")), nullptr);

    lang::IntArray* data = l->getData();
    ASSERT_EQ(data->size(), 5);
    // 0x80808080 exceeds the largest int, yet it is stored as its 32-bit pattern, a negative int.
    // 0xFFFFFFFF likewise reads back as -1.
    EXPECT_EQ((*data)[2], static_cast<int>(0x80808080u));
    // -3.7 is truncated toward zero to -3, not rounded to -4.
    EXPECT_EQ((*data)[3], -3);
    EXPECT_EQ((*data)[4], -1);
    ASSERT_EQ(l->getStrings()->size(), 2);
    // The quotes are dropped, and the two words stay one string.
    EXPECT_STREQ(l->getStrings()->getString(1)->c_str(), "two words");

    lang::ObjectArray* sounds = l->getSounds();
    ASSERT_EQ(sounds->size(), 4);
    // A * before the name made .ogg a stream, but .mod and .xm are music with or without it. Names
    // keep their + prefix and lose the *.
    struct {
        const char* name;
        int kind;
    } expected[] = {{"+click.wav", AudioClip::KIND_SAMPLE},
                    {"+theme.ogg", AudioClip::KIND_STREAM},
                    {"+tune.mod", AudioClip::KIND_MUSIC},
                    {"+song.xm", AudioClip::KIND_MUSIC}};
    for (int i = 0; i < 4; ++i) {
        auto* clip = sounds->getAs<AudioClip>(i);
        EXPECT_STREQ(clip->getName().c_str(), expected[i].name);
        EXPECT_EQ(clip->getKind(), expected[i].kind);
    }

    // The dialog: children from its nested list, named in its own table;
    // hidden, so their images were freed at once.
    auto* dlg = static_cast<DialogSprite*>(l->findSprite(String("dlg")));
    ASSERT_NE(dlg, nullptr);
    // The numbers after the bounds, 1 0 0, read as modal, not visible and not draggable.
    EXPECT_TRUE(dlg->isModal());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->getChildCount(), 2);
    auto* ok = static_cast<ButtonSprite*>(dlg->findChild("ok"));
    ASSERT_NE(ok, nullptr);
    // Hidden at load, the dialog frees its children's pixels at once, leaving Image objects that
    // hold no pixels.
    EXPECT_FALSE(dlg->areImagesLoaded());
    EXPECT_FALSE(ok->getImage()->hasPixels());
    auto* panel = static_cast<FancyContainer*>(dlg->findChild("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildCount(), 1);
    EXPECT_EQ(dlg->findChild("deco"), nullptr);  // a grandchild, not the dialog's

    // Every list was read from the pack once and kept for the second pass.
    EXPECT_EQ(l->getStreamCache()->size(), 3);
    // Releasing the loader is the only cleanup the test does itself. The pack is dropped by
    // TearDown.
    l->release();
}

TEST_F(DataLoaderTest, DuplicateNamesAreReportedAndBothKept) {
    // Three sprites share the name a. Each one after the first is a duplicate, which gives two
    // messages, while b is unique.
    pack({{"list", "<sprites> a Sprite pic 1 1 a Sprite pic 2 2 a Sprite pic 3 3 b Sprite pic 0 0"}});
    DataLoader* l = loader();
    ASSERT_TRUE(l->load(String("+list")));
    EXPECT_EQ(l->getSprites()->size(), 4);
    ASSERT_EQ(messages_.size(), 2u);
    // The caption names the list being read, and the text names the duplicated entry.
    EXPECT_EQ(messages_[0], (std::pair<std::string, std::string>{"Duplicate name in +list", "a"}));
    // The name table answers with the last entry added under a, at position 3, while all four
    // sprites stay in the list.
    EXPECT_EQ(l->findSprite(String("a"))->getX(), 3);
    l->release();
}

TEST_F(DataLoaderTest, MissingListsAndLooseNamesOutsideTheFolder) {
    // An empty list set leaves only the two pictures in the pack, so +nothing names no item.
    pack({});
    DataLoader* l = loader();
    // A pack list that does not exist fails, named in one message; the
    // counting pass before it keeps quiet.
    EXPECT_EQ(l->countResources(String("+nothing")), 0);
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(l->load(String("+nothing")));
    EXPECT_EQ(l->getSprites()->size(), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, "Error");
    // The message names the item without its + prefix.
    EXPECT_NE(messages_[0].second.find("\"nothing\" is missing or damaged"), std::string::npos) << messages_[0].second;
    messages_.clear();

    // A loose list that cannot be opened.
    EXPECT_FALSE(l->load(String("nothing.txt")));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, "Error");
    // rfind from position 0 checks that the text starts with this phrase.
    EXPECT_EQ(messages_[0].second.rfind("Error Opening ", 0), 0u);

    // Names that leave the folder are refused: lists, images and sounds.
    writeFile(dir_ / "escape.txt", text("<sprites> s Sprite pic 0 0"));
    EXPECT_FALSE(l->load(String("..\\escape.txt")));
    // An absolute path is refused even though the file exists.
    EXPECT_FALSE(l->load(String((dir_ / "escape.txt").string().c_str())));
    // One Error message for each of the three refused lists.
    EXPECT_EQ(messages_.size(), 3u);
    // A refused image still comes back as an Image object, only without pixels, so it is released
    // like any other.
    Image* up = l->loadImage(String("../outside.png"));
    EXPECT_FALSE(up->hasPixels());
    up->release();
    Image* abs = l->loadImage(String((dir_ / "outside.png").string().c_str()));
    EXPECT_FALSE(abs->hasPixels());
    abs->release();
    Image* inside = l->loadImage(String("loose.png"));
    EXPECT_TRUE(inside->hasPixels());
    inside->release();
    // A refused sound still gives a clip, with an empty name.
    AudioClip* clip = l->loadSound(String("..\\x.wav"), false);
    EXPECT_EQ(clip->getName().length(), 0);
    clip->release();
    l->release();

    // A table of looseFilePath cases. A success joins base and name with one backslash, adds none
    // after a base that already ends in one, and adds none for an empty base. Two dots inside a
    // file name are allowed. Any .. step, a leading / or \, a drive prefix, or an empty name is
    // rejected.
    struct {
        const char* base;
        const char* name;
        bool ok;
        const char* path;
    } rows[] = {
        {"dir", "a.png", true, "dir\\a.png"},
        {"dir\\", "a.png", true, "dir\\a.png"},
        {"", "a.png", true, "a.png"},
        {"dir", "sub/a..b.png", true, "dir\\sub/a..b.png"},
        {"dir", "../a.png", false, ""},
        {"dir", "sub\\..\\..\\a.png", false, ""},
        {"dir", "..", false, ""},
        {"dir", "/etc/passwd", false, ""},
        {"dir", "\\a.png", false, ""},
        {"dir", "C:a.png", false, ""},
        {"dir", "", false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        String path;
        // path starts empty, and every rejected row expects it to stay that way.
        EXPECT_EQ(DataLoader::looseFilePath(String(r.base), String(r.name), path), r.ok);
        EXPECT_STREQ(path.c_str(), r.path);
    }
}

TEST_F(DataLoaderTest, FiveHundredNumbersEndTheWholeList) {
    // Exactly 500 numbers: the loader stops reading the whole list there, so the sprite and sound
    // after them are never seen.
    std::string full = "<data>";
    for (int i = 0; i < 500; ++i) full += " " + std::to_string(i);
    const std::string after = " <sprites> s Sprite pic 0 0 <sounds> +a.wav";
    // 499 numbers stay under the limit, and the rest of the list loads.
    std::string shorter = "<data>";
    for (int i = 0; i < 499; ++i) shorter += " " + std::to_string(i);
    pack({{"full", full + after}, {"short", shorter + after}});

    DataLoader* l = loader();
    // Counting stops at the same point. Data numbers are not steps, so the count is 0 here and 2
    // for the shorter list (one sprite, one sound).
    EXPECT_EQ(l->countResources(String("+full")), 0);
    ASSERT_TRUE(l->load(String("+full")));
    EXPECT_EQ(l->getData()->size(), 500);
    EXPECT_EQ((*l->getData())[499], 499);
    EXPECT_EQ(l->getSprites()->size(), 0);
    EXPECT_EQ(l->getSounds()->size(), 0);

    EXPECT_EQ(l->countResources(String("+short")), 2);
    ASSERT_TRUE(l->load(String("+short")));
    EXPECT_EQ(l->getData()->size(), 499);
    EXPECT_EQ(l->getSprites()->size(), 1);
    EXPECT_EQ(l->getSounds()->size(), 1);
    l->release();
}

TEST_F(DataLoaderTest, ShortSoundTokensCountNothing) {
    pack({{"list", "<SOUNDS> a bc def *g *hi"}});
    DataLoader* l = loader();
    // Tokens shorter than three characters, the * included, are skipped. def and *hi count; a, bc
    // and *g do not.
    EXPECT_EQ(l->countResources(String("+list")), 2);
    ASSERT_TRUE(l->load(String("+list")));
    ASSERT_EQ(l->getSounds()->size(), 2);
    // A name without + is a loose file. It is stored joined to base_ with a backslash and without
    // its *.
    EXPECT_STREQ(l->getSounds()->getAs<AudioClip>(1)->getName().c_str(), (base_ + "\\hi").c_str());
    EXPECT_EQ(l->getSounds()->getAs<AudioClip>(1)->getKind(), AudioClip::KIND_STREAM);
    EXPECT_EQ(owner_.steps, 2);
    l->release();
}

TEST_F(DataLoaderTest, ImagePacksAreReadFromLooseFiles) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // imagepack::write fills bytes with a pack holding two named pictures; on failure, error says
    // why.
    ASSERT_TRUE(imagepack::write({{"packed", fixture("greyalpha.png")}, {"other", fixture("grey.png")}}, bytes, error))
        << error;
    writeFile(fs::path(base_) / "pics.bin", bytes);
    // The same bytes under an upper-case extension, which the images section reads differently.
    writeFile(fs::path(base_) / "PICS.BIN", bytes);
    pack({{"list", "<images> pics.bin PICS.BIN loose.png <sprites> s Sprite packed 0 0"}});

    DataLoader* l = loader();
    // 3 steps: the pack file pics.bin as one, the pair PICS.BIN loose.png as another, and sprite
    // s. The pictures inside the pack are not counted one by one.
    EXPECT_EQ(l->countResources(String("+list")), 3);
    ASSERT_TRUE(l->load(String("+list")));
    Image* packed = l->findImage(String("packed"));
    ASSERT_NE(packed, nullptr);
    // packed holds greyalpha.png, which is 17 wide; other holds grey.png, which is 29 wide.
    EXPECT_EQ(packed->getWidth(), 17);
    EXPECT_EQ(l->findImage(String("other"))->getWidth(), 29);
    // An upper-case .BIN is an image name with a file name after it.
    ASSERT_NE(l->findImage(String("PICS.BIN")), nullptr);
    // This image is loose.png, and its width of 17 tells it apart from the 29-wide picture other.
    EXPECT_EQ(l->findImage(String("PICS.BIN"))->getWidth(), 17);
    EXPECT_EQ(static_cast<Sprite*>(l->findSprite(String("s")))->getImage(), packed);

    // A damaged pack keeps what it read before the damage.
    bytes.resize(bytes.size() - 10);
    writeFile(fs::path(base_) / "cut.bin", bytes);
    // Registering the new pack drops the old one, and this load reads only the cut pack file.
    pack({{"cut", "<images> cut.bin"}});
    ASSERT_TRUE(l->load(String("+cut")));
    EXPECT_NE(l->findImage(String("packed")), nullptr);
    // other was found before this load, so its absence shows that load starts a fresh image table.
    // packed comes first in the pack and survives the cut.
    EXPECT_EQ(l->findImage(String("other")), nullptr);
    l->release();
}

TEST_F(DataLoaderTest, ReplaceableImagesComeFromTheSettings) {
    // "+bgpic" is a picture of its own in the pack.
    std::vector<pack::Item> items{{"pic", fixture("grey.png")},
                                  {"bgpic", fixture("grey.png")},
                                  {"list", text("<images> a @bgpic b @pic c @nothing")}};
    ResourceFile::releaseAll();
    ASSERT_FALSE(testsupport::registerPack(tmp_, "test.bin", items).empty());

    // The settings store maps image names to loose file names. pic points at a file that does not
    // exist.
    User* user = new User((dir_ / "settings.sqlite3").string());
    user->open(String("Brisklane"));
    user->setString(String("bgpic"), String("loose.png"));
    user->setString(String("pic"), String("missing.png"));

    DataLoader* l = loader(user);
    ASSERT_TRUE(l->load(String("+list")));
    EXPECT_EQ(l->findImage(String("a"))->getWidth(), 17);  // the player's choice
    EXPECT_EQ(l->findImage(String("b"))->getWidth(), 29);  // fell back to "+pic"
    EXPECT_FALSE(l->findImage(String("c"))->hasPixels());  // nothing at all: still entered
    l->release();

    // Without settings, @bgpic falls back to the pack item of the same name.
    DataLoader* plain = loader();
    ASSERT_TRUE(plain->load(String("+list")));
    EXPECT_EQ(plain->findImage(String("a"))->getWidth(), 29);  // "+bgpic"
    plain->release();
    user->release();
}

TEST_F(DataLoaderTest, DamagedListsNeverCrash) {
    struct Row {
        const char* name;
        const char* list;
        bool ok;
        std::vector<std::string> sprites;
    } rows[] = {
        {"unterminated quote", "<sprites> a Sprite pic 0 0 \"b Sprite pic 1 1", true, {"a"}},
        {"unknown class dropped", "<sprites> a Nothing pic 0 0 b Sprite pic 1 1", true, {"b"}},
        {"registered class that is no sprite", "<sprites> a Image pic 0 0 b lang.Object 1", true, {}},
        {"missing numbers swallow tokens",
         "<sprites> a Sprite pic b Sprite pic 1 1 c Sprite pic 2 2",
         true,
         {"a", "c"}},
        {"entry cut short", "<sprites> a Sprite", true, {"a"}},
        {"kind missing", "<sprites> a", true, {}},
        {"name starting with a digit", "<sprites> 7up Sprite pic 0 0 z Sprite pic 1 1", true, {"z"}},
        {"missing nested list", "<sprites> d DialogSprite:+nolist 0 0 10 10 0 1 0", true, {"d"}},
        {"loose nested list missing", "<sprites> d DialogSprite:none.txt 0 0 10 10 0 1 0", true, {"d"}},
        {"list nesting itself", "<sprites> d DialogSprite:+self 0 0 10 10 0 1 0", true, {"d"}},
        {"image pair cut short", "<images> a", true, {}},
        {"unknown section skipped", "<junk> a Sprite pic 0 0 <sprites> b Sprite pic 0 0", true, {"b"}},
        {"tokens before any section", "a Sprite pic 0 0 <sprites> b Sprite pic 0 0", true, {"b"}},
        {"binary noise: no section, so it fails", "\x01\xff<\x7f\"\xfe;", false, {}},
        {"huge numbers", "<data> 1e300 -1e300 99999999999999999999 <sprites> b Sprite pic 0 0", true, {"b"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        messages_.clear();
        // The self item names itself as its nested list, so the row that uses it must still end
        // with the dialog loaded.
        pack({{"list", r.list}, {"self", "<sprites> d DialogSprite:+self 0 0 1 1 0 1 0"}});
        // owner_ is shared across the loop, so its steps start from zero for each row.
        owner_.steps = 0;
        DataLoader* l = loader();
        const int total = l->countResources(String("+list"));
        EXPECT_EQ(l->load(String("+list")), r.ok);
        // The expected names show how parsing recovers. An entry short of numbers takes the next
        // entry's words as its own, so b vanishes while c loads. Names starting with a digit,
        // unknown classes and registered classes that are not sprites are dropped.
        EXPECT_EQ(spriteNames(l), r.sprites);
        // A damaged entry can be counted yet never loaded, so the only rule that holds across rows
        // is that the steps never exceed the count.
        EXPECT_GE(total, owner_.steps);
        l->release();
    }
}

TEST_F(DataLoaderTest, CountIncludesEntriesWhoseClassIsMissing) {
    pack({{"list", "<sprites> a Nothing 0 0 b Sprite pic 1 1"}});
    DataLoader* l = loader();
    // Both entries are counted, though only b can be built.
    EXPECT_EQ(l->countResources(String("+list")), 2);
    ASSERT_TRUE(l->load(String("+list")));
    EXPECT_EQ(owner_.steps, 1);
    // getStepsCounted agrees with the owner's single step, not with the 2 counted beforehand.
    EXPECT_EQ(l->getStepsCounted(), 1);
    l->release();
}

TEST_F(DataLoaderTest, RegistersTheCreatableClasses) {
    DataLoader* l = loader();
    // With a loader constructed, each of these names is found by Class::forName, and newInstance
    // builds an object that reports that class name.
    for (const char* name : {"FancyContainer", "DialogSprite", "ButtonSprite", "RectButtonSprite", "LayoutPreview",
                             "NewFontSprite", "TextSprite", "NumberSprite"}) {
        lang::Class* c = lang::Class::forName(name);
        ASSERT_NE(c, nullptr) << name;
        lang::Object* o = c->newInstance();
        EXPECT_STREQ(o->getClassName(), name);
        o->release();
    }
    // The test expects registerDialogClasses to return 5 even after the loader's construction has
    // registered these classes.
    EXPECT_EQ(registerDialogClasses(), 5);
    l->release();
}

// A list that cannot give the screen anything fails with a message naming it,
// never an empty screen; a damaged piece inside a good list is only left out.
TEST_F(DataLoaderTest, ListsThatDoNotParseAreToldByName) {
    struct Case {
        const char* what;
        std::string body;
        const char* told;
    };
    // An empty item is reported as missing. Items that hold bytes but no section tag are reported
    // as unreadable, and both messages name the item.
    const Case cases[] = {
        {"empty item", "", "\"bad\" is missing or damaged"},
        {"words only", "just some words 1 2 3", "\"+bad\" cannot be read: it holds no section"},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "\"+bad\" cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pack({{"bad", c.body}});
        messages_.clear();
        DataLoader* l = loader();
        // The counting pass gives 0 and stays silent; only load reports the failure.
        EXPECT_EQ(l->countResources(String("+bad")), 0);
        EXPECT_TRUE(messages_.empty());
        EXPECT_FALSE(l->load(String("+bad")));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, "Error");
        EXPECT_NE(messages_[0].second.find(c.told), std::string::npos) << messages_[0].second;
        l->release();
        // Dropped inside the loop so that the next case's pack is the only one registered.
        ResourceFile::releaseAll();
    }

    // A missing picture and an unknown kind: the rest of the list loads.
    pack({{"list", "<sprites> a Sprite nopic 0 0 b NoSuchKind pic 0 0 c Sprite pic 1 1"}});
    messages_.clear();
    DataLoader* l = loader();
    EXPECT_TRUE(l->load(String("+list")));
    // a keeps its slot despite its missing picture nopic, while b, of an unknown kind, is dropped.
    // Neither produces a message.
    EXPECT_EQ(spriteNames(l), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(messages_.empty());
    l->release();
}
