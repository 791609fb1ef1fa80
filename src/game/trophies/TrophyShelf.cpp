/*
 * Runs the pop-ups over the game canvas and the counting score. Trophy numbers wait in a queue,
 * and showNextTrophy opens one only while current_ is POPUP_NONE and no pop-up picture is visible;
 * updateScoreDisplay opens a promotion itself when the counter crosses into a higher rank. Each
 * pop-up builds a magnifying picture, sparkles over its opaque pixels and a black-out, then sets
 * countdown_. popupCountdownStep, called repeatedly, prunes spent sparkles and at zero reveals the
 * close button, glow and texts. closePopup or hidePopupSprites clears current_ and hides the
 * picture so the queue can go on; saved values pass through progress_.
 */
#include "game/trophies/TrophyShelf.h"

#include <cmath>
#include <numbers>

#include "media/Image.h"
#include "shell/GameCanvas2.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

using lang::String;

namespace trophies {

namespace {

constexpr int kTrophyX = 400, kTrophyY = 275;
constexpr int kRankX = 400, kRankY = 282;
constexpr int kRankImageX = 41, kRankImageY = 50;
constexpr int kFadeInTicks = 80;
constexpr int kGlowFadeTicks = 20;
constexpr int kTrophyBlackOut = 80;
constexpr int kPromotionBlackOut = 108;

AnimateSprite* animated(Sprite* s) {
    return s && s->isInstanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
}

NewFontSprite* font(Sprite* s) {
    return s && s->isInstanceOf("NewFontSprite") ? static_cast<NewFontSprite*>(s) : nullptr;
}

void fullColour(Sprite* s) {
    if (s) s->setColour(128, 128, 128, 128);
}

}  // namespace

TrophyShelf::TrophyShelf(GameCanvas2* canvas, User* store) : canvas_(canvas), progress_(store) {
    // Pictures come from loader_, which by default constructs an Image from the name; load gives
    // null if loader_ is empty.
    loader_ = [](const String& name) { return new Image(name); };
}

TrophyShelf::~TrophyShelf() {
    for (Sprite* s : sparkles_) s->release();
    if (popupImage_) popupImage_->release();
    if (rankImage_) rankImage_->release();
}

void TrophyShelf::setProfile(const String& profileName) { progress_.setProfile(profileName); }

void TrophyShelf::addScore(int points) {
    // The sum is taken in long long and clamped to 0..2147483647: 2147483000 + 1000 gives
    // 2147483647, and a negative total gives 0.
    const long long sum = static_cast<long long>(score_) + points;
    score_ = sum > 2147483647LL ? 2147483647 : sum < 0 ? 0 : static_cast<int>(sum);
}

Sprite* TrophyShelf::find(const char* name) const {
    // Without a canvas every lookup is null, so each show, hide and text call below does nothing.
    return canvas_ ? canvas_->findSprite(String(name, true)) : nullptr;
}

void TrophyShelf::show(const char* name, bool visible) {
    if (Sprite* s = find(name)) s->setVisible(visible);
}

Image* TrophyShelf::load(const String& name) { return loader_ ? loader_(name) : nullptr; }

// --- trophies ---

void TrophyShelf::awardTrophy(int n) {
    // Out-of-range numbers are dropped; a number already queued is queued again.
    if (n < 1 || n > TROPHY_COUNT) return;
    queue_.push_back(n);
}

void TrophyShelf::awardTrophy(int n, const char* key, const String& word, int score, int level) {
    // A null key records nothing, but the trophy is still queued.
    if (key) recordTrophy(String(key), word, score, level);
    awardTrophy(n);
}

void TrophyShelf::recordTrophy(const String& key, const String& word, int score, int level) {
    progress_.recordTrophy(key, word, score, level);
}

void TrophyShelf::awardLevelTrophies(int timeLeft, int timeTotal, int lastChainScore) {
    // Trophy 6 and a beaten-game count come when level_ is LEVEL_COUNT - 1 or more.
    if (level_ + 1 > saved::LEVEL_COUNT - 1) {
        awardTrophy(6);
        progress_.addBeatGame();
    }
    // Speed trophy: at least three quarters of the time left, e.g. total 300 needs 300 - 75 = 225.
    // Value 8 is set to 1 before awarding, so a profile gets it once.
    if (timeLeft >= timeTotal - timeTotal / 4 && progress_.getTrophyValue(8) == 0) {
        progress_.setTrophyValue(8, 1);
        recordTrophy(String("SPEEDTROPHY"), String(saved::PLACEHOLDER_WORD), lastChainScore, level_);
        awardTrophy(8);
    }
}

void TrophyShelf::recordCompletedGame(int lastChainScore) {
    progress_.setCompletedGame(lastChainScore);
    recordTrophy(String(saved::COMPLETEDGAME), String(saved::PLACEHOLDER_WORD), lastChainScore, level_);
}

bool TrophyShelf::showNextTrophy() {
    // Returns false, leaving the queue alone, while a pop-up is current or its picture is still
    // visible.
    if (queue_.empty() || current_ != POPUP_NONE || isPopupVisible()) return false;
    current_ = queue_.front();
    queue_.pop_front();
    showTrophyPopup(current_);
    return true;
}

void TrophyShelf::showTrophyPopup(int n) {
    if (host_) host_->popupOpening(false);
    if (canvas_) canvas_->playSound(SOUND_TROPHY);
    openPopupImage(String("+iTrophy") + n, kTrophyX, kTrophyY);
    // Trophy texts are set hidden; they appear only when the countdown reaches zero.
    setTexts(String::getText(String("IDS_TrophyName") + n).toUpperCase(), String::getText(String("IDS_Trophy") + n),
             false);
    sparkleSpiral();
    if (Sprite* black = find("bgBlackOut2")) {
        black->setColour(kTrophyBlackOut, 128, 128, 128);
        black->setVisible(true);
    }
    countdown_ = POPUP_COUNTDOWN;
    progress_.setFirstTrophy();
    if (host_) host_->trophyPopupShown();
}

void TrophyShelf::showPromotion() {
    // No promotion shows during a vault level.
    if (vault_) return;
    if (host_) host_->popupOpening(true);
    const int rank = rankOf(score_);
    const int next = rankThreshold(rank);
    // Score 320000: rank 3, next = 450000, reached = 300000, picture "+iRank4".
    const int reached = rankThreshold(rank - 1);
    openPopupImage(String("+iRank") + (rank + 1), kRankX, kRankY);
    const String name = String::getText(String("IDS_TrophyRank")) + lang::formatThousands(reached);
    String description;
    // The top rank has no next rank, so its description stays empty.
    if (rank < RANK_COUNT - 1)
        description = String::getText(String("IDS_TrophyRankName")) + " at $" + lang::formatThousands(next);
    // Unlike trophies, promotion texts are visible at once.
    setTexts(name, description, true);
    sparkleSpiral();
    if (canvas_) canvas_->playSound(SOUND_PROMOTION);
    if (Sprite* black = find("bgBlackOut2")) {
        black->setColour(kPromotionBlackOut, 128, 128, 128);
        black->setVisible(true);
    }
    countdown_ = POPUP_COUNTDOWN;
    progress_.setFirstTrophy();
    // A promotion bypasses the queue, and setting current_ keeps showNextTrophy from opening over
    // it.
    current_ = POPUP_PROMOTION;
    refreshRankImage();
}

void TrophyShelf::setTexts(const String& name, const String& description, bool visible) {
    if (NewFontSprite* d = font(find("TrophyDescription"))) {
        d->setVisible(visible);
        d->setAlignment(NewFontSprite::ALIGN_CENTRE);
        d->setText(description);
    }
    if (NewFontSprite* t = font(find("TrophyName"))) {
        t->setVisible(visible);
        t->setAlignment(NewFontSprite::ALIGN_CENTRE);
        t->setText(name);
    }
}

void TrophyShelf::removePopupImage() {
    if (!popupImage_) return;
    if (canvas_) canvas_->removeSprite(popupImage_);
    popupImage_->release();
    popupImage_ = nullptr;
}

void TrophyShelf::openPopupImage(const String& imageName, int x, int y) {
    // Any earlier pop-up picture is taken off the canvas and released first.
    removePopupImage();
    auto* picture = new MagnifySprite();
    if (Image* img = load(imageName)) {
        picture->setSource(img);
        img->release();
    }
    picture->configure(100, kFadeInTicks, true, 0, 128, false, -1, 0, 100, false);
    picture->setLocation(x, y);
    picture->setVisible(true);
    popupImage_ = picture;
    if (canvas_) {
        // The picture goes in at the depth the canvas reports for "TrophyDescription".
        const int depth = canvas_->depthOf(find("TrophyDescription"));
        canvas_->addSprite(String(), picture, depth);
    }
}

void TrophyShelf::sparkleSpiral() {
    if (!popupImage_) return;
    const int cx = popupImage_->getX(), cy = popupImage_->getY();
    // 20 rings (k = 7, 9 .. 45) of k - 1 points each. The angle step starts at pi/4 times 0.9 and
    // shrinks by 0.9 per ring, the angle restarts at 0 each ring, and the radius grows 0.4 per
    // point overall: 500 points end at radius 200.
    double step = std::numbers::pi / 4;
    double r = 0;
    for (int k = 7; k <= 45; k += 2) {
        step *= 0.9;
        double a = 0;
        for (int i = 0; i < k - 1; ++i) {
            r += 0.4;
            const int px = cx + static_cast<int>(r * std::cos(a));
            const int py = cy + static_cast<int>(r * std::sin(a));
            if (popupImage_->containsOpaque(px, py)) addSparkle(px, py);
            a += step;
        }
    }
}

void TrophyShelf::addSparkle(int x, int y) {
    // Sparks are clones of "TrophySparks"; without it or a canvas none are made.
    Sprite* model = find("TrophySparks");
    if (!model || !canvas_) return;
    Sprite* spark = model->clone();
    if (!spark) return;
    canvas_->addSprite(String(), spark, -1);
    if (spark->isInstanceOf("SparkleSprite"))
        static_cast<SparkleSprite*>(spark)->launch(x, y, SPARKLE_DELAY, true, 0, 0);
    else {
        spark->setLocation(x - spark->getWidth() / 2, y - spark->getHeight() / 2);
        spark->setVisible(true);
    }
    // When the host takes the spark, the shelf gives up its reference; otherwise it keeps the
    // spark until pruneSparkles finds it hidden.
    if (host_ && host_->effectAdded(spark)) spark->release();
    else sparkles_.push_back(spark);
}

void TrophyShelf::pruneSparkles() {
    // i advances only past kept entries, since erase shifts the rest down.
    for (std::size_t i = 0; i < sparkles_.size();) {
        Sprite* s = sparkles_[i];
        if (s->isVisible()) {
            ++i;
            continue;
        }
        if (canvas_) canvas_->removeSprite(s);
        s->release();
        sparkles_.erase(sparkles_.begin() + static_cast<long>(i));
    }
}

void TrophyShelf::popupCountdownStep() {
    pruneSparkles();
    // A countdown of 0 or less means no reveal is pending; the reveal below runs once, on the step
    // that reaches 0.
    if (countdown_ <= 0) return;
    if (--countdown_ != 0) return;
    if (Sprite* close = find("TrophyClose")) {
        if (close->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(close)->setEnabled(true);
        close->setVisible(true);
    }
    show("NewTrophy", true);
    fullColour(find("NewTrophy"));
    if (Sprite* glow = find("NewTrophyGlow")) {
        glow->setVisible(true);
        fullColour(glow);
        if (AnimateSprite* a = animated(glow)) a->fadeTo(0, kGlowFadeTicks);
    }
    show("TrophyDescription", true);
    show("TrophyName", true);
    // Trophy pop-ups end here; promotions swap the trophy badge and glow for the promotion ones
    // and the rank strip.
    if (current_ != POPUP_PROMOTION) return;
    show("NewTrophy", false);
    show("NewTrophyGlow", false);
    if (Sprite* glow = find("NewPromotionGlow")) {
        glow->setVisible(true);
        fullColour(glow);
        if (AnimateSprite* a = animated(glow)) a->fadeTo(0, kGlowFadeTicks);
    }
    show("NewPromotion", true);
    show("RankStripEmpty", true);
    if (Sprite* strip = find("RankStripFull")) {
        strip->setVisible(true);
        // The full strip is clipped to the rank's width: rank 3 shows 179 pixels of it.
        const lang::Rectangle clip(strip->getX(), strip->getY(), rankStripWidth(rankOf(score_), strip->getWidth()),
                                   strip->getHeight());
        strip->setClip(&clip);
    }
}

void TrophyShelf::closePopup() {
    if (host_) host_->popupClosed();
    current_ = POPUP_NONE;
    hidePopupSprites();
    countdown_ = -1;
    // Closing stores the running score as best score if progress_ accepts it as higher.
    raiseBestScore();
}

void TrophyShelf::hidePopupSprites() {
    // A pop-up hidden is closed: the queue goes on with the next one.
    current_ = POPUP_NONE;
    countdown_ = -1;
    for (const char* name : {"TrophyName", "TrophyDescription", "NewTrophyGlow", "NewTrophy", "bgBlackOut2",
                             "NewPromotionGlow", "NewPromotion", "RankStripEmpty", "RankStripFull"})
        show(name, false);
    if (Sprite* close = find("TrophyClose")) {
        if (close->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(close)->setEnabled(false);
        close->setVisible(false);
    }
    // The picture is only hidden, not removed, which is enough for isPopupVisible to turn false.
    if (popupImage_) popupImage_->setVisible(false);
}

void TrophyShelf::resetPopup() {
    // Unlike hidePopupSprites, this leaves the texts, black-out, picture and current_ as they are.
    countdown_ = -1;
    for (const char* name :
         {"RankStripEmpty", "RankStripFull", "NewTrophy", "NewTrophyGlow", "NewPromotion", "NewPromotionGlow"})
        show(name, false);
    if (Sprite* close = find("TrophyClose")) {
        if (close->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(close)->setEnabled(false);
        close->setVisible(false);
    }
}

bool TrophyShelf::pressClosesPopup() {
    if (!isPopupVisible()) return false;
    // Any press while a pop-up shows is consumed, but it closes only once the countdown is at or
    // below PRESS_CLOSE_COUNTDOWN.
    if (countdown_ <= PRESS_CLOSE_COUNTDOWN) closePopup();
    return true;
}

bool TrophyShelf::isPopupVisible() const { return popupImage_ && popupImage_->isVisible(); }

Sprite* TrophyShelf::popupImage() const { return popupImage_; }
Sprite* TrophyShelf::rankImage() const { return rankImage_; }

// --- score and rank ---

void TrophyShelf::updateScoreDisplay() {
    Sprite* s = find("Score");
    if (!s || !s->isInstanceOf("NumberSprite")) return;
    auto* number = static_cast<NumberSprite*>(s);
    const int shown = number->getValue();
    if (score_ > shown) {
        // The step is halved until it fits, then grows by a fifth plus one. Shown 1000, target
        // 1100, step 500: halved to 62 gives 1062, and the step becomes 75. Then 1062 + 75 is too
        // far, so it halves to 37 and gives 1099; next it halves to 1 and gives 1100.
        long long step = scoreStep_;
        if (shown + step > score_)
            while (step > 0 && shown + step > score_) step /= 2;
        // Only a non-positive scoreStep_ can halve to 0; it is forced to 1 so the counter still
        // moves.
        if (step == 0) step = 1;
        const int next = static_cast<int>(shown + step);
        step = step / 5 + step + 1;
        scoreStep_ = step > 1000000000LL ? 1000000000 : static_cast<int>(step);
        // When the target lies in a higher rank than the next counted value, the counter jumps to
        // the target and the promotion opens.
        if (rankOf(score_) > rankOf(next)) {
            number->setValue(score_);
            showPromotion();
        } else {
            number->setValue(next);
        }
    } else if (score_ < shown) {
        // A falling score is shown at once, without counting.
        number->setValue(score_);
    } else {
        // Reached the target: the next rise starts counting from a step of 1.
        scoreStep_ = 1;
    }
}

void TrophyShelf::refreshRankImage() {
    if (rankImage_) {
        if (canvas_) canvas_->removeSprite(rankImage_);
        rankImage_->release();
        rankImage_ = nullptr;
    }
    auto* picture = new MagnifySprite();
    // The corner picture is "+iRankSmall" plus rank + 1, from the current score.
    if (Image* img = load(String("+iRankSmall") + (rankOf(score_) + 1))) {
        picture->setSource(img);
        img->release();
    }
    picture->setColour(128, 128, 128, 128);
    picture->setLocation(kRankImageX, kRankImageY);
    // Hidden during a vault level.
    picture->setVisible(!vault_);
    rankImage_ = picture;
    if (canvas_) {
        // Just above the side bar: the bar's round seat lies under the picture.
        const int bar = canvas_->depthOf(find("sidebar"));
        // Depth -1 is used when there is no side bar.
        canvas_->addSprite(String(), picture, bar < 0 ? -1 : bar + 1);
    }
}

void TrophyShelf::setRankImageVisible(bool visible) {
    if (rankImage_) rankImage_->setVisible(visible);
}

// --- best values ---

bool TrophyShelf::raiseBestScore() { return progress_.raiseBestScore(score_, level_); }

bool TrophyShelf::recordChain(int baseScore, const String& letters) {
    // The chain's base score and letters go to progress_, which decides whether they become the
    // best word.
    return progress_.raiseBestWord(baseScore, letters);
}

}  // namespace trophies
