// The settings store on a disk that fails: full, read-only, unreadable or
// busy files never count as damage, values the file cannot take are kept and
// written at the next write or flush, and each problem is told once.
#include "platform/SettingsStore.h"

#include "FaultVfs.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using platform::SettingsStore;
using Problem = SettingsStore::Problem;

namespace {

const char* kKey = "Software\\Wyndcraft\\Brisklane\\ANNA";

class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        faultvfs::install();
        faultvfs::clear();
        file_ = (dir_ / "brisklane" / "settings.sqlite3").string();
    }
    void TearDown() override { faultvfs::clear(); }
    // A store holding level 7 and best score 900, closed.
    void makeSaved() {
        SettingsStore s(file_);
        ASSERT_TRUE(s.setInt(kKey, "LastCompletedLevel", 7));
        ASSERT_TRUE(s.setInt(kKey, "BestScore", 900));
        ASSERT_FALSE(s.hasUnsaved());
    }
    int filesMovedAside() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path()))
            n += e.path().filename().string().find("damaged") != std::string::npos;
        return n;
    }
    static std::vector<Problem> notices(SettingsStore& s) {
        std::vector<Problem> out;
        while (auto n = s.takeNotice()) out.push_back(n->problem);
        return out;
    }

    testsupport::TempDir tmp_{"brisklane-fault"};
    const fs::path dir_ = tmp_.path();
    std::string file_;
};

struct WriteFault {
    int rc;
    Problem problem;
};

class StoreWriteFaultTest : public StoreFaultTest, public ::testing::WithParamInterface<WriteFault> {};

// A write the file refuses is kept, told once, and reaches the file at the
// next write once the disk takes it again; nothing is moved aside.
TEST_P(StoreWriteFaultTest, RefusedWritesAreKeptToldOnceAndWrittenLater) {
    makeSaved();
    SettingsStore s(file_);
    EXPECT_TRUE(notices(s).empty());
    {
        faultvfs::ScopedWriteFault fault(GetParam().rc);
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 8));
        EXPECT_TRUE(s.hasUnsaved());
        EXPECT_TRUE(s.setInt(kKey, "BestScore", 1500));
        EXPECT_TRUE(s.setString(kKey, "PASTCLUES", "3;"));
        EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 8);  // the game carries on with it
        EXPECT_EQ(s.getInt(kKey, "BestScore", 0), 1500);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(notices(s), std::vector<Problem>{GetParam().problem});  // once, for three writes
        SettingsStore other(file_);  // the file holds the old values, untouched
        EXPECT_EQ(other.getInt(kKey, "LastCompletedLevel", 0), 7);
    }
    EXPECT_TRUE(s.setInt(kKey, "TUTORIAL6", 1));  // the next save point
    EXPECT_FALSE(s.hasUnsaved());
    EXPECT_EQ(filesMovedAside(), 0);
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt(kKey, "LastCompletedLevel", 0), 8);
    EXPECT_EQ(again.getInt(kKey, "BestScore", 0), 1500);
    EXPECT_EQ(again.getString(kKey, "PASTCLUES", ""), "3;");
    EXPECT_EQ(again.getInt(kKey, "TUTORIAL6", 0), 1);
    EXPECT_TRUE(notices(again).empty());
}

// Values still unsaved when the game ends are written as the store closes.
TEST_P(StoreWriteFaultTest, UnsavedValuesAreWrittenAtExit) {
    makeSaved();
    {
        SettingsStore s(file_);
        faultvfs::failWrites(GetParam().rc);
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 9));
        faultvfs::failWrites(0);
    }
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt(kKey, "LastCompletedLevel", 0), 9);
    EXPECT_EQ(again.getInt(kKey, "BestScore", 0), 900);
}

// A problem told, then mended, then back, is told again.
TEST_P(StoreWriteFaultTest, ProblemIsToldAgainAfterTheFileCaughtUp) {
    makeSaved();
    SettingsStore s(file_);
    faultvfs::failWrites(GetParam().rc);
    s.setInt(kKey, "A", 1);
    faultvfs::failWrites(0);
    ASSERT_TRUE(s.flush());
    faultvfs::failWrites(GetParam().rc);
    s.setInt(kKey, "A", 2);
    faultvfs::failWrites(0);
    EXPECT_EQ(notices(s), (std::vector<Problem>{GetParam().problem, GetParam().problem}));
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreWriteFaultTest,
                         ::testing::Values(WriteFault{SQLITE_FULL, Problem::DiskFull},
                                           WriteFault{SQLITE_READONLY, Problem::ReadOnly},
                                           WriteFault{SQLITE_IOERR, Problem::IoError}),
                         [](const auto& info) {
                             switch (info.param.rc) {
                             case SQLITE_FULL: return std::string("Full");
                             case SQLITE_READONLY: return std::string("ReadOnly");
                             default: return std::string("IoError");
                             }
                         });

struct OpenFault {
    const char* name;
    int readRc;
    int openRc;
    Problem problem;
};

class StoreOpenFaultTest : public StoreFaultTest, public ::testing::WithParamInterface<OpenFault> {};

// A store that cannot be read at start is not damage: the file stays, byte
// for byte, is never overwritten, and the player is told.
TEST_P(StoreOpenFaultTest, UnreadableFileAtStartStaysWhereItIs) {
    makeSaved();
    const std::string before = testsupport::readText(file_);
    {
        faultvfs::failReads(GetParam().readRc);
        faultvfs::failOpens(GetParam().openRc);
        SettingsStore s(file_);
        faultvfs::clear();
        EXPECT_EQ(notices(s), std::vector<Problem>{GetParam().problem});
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 1));  // the run goes on
        EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 1);
    }
    EXPECT_EQ(filesMovedAside(), 0);
    EXPECT_EQ(testsupport::readText(file_), before);
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt(kKey, "LastCompletedLevel", 0), 7);
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreOpenFaultTest,
                         ::testing::Values(OpenFault{"IoError", SQLITE_IOERR, 0, Problem::IoError},
                                           OpenFault{"CannotOpen", 0, SQLITE_CANTOPEN, Problem::CannotOpen},
                                           OpenFault{"Busy", SQLITE_BUSY, 0, Problem::Busy}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk at start: the store opens, keeps what it read, and writes it all later.
TEST_F(StoreFaultTest, FullDiskAtStartKeepsTheSaveAndWritesLater) {
    makeSaved();
    {
        faultvfs::ScopedWriteFault fault(SQLITE_FULL);
        SettingsStore s(file_);
        EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 7);
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 8));
        EXPECT_EQ(notices(s), std::vector<Problem>{Problem::DiskFull});
        EXPECT_EQ(filesMovedAside(), 0);
    }
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt(kKey, "LastCompletedLevel", 0), 7);  // still full at exit: the old save stays
    EXPECT_EQ(filesMovedAside(), 0);
}

// A new store on a full disk: nothing to lose, so the values reach the file once there is room.
TEST_F(StoreFaultTest, NewStoreOnAFullDiskIsWrittenOnceThereIsRoom) {
    {
        faultvfs::failWrites(SQLITE_FULL);
        SettingsStore s(file_);
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 3));
        EXPECT_EQ(notices(s), std::vector<Problem>{Problem::DiskFull});
        faultvfs::failWrites(0);  // room again before the game ends
    }
    SettingsStore again(file_);
    EXPECT_EQ(again.getInt(kKey, "LastCompletedLevel", 0), 3);
}

// A real read-only file (as root, where permissions do not bind, this needs a read-only mount: see e2e).
TEST_F(StoreFaultTest, ReadOnlyFileIsReadKeptAndToldAtStart) {
    makeSaved();
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (access(file_.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: file permissions do not bind";
    const std::string before = testsupport::readText(file_);
    {
        SettingsStore s(file_);
        EXPECT_EQ(notices(s), std::vector<Problem>{Problem::ReadOnly});
        EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 7);
        EXPECT_TRUE(s.setInt(kKey, "LastCompletedLevel", 8));
        EXPECT_TRUE(s.hasUnsaved());
        EXPECT_TRUE(notices(s).empty());
    }
    EXPECT_EQ(testsupport::readText(file_), before);
    fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
}

// Damage alone still moves the file aside, and the player is told where it went.
TEST_F(StoreFaultTest, DamageIsToldWithWhereTheFileWent) {
    fs::create_directories(fs::path(file_).parent_path());
    std::ofstream(file_, std::ios::binary) << std::string(5000, 'x');
    SettingsStore s(file_);
    const auto n = s.takeNotice();
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->problem, Problem::Damaged);
    EXPECT_EQ(n->path, file_);
    EXPECT_TRUE(fs::exists(n->movedTo));
    EXPECT_EQ(filesMovedAside(), 1);
}

// Keep the larger: a stale value never replaces a newer one, and what
// follows a raise is written only with it, all in one transaction.
TEST_F(StoreFaultTest, RaiseKeepsTheLargerAndItsCompanion) {
    SettingsStore s(file_);
    using W = SettingsStore::Write;
    const auto integer = [](int v) { return SettingsStore::Value{SettingsStore::Value::Type::Integer, v, {}}; };
    std::vector<bool> written;
    ASSERT_TRUE(s.apply(
        {W{kKey, "BestScore", integer(900), W::Mode::Raise}, W{kKey, "BestScoreLevel", integer(4), W::Mode::Set, 0}},
        &written));
    EXPECT_EQ(written, (std::vector<bool>{true, true}));
    ASSERT_TRUE(s.apply(
        {W{kKey, "BestScore", integer(500), W::Mode::Raise}, W{kKey, "BestScoreLevel", integer(2), W::Mode::Set, 0}},
        &written));
    EXPECT_EQ(written, (std::vector<bool>{false, false}));
    EXPECT_EQ(s.getInt(kKey, "BestScore", 0), 900);
    EXPECT_EQ(s.getInt(kKey, "BestScoreLevel", 0), 4);
    // A damaged text value is replaced.
    ASSERT_TRUE(s.setString(kKey, "LastCompletedLevel", "9x"));
    ASSERT_TRUE(s.apply({W{kKey, "LastCompletedLevel", integer(3), W::Mode::Raise}}));
    EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 3);
    // In memory, on a failing disk, the rule holds the same.
    faultvfs::ScopedWriteFault fault(SQLITE_FULL);
    ASSERT_TRUE(s.apply({W{kKey, "LastCompletedLevel", integer(2), W::Mode::Raise}}));
    EXPECT_EQ(s.getInt(kKey, "LastCompletedLevel", 0), 3);
}

// With neither XDG_DATA_HOME nor HOME usable the store lives in memory, never in the current folder.
TEST_F(StoreFaultTest, NoFolderMeansMemoryNeverTheCurrentFolder) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    for (auto [x, h] :
         {std::pair<const char*, const char*>{nullptr, nullptr}, {"relative", ""}, {"", "relative/home"}}) {
        testsupport::ScopedEnv data("XDG_DATA_HOME", x), home("HOME", h);
        EXPECT_EQ(SettingsStore::defaultPath(), "");
        SettingsStore s;
        EXPECT_FALSE(s.isPersistent());
        EXPECT_TRUE(s.setInt(kKey, "v", 1));
        EXPECT_EQ(s.getInt(kKey, "v", 0), 1);
        EXPECT_TRUE(s.hasUnsaved());
        EXPECT_EQ(notices(s), std::vector<Problem>{Problem::NoFolder});
    }
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(dir_)) << "something was written to the current folder";
}

}  // namespace
