// The detective screen: five clue cards beside six suspects. The player lays
// each card on the suspect it describes; the one suspect left without a card
// is accused. The thief solves the case and opens the raid; an innocent
// brings up "Oops" with the card that clears them. The open case lives in the
// profile ("CURRENTCLUES", "CURRENTSUSPECTS", "SAVEDGUILTY").
//
// Children looked up by name (setupChildren, from resourcesLoaded):
// "ComicStrip3", "ComicBlackOut", "MetaRaid", "ClueRollover",
// "ThiefHighlight", "InfoBubbleSmall", "BubbleText", "Bubble", "Commish",
// "CommishText", "MetaHint", "MetaSkip", "MetaMenu", "Oops", "CloseOops",
// "bgBlackOut". Cards (AnimateSprite, "+iClue" + n) are inserted right after
// "MetaRaid", suspect pictures (MagnifySprite, "+iThief" + n) right after
// "ComicStrip3".
//
// Card looks tell the states apart by alpha: waiting 126, lying on a suspect
// 127, current 128.
//
// Commands let through to the canvas: "MetaRaid" (after the case and
// "PASTCLUES" were cleared and the dialog started to close) and "MetaMenu"
// (the canvas then calls saveCase() and close()). "MetaHint", "MetaSkip" and
// "CloseOops" are handled here.
//
// Threads: the press, release and move handlers take the canvas monitor
// (when a canvas is set); update runs under it on the render thread.
#ifndef BRISKLANE_GAME_DETECTIVE_METASPRITE_H
#define BRISKLANE_GAME_DETECTIVE_METASPRITE_H

#include <vector>

#include "game/detective/CaseRules.h"
#include "lang/Point.h"
#include "lang/Random.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AnimateSprite;
class AudioClip;
class ButtonSprite;
class GameCanvas2;
class Image;
class MagnifySprite;
class NewFontSprite;
class User;

class MetaSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(MetaSprite, DialogSprite)

    // Card looks (alpha, and 75 for the channels of the dim looks).
    static constexpr int LOOK_WAITING = 126;
    static constexpr int LOOK_MATCHED = 127;
    static constexpr int LOOK_CURRENT = 128;
    static constexpr int DIM = 75;
    // Card slots: (CARD_X, CARD_Y + CARD_STEP * j).
    static constexpr int CARD_X = 10;
    static constexpr int CARD_Y = 52;
    static constexpr int CARD_STEP = 108;
    static constexpr int BUBBLE_TEXT_WRAP = 130;

    enum Effect { EFFECT_FINGER = 0, EFFECT_SOLVED = 1, EFFECT_FAILED = 2, EFFECT_COUNT = 3 };

    MetaSprite();
    ~MetaSprite() override;

    void attach(GameCanvas2* canvas, User* store, AudioClip*) override {
        setCanvas(canvas);
        setStore(store);
    }
    // --- wiring by the canvas ---
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    GameCanvas2* getCanvas() const { return canvas_; }
    // The settings store (reference kept) and the profile whose case it is.
    void setStore(User* store);
    void setProfile(const lang::String& profile) { profile_ = profile; }
    const lang::String& getProfile() const { return profile_; }
    lang::Random& getRandom() { return random_; }

    // Takes the name table, then setupChildren().
    void resourcesLoaded(DataLoader* loader) override;
    // Looks the named children up; hides "InfoBubbleSmall" and "BubbleText"
    // at alpha 0 and "ComicBlackOut" and "ThiefHighlight".
    void setupChildren();

    // --- the case ---
    // Resumes the open case of the profile, or builds a new one from
    // "PASTCLUES" (adding its thief to "PASTSUSPECTS"), lays out cards and
    // pictures, saves the case and presents the first clue.
    void prepareCase(int level);
    // "CURRENTCLUES", "CURRENTSUSPECTS", "SAVEDGUILTY" from the case shown.
    void saveCase();
    // Card j becomes the current clue.
    void presentClue(int j);
    // Lays card j on suspect i; the fifth card brings the verdict.
    void matchClue(int suspect, int clue);
    // Takes every card back and presents the first.
    void resetMatches();

    // --- dialog machinery ---
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    int onPress(Event* event) override;
    int onRelease(Event* event) override;
    bool onMove(Event* event) override;

    // --- state ---
    int getLevel() const { return level_; }
    bool hasCase() const { return caseReady_; }
    const detective::Case& getCase() const { return case_; }
    int getMatchedCount() const { return matchedCount_; }
    int getCurrentClue() const { return currentClue_; }
    // Index of the card lying on suspect i, -1 for none.
    int getMatchedClue(int suspect) const;
    AnimateSprite* getCard(int j) const;
    MagnifySprite* getPicture(int i) const;
    // Where card j rests and where suspect i's picture is centred.
    static lang::Point cardSlot(int j);
    lang::Point pictureCentre(int i) const;
    // The card lying on suspect i rests here.
    lang::Point cardOnPicture(int i) const;
    bool isDraggingCard() const { return cardDragging_; }

    // --- keys and pads ---
    // Card j is picked up as a press on it does (taken back from the suspect
    // it lay on) and carried: drawn over that suspect, or the first free one
    // in reading order, whose bubble and highlight show. False when it cannot be.
    bool pickUp(int j);
    // The carried card moves on to the nearest free suspect in the direction
    // (dx, dy) (each -1, 0 or 1, y downwards); false when none lies that way.
    bool carry(int dx, int dy);
    // The carried card is laid on the suspect it is over (as a press there).
    void drop();
    // The carried card glides back to its slot, still the current clue.
    void cancelCarry();
    bool isCarrying() const { return carriedOver_ >= 0; }
    // The suspect the carried card is over, -1 when none is carried.
    int carriedOver() const { return carriedOver_; }
    // The close button of "Oops" (null before setupChildren).
    ButtonSprite* getCloseOops() const { return closeOops_; }
    int getHeldFrames() const { return heldFrames_; }
    // Shown "Oops" panel / success comic.
    bool isOopsShown() const;
    bool isSolvedShown() const;

protected:
    // Pictures by pack name (tests give their own).
    virtual Image* loadPicture(const lang::String& name);
    virtual void playEffect(int effect);

private:
    template <class T>
    T* child(const char* name, const char* className);
    void releaseCaseSprites();
    void layOut();
    void setCardLook(int j, int look);
    void setPictureFree(int i, bool free);
    void bringToFront(Sprite* s);
    void glideHome(int j, int ticks);
    int cardAt(int x, int y) const;
    int freeSuspectAt(int x, int y) const;
    int suspectHolding(int j) const;
    void lift(int j);
    void carryTo(int i);
    void takeBack(int j);
    void hint();
    void verdict();
    void closeOops();
    void startRaid();
    int handleButton(int route);
    void frame();
    void showBubbleFor(int suspect);
    void hideBubble();

    GameCanvas2* canvas_ = nullptr;
    User* store_ = nullptr;
    lang::String profile_;
    lang::Random random_;
    AudioClip* clips_[EFFECT_COUNT] = {};

    int level_ = 0;
    bool caseReady_ = false;
    detective::Case case_;
    std::vector<AnimateSprite*> cards_;
    std::vector<MagnifySprite*> pictures_;
    int matched_[detective::CASE_SUSPECTS] = {-1, -1, -1, -1, -1, -1};
    int matchedCount_ = 0;
    int currentClue_ = 0;
    bool cardDragging_ = false;
    int heldFrames_ = 0;
    int pointerX_ = -1;
    int pointerY_ = -1;
    int bubbleSuspect_ = -1;
    int carriedOver_ = -1;

    Sprite* comicStrip3_ = nullptr;
    Sprite* comicBlackOut_ = nullptr;
    ButtonSprite* metaRaid_ = nullptr;
    Sprite* clueRollover_ = nullptr;
    Sprite* thiefHighlight_ = nullptr;
    AnimateSprite* infoBubble_ = nullptr;
    NewFontSprite* bubbleText_ = nullptr;
    Sprite* bubble_ = nullptr;
    MagnifySprite* commish_ = nullptr;
    Image* commishPicture_ = nullptr;
    NewFontSprite* commishText_ = nullptr;
    ButtonSprite* metaHint_ = nullptr;
    ButtonSprite* metaSkip_ = nullptr;
    ButtonSprite* metaMenu_ = nullptr;
    Sprite* oops_ = nullptr;
    ButtonSprite* closeOops_ = nullptr;
    Sprite* bgBlackOut_ = nullptr;
};

// Registers MetaSprite with lang::Class; returns how many classes it adds.
int registerDetectiveClasses();

#endif
