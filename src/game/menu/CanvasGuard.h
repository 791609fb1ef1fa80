// Holds the canvas's monitor for a block when there is a canvas: the menu
// screens change their children from the input thread while the render
// thread ticks and paints under that monitor.
#ifndef BRISKLANE_GAME_MENU_CANVASGUARD_H
#define BRISKLANE_GAME_MENU_CANVASGUARD_H

#include "lang/Object.h"

class CanvasGuard {
public:
    explicit CanvasGuard(lang::Object* canvas) : canvas_(canvas) {
        if (canvas_) canvas_->lock();
    }
    ~CanvasGuard() {
        if (canvas_) canvas_->unlock();
    }
    CanvasGuard(const CanvasGuard&) = delete;
    CanvasGuard& operator=(const CanvasGuard&) = delete;

private:
    lang::Object* canvas_;
};

#endif
