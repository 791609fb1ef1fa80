/*
 * Tests a settings store that keeps named values under backslash-separated key paths in an SQLite
 * file and reads them back as integers or strings. Each test gets its own temporary folder from
 * the fixture and builds a store on a file path inside it. The cases cover the default file
 * location, ASCII-only case folding and path cleanup, conversion and length limits on reads,
 * recursive removal and sorted listing, and literal handling of quotes and wildcards. Others cover
 * the UTF-8 file encoding, moving a damaged file aside, falling back to memory, and keeping every
 * returned write after the writer is killed.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using platform::SettingsStore;

namespace {

// tmp_ must stay declared before dir_, because members are set up in declaration order and dir_ is
// copied from tmp_.path().
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = (dir_ / "brisklane" / "settings.sqlite3").string(); }
    // Files in the store's folder whose names start with "settings.sqlite3.damaged".
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path())) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 is a prefix test. The -wal and -shm companions share the
            // prefix and are skipped, so one moved-aside store counts as one file.
            if (name.rfind("settings.sqlite3.damaged", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    testsupport::TempDir tmp_{"brisklane-settings"};
    const fs::path dir_ = tmp_.path();
    std::string file_;
};

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgDataHome) {
    {
        // The inner scope ends this ScopedEnv, restoring the variable before the next one sets it.
        testsupport::ScopedEnv data("XDG_DATA_HOME", dir_.c_str());
        EXPECT_EQ(SettingsStore::defaultPath(), (dir_ / "brisklane" / "settings.sqlite3").string());
    }
    // A relative XDG_DATA_HOME is not used, so the path falls back to HOME/.local/share. The check
    // is skipped when HOME is unset.
    testsupport::ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(SettingsStore::defaultPath(), std::string(home) + "/.local/share/brisklane/settings.sqlite3");
    }
}

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopening) {
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.isPersistent());
        EXPECT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane", "VOLUMEFX", 200));
        EXPECT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane", "SAVEDGUILTY", -1));
        EXPECT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane", "Big", INT32_MIN));
        EXPECT_TRUE(s.setString("Software\\Wyndcraft\\Brisklane", "LASTPROFILE", "Ren\xE9"));
        EXPECT_TRUE(s.setString("Software\\Wyndcraft\\Brisklane", "Empty", ""));
        EXPECT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane", "VOLUMEFX", 17));  // overwrite
    }
    // The first store has been destroyed, so these reads come from the file. VOLUMEFX shows the
    // overwrite (17, not 200), and the extremes INT32_MIN and the empty string come back
    // unchanged.
    SettingsStore s(file_);
    const std::string key = "Software\\Wyndcraft\\Brisklane";
    EXPECT_EQ(s.getInt(key, "VOLUMEFX", 255), 17);
    EXPECT_EQ(s.getInt(key, "SAVEDGUILTY", 5), -1);
    EXPECT_EQ(s.getInt(key, "Big", 5), INT32_MIN);
    EXPECT_EQ(s.getString(key, "LASTPROFILE", "x"), "Ren\xE9");
    EXPECT_EQ(s.getString(key, "Empty", "x"), "");
    EXPECT_EQ(s.getInt(key, "Missing", 77), 77);
    EXPECT_EQ(s.getString(key, "Missing", "dflt"), "dflt");
    // A key path never written gives the default, just like a missing value name.
    EXPECT_EQ(s.getInt("Software\\Nowhere", "VOLUMEFX", 9), 9);
    // An integer read as a string gives its decimal text.
    EXPECT_EQ(s.getString(key, "SAVEDGUILTY", ""), "-1");
}

TEST_F(SettingsStoreTest, NamesIgnoreAsciiCaseButKeepTheirSpelling) {
    SettingsStore s(file_);
    ASSERT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane\\Alice", "BestScore", 10));
    EXPECT_EQ(s.getInt("SOFTWARE\\wyndcraft\\BRISKLANE\\alice", "bestscore", 0), 10);
    ASSERT_TRUE(s.setInt("software\\WYNDCRAFT\\brisklane\\ALICE", "BESTSCORE", 20));
    EXPECT_EQ(s.getInt("Software\\Wyndcraft\\Brisklane\\Alice", "BestScore", 0), 20);
    // Listings return the spelling of the first write ("Alice", "BestScore"), even after the value
    // was rewritten through an all-caps path.
    EXPECT_EQ(s.listSubkeys("Software\\Wyndcraft\\Brisklane"), std::vector<std::string>{"Alice"});
    EXPECT_EQ(s.listValues("Software\\Wyndcraft\\Brisklane\\Alice"), std::vector<std::string>{"BestScore"});
    // Case folding is ASCII only: these are two different names.
    ASSERT_TRUE(s.createKey("K\\\xC9mile"));
    ASSERT_TRUE(s.createKey("K\\\xE9mile"));
    EXPECT_EQ(s.listSubkeys("K").size(), 2u);
}

TEST_F(SettingsStoreTest, KeyPathsIgnoreEmptyParts) {
    SettingsStore s(file_);
    // The trailing separator here, and the leading and doubled ones below, all reduce to the same
    // three parts. The empty path is the root, which exists without being created.
    ASSERT_TRUE(s.setInt("Software\\Wyndcraft\\Brisklane\\", "A", 1));
    EXPECT_EQ(s.getInt("\\Software\\\\Wyndcraft\\Brisklane", "A", 0), 1);
    EXPECT_TRUE(s.keyExists(""));
    EXPECT_EQ(s.listSubkeys(""), std::vector<std::string>{"Software"});
}

TEST_F(SettingsStoreTest, IntegerReadsConvertTheLeadingNumberOfAText) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},
        {"abc", 0},
        {"", 0},
        {"  -17xyz", -17},
        {"+8", 8},
        {"12abc", 12},
        {"0000000000000000042", 42},  // 19 characters: fits the 20-byte buffer
        {"00000000000000000042", 99},  // 20 characters: too long, reads as missing
        {"9999999999", INT32_MAX},
        {"-9999999999", INT32_MIN},
    };
    SettingsStore s(file_);
    for (const auto& c : cases) {
        ASSERT_TRUE(s.setString("K", "v", c.text));
        EXPECT_EQ(s.getInt("K", "v", 99), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(SettingsStoreTest, LongStringsReadAsMissing) {
    SettingsStore s(file_);
    struct Case {
        size_t length;
        bool readable;
    } cases[] = {{1022, true}, {1023, false}, {2000, false}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        ASSERT_TRUE(s.setString("K", "long", text));
        EXPECT_EQ(s.getString("K", "long", "default"), c.readable ? text : "default") << c.length;
        const auto raw = s.getValue("K", "long");  // the store itself keeps it whole
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->text.size(), c.length);
    }
}

TEST_F(SettingsStoreTest, RemoveValueLeavesTheKeyAndRemoveKeyTakesEverythingBelow) {
    SettingsStore s(file_);
    const std::string root = "Software\\Wyndcraft\\Brisklane";
    ASSERT_TRUE(s.setInt(root, "VOLUMEFX", 1));
    ASSERT_TRUE(s.setInt(root + "\\Bob", "BestScore", 5));
    ASSERT_TRUE(s.setString(root + "\\Bob", "BestWord", "abc"));
    ASSERT_TRUE(s.setInt(root + "\\Bob\\Deeper\\Deepest", "x", 1));
    ASSERT_TRUE(s.setInt(root + "\\Carol", "BestScore", 7));

    // Value names match without regard to ASCII case. The second removal returns false because
    // nothing was left to remove.
    EXPECT_TRUE(s.removeValue(root + "\\Bob", "bestword"));
    EXPECT_FALSE(s.removeValue(root + "\\Bob", "bestword"));
    EXPECT_TRUE(s.keyExists(root + "\\Bob"));
    EXPECT_EQ(s.getInt(root + "\\Bob", "BestScore", 0), 5);

    // Removing takes every key below, down to Deeper\Deepest, but leaves siblings and the parent's
    // own values.
    EXPECT_TRUE(s.removeKey(root + "\\BOB"));
    EXPECT_FALSE(s.removeKey(root + "\\Bob"));
    EXPECT_FALSE(s.keyExists(root + "\\Bob"));
    EXPECT_FALSE(s.keyExists(root + "\\Bob\\Deeper\\Deepest"));
    EXPECT_EQ(s.listSubkeys(root), std::vector<std::string>{"Carol"});
    EXPECT_EQ(s.getInt(root, "VOLUMEFX", 0), 1);
    EXPECT_EQ(s.getInt(root + "\\Carol", "BestScore", 0), 7);

    // A key made again under the old name starts empty.
    ASSERT_TRUE(s.createKey(root + "\\Bob\\Deeper\\Deepest"));
    EXPECT_TRUE(s.listValues(root + "\\Bob").empty());
    EXPECT_EQ(s.getInt(root + "\\Bob\\Deeper\\Deepest", "x", -5), -5);

    // The root cannot be removed, whether given as "" or as a lone separator that reduces to it.
    EXPECT_FALSE(s.removeKey(""));
    EXPECT_FALSE(s.removeKey("\\"));
    EXPECT_TRUE(s.keyExists(root));
}

TEST_F(SettingsStoreTest, SubkeysListSortedWithoutRegardToCase) {
    SettingsStore s(file_);
    for (const char* name : {"zed", "Alice", "bob", "Carol"}) ASSERT_TRUE(s.createKey(std::string("P\\") + name));
    // The sort ignores case, so "bob" falls between "Alice" and "Carol".
    EXPECT_EQ(s.listSubkeys("P"), (std::vector<std::string>{"Alice", "bob", "Carol", "zed"}));
    EXPECT_TRUE(s.listSubkeys("P\\Alice").empty());
    EXPECT_TRUE(s.listSubkeys("Nowhere").empty());
}

TEST_F(SettingsStoreTest, KeyNamesAreLimitedTo255Bytes) {
    SettingsStore s(file_);
    EXPECT_TRUE(s.createKey("K\\" + std::string(255, 'a')));
    // A 256-byte part is refused by setInt as well as createKey, so only the 255-byte key is
    // listed.
    EXPECT_FALSE(s.createKey("K\\" + std::string(256, 'b')));
    EXPECT_FALSE(s.setInt("K\\" + std::string(256, 'b'), "v", 1));
    EXPECT_EQ(s.listSubkeys("K").size(), 1u);
}

TEST_F(SettingsStoreTest, NamesWithQuotesAndSqlAreStoredLiterally) {
    SettingsStore s(file_);
    const std::string evil = "x'); DROP TABLE vals; DELETE FROM keys; --\"";
    const std::string pct = "100% _under_ 'quoted' \"double\"";
    ASSERT_TRUE(s.setInt("Safe", "keep", 1));
    ASSERT_TRUE(s.setString("Root\\" + evil, evil, evil));
    ASSERT_TRUE(s.setInt("Root\\" + pct, pct, 3));
    EXPECT_EQ(s.getString("Root\\" + evil, evil, ""), evil);
    EXPECT_EQ(s.getInt("Root\\" + pct, pct, 0), 3);
    // LIKE wildcards must not match other names.
    EXPECT_EQ(s.getInt("Root\\" + pct, "100% x", -1), -1);
    // pct sorts first because '1' comes before 'x'. Both names come back byte for byte.
    EXPECT_EQ(s.listSubkeys("Root"), (std::vector<std::string>{pct, evil}));
    EXPECT_EQ(s.getInt("Safe", "keep", 0), 1);
    EXPECT_TRUE(s.removeKey("Root\\" + evil));
    EXPECT_EQ(s.listSubkeys("Root"), std::vector<std::string>{pct});
}

TEST_F(SettingsStoreTest, TheFileHoldsUtf8) {
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.setString("K\\Andr\xE9", "Caf\xE9", "\x80uro\x99"));
    }
    // Recent writes may still sit in the write-ahead log, so both files are searched.
    std::string bytes = testsupport::readText(file_) + testsupport::readText(file_ + "-wal");
    EXPECT_NE(bytes.find("Andr\xC3\xA9"), std::string::npos);
    EXPECT_NE(bytes.find("Caf\xC3\xA9"), std::string::npos);
    // The single bytes written are stored as multi-byte UTF-8, for example \xE9 as C3 A9, and
    // reading gives back the original bytes.
    EXPECT_NE(bytes.find("\xE2\x82\xACuro\xE2\x84\xA2"), std::string::npos);
    SettingsStore s(file_);
    EXPECT_EQ(s.listSubkeys("K"), std::vector<std::string>{"Andr\xE9"});
    // ASCII letters fold in the lookup while \xE9 is compared as is.
    EXPECT_EQ(s.getString("K\\ANDR\xE9", "CAF\xE9", ""), "\x80uro\x99");
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
    struct Case {
        const char* what;
        bool garbageFromStart;  // else a valid store whose later pages are overwritten
    } cases[] = {{"not a database", true}, {"damaged pages", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(fs::path(file_).parent_path());
        fs::create_directories(fs::path(file_).parent_path());
        // The fixed seed makes the garbage the same on every run.
        std::mt19937 rng(7);
        std::string garbage(16384, '\0');
        for (char& ch : garbage) ch = static_cast<char>(rng());
        if (c.garbageFromStart) {
            testsupport::writeFile(file_, garbage);
        } else {
            {
                SettingsStore s(file_);
                // 400 values of 100 bytes push the file past 8192 bytes, so the overwritten range
                // 4096..8191 lies inside the store's later pages.
                for (int i = 0; i < 400; ++i)
                    ASSERT_TRUE(s.setString("K\\k" + std::to_string(i), "v", std::string(100, 'v')));
            }
            std::string bytes = testsupport::readText(file_);
            ASSERT_GT(bytes.size(), 8192u);
            bytes.replace(4096, 4096, garbage.substr(0, 4096));
            testsupport::writeFile(file_, bytes);
        }
        // The damaged bytes are kept to check that the moved-aside copy holds them unchanged.
        const std::string damaged = testsupport::readText(file_);

        testing::internal::CaptureStderr();
        SettingsStore s(file_);
        const std::string err = testing::internal::GetCapturedStderr();
        // Recovery reports itself in exactly one stderr line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

        EXPECT_TRUE(s.isPersistent());
        const auto aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testsupport::readText(aside[0]), damaged);
        EXPECT_EQ(s.getInt("K\\k1", "v", -3), -3);
        EXPECT_TRUE(s.setInt("K", "fresh", 12));
        EXPECT_EQ(s.getInt("K", "fresh", 0), 12);
        // Opening the fresh store again finds it intact, so it does not move a second file aside.
        SettingsStore again(file_);
        EXPECT_EQ(again.getInt("K", "fresh", 0), 12);
        EXPECT_EQ(movedAside().size(), 1u);
    }
}

TEST_F(SettingsStoreTest, EmptyFileBecomesAStore) {
    fs::create_directories(fs::path(file_).parent_path());
    // A zero-byte file is taken as a new store, not as damage.
    testsupport::writeFile(file_, "");
    SettingsStore s(file_);
    EXPECT_TRUE(s.isPersistent());
    EXPECT_TRUE(s.setInt("K", "v", 1));
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(SettingsStoreTest, UnusablePlaceFallsBackToMemory) {
    // A plain file where the folder must go blocks the store's file. The store says so in one
    // line, keeps values in memory only, and leaves the blocking file as it was.
    testsupport::writeFile(dir_ / "blocker", "a file where a folder should be");
    testing::internal::CaptureStderr();
    SettingsStore s((dir_ / "blocker" / "settings.sqlite3").string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(s.isPersistent());
    EXPECT_TRUE(s.setInt("K", "v", 4));
    EXPECT_EQ(s.getInt("K", "v", 0), 4);
    EXPECT_EQ(testsupport::readText(dir_ / "blocker"), "a file where a folder should be");
}

// A writer killed in the middle of a burst leaves a store that opens and holds
// every write that had returned.
TEST_F(SettingsStoreTest, EveryReturnedWriteSurvivesSigkill) {
    // The child writes the index of each write that returned true into this pipe, and the parent
    // reads those indexes back.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, which skips atexit handlers and static destructors.
    // Codes 2 and 3 mark a failed write or pipe write.
    if (child == 0) {
        close(fds[0]);
        SettingsStore s(file_);
        for (int32_t i = 0; i < 1000000; ++i) {
            const std::string profile = "Software\\Wyndcraft\\Brisklane\\P" + std::to_string(i % 7);
            const bool ok = (i % 2) ? s.setInt(profile, "n" + std::to_string(i), i)
                                    : s.setString(profile, "n" + std::to_string(i), std::string(200, 'a' + i % 26));
            if (!ok) _exit(2);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    close(fds[1]);
    int32_t last = -1;
    int32_t value;
    while (last < 150 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the writer finished all its writes by itself, the kill came too late to test anything.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with status " << status;
    ASSERT_GE(last, 150);

    testing::internal::CaptureStderr();
    SettingsStore s(file_);
    // The store opens after the kill with no message, so nothing was treated as damaged.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s.isPersistent());
    // Every confirmed index must be present: odd ones as their own integer, even ones as 200
    // copies of a letter picked by i % 26.
    for (int32_t i = 0; i <= last; ++i) {
        const std::string profile = "Software\\Wyndcraft\\Brisklane\\P" + std::to_string(i % 7);
        if (i % 2) {
            ASSERT_EQ(s.getInt(profile, "n" + std::to_string(i), -1), i);
        } else {
            ASSERT_EQ(s.getString(profile, "n" + std::to_string(i), ""), std::string(200, 'a' + i % 26)) << i;
        }
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(s.setInt("After", "v", 1));
}

}  // namespace
