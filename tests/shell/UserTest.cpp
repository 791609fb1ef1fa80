/*
 * Tests User, a settings store that keeps a tree of keys with integer and string values in a file.
 * Each test gets a TempStore that owns its own file and a User on it, and a second User on the
 * same path shows what reached the file. open selects the current key, and every get, set, remove
 * and listSubkeys then acts in that key. Names match regardless of case, and a backslash in a
 * value name reaches into a child key.
 */
#include "settings/User.h"

#include "platform/DefaultFontFace.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempStore.h"

namespace fs = std::filesystem;
using lang::String;

namespace {

class UserTest : public ::testing::Test {
protected:
    // Turns what listSubkeys returns into std::strings for comparison. Every returned string must
    // have a reference count of 1, so the release here frees it, and setSize(0) then drops the
    // released pointers from the array.
    std::vector<std::string> subkeys(User* user) {
        lang::StringArray array;
        user->listSubkeys(&array);
        std::vector<std::string> names;
        for (int i = 0; i < array.size(); ++i) {
            names.emplace_back(array.getString(i)->c_str());
            EXPECT_EQ(array.getString(i)->getRefCount(), 1);
            array.getString(i)->release();
        }
        array.setSize(0);
        return names;
    }

    // Members are initialised in declaration order, so store_ must stay first, because dir_, file_
    // and user_ are all read from it.
    testsupport::TempStore store_{testsupport::TempStore::OWN_FILE, "brisklane-user"};
    const fs::path dir_ = store_.dir().path();
    const std::string file_ = store_.file();
    User* const user_ = store_.user();
};

TEST_F(UserTest, HasItsClassName) {
    EXPECT_STREQ(user_->getClassName(), "User");
    EXPECT_TRUE(user_->isInstanceOf("User"));
}

// With no key opened, sets are dropped and gets give their defaults. listSubkeys even shrinks an
// array preset to 3 entries down to 0, and opening the empty name afterwards still shows none of
// the writes.
TEST_F(UserTest, NothingIsReadOrWrittenBeforeTheFirstOpen) {
    user_->setInt("FULLSCREEN", 1);
    user_->setString("LASTPROFILE", "Bob");
    EXPECT_EQ(user_->getInt("FULLSCREEN", 7), 7);
    EXPECT_EQ(user_->getString("LASTPROFILE", "none"), "none");
    lang::StringArray array;
    array.setSize(3);
    user_->listSubkeys(&array);
    EXPECT_EQ(array.size(), 0);
    user_->open("");
    EXPECT_EQ(user_->getInt("FULLSCREEN", 7), 7);
    EXPECT_TRUE(subkeys(user_).empty());
}

TEST_F(UserTest, ValuesLiveInTheCurrentKey) {
    user_->open("Brisklane Game");
    EXPECT_EQ(user_->getCurrentKey(), "Software\\Wyndcraft\\Brisklane Game");
    user_->setInt("NORMALEXIT", 0);
    user_->setInt("FULLSCREEN", 1);
    user_->open("Brisklane\\");
    EXPECT_EQ(user_->getInt("NORMALEXIT", 1), 1);  // the other key's value is not seen here
    user_->setInt("VOLUMEFX", 200);
    user_->setString("LASTPROFILE", "Bob");
    user_->setInt("NORMALEXIT", 1);

    // A second User on the same file sees both keys without any save call. It matches the key name
    // BRISKLANE GAME and value names such as normalexit regardless of case.
    User* again = new User(file_);
    again->open("BRISKLANE GAME");
    EXPECT_EQ(again->getInt("normalexit", 5), 0);
    EXPECT_EQ(again->getInt("FullScreen", 5), 1);
    again->open("Brisklane\\");
    EXPECT_EQ(again->getInt("VOLUMEFX", 255), 200);
    EXPECT_EQ(again->getInt("VOLUMEMUSIC", 128), 128);
    EXPECT_EQ(again->getString("LASTPROFILE", ""), "Bob");
    EXPECT_EQ(again->getString("VISITURL", "http://example.invalid/"), "http://example.invalid/");
    again->release();
}

// getInt on a string value reads its leading integer: a leading space is skipped and text after
// the number, such as ";7;", is ignored. Text with no number gives 0 rather than the default, and
// only a missing value gives 99.
TEST_F(UserTest, IntegerReadsOfTexts) {
    user_->open("Brisklane\\");
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"42", 42}, {"abc", 0}, {"-3;", -3}, {"12;7;", 12}, {" 5", 5}};
    for (const auto& c : cases) {
        user_->setString("v", c.text);
        EXPECT_EQ(user_->getInt("v", 99), c.expected) << c.text;
    }
    EXPECT_EQ(user_->getInt("missing", 99), 99);
}

// A 1022-character string, 1023 bytes with its terminator, reads back whole, while a
// 2000-character one reads as the default d. An empty stored string comes back empty, not as the
// default.
TEST_F(UserTest, StringsOver1023BytesReadAsTheDefault) {
    user_->open("Brisklane\\");
    const String fits(std::string(1022, 'p').c_str());
    user_->setString("PASTCLUES", fits);
    EXPECT_EQ(user_->getString("PASTCLUES", "d"), fits);
    user_->setString("PASTCLUES", String(std::string(2000, 'p').c_str()));
    EXPECT_EQ(user_->getString("PASTCLUES", "d"), "d");
    user_->setString("Empty", String());
    EXPECT_EQ(user_->getString("Empty", "d"), "");
}

// The part before the backslash names a child key, which is created as soon as it is named. Nested
// paths such as Carol\Deep\er create every level, and the path is matched regardless of case.
TEST_F(UserTest, ANameWithABackslashReachesIntoASubkeyCreatedOnDemand) {
    user_->open("Brisklane\\");
    EXPECT_EQ(user_->getInt("Bob\\BestScore", 3), 3);
    EXPECT_EQ(subkeys(user_), std::vector<std::string>{"Bob"});  // the read made the key
    user_->setInt("Bob\\BestScore", 900);
    user_->setInt("Carol\\Deep\\er\\x", 1);
    EXPECT_EQ(user_->getInt("BOB\\bestscore", 0), 900);
    user_->open("Brisklane\\Bob");
    EXPECT_EQ(user_->getInt("BestScore", 0), 900);
    user_->open("Brisklane\\Carol\\Deep\\er");
    EXPECT_EQ(user_->getInt("x", 0), 1);
}

TEST_F(UserTest, ProfilesAreCreatedListedAndDeleted) {
    // A profile name with a non-ASCII byte, quotes, a semicolon and a double dash must be stored
    // and listed byte for byte.
    const std::string odd = "Zo\xEB 'x'); DROP TABLE keys; --";
    user_->open("Brisklane\\");
    user_->setInt("VOLUMEFX", 10);
    for (const std::string& name : {std::string("Bob"), std::string("alice"), odd}) {
        user_->open(String((std::string("Brisklane\\") + name).c_str()));
        user_->setInt("LLL", 0);
        user_->setInt("BestScore", 100);
        user_->setString("BestWord", "abc");
        user_->setInt("Trophies\\10MATCH", 1);
    }
    user_->open("Brisklane\\");
    // Listing orders names regardless of case, so alice comes before Bob even though an uppercase
    // B sorts first in byte order.
    EXPECT_EQ(subkeys(user_), (std::vector<std::string>{"alice", "Bob", odd}));

    // A value name removes only the value.
    user_->remove("VOLUMEFX");
    EXPECT_EQ(user_->getInt("VOLUMEFX", -1), -1);
    EXPECT_EQ(subkeys(user_).size(), 3u);
    // A path removes only the named value inside Bob, and BestScore there stays.
    user_->remove("Bob\\BestWord");
    user_->open("Brisklane\\Bob");
    EXPECT_EQ(user_->getString("BestWord", "gone"), "gone");
    EXPECT_EQ(user_->getInt("BestScore", 0), 100);

    // A profile name removes the profile with everything in it.
    user_->open("Brisklane\\");
    user_->remove("BOB");
    user_->remove(String(odd.c_str()));
    EXPECT_EQ(subkeys(user_), std::vector<std::string>{"alice"});
    user_->open("Brisklane\\Bob");  // comes back empty
    EXPECT_EQ(user_->getInt("BestScore", -1), -1);
    EXPECT_EQ(subkeys(user_), std::vector<std::string>{});

    // An empty name never removes the current key.
    user_->open("Brisklane\\");
    user_->remove("");
    // Nothing follows the backslash in alice\, so nothing is removed. The list shows alice and
    // Bob, which the open above created again.
    user_->remove("alice\\");
    EXPECT_EQ(subkeys(user_), (std::vector<std::string>{"alice", "Bob"}));
}

// fontName is read only when a key is opened. Writing it changes nothing until the key is opened
// again, and opening a key without it keeps the current face; the test restores the face it found.
TEST_F(UserTest, FontNameInAnOpenedKeyBecomesTheDefaultFace) {
    const std::string before = platform::defaultFontFace();
    user_->open("Brisklane\\Plain");
    EXPECT_EQ(platform::defaultFontFace(), before);
    user_->setString("fontName", "DejaVu Sans");
    EXPECT_EQ(platform::defaultFontFace(), before);  // read only by open
    user_->open("Brisklane\\");
    user_->open("Brisklane\\Plain");
    EXPECT_EQ(platform::defaultFontFace(), "DejaVu Sans");
    user_->open("Brisklane\\");  // a key without one keeps the face
    EXPECT_EQ(platform::defaultFontFace(), "DejaVu Sans");
    platform::setDefaultFontFace(before);
}

// A User built with no path keeps its file at XDG_DATA_HOME/brisklane/settings.sqlite3. ScopedEnv
// sets the variable only for the inner block, and a User opened directly on that path reads the
// value back.
TEST_F(UserTest, DefaultStoreLivesUnderXdgDataHome) {
    {
        testsupport::ScopedEnv data("XDG_DATA_HOME", dir_.c_str());
        User* user = new User();
        user->open("Brisklane\\");
        user->setInt("NORMALEXIT", 1);
        user->release();
    }
    EXPECT_TRUE(fs::exists(dir_ / "brisklane" / "settings.sqlite3"));
    User* user = new User((dir_ / "brisklane" / "settings.sqlite3").string());
    user->open("Brisklane\\");
    EXPECT_EQ(user->getInt("NORMALEXIT", 0), 1);
    user->release();
}

}  // namespace
