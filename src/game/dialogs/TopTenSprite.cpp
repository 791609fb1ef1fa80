/*
 * Fills the capture screen's ten thief slots from the saved list of caught suspects. prepare first
 * resets every slot to a dark unknown figure with its stamp hidden. It then reads the caught
 * numbers and shows each one's picture and "Busted" stamp in list order. readCaught reads the list
 * through a SavedProgress for the named profile, or straight from the store's current key, while
 * holding the store's lock. takeCommand intercepts "ContinueLevel" on the last level to reveal the
 * final picture once before the screen closes.
 */
#include "game/dialogs/TopTenSprite.h"

#include "game/dialogs/DialogParts.h"
#include "game/flow/SavedProgress.h"
#include "media/Image.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"

using lang::String;

namespace {

constexpr const char* kContinue = "ContinueLevel";
constexpr const char* kWin = "BackGroundWin";

// Shows a picture in a slot, held at its scale.
void showPicture(Sprite* slot, const String& imageName, int scale) {
    lang::ScopedRef<Image> img(new Image(imageName));
    slot->setImage(img.get());
    // Only a MagnifySprite slot is configured to hold the scale; other slots just take the
    // picture.
    if (slot->isInstanceOf("MagnifySprite"))
        static_cast<MagnifySprite*>(slot)->configure(scale, 1, false, 0, 0, false, -1, 0, scale, false);
}

}  // namespace

// Drops the reference taken in setStore; a store that was never set stays null and is skipped.
TopTenSprite::~TopTenSprite() {
    if (store_) store_->release();
}

void TopTenSprite::setStore(User* store) { lang::assignRef(store_, store); }

std::vector<int> TopTenSprite::readCaught() {
    std::vector<int> all;
    if (!store_) return {};
    {
        // The lock spans the key switch made by SavedProgress and the restore below, so other
        // holders of the lock see them as one step.
        lang::Synchronized sync(store_, true);
        if (profile_.length() > 0) {
            // SavedProgress reaches the profile from the game's key; the key
            // current before is made current again afterwards.
            const String before = store_->getCurrentKey();
            SavedProgress progress(store_);
            if (progress.setProfile(profile_)) all = progress.getPastSuspects();
            const String root(User::ROOT_KEY);
            // The old key is reopened relative to the root, so before = ROOT_KEY + "x" reopens
            // "x"; a key that is only the root, or lies outside it, is not reopened.
            if (before.length() > root.length() && before.startsWith(root))
                store_->open(before.substring(root.length()));
        } else if (!saved::parseList(store_->getString(String(saved::PASTSUSPECTS), String()), all)) {
            // A list that fails to parse may have left partial entries behind; clearing them makes
            // a damaged list count as no catches.
            all.clear();
        }
    }
    std::vector<int> caught;
    for (int n : all) {
        // Only kept numbers fill slots, so rejected numbers use none: {3, 25, 7} gives {3, 7}.
        if (static_cast<int>(caught.size()) >= SLOTS) break;
        if (n >= FIRST_SUSPECT && n <= LAST_SUSPECT) caught.push_back(n);
    }
    return caught;
}

void TopTenSprite::prepare(int level) {
    lang::Synchronized guard(this, true);
    level_ = level;
    dialogs::enableButton(this, kContinue, true);
    dialogs::showChild(this, kWin, false);
    // Every slot is reset first, so a shorter list than last time leaves no stale pictures or
    // stamps behind.
    for (int k = 1; k <= SLOTS; ++k) {
        if (Sprite* slot = findChild(String("Thief") + k)) {
            showPicture(slot, String("+iThiefNotKnown"), THIEF_SCALE);
            slot->setColour(UNKNOWN_ALPHA, UNKNOWN_SHADE, UNKNOWN_SHADE, UNKNOWN_SHADE);
            slot->setVisible(true);
        }
        dialogs::showChild(this, (String("Busted") + k).c_str(), false);
    }
    caught_ = readCaught();
    for (std::size_t k = 0; k < caught_.size(); ++k) {
        const int slotNumber = static_cast<int>(k) + 1;
        if (Sprite* slot = findChild(String("Thief") + slotNumber)) {
            showPicture(slot, String("+iThief") + caught_[k], THIEF_SCALE);
            slot->setColour(128, 128, 128, 128);
            slot->setVisible(true);
        }
        dialogs::showChild(this, (String("Busted") + slotNumber).c_str(), true);
    }
}

int TopTenSprite::takeCommand(String& out) {
    lang::Synchronized guard(this, true);
    out = command;
    // Other commands pass to the canvas unchanged, and the screen stays open.
    if (!command.equals(kContinue)) return ROUTE_COMMAND;
    Sprite* win = findChild(kWin);
    // On level 59 the first press reveals the picture and is swallowed; the second press finds it
    // visible and closes the screen. Without a "BackGroundWin" child, the screen closes at once.
    if (level_ == LAST_LEVEL && win && !win->isVisible()) {
        win->setVisible(true);
        return ROUTE_SWALLOWED;
    }
    close();
    return ROUTE_COMMAND;
}
