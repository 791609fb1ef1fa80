// A temporary settings store, a small pack of texts, a canvas with the
// pop-up sprites, and solid pictures for the trophy tests.
#ifndef BRISKLANE_TESTS_TROPHIES_TROPHYTESTSUPPORT_H
#define BRISKLANE_TESTS_TROPHIES_TROPHYTESTSUPPORT_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Events.h"
#include "IntArrays.h"
#include "Packs.h"
#include "Pictures.h"
#include "SpriteInit.h"
#include "TempStore.h"
#include "game/flow/SavedProgress.h"
#include "media/Image.h"
#include "media/ResourceFile.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

namespace trophytest {

using testsupport::intArray;
using testsupport::solidPicture;

// Sets a sprite up from numbers (and one picture, when given, whose
// reference it takes over).
template <class T>
T* make(std::initializer_list<int> nums, Image* picture = nullptr) {
    return testsupport::makeSprite<T>(picture, nums);
}

// A settings store in a temporary XDG_DATA_HOME, with a profile.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        progress = new SavedProgress(user);
        ASSERT_TRUE(progress->makeProfileCurrent("Tess"));
    }
    void TearDown() override {
        ResourceFile::releaseAll();
        delete progress;
    }
    // Registers a pack made of these texts (stored with their terminating zero).
    void useTexts(const std::map<std::string, std::string>& texts) {
        ResourceFile::releaseAll();
        ASSERT_FALSE(testsupport::registerPack(store_.dir(), "texts.bin", testsupport::textItems(texts)).empty());
    }

private:
    testsupport::TempStore store_{testsupport::TempStore::DATA_HOME, "brisklane-trophies"};

protected:
    User* const user = store_.user();
    SavedProgress* progress = nullptr;
};

// A canvas that records the sounds it is asked to play.
class SoundCanvas : public GameCanvas2 {
    LANG_CLASS(SoundCanvas, GameCanvas2)

    void playSound(int i) override { sounds.push_back(i); }
    std::vector<int> sounds;
};

using Ev = testsupport::TestEvent;

}  // namespace trophytest

#endif
