// Every sound the game plays is in the built pack, in the numbered list of
// the top-level resource list, and loads and sounds through AudioClip.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "lang/String.h"
#include "media/AudioClip.h"
#include "media/ResourceFile.h"
#include "platform/Mixer.h"

namespace {

class PackSounds : public ::testing::Test {
protected:
    // The pack is registered and the offline sound output started once for the suite; teardown
    // stops sound before releasing the pack.
    static void SetUpTestSuite() {
        ResourceFile::addResourceFile(lang::String(BRISKLANE_PACK));
        ASSERT_TRUE(startSoundOffline());
    }
    static void TearDownTestSuite() {
        stopSound();
        ResourceFile::releaseAll();
    }

    static std::string item(const char* name) {
        ResourceItem* it = ResourceFile::findItem(ResourceFile::getFirst(), lang::String(name), false);
        if (!it) return {};
        std::string bytes(static_cast<const char*>(it->getData()), it->getSize());
        it->release();
        return bytes;
    }

    // The tokens of the top-level list's <sounds> section that count (longer
    // than two characters), in order.
    static std::vector<std::string> soundList() {
        // A token starting with < opens a section, and only tokens inside <sounds> are kept,
        // skipping any of one or two characters; for "<sounds> 1 +sA <end>" only "+sA" survives.
        std::istringstream in(item("datfile"));
        std::vector<std::string> sounds;
        std::string token;
        bool inSounds = false;
        while (in >> token) {
            if (token[0] == '<') {
                inSounds = token == "<sounds>";
                continue;
            }
            if (inSounds && token.size() > 2) sounds.push_back(token);
        }
        return sounds;
    }

    // RMS of what the mixer produces over the next frames.
    static double renderRms(std::size_t frames) {
        // The buffer holds two samples per frame, and the RMS is taken over all interleaved
        // samples.
        std::vector<int16_t> out(frames * 2);
        platform::Mixer::shared().render(out.data(), frames);
        double sum = 0;
        for (int16_t s : out) sum += double(s) * s;
        return std::sqrt(sum / out.size());
    }
};

TEST_F(PackSounds, NumberedListHasEveryPositionAndEachLoads) {
    std::vector<std::string> sounds = soundList();
    // The list must name at least 28 sounds, and every one must load.
    ASSERT_GE(sounds.size(), 28u);
    for (const std::string& token : sounds) {
        SCOPED_TRACE(token);
        ASSERT_EQ(token[0], '+') << "numbered sounds are pack items";
        AudioClip* clip = new AudioClip(lang::String(token.c_str()), AudioClip::KIND_SAMPLE);
        EXPECT_TRUE(clip->hasHandle());
        EXPECT_FALSE(clip->isLoadFailed());
        clip->release();
    }
}

TEST_F(PackSounds, NamedClipsLoadAndSound) {
    const char* names[] = {"+sFingerSuspect", "+sSolvedMeta", "+sFailedMeta", "+sLevelCompleteStat", "+sClueTray",
                           "+sAmbient1",      "+sAmbient2",   "+sAmbient3",   "+sAmbient4",          "+sAmbient5",
                           "+sAmbient6",      "+sAmbient7",   "+sMenuSign"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AudioClip* clip = new AudioClip(lang::String(name), AudioClip::KIND_SAMPLE);
        ASSERT_TRUE(clip->hasHandle());
        // At full volume, the 4410 frames rendered right after play must reach an RMS above 30, so
        // the clip actually sounds.
        clip->setVolume(255);
        clip->play();
        EXPECT_GT(renderRms(4410), 30.0);
        clip->stop();
        clip->release();
    }
}

TEST_F(PackSounds, MusicTracksStreamAndLoop) {
    const char* names[] = {"+musicMenu", "+music1", "+music2", "+music3", "+musicBoss", "+musicSpeed", "+musicFinger"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AudioClip* clip = new AudioClip(lang::String(name), AudioClip::KIND_STREAM);
        ASSERT_TRUE(clip->hasHandle());
        clip->setVolume(255);
        clip->loop();
        // The first 44100 frames are thrown away. The next 44100 must reach an RMS above 100 with
        // the clip still playing, so streaming and looping keep going past the opening.
        renderRms(44100);  // past any quiet first beat
        EXPECT_GT(renderRms(44100), 100.0);
        EXPECT_TRUE(clip->isPlaying());
        clip->stop();
        clip->release();
    }
}

}  // namespace
