// A temporary settings store, a small pack of texts, a canvas with the
// pop-up sprites, and solid pictures for the trophy tests.
#ifndef BRISKLANE_TESTS_TROPHIES_TROPHYTESTSUPPORT_H
#define BRISKLANE_TESTS_TROPHIES_TROPHYTESTSUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/flow/SavedProgress.h"
#include "lang/IntArray.h"
#include "media/Image.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"
#include "sprites/Event.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

namespace trophytest {

// A w x h picture of one ARGB word.
inline Image* solid(int w, int h, std::uint32_t argb) {
    Image* img = new Image(w, h, 0);
    for (int i = 0; i < w * h; ++i) img->pixelData()[i] = argb;
    img->setHasAlpha(true);
    return img;
}

inline lang::IntArray* numbers(std::initializer_list<int> values) {
    auto* a = new lang::IntArray(static_cast<int>(values.size()));
    int i = 0;
    for (int v : values) (*a)[i++] = v;
    return a;
}

// Sets a sprite up from numbers (and one picture, when given).
template <class T>
T* make(std::initializer_list<int> nums, Image* picture = nullptr) {
    T* s = new T();
    lang::IntArray* n = numbers(nums);
    if (picture) {
        lang::ObjectArray images;
        images.setSize(1);
        images[0] = picture;
        s->init(&images, n);
        images[0] = nullptr;
        picture->release();
    } else {
        s->init(nullptr, n);
    }
    n->release();
    return s;
}

// A settings store in a temporary XDG_DATA_HOME, with a profile.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brisklane-trophies-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        if (const char* old = getenv("XDG_DATA_HOME")) {
            hadOld_ = true;
            old_ = old;
        }
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        user = new User();
        progress = new SavedProgress(user);
        ASSERT_TRUE(progress->makeProfileCurrent("Tess"));
    }
    void TearDown() override {
        ResourceFile::releaseAll();
        delete progress;
        user->release();
        if (hadOld_) setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Registers a pack made of these texts (stored with their terminating zero).
    void useTexts(const std::map<std::string, std::string>& texts) {
        std::vector<pack::Item> items;
        for (const auto& [key, text] : texts) {
            pack::Item item{key, {text.begin(), text.end()}};
            item.data.push_back(0);
            items.push_back(item);
        }
        std::vector<std::uint8_t> bytes;
        std::string err;
        ASSERT_TRUE(pack::write(items, bytes, err)) << err;
        const std::string path = dir_ + "/texts.bin";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ResourceFile::releaseAll();
        ResourceFile::addResourceFile(lang::String(path.c_str()));
    }

    User* user = nullptr;
    SavedProgress* progress = nullptr;

private:
    std::string dir_, old_;
    bool hadOld_ = false;
};

// A canvas that records the sounds it is asked to play.
class SoundCanvas : public GameCanvas2 {
    LANG_CLASS(SoundCanvas, GameCanvas2)

    void playSound(int i) override { sounds.push_back(i); }
    std::vector<int> sounds;
};

struct Ev : Event {
    Ev(int id, int x, int y) : Event(id, x, y, 0, 0, 1, 0, nullptr, nullptr) {}
};

}  // namespace trophytest

#endif
