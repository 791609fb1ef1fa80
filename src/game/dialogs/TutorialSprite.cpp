/*
 * Runs the tutorial overlay as a short timed sequence. show sets the step and hides every child.
 * It then either opens a comic page over a dark layer, or starts the commissioner's zoom together
 * with a TIP_DELAY countdown. update counts that down and calls openTip at zero, which fades in
 * the bubble, the piece picture and the wrapped text. Each update also keeps the commissioner
 * pinned to the top-right corner while its zoom changes its size. onPress and closeTip end the
 * sequence; show, update, onPress and the tip helpers take the sprite's own lock.
 */
#include "game/dialogs/TutorialSprite.h"

#include <algorithm>

#include "game/dialogs/DialogParts.h"
#include "game/flow/SavedProgress.h"
#include "sprites/Event.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"

using lang::Rectangle;
using lang::String;

namespace {

constexpr const char* kBubble = "Bubble";
constexpr const char* kCommish = "Commish";
constexpr const char* kText = "TutorialText";
constexpr const char* kPieces = "SpecialPieces";
constexpr const char* kClose = "CloseTutorial";
constexpr const char* kStrip1 = "ComicStrip1";
constexpr const char* kStrip2 = "ComicStrip2";
constexpr const char* kStrip3 = "ComicStrip3";
constexpr const char* kBlackOut = "bgBlackOut";

// Frames of the tip's fades.
constexpr int kBubbleFade = 10;
constexpr int kTextFade = 15;
constexpr int kZoomFrames = 15;
// The commissioner's zoom uses kZoomStart and kZoomFrames as the first two configure arguments,
// with 100 as its end value.
constexpr int kZoomStart = 10;
constexpr int kCloseFade = 128;
// Room kept free inside the bubble: its left edge and its tail on the right.
constexpr int kTextInsetLeft = 20;
constexpr int kTextInsetRight = 40;
constexpr int kPictureGap = 4;

}  // namespace

void TutorialSprite::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    setup();
}

void TutorialSprite::setup() {
    if (Sprite* c = findChild(kCommish)) {
        c->setLocation(COMMISH_X, COMMISH_Y);
        c->setVisible(true);
    }
}

int TutorialSprite::pictureFrame(int step) {
    switch (step) {
    case 6: return 0;  // crystal
    case 9: return 1;  // rainbow jewel
    case 10: return 2;  // pair-source tile
    case 11: return 3;  // slow-thief stopwatch jewel
    case 12: return 4;  // rock
    default: return -1;
    }
}

void TutorialSprite::show(int step) {
    lang::Synchronized guard(this, true);
    step_ = step;
    // The countdown restarts on every show, so showing a tip again delays its bubble again.
    countdown_ = TIP_DELAY;
    // Hiding everything first means switching between comics and tips leaves nothing of the
    // previous step on screen.
    for (const char* n : {kPieces, kText, kBubble, kBlackOut, kStrip1, kStrip2, kStrip3})
        dialogs::showChild(this, n, false);
    Sprite* commish = findChild(kCommish);
    if (commish) commish->setVisible(true);

    if (isComicStep()) {
        if (Sprite* dark = findChild(kBlackOut)) {
            dark->setColour(BLACKOUT_ALPHA, 128, 128, 128);
            dark->setVisible(true);
        }
        // Step 0 starts on ComicStrip1, and onPress later turns it to ComicStrip3; step 25 shows
        // ComicStrip2.
        dialogs::showChild(this, step == STEP_OPENING ? kStrip1 : kStrip2, true);
        dialogs::enableButton(this, kClose, true);
        if (commish) commish->setVisible(false);
        dialogs::showChild(this, kText, false);
        dialogs::showChild(this, kBubble, false);
        // Comics have no bubble: with the countdown at 0, update never calls openTip for them.
        countdown_ = 0;
    } else {
        if (Sprite* bubble = findChild(kBubble)) bubble->setColour(128, 128, 128, 128);
        if (commish) {
            // Frame 0 restarts the commissioner's animation for each tip.
            if (commish->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(commish)->setFrame(0);
            commish->setColour(128, 128, 128, 128);
            if (commish->isInstanceOf("MagnifySprite"))
                static_cast<MagnifySprite*>(commish)->configure(kZoomStart, kZoomFrames, false, 0, 0, false, -1, 0, 100,
                                                                false);
            commish->setVisible(true);
        }
        // A tip is closed by a press inside it, not by the close button.
        dialogs::enableButton(this, kClose, false);
    }

    // Shown at once, also when a closing fade was under way.
    opening = false;
    closing = false;
    setOwnAlpha(128);
    setVisible(true);
    markWhole();
}

bool TutorialSprite::isTipOpen() {
    lang::Synchronized guard(this, true);
    Sprite* bubble = findChild(kBubble);
    // 128 is full alpha here, the value openTip fades the bubble to; while that fade runs, the tip
    // does not count as open.
    return bubble && bubble->isVisible() && bubble->getAlpha() >= 128;
}

void TutorialSprite::openTip() {
    Sprite* bubble = findChild(kBubble);
    if (bubble) {
        // Starting at 0 makes the fade run up from transparent.
        dialogs::setAlpha(bubble, 0);
        bubble->setVisible(true);
        dialogs::fadeAlpha(bubble, 128, kBubbleFade);
    }
    const int frame = pictureFrame(step_);
    auto* pieces = dialogs::childAs<AnimateSprite>(this, kPieces, "AnimateSprite");
    // Whether a picture is shown also sets the text's wrap margin and its left edge below.
    const bool picture = frame >= 0 && pieces;
    if (picture) {
        pieces->setFrame(frame);
        pieces->setColour(128, 128, 128, 128);
        pieces->setVisible(true);
    }
    auto* text = dialogs::childAs<NewFontSprite>(this, kText, "NewFontSprite");
    // Without a text child, the bubble and picture still show.
    if (!text) return;
    text->setAlignment(NewFontSprite::ALIGN_CENTRE);
    dialogs::setAlpha(text, 0);
    text->fadeTo(128, kTextFade);
    // Without a bubble, the tutorial's own rectangle frames the text.
    const Rectangle b = bubble ? Rectangle(bubble->getX(), bubble->getY(), bubble->getWidth(), bubble->getHeight())
                               : Rectangle(0, 0, width, height);
    // A bubble 400 wide wraps text at 320 with a picture and at 360 without one.
    text->setWrapWidth(b.width - (picture ? WRAP_MARGIN_PICTURE : WRAP_MARGIN_TEXT));
    text->setText(String::getText(String("IDS_TUTORIAL") + step_));
    int left = b.x + kTextInsetLeft;
    if (picture) left = std::max(left, pieces->getX() + pieces->getWidth() + kPictureGap);
    const int right = b.x + b.width - kTextInsetRight;
    // The text is centre-aligned, so its location is the middle of the free span. Example: bubble
    // x 100, width 400, picture at x 110 with width 60: left = max(120, 174) = 174, right = 460,
    // so x = 317. Vertically it sits at the bubble's middle.
    text->setLocation((left + right) / 2, b.y + (b.height - text->getHeight()) / 2);
    text->setVisible(true);
}

bool TutorialSprite::pinCommissioner() {
    Sprite* commish = findChild(kCommish);
    if (!commish || !commish->isVisible()) return false;
    // Child coordinates are relative to the tutorial, so its x and y are subtracted. A
    // commissioner 200 wide with the tutorial at x 0 is placed at cx 700.
    const int cx = SCREEN_RIGHT - commish->getWidth() / 2 - x;
    const int cy = commish->getHeight() / 2 - y;
    // Reporting false when already in place keeps update from marking a needless repaint.
    if (commish->getX() == cx && commish->getY() == cy) return false;
    commish->setLocation(cx, cy);
    return true;
}

bool TutorialSprite::update(int tick, Rectangle& area, lang::Region* region) {
    lang::Synchronized guard(this, true);
    pinCommissioner();
    // The countdown runs only while the tutorial is visible, and is decremented only while above
    // 0. With TIP_DELAY 30, the bubble opens on the 30th visible update.
    if (isVisible() && countdown_ > 0 && --countdown_ == 0) openTip();
    bool changed = DialogSprite::update(tick, area, region);
    // The zoom of this frame changed the commissioner's size: pin it again
    // and report both places now, so no frame shows it off its corner.
    Sprite* commish = findChild(kCommish);
    // The old bounds are taken before pinning, so the place the commissioner left is repainted as
    // well.
    const Rectangle before = commish ? commish->getBounds() : Rectangle();
    if (pinCommissioner()) {
        changed = true;
        childChanged(before);
        childChanged(commish->getBounds());
        if (shown) {
            // Each rectangle is moved from child to screen coordinates and clipped to the
            // tutorial. It is then added to the region and merged into the area reported to the
            // caller.
            for (Rectangle r : {before, commish->getBounds()}) {
                r.x += x;
                r.y += y;
                r.intersectWith(Rectangle(x, y, width, height));
                if (r.isEmpty()) continue;
                if (region) region->addRect(r);
                if (area.isEmpty()) area = r;
                else area.unionWith(r);
            }
        }
    }
    return changed;
}

void TutorialSprite::closeTip() {
    lang::Synchronized guard(this, true);
    // Comics, steps outside 1..13 and a hidden tutorial ignore the call.
    if (!isTipStep() || !isVisible()) return;
    for (const char* n : {kCommish, kBubble, kText}) dialogs::fadeAlpha(findChild(n), 0, kCloseFade);
    // Unlike onPress, no command is set, so nothing goes to the canvas.
    countdown_ = 0;
    close();
}

bool TutorialSprite::showCrystalTip(SavedProgress* progress, bool popupShowing) {
    lang::Synchronized guard(this, true);
    // When blocked, progress is left untouched, so the tip is offered again on a later call.
    if (!progress || popupShowing || isVisible()) return false;
    if (progress->getTutorial6() != 0) return false;
    // The flag is set before showing, so the tip appears only once per profile.
    progress->setTutorial6();
    show(STEP_CRYSTAL);
    return true;
}

int TutorialSprite::onPress(Event* e) {
    if (!e) return ROUTE_NONE;
    lang::Synchronized guard(this, true);
    // The press position is recorded, and old commands are cleared, even for presses that are then
    // ignored.
    lastX = e->x;
    lastY = e->y;
    command = String();
    pending = String();
    if (!isVisible()) return ROUTE_NONE;
    // A modal tutorial swallows presses outside it; a non-modal one lets them go on.
    if (!Rectangle(x, y, width, height).contains(e->x, e->y)) return modal ? ROUTE_SWALLOWED : ROUTE_NONE;

    auto* closeButton = dialogs::childAs<ButtonSprite>(this, kClose, "ButtonSprite");
    // hitRect takes coordinates relative to the tutorial.
    const bool onClose = closeButton && closeButton->isVisible() && closeButton->hitRect(e->x - x, e->y - y);
    Sprite* strip1 = findChild(kStrip1);

    // The opening comic turns to its second page first.
    if (onClose && strip1 && strip1->isVisible()) {
        // The next press on the button finds strip1 hidden and falls through to the comic close
        // below.
        strip1->setVisible(false);
        dialogs::showChild(this, kStrip3, true);
        return ROUTE_SWALLOWED;
    }
    // A comic closes at once by hiding, without a fade, and sends "CloseTutorial" to the canvas.
    if (isComicStep() && onClose) {
        command = kClose;
        setVisible(false);
        return ROUTE_COMMAND;
    }
    // A tip closes only once its bubble is fully open.
    if (!isTipOpen() || step_ <= 2) return ROUTE_SWALLOWED;
    // Same fade as closeTip, but this path reports "CloseTutorial" as a command.
    for (const char* n : {kCommish, kBubble, kText}) dialogs::fadeAlpha(findChild(n), 0, kCloseFade);
    countdown_ = 0;
    command = kClose;
    close();
    return ROUTE_COMMAND;
}
