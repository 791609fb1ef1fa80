/*
 * Runs the program from start to finish: registers the sprite classes, checks that the data pack
 * can be found, adds it and rejects a pack whose header says it is incomplete, takes a lock per
 * data folder, then builds a MyFrame and runs its message loop. Each return after the pack is
 * added calls ResourceFile::releaseAll first. The status is 1 when the pack is missing or damaged,
 * adding it throws, the window cannot open or loading failed. It is 0 otherwise, including when
 * another copy already holds the lock.
 */
#include "shell/GameMain.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "lang/Exception.h"
#include "media/ResourceFile.h"
#include "platform/InstanceLock.h"
#include "platform/SettingsStore.h"
#include "platform/Window.h"
#include "shell/MyFrame.h"
#include "sprites/Sprite.h"

using lang::String;

int gameMain(const String& packName) {
    registerSpriteClasses();
    // locate gives an empty string when the pack is not found; the message then shows only the
    // path beside the program.
    if (ResourceFile::locate(packName).length() == 0) {
        const String where = LoaderFrame2::programDirectory() + "/" + packName;
        platform::showMessageBox("Error", std::string("Error Opening ") + where.c_str());
        return 1;
    }
    try {
        ResourceFile::addResourceFile(packName);
        ResourceFile* pack = ResourceFile::getFirst();
        if (pack && pack->getHeader() && !pack->getHeader()->isComplete()) {
            platform::showMessageBox("Error",
                                     std::string("The data file ") + ResourceFile::locate(packName).c_str() +
                                         " is damaged (cut short). Please install the game again.");
            ResourceFile::releaseAll();
            return 1;
        }
    } catch (lang::Exception* e) {
        platform::showMessageBox("Error", e->getMessage().c_str());
        e->release();
        ResourceFile::releaseAll();
        return 1;
    }
    // One copy per data folder: a second start sends the first to the front and ends.
    std::unique_ptr<platform::InstanceLock> instance;
    if (const std::string store = platform::SettingsStore::defaultPath(); !store.empty()) {
        int holder = 0;
        // The lock is keyed on the folder holding the settings store; when it fails, acquire fills
        // in holder, which is handed to askToFront.
        instance = platform::InstanceLock::acquire(std::filesystem::path(store).parent_path().string(), &holder);
        if (!instance) {
            platform::InstanceLock::askToFront(holder);
            std::printf("%s\n", String::getText("IDS_ALREADYRUNNING").c_str());
            ResourceFile::releaseAll();
            return 0;
        }
    }
    MyFrame* frame = new MyFrame();
    const bool opened = frame->init(nullptr, lang::Rectangle(0, 0, 800, 600));
    if (opened) {
        frame->runMessageLoop();
    } else {
        std::string why = "Unable to open the game's window";
        why += frame->windowError().empty() ? "." : ": " + frame->windowError();
        platform::showMessageBox("Error", why);
    }
    // Read before release(), after which the frame may be gone.
    const bool failed = !opened || frame->loadFailed();
    frame->release();
    // What the loader had to say (say, why it failed) once the game's window is gone.
    platform::showPendingMessages();
    ResourceFile::releaseAll();
    return failed ? 1 : 0;
}
