// A frame on the headless video driver with a canvas over its client area,
// and solid-colour sprites.
#ifndef BRISKLANE_TESTS_SHELL_SHELLTESTSUPPORT_H
#define BRISKLANE_TESTS_SHELL_SHELLTESTSUPPORT_H

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Pictures.h"

#include "lang/Rectangle.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "platform/Window.h"
#include "shell/Frame.h"
#include "shell/GameCanvas.h"
#include "sprites/Sprite.h"

namespace shelltest {

// A sprite of one colour that counts its paints.
class SolidSprite : public Sprite {
    LANG_CLASS(SolidSprite, Sprite)

    SolidSprite(int x, int y, int w, int h, uint32_t argb) {
        // Builds a w by h picture of the one colour, then places the sprite's top-left corner at
        // (x, y).
        lang::ScopedRef<Image> img(testsupport::solidPicture(w, h, argb, false));
        setImage(img.get());
        setLocation(x, y);
    }
    void paint(Graphics* g) override {
        // The count is atomic because the render thread paints while tests read it.
        paints.fetch_add(1);
        Sprite::paint(g);
    }
    std::atomic<int> paints{0};
};

template <class CanvasT>
class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Message boxes are collected into boxes instead of being shown, so tests can check what
        // would have been reported.
        platform::setMessageBoxHook([this](const std::string& title, const std::string& text) {
            std::lock_guard<std::mutex> lock(boxMutex);
            boxes.push_back(title + ": " + text);
        });
        frame = new Frame();
        frame->setClientSize(800, 600);
        ASSERT_TRUE(frame->init(nullptr, lang::Rectangle(0, 0, 800, 600)));
        canvas = new CanvasT();
        ASSERT_TRUE(canvas->init(frame, lang::Rectangle(0, 0, 800, 600)));
        // A black background, which tests expect as 0xFF000000 wherever no sprite is.
        canvas->setBackground(lang::Color(0, 0, 0));
    }
    void TearDown() override {
        if (canvas) {
            // Threads are stopped before resources are freed, and the frame's window is destroyed
            // before the canvas is released.
            canvas->stopThreads();
            canvas->freeResources();
        }
        if (frame) {
            frame->destroyWindow();
            frame->release();
        }
        if (canvas) canvas->release();
        platform::setMessageBoxHook(nullptr);
    }
    // Shows the canvas, which makes its back buffer and marks it all dirty.
    void showCanvas() { canvas->show(true); }

    uint32_t pixel(int x, int y) {
        Image* img = canvas->getOffscreenImage();
        // Reads the back buffer row by row, with rows getWidth() pixels apart.
        return img->getPixels()[y * img->getWidth() + x];
    }

    Frame* frame = nullptr;
    CanvasT* canvas = nullptr;
    std::mutex boxMutex;
    std::vector<std::string> boxes;
};

}  // namespace shelltest

#endif
