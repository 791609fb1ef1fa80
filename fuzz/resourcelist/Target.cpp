/*
 * Registers the sprite, dialog, text-sprite and board classes, puts the input into a hashtable
 * cache under two names, and runs a DataLoader on it with the base path /nonexistent and messages
 * discarded. The resource count must not be negative, and every slot in the loaded sprite vector
 * must be non-null. A lang exception from counting or loading ends the run quietly, and the loader
 * and cache are released either way.
 */
#include "Target.h"

#include <cstdlib>

#include "game/board/BoardClasses.h"
#include "lang/Hashtable.h"
#include "media/InputStream.h"
#include "sprites/DataLoader.h"
#include "sprites/DialogSprite.h"
#include "sprites/Sprite.h"
#include "sprites/TextSpriteClasses.h"

namespace {

// Counts the load steps the loader reports; the count itself is never checked.
struct Owner : LoaderOwner {
    int steps = 0;
    void addLoadedStep() override { ++steps; }
};

}  // namespace

int fuzzResourceList(const std::uint8_t* data, std::size_t size) {
    // A function-local static, so registration runs on the first call only.
    static const int classes =
        registerSpriteClasses() + registerDialogClasses() + registerTextSpriteClasses() + registerBoardClasses();
    (void)classes;
    Owner owner;
    auto* cache = new lang::Hashtable();
    // Both names lead to the same bytes, so a nested list may name the list itself.
    for (const char* name : {"fuzz.lst", "+fuzz"}) {
        auto* in = new ByteArrayInputStream(data, int(size));
        cache->put(lang::String(name), in);
        in->release();
    }
    auto* loader = new DataLoader(lang::String("/nonexistent"), &owner, nullptr, cache);
    loader->setMessageSink([](const lang::String&, const lang::String&) {});
    try {
        const int counted = loader->countResources(lang::String("fuzz.lst"));
        if (counted < 0) std::abort();
        loader->load(lang::String("fuzz.lst"));
        if (lang::Vector* sprites = loader->getSprites())
            for (int i = 0; i < sprites->size(); ++i)
                if (!sprites->elementAt(i)) std::abort();
    } catch (lang::Exception* e) {
        e->release();
    }
    loader->release();
    cache->release();
    return 0;
}
