#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/SdlInput.h"
#include "platform/Window.h"

namespace {

using platform::SdlInputTranslator;

TEST(SdlInput, KeysGetTheirVirtualKeyCodes) {
    const struct {
        SDL_Keycode sym;
        int vk;
    } cases[] = {
        {SDLK_a, 65},       {SDLK_z, 90},         {SDLK_0, 48},      {SDLK_9, 57},      {SDLK_LEFT, 37},
        {SDLK_UP, 38},      {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},   {SDLK_DELETE, 46}, {SDLK_F1, 112},
        {SDLK_F5, 116},     {SDLK_F11, 122},      {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
        {SDLK_SPACE, 32},   {SDLK_LCTRL, 17},     {SDLK_RSHIFT, 16}, {SDLK_KP_0, 96},   {SDLK_KP_9, 105},
        {SDLK_COMMA, 188},  {SDLK_AUDIOPLAY, 0},  {-5, 0},           {0x7FFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlInputTranslator::virtualKeyOf(c.sym), c.vk) << c.sym;
    }
}

TEST(SdlInput, WhatAKeyTypes) {
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_a, false, false), 'a');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_a, true, false), 'A');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_ESCAPE, false, false), 27);
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_KP_5, false, true), '5');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_KP_5, false, false), 0);  // an arrow without Num Lock
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_LEFT, false, false), 0);
    // Text arrives for printable keys only; Escape and Enter type without text.
    EXPECT_TRUE(SdlInputTranslator::textFollows(SDLK_a, false));
    EXPECT_FALSE(SdlInputTranslator::textFollows(SDLK_ESCAPE, false));
    EXPECT_FALSE(SdlInputTranslator::textFollows(SDLK_RETURN, false));
}

TEST(SdlInput, TextWithoutTerminatorIsReadSafely) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    for (char& c : e.text.text) c = 'q';  // no terminating zero
    SdlInputTranslator tr;
    std::vector<platform::InputEvent> out;
    tr.translate(e, out);
    EXPECT_EQ(out.size(), sizeof(e.text.text));
}

// Typed text: what Windows-1252 holds arrives as its byte, what it cannot
// hold arrives as kUnrepresentable (so it can be refused visibly), controls not at all.
TEST(SdlInput, TypedTextOutsideTheCodePageIsMarked) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "i\xc4\xb1\xe2\x82\xac\xd0\xb6");  // i, dotless i, euro, zhe
    SdlInputTranslator tr;
    std::vector<platform::InputEvent> out;
    tr.translate(e, out);
    std::vector<int> got;
    for (const auto& in : out) got.push_back(in.character);
    EXPECT_EQ(got, (std::vector<int>{'i', platform::kUnrepresentable, 0x80, platform::kUnrepresentable}));
}

TEST(WebAddress, RefusesAddressesThatCouldBeOptions) {
    EXPECT_FALSE(platform::openWebAddress(""));
    EXPECT_FALSE(platform::openWebAddress("--help"));
    EXPECT_FALSE(platform::openWebAddress("http://example.invalid/\nrm"));
}

TEST(WebAddress, MissingOpenerChangesNothing) {
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", "/nonexistent-brisklane-dir", 1);
    EXPECT_FALSE(platform::openWebAddress("https://example.invalid/"));
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
