// brisklane-pack decode, run as a program: what it writes is what the game's
// decoders see. Skipped when the tool has not been built in this tree.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageTestData.h"
#include "media/ImageDecoder.h"
#include "Requires.h"
#include "TempDir.h"

using namespace imagetest;

namespace {

const std::string kTool = std::string(BRISKLANE_BUILD_DIR) + "/brisklane-pack";

// Runs the tool in a child process and returns its exit status, or -1 when the child did not exit
// normally; an exec failure reaches the parent as 127 through _exit.
int runTool(const std::vector<std::string>& args) {
    // Flushes every C stream before fork, so buffered test output is not written a second time by
    // the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // argv starts with the tool path, then the caller's arguments, then the null terminator
        // execv requires; the strings stay alive until exec replaces the process.
        std::vector<char*> argv = {const_cast<char*>(kTool.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The tool's own messages are sent to /dev/null so they do not mix with the test log.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(kTool.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DecodeCommand : public ::testing::Test {
protected:
    // Each test first checks that the tool file exists in the build tree, using the macro from
    // Requires.h.
    void SetUp() override { BRISKLANE_REQUIRE_BUILT(std::filesystem::exists(kTool), "brisklane-pack not built"); }
    // tmp_ is declared before dir_, so the directory exists before its path string is taken.
    const testsupport::TempDir tmp_{"brisklane-decode"};
    const std::string dir_ = tmp_.path().string();
};

}  // namespace

// The tool's PNG must decode to the same size as the fixture decoded in process, with a largest
// channel difference of zero.
TEST_F(DecodeCommand, WritesWhatTheGameSees) {
    struct Case {
        std::string source;
        std::string ref;  // the same picture decoded in process
    };
    const Case cases[] = {
        {imagePath("trans.gif"), "trans.gif"},
        {imagePath("palette.png"), "palette.png"},
        {imagePath("colour.jpg"), "colour.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string out = dir_ + "/out.png";
        ASSERT_EQ(runTool({"decode", c.source, out}), 0);
        auto written = testsupport::readFile(out);
        auto original = fixture(c.ref);
        imagecodec::DecodedImage a, b;
        ASSERT_TRUE(imagecodec::decodePng(written.data(), written.size(), a));
        ASSERT_TRUE(imagecodec::decodeAny(original.data(), original.size(), b));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_EQ(maxChannelDifference(a.pixels.get(),
                                       std::vector<std::uint32_t>(b.pixels.get(), b.pixels.get() + b.width * b.height),
                                       std::size_t(a.width) * a.height, false),
                  0);
    }
}

TEST_F(DecodeCommand, AppliesAMask) {
    const std::string out = dir_ + "/masked.png";
    // The source argument joins an image and a mask with '|'; with the white mask, every output
    // pixel must have an alpha byte of zero.
    ASSERT_EQ(runTool({"decode", imagePath("rgb.png") + "|" + imagePath("mask-white.png"), out}), 0);
    auto written = testsupport::readFile(out);
    imagecodec::DecodedImage img;
    ASSERT_TRUE(imagecodec::decodePng(written.data(), written.size(), img));
    for (int i = 0; i < img.width * img.height; ++i) ASSERT_EQ(img.pixels[std::size_t(i)] >> 24, 0u);
}

TEST_F(DecodeCommand, ErrorsExitWithOne) {
    // Cutting to 60 bytes keeps the start of a PNG but drops the rest, so the file is recognised
    // but cannot be decoded.
    auto cut = fixture("rgb.png");
    cut.resize(60);
    const std::string damaged = dir_ + "/cut.png";
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fwrite(cut.data(), 1, cut.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(runTool({"decode"}), 1);
    EXPECT_EQ(runTool({"decode", imagePath("rgb.png")}), 1);
    EXPECT_EQ(runTool({"decode", dir_ + "/missing.gif", dir_ + "/o.png"}), 1);
    EXPECT_EQ(runTool({"decode", damaged, dir_ + "/o.png"}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/o.png"));
    EXPECT_EQ(runTool({"decode", "+tile", dir_ + "/o.png"}), 1);
    EXPECT_EQ(runTool({"decode", imagePath("rgb.png"), dir_ + "/no/such/dir/o.png"}), 1);
    // --help is the only call here expected to exit 0.
    EXPECT_EQ(runTool({"decode", "--help"}), 0);
}
