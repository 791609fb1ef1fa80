/*
 * Runs the instruction book. Set-up labels the version, counts pages "pg1", "pg2" and so on, and
 * shows only the first. Next and back fade the outgoing page and its "pgN_" companions out while
 * the new page fades in, then re-enable the buttons. Companions ending "_pad" stay hidden until a
 * pad is shown. The public calls take the dialog's monitor.
 */
#include "game/dialogs/InstructDialog.h"

#include "game/dialogs/DialogParts.h"
#include "lang/Color.h"
#include "sprites/ButtonSprite.h"
#include "sprites/TextSprite.h"

using lang::String;

namespace {

constexpr const char* kNext = "bInstructionsNext";
constexpr const char* kBack = "bInstructionsBack";
constexpr const char* kClose = "bInstructionsClose";
constexpr const char* kVersion = "version";
constexpr const char* kPadSuffix = "_pad";
// More pages than any list will hold: a bound for damaged lists.
constexpr int kMaxPages = 1000;

String pageName(int n) { return String("pg") + n; }

}  // namespace

void InstructDialog::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    setup();
}

void InstructDialog::setup() {
    lang::Synchronized guard(this, true);
    if (auto* v = dialogs::childAs<TextSprite>(this, kVersion, "TextSprite")) {
        v->setFont(nullptr);  // the default face at 10 px
        const lang::Color c(VERSION_RED, VERSION_GREEN, VERSION_BLUE);
        v->setColors(c, c);
        v->setText(String("v") + VERSION);
        v->setVisible(true);
    }
    // Counting stops at the first gap: with pg1, pg2 and pg4 present the count is 2 and pg4 is
    // never shown.
    pageCount_ = 0;
    while (pageCount_ < kMaxPages && findChild(pageName(pageCount_ + 1))) ++pageCount_;
    for (int n = 1; n <= pageCount_; ++n) setPageAlpha(n, n == 1 ? 128 : 0);
    page_ = 1;
    updateButtons();
}

std::vector<Sprite*> InstructDialog::pageParts(int n) {
    std::vector<Sprite*> parts;
    Sprite* pageSprite = findChild(pageName(n));
    if (!pageSprite) return parts;
    parts.push_back(pageSprite);
    // The underscore keeps page 1 from claiming "pg10" or "pg12_x", whose names also begin with
    // "pg1".
    const String prefix = pageName(n) + "_";
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (s && s != pageSprite && s->getName().startsWith(prefix)) parts.push_back(s);
    }
    return parts;
}

void InstructDialog::setPageAlpha(int n, int alpha) {
    for (Sprite* s : pageParts(n)) {
        // A fade still running on an animated part is retargeted to this alpha within one tick
        // before the alpha is set at once.
        if (s->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(s)->fadeTo(alpha, 1);
        dialogs::setAlpha(s, alpha);
        showPart(s);
    }
}

void InstructDialog::fadePage(int n, int alpha) {
    for (Sprite* s : pageParts(n)) {
        showPart(s);
        dialogs::fadeAlpha(s, alpha, PAGE_FADE);
    }
}

// Visibility is apart from alpha: a transparent page stays visible, and only "_pad" parts hide
// while no pad is shown.
void InstructDialog::showPart(Sprite* s) { s->setVisible(padShown_ || !s->getName().endsWith(kPadSuffix)); }

void InstructDialog::setPadShown(bool shown) {
    lang::Synchronized guard(this, true);
    if (shown == padShown_) return;
    padShown_ = shown;
    for (int n = 1; n <= pageCount_; ++n)
        for (Sprite* s : pageParts(n)) showPart(s);
}

void InstructDialog::updateButtons() {
    if (auto* back = dialogs::childAs<ButtonSprite>(this, kBack, "ButtonSprite")) back->setEnabled(page_ > 1);
    if (auto* next = dialogs::childAs<ButtonSprite>(this, kNext, "ButtonSprite")) next->setEnabled(page_ < pageCount_);
}

void InstructDialog::turnTo(int n) {
    // The incoming page starts at 0 so it fades in from transparent, and page_ changes only after
    // the old page is told to fade out. From page 2 of 3, page 3 fades to 128 over 10 frames, page
    // 2 fades to 0, then next is disabled.
    setPageAlpha(n, 0);
    fadePage(n, 128);
    fadePage(page_, 0);
    page_ = n;
    updateButtons();
}

bool InstructDialog::nextPage() {
    lang::Synchronized guard(this, true);
    // The child is checked too, so a page removed after set-up is not turned to.
    if (page_ >= pageCount_ || !findChild(pageName(page_ + 1))) return false;
    turnTo(page_ + 1);
    return true;
}

bool InstructDialog::previousPage() {
    lang::Synchronized guard(this, true);
    if (page_ <= 1 || !findChild(pageName(page_ - 1))) return false;
    turnTo(page_ - 1);
    return true;
}

int InstructDialog::takeCommand(String& out) {
    lang::Synchronized guard(this, true);
    out = command;
    if (command.equals(kNext)) {
        // Swallowed even when no page turns, so next and back never reach the canvas.
        nextPage();
        return ROUTE_SWALLOWED;
    }
    if (command.equals(kBack)) {
        previousPage();
        return ROUTE_SWALLOWED;
    }
    if (command.equals(kClose)) {
        close();
        return ROUTE_CLOSED;
    }
    return ROUTE_COMMAND;
}
