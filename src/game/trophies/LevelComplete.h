// The screen after a won level: the level's four statistics appear one by
// one, the remaining time and the statistics count into the score, and then
// the clue of the level flies into the tray of clues found so far (or, after
// a vault level, the capture text shows).
//
// Children looked up by name: "Recovered", "BigChains", "LongestWord",
// "Crystals", "ContinueLevel", "Commish", "CommishText", "ClueText", "Clue",
// "ClueTray", "Bubble", "ComicStrip2", "CompleteCommish", "CompleteBubble",
// "CompleteText", "CompleteThief", "LevelSparks", "SmallDiamond1".."3",
// "BestWord" (sparks are drawn just below it). A missing child is skipped.
#ifndef BRISKLANE_GAME_TROPHIES_LEVELCOMPLETE_H
#define BRISKLANE_GAME_TROPHIES_LEVELCOMPLETE_H

#include <memory>
#include <vector>

#include "lang/Random.h"
#include "lang/String.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class Image;
class NumberSprite;
class SavedProgress;
class User;

class LevelComplete : public DialogSprite, public CanvasScreen {
    LANG_CLASS(LevelComplete, DialogSprite)

    // What the level-won frame hands over.
    struct Stats {
        lang::String longestChain;  // letters of the level's longest chain
        int levelScore = 0;  // score minus the score at the level's start
        int jewelsUsed = 0;
        int crystalsUsed = 0;
        int score = 0;  // not used here
        int timeLeft = 0;
        int level = 0;
        int clue = -1;
    };

    static constexpr int START_COUNTDOWN = 190;
    static constexpr int CONTINUE_AT = 40;
    static constexpr int CLUE_X = 384, CLUE_Y = 115;
    static constexpr int CLUE_TEXT_X = 431, CLUE_TEXT_Y = 215;
    static constexpr int CAPTURE_TEXT_Y = 265, CAPTURE_WRAP = 600;

    LevelComplete();
    ~LevelComplete() override;

    // The canvas, the store and the canvas's "Score" counter.
    void attach(GameCanvas2* canvas, User* store, AudioClip* music) override;
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // The settings store (a reference is kept) and the player's name.
    void setStore(User* store);
    void setProfileName(const lang::String& name);
    // The canvas's "Score" number, counted up by this screen (reference kept).
    void setScoreDisplay(NumberSprite* score);

    // Loads the two clips, looks the children up, hides "LevelSparks",
    // centres "ClueText" and wraps "CommishText" to the bubble.
    void resourcesLoaded(DataLoader* loader) override;
    // Starts a showing.
    virtual void showResults(const Stats& stats);
    // The screen's animation while visible, then the dialog's own update.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // The dialog's own press routing, then: skip the reveal forward, show
    // the clue or the comic strip, or pass "ContinueLevel" on.
    int onPress(Event* event) override;
    int handleCommand(const lang::String& command) override;
    bool onKey(int key) override;

    // One tick of the screen's animation (what update runs while visible).
    void step(int tick);
    // A diamond taken off the diamond meter at (x, y) (screen) flies to the score.
    void takeDiamond(int x, int y);

    // --- read back by the canvas ---
    // Remaining time still to be converted.
    int getTimeLeft() const { return timeLeft_; }
    // The score the counter heads for now.
    int getTargetScore() const { return target_; }
    // The score with the time not yet converted counted in.
    int getFinalScore() const;
    // The score a showing of these results would end on, from the score
    // displayed now: what the won level is worth before the screen opens.
    int finalScoreFor(const Stats& stats) const;
    int getCountdown() const { return countdown_; }
    int getLevel() const { return level_; }
    int getClue() const { return clue_; }
    bool isClueShowing() const { return clueShowing_; }
    bool isComicShowing() const { return comicShowing_; }
    int diamondCount() const { return static_cast<int>(diamonds_.size()); }
    int sparkCount() const { return static_cast<int>(sparks_.size()); }
    const std::vector<Sprite*>& clueSprites() const { return clueSprites_; }
    // Score units one conversion step gives for that much time left, and
    // the time it takes.
    static int conversionStep(int timeLeft, int* timeTaken);

protected:
    // Plays a clip.
    virtual void playClip(AudioClip* clip);
    // A picture by name (count 1 for the caller).
    virtual Image* loadImage(const lang::String& name);

private:
    Sprite* child(const char* name) const;
    // The displayed score plus the level's bonuses, before the time.
    int targetFor(const Stats& stats) const;
    static int withTimeConverted(int target, int timeLeft);
    void revealStatistic(Sprite* line);
    void showCapture();
    void moveCommissionerUp(int ticks);
    void showClue();
    void showComic();
    void sparkBurst(int x, int y);
    void addDiamond(int x, int y, bool toScore);
    void clearEffects();
    void prune(std::vector<Sprite*>& list, bool whenTransparent);
    // Inserts an unnamed child just below `ref` (on top when ref is absent).
    void insertBelow(Sprite* sprite, Sprite* ref);
    bool isCaptureLevel() const { return (level_ + 1) % 6 == 0; }

    GameCanvas2* canvas_ = nullptr;
    std::unique_ptr<SavedProgress> progress_;
    lang::String profileName_;
    NumberSprite* score_ = nullptr;
    AudioClip* statClip_ = nullptr;
    AudioClip* trayClip_ = nullptr;
    lang::Random random_;

    Sprite* stats_[4] = {};
    Sprite* continue_ = nullptr;
    Sprite* commish_ = nullptr;
    Sprite* commishText_ = nullptr;
    Sprite* clueText_ = nullptr;
    Sprite* clueSprite_ = nullptr;
    Sprite* tray_ = nullptr;
    Sprite* bubble_ = nullptr;
    Sprite* comic_ = nullptr;
    Sprite* completeCommish_ = nullptr;
    Sprite* completeBubble_ = nullptr;
    Sprite* completeText_ = nullptr;
    Sprite* completeThief_ = nullptr;
    Sprite* sparkModel_ = nullptr;
    Sprite* diamondModel_[3] = {};
    Sprite* bestWord_ = nullptr;
    int clueWrap_ = 0;

    int level_ = -1;
    int clue_ = -1;
    int countdown_ = -1;
    int timeLeft_ = 0;
    int target_ = 0;
    int countStep_ = 0;
    bool clueShowing_ = false;
    bool comicShowing_ = false;
    std::vector<Sprite*> clueSprites_;
    std::vector<Sprite*> diamonds_;
    std::vector<Sprite*> sparks_;
};

#endif
