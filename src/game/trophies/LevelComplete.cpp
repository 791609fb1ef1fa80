/*
 * Runs the level-complete dialog. showResults resets the dialog and computes the score the display
 * counts toward. step runs on each visible tick: it advances the score display, turns the
 * remaining time into more target score, and runs a countdown that reveals four statistics, or the
 * capture text on a capture level. Presses jump the countdown to the next reveal, and
 * "ContinueLevel" moves from the statistics to the clue tray and, on some levels, to the comic
 * strip. Diamond, spark and clue-card clones are kept in three vectors and released by prune or
 * clearEffects. Shared state changes under a lock on the dialog.
 */
#include "game/trophies/LevelComplete.h"

#include <cmath>
#include <numbers>

#include "game/flow/SavedProgress.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "shell/GameCanvas2.h"
#include "sprites/Event.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/FaderSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"

using lang::String;

namespace {

// Child names; stats_[i] gets the text IDS_STAT(i + 1) in showResults.
const char* const kStatNames[4] = {"Recovered", "BigChains", "LongestWord", "Crystals"};
// Countdown values at which the statistics appear, in order.
constexpr int kRevealAt[4] = {100, 80, 60, 40};

// The commissioner picture starts at (504, 203) and is raised to y 3; the bubble goes from (158,
// 217) to y 7.
constexpr int kCommishX = 504, kCommishY = 203, kCommishUpY = 3;
constexpr int kBubbleX = 158, kBubbleY = 217, kBubbleUpY = 7;
// At countdown 130 the pair glides up over 22 ticks.
constexpr int kMoveUpAt = 130, kMoveUpTicks = 22;
constexpr int kStatFadeTicks = 15;
constexpr int kTextFadeTicks = 10;
constexpr int kCaptureFadeTicks = 30;
// Tray slots start 14 pixels inside the tray's corner and are 3 pixels apart.
constexpr int kTrayInset = 14, kTrayGap = 3;
constexpr int kClueFlightTicks = 20;
constexpr int kSparkTicks = 40;

// Non-animated sprites give null, and the helpers below then apply their change at once.
AnimateSprite* animated(Sprite* s) {
    return s && s->isInstanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
}

NewFontSprite* font(Sprite* s) {
    return s && s->isInstanceOf("NewFontSprite") ? static_cast<NewFontSprite*>(s) : nullptr;
}

void setShown(Sprite* s, bool visible) {
    if (s) s->setVisible(visible);
}

// Sets alpha and all three channels to 128, the alpha that fadeIn ends at.
void fullColour(Sprite* s) {
    if (s) s->setColour(128, 128, 128, 128);
}

// Alpha only; the colour channels stay (a text keeps its tint).
void setAlpha(Sprite* s, int alpha) {
    if (s) s->setColour(alpha, s->getRed(), s->getGreen(), s->getBlue());
}

// From alpha 0 to 128 within ticks (at once for a sprite that cannot fade).
void fadeIn(Sprite* s, int ticks) {
    if (!s) return;
    if (AnimateSprite* a = animated(s)) {
        setAlpha(a, 0);
        a->fadeTo(128, ticks);
    } else {
        setAlpha(s, 128);
    }
    s->setVisible(true);
}

// An animated sprite stays visible at alpha 0, which prune later removes; any other sprite is
// hidden at once; null does nothing.
void fadeOut(Sprite* s, int ticks) {
    if (AnimateSprite* a = animated(s)) a->fadeTo(0, ticks);
    else setShown(s, false);
}

// With ticks 0 the sprite jumps, which moveCommissionerUp(0) relies on.
void glide(Sprite* s, int x, int y, int ticks) {
    if (!s) return;
    if (AnimateSprite* a = animated(s); a && ticks > 0) a->moveTo(x, y, ticks);
    else s->setLocation(x, y);
}

void setText(Sprite* s, const String& text) {
    if (NewFontSprite* f = font(s)) f->setText(text);
}

void setEnabled(Sprite* s, bool on) {
    if (s && s->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(s)->setEnabled(on);
}

}  // namespace

LevelComplete::LevelComplete() = default;

// The effect clones go before the score reference and both clips are released.
LevelComplete::~LevelComplete() {
    clearEffects();
    if (score_) score_->release();
    if (statClip_) statClip_->release();
    if (trayClip_) trayClip_->release();
}

// Any "Score" sprite that is not a NumberSprite leaves the display null, and then no score counts
// up and no diamonds are added.
void LevelComplete::attach(GameCanvas2* canvas, User* store, AudioClip*) {
    setCanvas(canvas);
    setStore(store);
    Sprite* score = canvas->findSprite(lang::String("Score"));
    setScoreDisplay(score && score->isInstanceOf("NumberSprite") ? static_cast<NumberSprite*>(score) : nullptr);
}

// Each call replaces the progress object, and a profile name already given is applied to the new
// one.
void LevelComplete::setStore(User* store) {
    progress_ = std::make_unique<SavedProgress>(store);
    if (profileName_.length() > 0) progress_->setProfile(profileName_);
}

void LevelComplete::setProfileName(const String& name) {
    lang::Synchronized guard(this, true);
    profileName_ = name;
    if (progress_) progress_->setProfile(name);
}

// A reference is kept and released in the destructor.
void LevelComplete::setScoreDisplay(NumberSprite* score) {
    lang::Synchronized guard(this, true);
    lang::assignRef(score_, score);
}

Sprite* LevelComplete::child(const char* name) const {
    return const_cast<LevelComplete*>(this)->findChild(String(name, true));
}

// The clips are created only once; the children are looked up again on each load.
void LevelComplete::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    lang::Synchronized guard(this, true);
    if (!statClip_) statClip_ = new AudioClip(String("+sLevelCompleteStat"), AudioClip::KIND_SAMPLE);
    if (!trayClip_) trayClip_ = new AudioClip(String("+sClueTray"), AudioClip::KIND_SAMPLE);
    for (int i = 0; i < 4; ++i) stats_[i] = child(kStatNames[i]);
    continue_ = child("ContinueLevel");
    commish_ = child("Commish");
    commishText_ = child("CommishText");
    clueText_ = child("ClueText");
    clueSprite_ = child("Clue");
    tray_ = child("ClueTray");
    bubble_ = child("Bubble");
    comic_ = child("ComicStrip2");
    completeCommish_ = child("CompleteCommish");
    completeBubble_ = child("CompleteBubble");
    completeText_ = child("CompleteText");
    completeThief_ = child("CompleteThief");
    sparkModel_ = child("LevelSparks");
    // The models are "SmallDiamond1" to "SmallDiamond3".
    for (int i = 0; i < 3; ++i) diamondModel_[i] = findChild(String("SmallDiamond") + (i + 1));
    bestWord_ = child("BestWord");
    // The spark model is hidden; only its clones are shown.
    setShown(sparkModel_, false);
    if (NewFontSprite* t = font(clueText_)) {
        t->setAlignment(NewFontSprite::ALIGN_CENTRE);
        // The clue text's wrap width is remembered because showCapture replaces it and showClue
        // puts it back.
        clueWrap_ = t->getWrapWidth();
    }
    if (NewFontSprite* t = font(commishText_); t && bubble_) t->setWrapWidth(bubble_->getWidth() - 10);
}

void LevelComplete::playClip(AudioClip* clip) {
    if (clip) clip->play();
}

// The caller releases the image after handing it to a sprite.
Image* LevelComplete::loadImage(const String& name) { return new Image(name); }

// --- showing ---

void LevelComplete::showResults(const Stats& stats) {
    lang::Synchronized guard(this, true);
    level_ = stats.level;
    clue_ = stats.clue;
    // Only clearEffects clears the diamonds, sparks and clue cards, so nothing from an earlier
    // result stays behind.
    clueShowing_ = comicShowing_ = false;
    setShown(clueSprite_, false);
    setEnabled(continue_, false);
    setShown(continue_, false);
    clearEffects();
    countdown_ = START_COUNTDOWN;

    for (Sprite* s : {bubble_, clueText_, commish_, commishText_, comic_, tray_}) setShown(s, false);
    fullColour(commish_);
    fullColour(completeCommish_);
    if (completeCommish_) {
        completeCommish_->setLocation(kCommishX, kCommishY);
        completeCommish_->setVisible(true);
    }
    if (completeBubble_) {
        completeBubble_->setLocation(kBubbleX, kBubbleY);
        completeBubble_->setVisible(true);
    }

    // A capture level shows the thief caption and hides the text caption; other levels do the
    // reverse.
    Sprite* caption = isCaptureLevel() ? completeThief_ : completeText_;
    setShown(isCaptureLevel() ? completeText_ : completeThief_, false);
    if (caption) {
        if (completeBubble_) caption->setLocation(completeBubble_->getX(), completeBubble_->getY());
        fullColour(caption);
        caption->setVisible(true);
        if (caption->isInstanceOf("FaderSprite")) static_cast<FaderSprite*>(caption)->start(12, true);
    }

    // Negative time counts as 0.
    timeLeft_ = stats.timeLeft > 0 ? stats.timeLeft : 0;
    // The target starts from the score the display shows now.
    target_ = targetFor(stats);
    // A step of 0 makes the first count add 1.
    countStep_ = 0;

    // A negative level score is shown as 0.
    setText(stats_[0],
            String::getText(String("IDS_STAT1")) + lang::formatThousands(stats.levelScore > 0 ? stats.levelScore : 0));
    setText(stats_[1], String::getText(String("IDS_STAT2")) + String(stats.jewelsUsed));
    setText(stats_[2], String::getText(String("IDS_STAT3")) + String(stats.longestChain.length()));
    setText(stats_[3], String::getText(String("IDS_STAT4")) + String(stats.crystalsUsed));
    // The lines start hidden at alpha 0, so fadeIn can bring them in at their reveal.
    for (Sprite* s : stats_) {
        if (!s) continue;
        s->setVisible(false);
        setAlpha(s, 0);
    }
}

// 20 seconds left give 50 points for 5 seconds, 3 left give 15 for 1, and 0 give nothing.
int LevelComplete::conversionStep(int timeLeft, int* timeTaken) {
    if (timeLeft < 1) {
        if (timeTaken) *timeTaken = 0;
        return 0;
    }
    if (timeLeft < 16) {
        if (timeTaken) *timeTaken = 1;
        return 15;
    }
    if (timeTaken) *timeTaken = 5;
    return 50;
}

// Shown 1000, chain length 6, 2 crystals, 3 jewels and a level score of 500 give 1000 + 800 + 750
// + 500 = 3050, clamped to 0..INT_MAX.
int LevelComplete::targetFor(const Stats& stats) const {
    const long long shown = score_ ? score_->getValue() : 0;
    const long long target = shown + (static_cast<long long>(stats.longestChain.length()) + stats.crystalsUsed) * 100 +
        static_cast<long long>(stats.jewelsUsed) * 250 + stats.levelScore;
    return target > 2147483647LL ? 2147483647 : target < 0 ? 0 : static_cast<int>(target);
}

// Each pass takes at least one second, so the loop ends. For 18 seconds: 50 points (13 left), then
// 13 × 15 = 195, a total of 245.
int LevelComplete::withTimeConverted(int target, int timeLeft) {
    long long total = target;
    int left = timeLeft;
    while (left >= 1) {
        int taken = 0;
        total += conversionStep(left, &taken);
        left -= taken;
    }
    return total > 2147483647LL ? 2147483647 : static_cast<int>(total);
}

// step moves points into target_ and takes the matching time off timeLeft_, so this sum stays the
// same while the time is converted, except where the cap at INT_MAX applies.
int LevelComplete::getFinalScore() const { return withTimeConverted(target_, timeLeft_); }

int LevelComplete::finalScoreFor(const Stats& stats) const {
    return withTimeConverted(targetFor(stats), stats.timeLeft > 0 ? stats.timeLeft : 0);
}

// The countdown, the counting and the effects stop while the dialog is hidden.
bool LevelComplete::update(int tick, lang::Rectangle& area, lang::Region* region) {
    if (isVisible()) step(tick);
    return DialogSprite::update(tick, area, region);
}

void LevelComplete::step(int tick) {
    lang::Synchronized guard(this, true);
    // Diamonds turn; the score counts toward the target.
    for (Sprite* d : diamonds_)
        if (AnimateSprite* a = animated(d); a && a->getFrameCount() > 0)
            a->setFrame((a->getFrame() + 1) % a->getFrameCount());
    prune(diamonds_, true);
    prune(sparks_, true);
    // Without a score display, shown equals the target, so nothing counts.
    const int shown = score_ ? score_->getValue() : target_;
    if (score_ && shown < target_) {
        long long stepSize = countStep_;
        while (stepSize > 0 && shown + stepSize > target_) stepSize /= 2;
        if (stepSize == 0) stepSize = 1;
        score_->setValue(static_cast<int>(shown + stepSize));
        stepSize = stepSize + stepSize / 10 + 1;
        countStep_ = stepSize > 1000000000LL ? 1000000000 : static_cast<int>(stepSize);
    } else {
        countStep_ = 1;
    }

    // Every third tick a rising diamond appears near the score while it is still counting or the
    // countdown is at 20 or more; its x is 100 pixels left of the score plus a random offset.
    if (tick % 3 == 0 && score_ && (score_->getValue() < target_ || countdown_ >= 20))
        addDiamond(score_->getX() - x + random_.nextInt(150) - 100, score_->getY() - y - 10, false);

    // Pictures stay attached while their entrance effects change them.
    if (commish_ && commish_->isVisible())
        commish_->setLocation(800 - x - commish_->getWidth() / 2, commish_->getHeight() / 2 - y);
    if (completeBubble_)
        for (Sprite* caption : {completeThief_, completeText_})
            if (caption && caption->isVisible()) caption->setLocation(completeBubble_->getX(), completeBubble_->getY());

    // The countdown stops at -1.
    if (countdown_ > -1) --countdown_;
    // The glide is skipped once the commissioner's story text is showing.
    if (countdown_ == kMoveUpAt && !(commishText_ && commishText_->isVisible())) moveCommissionerUp(kMoveUpTicks);
    if (!isCaptureLevel()) {
        for (int i = 0; i < 4; ++i) {
            if (countdown_ != kRevealAt[i]) continue;
            revealStatistic(stats_[i]);
            // The first reveal snaps the pair up at once, in case a press skipped the countdown
            // past 130.
            if (i == 0) moveCommissionerUp(0);
            // The last statistic enables "ContinueLevel".
            if (i == 3) {
                setEnabled(continue_, true);
                setShown(continue_, true);
            }
        }
    } else if (countdown_ == kRevealAt[0]) {
        showCapture();
    }

    // Every second tick one conversion step moves time into the target, capped at INT_MAX.
    if (tick % 2 == 0 && timeLeft_ >= 1) {
        int taken = 0;
        const int gain = conversionStep(timeLeft_, &taken);
        target_ = target_ > 2147483647 - gain ? 2147483647 : target_ + gain;
        timeLeft_ -= taken;
    }
}

void LevelComplete::moveCommissionerUp(int ticks) {
    glide(completeCommish_, kCommishX, kCommishUpY, ticks);
    glide(completeBubble_, kBubbleX, kBubbleUpY, ticks);
}

// The sound plays even when the line is missing; the burst is centred 30 pixels left of the line's
// vertical middle.
void LevelComplete::revealStatistic(Sprite* line) {
    playClip(statClip_);
    if (!line) return;
    fadeIn(line, kStatFadeTicks);
    const lang::Rectangle r = line->getBounds();
    sparkBurst(r.x - 30, r.y + r.height / 2);
}

void LevelComplete::showCapture() {
    // Level 5 gives IDS_METACAPTURE, other levels below 6 or from 57 on give IDS_METACAPTURE3, and
    // all others, such as level 12, give IDS_METACAPTURE2.
    String key = "IDS_METACAPTURE2";
    if (level_ == 5) key = "IDS_METACAPTURE";
    else if (level_ < 6 || level_ >= 57) key = "IDS_METACAPTURE3";
    if (NewFontSprite* t = font(clueText_)) {
        t->setWrapWidth(CAPTURE_WRAP);
        t->setText(String::getText(key));
        t->setLocation(CLUE_TEXT_X, CAPTURE_TEXT_Y);
    }
    fadeIn(clueText_, kCaptureFadeTicks);
    moveCommissionerUp(0);
    setEnabled(continue_, true);
    setShown(continue_, true);
}

// --- presses ---

int LevelComplete::onPress(Event* event) {
    // The dialog handles the press first, so a button's command is already set when the checks
    // below read it.
    const int result = DialogSprite::onPress(event);
    lang::Synchronized guard(this, true);
    if (!isVisible()) return result;
    // A press jumps the countdown to just above the next reveal, so the next step makes it: 150
    // becomes 101, the step brings it to 100, and the first statistic appears.
    if (countdown_ >= 101 && countdown_ <= 179) countdown_ = 101;
    else if (countdown_ >= 81 && countdown_ <= 100) countdown_ = 81;
    else if (countdown_ >= 61 && countdown_ <= 80) countdown_ = 61;
    else if (countdown_ >= 41 && countdown_ <= 60) countdown_ = 41;

    // The first "ContinueLevel" press, once the first statistic has mostly faded in (alpha above
    // 100), hides the statistics and shows the clue; a capture level reports the command instead.
    if (result != ROUTE_COMMAND || !command.equalsIgnoreCase("ContinueLevel")) return result;
    if (stats_[0] && stats_[0]->isVisible() && stats_[0]->getAlpha() > 100) {
        for (Sprite* s : stats_) setShown(s, false);
        if (isCaptureLevel()) return ROUTE_COMMAND;
        showClue();
        return ROUTE_SWALLOWED;
    }
    // After the clue, levels where (level + 2) is a multiple of 6, such as 4, 10 and 16, show the
    // comic strip; otherwise the command goes out.
    if (clueShowing_ && level_ > 0 && (level_ + 2) % 6 == 0) {
        showComic();
        return ROUTE_SWALLOWED;
    }
    return result;
}

void LevelComplete::showClue() {
    String text = String::getText(String("IDS_CLUE") + clue_);
    // Clue 8 for the profile name "MORVAX" uses the text IDS_CLUE_EGG.
    if (clue_ == 8 && profileName_.equalsIgnoreCase("MORVAX")) text = String::getText(String("IDS_CLUE_EGG"));
    for (Sprite* s : {completeCommish_, completeBubble_, completeText_}) setShown(s, false);

    if (commish_) {
        fullColour(commish_);
        commish_->setVisible(true);
        if (commish_->isInstanceOf("MagnifySprite"))
            static_cast<MagnifySprite*>(commish_)->configure(20, 12, false, 128, 128, false, -1, 0, 100, false);
    }
    if (NewFontSprite* t = font(commishText_)) {
        t->setAlignment(NewFontSprite::ALIGN_CENTRE);
        // Levels where (level + 2) is a multiple of 6 tell the story IDS_STORY3; others tell
        // IDS_STORY2.
        t->setText(String::getText((level_ + 2) % 6 == 0 ? String("IDS_STORY3") : String("IDS_STORY2")));
        // Across, the list places it over the bubble's body.
        if (bubble_) t->setLocation(t->getX(), bubble_->getY() + (bubble_->getHeight() - t->getHeight()) / 2 - 16);
        fadeIn(t, kTextFadeTicks);
    }
    fadeIn(bubble_, kTextFadeTicks);
    setShown(tray_, true);

    // The clues found so far, left to right in the tray; the new one flies in.
    for (Sprite* s : clueSprites_) {
        removeChild(s);
        s->release();
    }
    clueSprites_.clear();
    std::vector<int> past = progress_ ? progress_->getPastClues() : std::vector<int>();
    // Level 7 gives tray position 2. If fewer than 2 past clues are stored, the list is padded
    // with -1 and the new clue goes at index 1; a list that is already long enough is kept
    // unchanged.
    const int newPosition = (level_ + 1) % 6;
    if (clue_ > 0 && newPosition >= 1 && static_cast<int>(past.size()) < newPosition) {
        past.resize(static_cast<std::size_t>(newPosition), -1);
        past[static_cast<std::size_t>(newPosition - 1)] = clue_;
    }
    int slotX = tray_ ? tray_->getX() + kTrayInset : kTrayInset;
    const int slotY = tray_ ? tray_->getY() + kTrayInset : kTrayInset;
    // Only entries of 1 or more get a card, and slotX advances only past drawn cards.
    for (std::size_t i = 0; i < past.size(); ++i) {
        if (past[i] < 1) continue;
        auto* card = new AnimateSprite();
        if (Image* img = loadImage(String("+iClue") + past[i])) {
            card->setImage(img);
            img->release();
        }
        card->setVisible(true);
        // Cards go below the large clue, so the large clue stays on top.
        insertBelow(card, clueSprite_);
        clueSprites_.push_back(card);
        if (static_cast<int>(i) + 1 == newPosition) {
            // The new card flies from the large clue's place to its slot in 20 ticks, while the
            // large clue drops 30 pixels into place over 6 ticks.
            card->setLocation(CLUE_X, CLUE_Y);
            card->moveTo(slotX, slotY, kClueFlightTicks);
            if (clueSprite_) {
                if (Image* img = loadImage(String("+iClue") + past[i])) {
                    clueSprite_->setImage(img);
                    img->release();
                }
                fullColour(clueSprite_);
                clueSprite_->setLocation(CLUE_X, CLUE_Y - 30);
                glide(clueSprite_, CLUE_X, CLUE_Y, 6);
                clueSprite_->setVisible(true);
            }
        } else {
            card->setLocation(slotX, slotY);
        }
        slotX += card->getWidth() + kTrayGap;
    }

    if (NewFontSprite* t = font(clueText_)) {
        // The wrap width saved at load replaces the one that showCapture may have set.
        t->setWrapWidth(clueWrap_);
        t->setText(text);
        t->setLocation(CLUE_TEXT_X, CLUE_TEXT_Y);
    }
    fadeIn(clueText_, kTextFadeTicks);
    setEnabled(continue_, true);
    setShown(continue_, true);
    playClip(trayClip_);
    // This flag lets the next "ContinueLevel" press open the comic.
    clueShowing_ = true;
}

void LevelComplete::showComic() {
    // A level of -1 fails the comic check, so the next "ContinueLevel" press is reported out.
    level_ = -1;
    fadeOut(clueSprite_, kTextFadeTicks);
    fadeOut(clueText_, kTextFadeTicks);
    fadeOut(bubble_, kTextFadeTicks);
    setShown(tray_, false);
    for (Sprite* s : clueSprites_) {
        removeChild(s);
        s->release();
    }
    clueSprites_.clear();
    fadeIn(comic_, kTextFadeTicks);
    setShown(commish_, false);
    setShown(commishText_, false);
    comicShowing_ = true;
}

int LevelComplete::handleCommand(const String& command) {
    (void)command;
    return ROUTE_NONE;
}

// Returns true for every key.
bool LevelComplete::onKey(int key) {
    (void)key;
    return true;
}

// --- effects ---

void LevelComplete::insertBelow(Sprite* sprite, Sprite* ref) {
    // Looks up ref under a lock on the children; insertChild then receives the child just before
    // ref (null when ref is first). A missing or null ref appends the sprite instead.
    Sprite* after = nullptr;
    bool found = false;
    {
        lang::Synchronized guard(children, true);
        for (int i = 0; i < children->size(); ++i) {
            if (children->getAs<Sprite>(i) != ref) continue;
            found = ref != nullptr;
            after = i > 0 ? children->getAs<Sprite>(i - 1) : nullptr;
            break;
        }
    }
    if (found) insertChild(sprite, after);
    else addChild(sprite);
}

// Makes 25 clones: 5 rings of 5, each ring turned a further pi/5. Ring r moves out from 4(r + 1)
// to 18(r + 1) pixels while fading over 40 ticks; ring 0 goes from 4 to 18. The clones sit below
// "BestWord", and prune drops them once faded.
void LevelComplete::sparkBurst(int px, int py) {
    if (!sparkModel_) return;
    for (int ring = 0; ring < 5; ++ring) {
        for (int k = 0; k < 5; ++k) {
            Sprite* spark = sparkModel_->clone();
            if (!spark) continue;
            const double a = 2 * std::numbers::pi * k / 5 + ring * std::numbers::pi / 5;
            const double from = 4.0 * (ring + 1), to = 18.0 * (ring + 1);
            const int hw = spark->getWidth() / 2, hh = spark->getHeight() / 2;
            spark->setLocation(px + static_cast<int>(from * std::cos(a)) - hw,
                               py + static_cast<int>(from * std::sin(a)) - hh);
            fullColour(spark);
            spark->setVisible(true);
            if (AnimateSprite* s = animated(spark)) {
                s->moveTo(px + static_cast<int>(to * std::cos(a)) - hw, py + static_cast<int>(to * std::sin(a)) - hh,
                          kSparkTicks);
                s->fadeTo(0, kSparkTicks);
            }
            insertBelow(spark, bestWord_);
            sparks_.push_back(spark);
        }
    }
}

// Screen coordinates become dialog-relative.
void LevelComplete::takeDiamond(int sx, int sy) {
    lang::Synchronized guard(this, true);
    addDiamond(sx - x, sy - y, true);
}

void LevelComplete::addDiamond(int px, int py, bool toScore) {
    Sprite* model = diamondModel_[random_.nextInt(2)];
    if (!model) return;
    Sprite* d = model->clone();
    if (!d) return;
    d->setLocation(px, py);
    fullColour(d);
    d->setVisible(true);
    if (AnimateSprite* a = animated(d)) {
        // The start frame is random, so the diamonds do not turn in step.
        if (a->getFrameCount() > 0) a->setFrame(random_.nextInt(a->getFrameCount() - 1));
        // A diamond headed for the score gets there in 20 to 29 ticks and fades over 5 more ticks;
        // any other diamond rises 20 to 59 pixels while fading.
        if (toScore && score_) {
            const int ticks = 20 + random_.nextInt(10);
            a->moveTo(score_->getX() - x + random_.nextInt(40) - 20, score_->getY() - y, ticks);
            a->fadeTo(0, ticks + 5);
        } else {
            const int ticks = 15 + random_.nextInt(10);
            a->moveTo(px + random_.nextInt(20) - 10, py - 20 - random_.nextInt(40), ticks);
            a->fadeTo(0, ticks);
        }
    }
    addChild(d);
    diamonds_.push_back(d);
}

// Drops hidden sprites and, when asked, sprites at alpha 10 or less unless they are fading toward
// more than 10, so a sprite just starting to fade in stays. The index advances only for a kept
// sprite, because erase shifts the rest down.
void LevelComplete::prune(std::vector<Sprite*>& list, bool whenTransparent) {
    for (std::size_t i = 0; i < list.size();) {
        Sprite* s = list[i];
        const bool done = !s->isVisible() ||
            (whenTransparent && s->getAlpha() <= 10 && !(animated(s) && animated(s)->getTargetAlpha() > 10));
        if (!done) {
            ++i;
            continue;
        }
        removeChild(s);
        s->release();
        list.erase(list.begin() + static_cast<long>(i));
    }
}

// Each clone is removed from the children and released, and the three lists are emptied.
void LevelComplete::clearEffects() {
    for (std::vector<Sprite*>* list : {&clueSprites_, &diamonds_, &sparks_}) {
        for (Sprite* s : *list) {
            removeChild(s);
            s->release();
        }
        list->clear();
    }
}
