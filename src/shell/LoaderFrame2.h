// A frame that owns one game canvas and loads it on a loader thread:
//
//   initGame(canvas, "+datfile", gameName)   settings store, full-screen
//                                             choice, canvas setup
//   startLoading()                            loader thread runs run(): sound
//                                             on, prepare, loadResources,
//                                             startThreads, loadingFinished()
//                                             (the window keeps drawing the
//                                             loading screen meanwhile)
//   quit()                                    NORMALEXIT = 1, window destroyed:
//   onDestroy()                               canvas threads joined, loader waited
//                                             for, canvas freed, sound off, message
//                                             loop ends
//
// "NORMALEXIT" stays 0 while the game runs, so a run that did not end through
// quit() starts the next one windowed ("FULLSCREEN" = 0).
#ifndef BRISKLANE_SHELL_LOADERFRAME2_H
#define BRISKLANE_SHELL_LOADERFRAME2_H

#include <atomic>

#include "lang/String.h"
#include "lang/Thread.h"
#include "shell/Frame.h"

class GameCanvas2;
class User;

class LoaderFrame2 : public Frame, public lang::Runnable {
    LANG_RUNNABLE_CLASS(LoaderFrame2, Frame)

    LoaderFrame2();
    ~LoaderFrame2() override;

    // --- virtual operations ---
    // Opens the settings store on gameName, chooses windowed or full screen,
    // sets the canvas up and attaches it. Main thread.
    virtual bool initGame(GameCanvas2* canvas, const lang::String& dataFile, const lang::String& gameName);
    // Makes `canvas` the frame's canvas (a reference is added), stopping
    // and freeing one attached before.
    virtual bool setCanvas(GameCanvas2* canvas);
    virtual void canvasAttached();
    // Starts sound with "MIXBUFFER" and "USEWINMM", retrying as the sound
    // start-up policy says.
    virtual bool initSound();
    // Starts the loader thread unless loading is not pending.
    virtual void startLoading();
    // The same on the calling thread.
    virtual void loadNow();
    // Stops the canvas's threads; loading becomes pending again.
    virtual void stopCanvas();
    // Loader thread, at the end of loading: shows the canvas.
    virtual void loadingFinished();

    // --- Frame ---
    void quit() override;
    void onDestroy() override;
    void close() override;
    void onActivate(bool active) override;
    void windowPosChanged() override;
    bool keyDown(Event* event, int key) override;

    // The loader thread's body.
    void run() override;

    GameCanvas2* getCanvas() const { return canvas_; }
    User* getSettings() const { return settings_; }
    bool isClosing() const { return closing_.load(); }
    bool isLoadingPending() const { return loadingPending_.load(); }
    // Loading failed (a message said why) and the window closed: the
    // program ends with a non-zero status.
    bool loadFailed() const { return loadFailed_.load(); }
    const lang::String& getProgramDirectory() const { return programDir_; }
    // The directory the program file lies in (without a trailing '/').
    static lang::String programDirectory();

    // "FULLSCREEN"'s default and whether the desktop depth allows a choice:
    // 15, 16, 24 and 32 bits read the setting (default 1 only at 24 bits);
    // any other depth always asks for full screen.
    static bool wantFullScreen(int depth, User* settings);
    // For this run only: 1 full screen, 0 windowed, -1 (the default) the
    // saved choice. The setting itself is left as it is.
    static void setFullScreenOverride(int fullScreen);
    static int fullScreenOverride();

protected:
    // The window's size and place as the player left them ("WINDOWWIDTH",
    // "WINDOWHEIGHT", "WINDOWX", "WINDOWY"); saved on quit when windowed.
    void restoreWindowPlace();
    void saveWindowPlace();

    lang::Thread* loaderThread_ = nullptr;
    GameCanvas2* canvas_ = nullptr;
    std::atomic<bool> loadingPending_{true};
    std::atomic<bool> closing_{false};
    std::atomic<bool> loadFailed_{false};
    User* settings_ = nullptr;
    lang::String programDir_;
};

#endif
