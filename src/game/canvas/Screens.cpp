/*
 * Registers the game's sprite class families and gives the canvas one function per screen request,
 * each reaching a named dialog's own class through a DialogSprite pointer. Every typed call checks
 * the dialog's registered class name with isInstanceOf before a static_cast. On a null or foreign
 * dialog it does nothing or returns an empty string, -1, true or the caller's fallback. Focus
 * support works in two steps: focusTargets lists named rectangles such as "Card2" or "Row1", and
 * focusKey later gets one of those names back, parsed by numbered into a zero-based index.
 */
#include "game/canvas/Screens.h"

#include <string>

#include "game/board/BoardClasses.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/detective/CaseRules.h"
#include "game/detective/MetaSprite.h"
#include "game/dialogs/DialogParts.h"
#include "game/dialogs/InstructDialog.h"
#include "game/dialogs/TopTenSprite.h"
#include "game/dialogs/TutorialSprite.h"
#include "game/flow/SavedProgress.h"
#include "game/menu/ChoosePlayer.h"
#include "game/menu/MenuClasses.h"
#include "game/menu/MenuSprite.h"
#include "game/menu/OptionsSprite.h"
#include "game/trophies/LevelComplete.h"
#include "game/trophies/TrophyClasses.h"
#include "game/trophies/TrophyRoom.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"
#include "sprites/Sprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::String;

// Runs each family's registration in a fixed order; the canvas constructor calls it once, before
// setup or resource loading.
void registerGameClasses() {
    registerSpriteClasses();
    registerDialogClasses();
    registerTextSpriteClasses();
    registerBoardClasses();
    registerTrophyClasses();
    registerMenuClasses();
    registerDetectiveClasses();
    registerDialogScreenClasses();
}

namespace screens {

namespace {

// The cast is static, so className must be the name T itself is registered under, or a wrong type
// would pass the check unnoticed.
template <class T>
T* as(DialogSprite* d, const char* className) {
    return d && d->isInstanceOf(className) ? static_cast<T*>(d) : nullptr;
}

LevelComplete* levelComplete(DialogSprite* d) {
    return d && d->isInstanceOf("LevelComplete") ? static_cast<LevelComplete*>(d) : nullptr;
}

}  // namespace

// Eleven dialogs are looked up by name. A missing one, or one that is not a DialogSprite, is
// skipped, and of the rest only those that are also a CanvasScreen get the canvas, the store and
// the music clip.
void attach(SkeletonCanvas& canvas, User* store, AudioClip* music) {
    // The named screens; each takes what it uses.
    for (const char* name : {"LevelComplete", "MainMenu", "ChoosePlayer", "Options", "MetaDialog", "Tutorial",
                             "Instructions", "ExitDialog", "GameOver", "TopTen", "TrophyRoom"}) {
        Sprite* s = canvas.findSprite(String(name));
        if (!s || !s->isInstanceOf("DialogSprite")) continue;
        if (auto* screen = dynamic_cast<CanvasScreen*>(s)) screen->attach(&canvas, store, music);
    }
}

void menuSetProfile(DialogSprite* menu, const String& name) {
    if (MenuSprite* m = as<MenuSprite>(menu, "MenuSprite")) m->setProfile(name);
}
void menuAddSnow(DialogSprite* menu) {
    if (MenuSprite* m = as<MenuSprite>(menu, "MenuSprite")) m->addSnow();
}
void menuAmbient(DialogSprite* menu, bool on) {
    if (MenuSprite* m = as<MenuSprite>(menu, "MenuSprite")) m->setAmbient(on);
}

// An empty name means no chooser or no selection; leaveDeletedProfile and the menu's entry action
// test for it before using the result.
String chooserSelectedName(DialogSprite* chooser) {
    ChoosePlayer* c = as<ChoosePlayer>(chooser, "ChoosePlayer");
    return c ? c->selectedName() : String();
}
void chooserFirstPlayer(DialogSprite* chooser) {
    if (ChoosePlayer* c = as<ChoosePlayer>(chooser, "ChoosePlayer")) c->setMode(ChoosePlayer::MODE_FIRST);
}
void chooserList(DialogSprite* chooser, const String& current) {
    if (ChoosePlayer* c = as<ChoosePlayer>(chooser, "ChoosePlayer")) {
        c->setCurrent(current);
        c->setMode(ChoosePlayer::MODE_LIST);
    }
}
// True when there is no chooser, so cancelChoose then takes its list-mode path instead of handing
// the command back to the shell.
bool chooserInListMode(DialogSprite* chooser) {
    ChoosePlayer* c = as<ChoosePlayer>(chooser, "ChoosePlayer");
    return !c || c->getMode() == ChoosePlayer::MODE_LIST;
}

void optionsReread(DialogSprite* options, const String& profile) {
    if (OptionsSprite* o = as<OptionsSprite>(options, "OptionsSprite")) o->setProfile(profile);
}
void optionsOpen(DialogSprite* options, bool fromGame, const String& profile) {
    if (OptionsSprite* o = as<OptionsSprite>(options, "OptionsSprite")) {
        o->setInGame(fromGame);
        o->setProfile(profile);
    }
}
// Without an options screen the three outputs keep the caller's values; the canvas calls this on
// every dialog close, whichever dialog closed.
void optionsCopyBack(DialogSprite* options, bool& fullScreen, int& musicVolume, int& fxVolume) {
    if (OptionsSprite* o = as<OptionsSprite>(options, "OptionsSprite")) {
        fullScreen = o->fullScreen();
        musicVolume = o->musicVolume();
        fxVolume = o->fxVolume();
    }
}

void openExitDialog(DialogSprite* exit) {
    if (exit) exit->open();
}
void gameOverShow(DialogSprite* gameOver) {
    if (gameOver) gameOver->setVisible(true);
}

// -1 stands for no tutorial; callers compare the step with 0, 25 or the range 1 to 13, none of
// which it matches.
int tutorialStep(DialogSprite* tutorial) {
    TutorialSprite* t = as<TutorialSprite>(tutorial, "TutorialSprite");
    return t ? t->getStep() : -1;
}
void tutorialShow(DialogSprite* tutorial, int step) {
    if (TutorialSprite* t = as<TutorialSprite>(tutorial, "TutorialSprite")) t->show(step);
}
void tutorialClose(DialogSprite* tutorial) {
    if (TutorialSprite* t = as<TutorialSprite>(tutorial, "TutorialSprite")) t->closeTip();
}

// Needs a tutorial, a store and a profile the store accepts; the SavedProgress lives only for this
// call, so the tip's pointer to it is valid just while showCrystalTip runs.
void tutorialCrystalTip(DialogSprite* tutorial, User* store, const String& profile, bool popupShowing) {
    if (!tutorial || !tutorial->isInstanceOf("TutorialSprite") || !store) return;
    SavedProgress progress(store);
    if (progress.setProfile(profile)) static_cast<TutorialSprite*>(tutorial)->showCrystalTip(&progress, popupShowing);
}

std::vector<int> availableClues(User* store, const String& profile, lang::Random& random) {
    if (!store || profile.length() == 0) return {};
    return detective::rebuildAvailableClues(store, profile, random);
}
void detectivePrepare(DialogSprite* meta, int level, const String& profile) {
    if (MetaSprite* m = as<MetaSprite>(meta, "MetaSprite")) {
        m->setProfile(profile);
        m->prepareCase(level);
    }
}
bool detectiveClosing(DialogSprite* meta) { return meta && meta->isClosing(); }
// The detective screen saves its case before closing; a dialog of another class is only hidden,
// with nothing saved.
void detectiveSaveAndClose(DialogSprite* meta) {
    if (MetaSprite* m = as<MetaSprite>(meta, "MetaSprite")) {
        m->saveCase();
        m->close();
    } else if (meta) {
        meta->setVisible(false);
    }
}
void capturePrepare(DialogSprite* capture, int level, const String& profile) {
    if (TopTenSprite* t = as<TopTenSprite>(capture, "TopTenSprite")) {
        t->setProfile(profile);
        t->prepare(level);
    }
}

namespace {

// Fills the statistics shared by the start and the score preview; score, level and clue keep their
// defaults here, and only levelCompleteStart sets them.
LevelComplete::Stats levelStats(const String& longest, int levelScore, int jewels, int crystals, int timeLeft) {
    LevelComplete::Stats stats;
    stats.longestChain = longest;
    stats.levelScore = levelScore;
    stats.jewelsUsed = jewels;
    stats.crystalsUsed = crystals;
    stats.timeLeft = timeLeft;
    return stats;
}

}  // namespace

void levelCompleteStart(DialogSprite* complete, const String& profile, const String& longest, int levelScore,
                        int jewels, int crystals, int score, int timeLeft, int level, int clue) {
    LevelComplete* lc = levelComplete(complete);
    if (!lc) return;
    lc->setProfileName(profile);
    LevelComplete::Stats stats = levelStats(longest, levelScore, jewels, crystals, timeLeft);
    stats.score = score;
    stats.level = level;
    stats.clue = clue;
    lc->showResults(stats);
}

int levelCompleteFinalScore(DialogSprite* complete, int fallback) {
    LevelComplete* lc = levelComplete(complete);
    return lc ? lc->getFinalScore() : fallback;
}

// Asks the screen for the end score of these results without showing them, using the same
// statistics levelStats builds for a real showing.
int levelCompleteFinalScoreFor(DialogSprite* complete, const String& longest, int levelScore, int jewels, int crystals,
                               int timeLeft, int fallback) {
    LevelComplete* lc = levelComplete(complete);
    return lc ? lc->finalScoreFor(levelStats(longest, levelScore, jewels, crystals, timeLeft)) : fallback;
}

int levelCompleteTimeLeft(DialogSprite* complete, int fallback) {
    LevelComplete* lc = levelComplete(complete);
    return lc ? lc->getTimeLeft() : fallback;
}

void levelCompleteTakeDiamond(DialogSprite* complete, int x, int y) {
    if (LevelComplete* lc = levelComplete(complete)) lc->takeDiamond(x, y);
}

void trophyRoomOpen(DialogSprite* room, const String& profile) {
    if (room && room->isInstanceOf("TrophyRoom")) static_cast<TrophyRoom*>(room)->show(profile);
}

namespace {

// n of a target named prefix + n (1-based), or -1.
int numbered(const String& name, const char* prefix) {
    // Example: "Card3" with prefix "Card" leaves digits "3" and gives 3; "Card", "Cardx" and
    // "Card123" give -1. The two-digit limit keeps stoi in range; "Card0" gives 0, which callers
    // reject by requiring a value above zero.
    const std::string s = name.c_str(), p = prefix;
    if (s.size() <= p.size() || s.compare(0, p.size(), p) != 0) return -1;
    const std::string digits = s.substr(p.size());
    if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

}  // namespace

// A detective screen with no case or with its solved panel adds nothing but leaves the other
// targets; its Oops panel offers only CloseOops and returns false. Cards and trophies are walked
// until the getter returns null, adding the visible ones numbered from one. The chooser adds its
// grid keys first; rows follow only in list mode with two or more listed profiles, and an empty
// row rectangle is skipped while later rows keep their own numbers.
bool focusTargets(DialogSprite* d, std::vector<FocusTarget>& out) {
    if (MetaSprite* m = as<MetaSprite>(d, "MetaSprite")) {
        if (!m->hasCase() || m->isSolvedShown()) return true;
        if (m->isOopsShown()) {
            ButtonSprite* close = m->getCloseOops();
            if (close && close->isVisible()) out.push_back({String("CloseOops"), close->getBounds()});
            return false;
        }
        for (int j = 0; AnimateSprite* card = m->getCard(j); ++j)
            if (card->isVisible()) out.push_back({String("Card") + (j + 1), card->getBounds()});
        return true;
    }
    if (TrophyRoom* room = as<TrophyRoom>(d, "TrophyRoom")) {
        for (int n = 0; Sprite* t = room->getTrophy(n); ++n)
            if (t->isVisible()) out.push_back({String("Trophy") + (n + 1), t->getBounds()});
        return true;
    }
    if (ChoosePlayer* c = as<ChoosePlayer>(d, "ChoosePlayer")) {
        for (const ChoosePlayer::GridKey& k : c->gridKeys()) out.push_back({k.name, k.cell});
        if (c->getMode() != ChoosePlayer::MODE_LIST || c->getListed().size() < 2) return true;
        for (int i = 0; i < ChoosePlayer::MAX_PROFILES; ++i) {
            const lang::Rectangle row = c->rowBounds(i);
            if (!row.isEmpty()) out.push_back({String("Row") + (i + 1), row});
        }
    }
    return true;
}

// True for the trophy room, and for the chooser only while its letter grid shows; false for any
// other or missing dialog.
bool walksByPlace(DialogSprite* d) {
    if (as<TrophyRoom>(d, "TrophyRoom")) return true;
    ChoosePlayer* c = as<ChoosePlayer>(d, "ChoosePlayer");
    return c && c->isGridShown();
}

void chooserPadTyping(DialogSprite* chooser, bool pad) {
    if (ChoosePlayer* c = as<ChoosePlayer>(chooser, "ChoosePlayer")) c->setPadTyping(pad);
}

// A detective carrying a card consumes every key: directions move it, Confirm drops it and moves
// the focus to the current clue's card, Cancel sends it back. Otherwise only Confirm on "CardN"
// counts, returning pickUp's result for card N-1. In the chooser, Confirm on a "Key..." target of
// a shown grid types that key, except "KeyDone", which puts bEnterNewName in press; Confirm on
// "Row2" selects row 1 and moves the focus to bChangeProfile.
bool focusKey(DialogSprite* d, platform::Nav nav, String& focus, String& press) {
    using platform::Nav;
    if (MetaSprite* m = as<MetaSprite>(d, "MetaSprite")) {
        if (m->isCarrying()) {
            // The carried card has every key until it is laid down or sent home.
            int dx = 0, dy = 0;
            if (platform::navDelta(nav, dx, dy)) {
                m->carry(dx, dy);
            } else if (nav == Nav::Confirm) {
                m->drop();
                focus = String("Card") + (m->getCurrentClue() + 1);
            } else if (nav == Nav::Cancel) {
                m->cancelCarry();
            }
            return true;
        }
        const int card = numbered(focus, "Card");
        return nav == Nav::Confirm && card > 0 && m->pickUp(card - 1);
    }
    if (ChoosePlayer* c = as<ChoosePlayer>(d, "ChoosePlayer")) {
        if (nav == Nav::Confirm && focus.startsWith("Key") && c->isGridShown()) {
            if (focus.equals(String("KeyDone"))) press = String("bEnterNewName");
            else c->typeGridKey(focus);
            return true;
        }
        const int row = numbered(focus, "Row");
        if (nav != Nav::Confirm || row <= 0 || !c->selectRow(row - 1)) return false;
        focus = String("bChangeProfile");
        return true;
    }
    return false;
}

void instructionsShowPad(DialogSprite* instructions, bool shown) {
    if (InstructDialog* d = as<InstructDialog>(instructions, "InstructDialog")) d->setPadShown(shown);
}

void focusMoved(DialogSprite* d, int x, int y) {
    if (TrophyRoom* room = as<TrophyRoom>(d, "TrophyRoom")) room->hoverAt(x, y);
}

}  // namespace screens
