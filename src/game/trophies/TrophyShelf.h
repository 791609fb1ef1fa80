// The game canvas's trophies and ranks: the queue of trophies waiting to be
// shown, the trophy and promotion pop-ups over the game, the animated score
// counter that raises promotions, the side-bar rank picture and the best-score
// records of the current profile.
//
// The shelf works on the canvas's named top-level sprites ("NewTrophy",
// "NewTrophyGlow", "NewPromotion", "NewPromotionGlow", "TrophyName",
// "TrophyDescription", "TrophyClose", "bgBlackOut2", "RankStripEmpty",
// "RankStripFull", "TrophySparks", "Score", "sidebar"); a missing one is
// skipped. It is not locked on its own: the canvas calls it under its monitor.
//
//   shelf.awardTrophy(3, "30MATCH", letters, score, level);   // queue + record
//   every playing frame: shelf.showNextTrophy(); shelf.updateScoreDisplay();
//   every frame:         shelf.popupCountdownStep();
//   a press:             if (shelf.pressClosesPopup()) ...;
#ifndef BRISKLANE_GAME_TROPHIES_TROPHYSHELF_H
#define BRISKLANE_GAME_TROPHIES_TROPHYSHELF_H

#include <deque>
#include <functional>
#include <vector>

#include "game/flow/SavedProgress.h"
#include "game/trophies/Ranks.h"
#include "lang/String.h"

class GameCanvas2;
class Image;
class MagnifySprite;
class Sprite;
class User;

namespace trophies {

class TrophyShelf {
public:
    static constexpr int POPUP_NONE = -1;
    static constexpr int POPUP_PROMOTION = 200;
    static constexpr int POPUP_COUNTDOWN = 25;
    // A press closes an open pop-up once the countdown is at most this.
    static constexpr int PRESS_CLOSE_COUNTDOWN = 5;
    static constexpr int SOUND_TROPHY = 10;
    static constexpr int SOUND_PROMOTION = 17;
    static constexpr int SPARKLE_DELAY = 40;

    // What the canvas does around a pop-up. Every operation has a
    // do-nothing default.
    class Host {
    public:
        virtual ~Host() = default;
        // A trophy pop-up opens: clear the meter-full preview, hide the
        // tutorial, main-menu ambient sounds off. A promotion: hide the
        // tutorial.
        virtual void popupOpening(bool promotion) { (void)promotion; }
        // A trophy pop-up is up: the chain in progress ends unresolved.
        virtual void trophyPopupShown() {}
        // The pop-up closed: ambient sounds back on.
        virtual void popupClosed() {}
        // A sparkle was added on top of the canvas. True when the canvas
        // keeps it in its effect list; otherwise the shelf removes it from
        // the canvas once it is hidden.
        virtual bool effectAdded(Sprite* sparkle) {
            (void)sparkle;
            return false;
        }
    };

    using ImageLoader = std::function<Image*(const lang::String& name)>;

    // canvas and store are borrowed (the store gets a reference through
    // SavedProgress); either may be null.
    TrophyShelf(GameCanvas2* canvas, User* store);
    ~TrophyShelf();
    TrophyShelf(const TrophyShelf&) = delete;
    TrophyShelf& operator=(const TrophyShelf&) = delete;

    void setHost(Host* host) { host_ = host; }
    // Pictures by name ("+iTrophy3"); default: a new Image of that name.
    void setImageLoader(ImageLoader loader) { loader_ = std::move(loader); }
    void setProfile(const lang::String& profileName);
    SavedProgress& progress() { return progress_; }

    // --- the game's state the shelf follows ---
    void setLevel(int level, bool vault) {
        level_ = level;
        vault_ = vault;
    }
    int level() const { return level_; }
    bool isVault() const { return vault_; }
    int score() const { return score_; }
    void setScore(int score) { score_ = score; }
    void addScore(int points);

    // --- trophies ---
    // Appends trophy n to the queue.
    void awardTrophy(int n);
    // Records the trophy under key and queues it (the board's award).
    void awardTrophy(int n, const char* key, const lang::String& word, int score, int level);
    // key + "WORD", key + "SCORE", key + "LEVEL".
    void recordTrophy(const lang::String& key, const lang::String& word, int score, int level);
    // The trophies of a won level, as the level-won bookkeeping gives them:
    // the last level (index 59) queues trophy 6 and adds 1 to "BEATGAME";
    // a win with at least three quarters of the time left earns trophy 8 once
    // ("SPEEDTROPHY" = 1, recorded with the last chain's score).
    void awardLevelTrophies(int timeLeft, int timeTotal, int lastChainScore);
    // Winning the last level: "COMPLETEDGAME" = the last chain's score, recorded.
    void recordCompletedGame(int lastChainScore);
    // Opens the first queued trophy when no pop-up is open. True when one opened.
    bool showNextTrophy();
    void showTrophyPopup(int n);
    // The promotion pop-up for the rank of the score (nothing on a vault level).
    void showPromotion();
    void closePopup();
    // Frame step of the pop-up countdown: at 0 the close button and headings show.
    void popupCountdownStep();
    // A press while the pop-up is up: closes it when the countdown is at
    // most 5. True when the press belongs to the pop-up (it is up).
    bool pressClosesPopup();
    // The pop-up picture is showing (the race, the board and the level-won
    // countdown wait while it is).
    bool isPopupVisible() const;
    // A pop-up is open, or one is queued.
    bool isPopupPending() const { return current_ != POPUP_NONE || isPopupVisible(); }
    bool hasQueuedTrophies() const { return !queue_.empty(); }
    std::vector<int> queuedTrophies() const { return {queue_.begin(), queue_.end()}; }
    int currentPopup() const { return current_; }
    int popupCountdown() const { return countdown_; }
    // Level start: countdown idle; the pop-up sprites, headings and rank strip hidden.
    void resetPopup();
    // Hides every pop-up sprite and closes the open pop-up (entering the
    // menu); queued trophies stay queued.
    void hidePopupSprites();

    // --- score and rank ---
    // Moves the "Score" number toward the score, raising a promotion once per rank.
    void updateScoreDisplay();
    int scoreStep() const { return scoreStep_; }
    // The side-bar rank picture for the rank of the score.
    void refreshRankImage();
    void setRankImageVisible(bool visible);
    Sprite* rankImage() const;
    Sprite* popupImage() const;

    // --- best values ---
    // "BestScore" and "BestScoreLevel" when the score exceeds the stored best.
    bool raiseBestScore();
    // "BestWordScore" and "BestWord" when the chain's base score exceeds the best.
    bool recordChain(int baseScore, const lang::String& letters);

    // Sparkles the shelf keeps itself (not handed to the canvas's effect list).
    int sparkleCount() const { return static_cast<int>(sparkles_.size()); }

private:
    Sprite* find(const char* name) const;
    void show(const char* name, bool visible);
    Image* load(const lang::String& name);
    // Replaces the pop-up picture by name at (x, y), fading in.
    void openPopupImage(const lang::String& imageName, int x, int y);
    void removePopupImage();
    void sparkleSpiral();
    void addSparkle(int x, int y);
    void pruneSparkles();
    void setTexts(const lang::String& name, const lang::String& description, bool visible);

    GameCanvas2* canvas_;
    SavedProgress progress_;
    Host* host_ = nullptr;
    ImageLoader loader_;
    std::deque<int> queue_;
    int current_ = POPUP_NONE;
    int countdown_ = -1;
    MagnifySprite* popupImage_ = nullptr;
    MagnifySprite* rankImage_ = nullptr;
    std::vector<Sprite*> sparkles_;
    int scoreStep_ = 0;
    int score_ = 0;
    int level_ = 0;
    bool vault_ = false;
};

}  // namespace trophies

#endif
