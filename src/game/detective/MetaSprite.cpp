/*
 * Runs the case screen, where the player lays five clue cards on six suspect portraits and the one
 * portrait left uncovered is accused. prepareCase resumes a valid saved case or builds a new one,
 * records a new thief among the past suspects, lays out cards and portraits and saves the case.
 * Press, release and move events then drive lifting, dragging and matching, while pickUp, carry
 * and drop do the same step by step with direction moves. The fifth match runs verdict, which
 * either shows the solved strip and enables the raid or shows the Oops panel with the accused
 * cleared. update calls frame on each tick to keep the rollover, the info bubble and the
 * commissioner in place, and most state changes take the sprite's lock.
 */
#include "game/detective/MetaSprite.h"

#include "game/flow/SavedProgress.h"
#include "lang/Class.h"
#include "lang/Steer.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "sprites/Event.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"

using detective::Case;
using detective::CASE_CLUES;
using detective::CASE_SUSPECTS;
using lang::Point;
using lang::Rectangle;
using lang::String;

LANG_REGISTER_CLASS(MetaSprite);

// Returns how many class objects the array lists, which is one here.
int registerDetectiveClasses() {
    const lang::Class* all[] = {&lang_class_MetaSprite};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}

namespace {

// Indexed by the EFFECT_ constants; the constructor loads one clip per name.
const char* const kEffectNames[MetaSprite::EFFECT_COUNT] = {"+sFingerSuspect", "+sSolvedMeta", "+sFailedMeta"};

// Top-left of the information bubble for suspect i.
const Point kBubbleAt[detective::CASE_SUSPECTS] = {{288, 150}, {455, 378}, {622, 150},
                                                   {288, 378}, {455, 150}, {622, 378}};

constexpr int kGlideHomeTicks = 20;
constexpr int kGlideOnTicks = 18;
constexpr int kBubbleFadeTicks = 9;
// The number of frames, counted in frame, that the pointer must stay on the current card before
// moves drag it.
constexpr int kHoldToDrag = 3;
// The placeholder in IDS_METASOLVE that presentClue replaces with the current clue's text.
constexpr const char* kMarker = "##########";

// A null or hidden sprite never counts as hit.
bool hits(Sprite* s, int x, int y) { return s && s->isVisible() && s->getBounds().contains(x, y); }

void show(Sprite* s, bool b) {
    if (s) s->setVisible(b);
}

// A disabled button is hidden as well, so it can be neither seen nor pressed.
void enable(ButtonSprite* b, bool on) {
    if (!b) return;
    b->setEnabled(on);
    b->setVisible(on);
}

}  // namespace

MetaSprite::MetaSprite() {
    // The clips belong to this sprite and are released in the destructor.
    for (int e = 0; e < EFFECT_COUNT; ++e) clips_[e] = new AudioClip(String(kEffectNames[e]), AudioClip::KIND_SAMPLE);
}

MetaSprite::~MetaSprite() {
    // The case sprites go first; they are children added in layOut.
    releaseCaseSprites();
    for (AudioClip* c : clips_)
        if (c) c->release();
    if (commishPicture_) commishPicture_->release();
    if (store_) store_->release();
}

void MetaSprite::setStore(User* store) { lang::assignRef(store_, store); }

// Null when the child is missing or of another class, so every pointer set in setupChildren may be
// null and is checked wherever it is used.
template <class T>
T* MetaSprite::child(const char* name, const char* className) {
    Sprite* s = findChild(name);
    return s && s->isInstanceOf(className) ? static_cast<T*>(s) : nullptr;
}

void MetaSprite::resourcesLoaded(DataLoader* loader) {
    // The children come from the loader, so their pointers are fetched only after the base class
    // has loaded.
    DialogSprite::resourcesLoaded(loader);
    setupChildren();
}

void MetaSprite::setupChildren() {
    lang::Synchronized guard(this, true);
    comicStrip3_ = child<Sprite>("ComicStrip3", "Sprite");
    comicBlackOut_ = child<Sprite>("ComicBlackOut", "Sprite");
    metaRaid_ = child<ButtonSprite>("MetaRaid", "ButtonSprite");
    clueRollover_ = child<Sprite>("ClueRollover", "Sprite");
    thiefHighlight_ = child<Sprite>("ThiefHighlight", "Sprite");
    infoBubble_ = child<AnimateSprite>("InfoBubbleSmall", "AnimateSprite");
    bubbleText_ = child<NewFontSprite>("BubbleText", "NewFontSprite");
    bubble_ = child<Sprite>("Bubble", "Sprite");
    commish_ = child<MagnifySprite>("Commish", "MagnifySprite");
    commishText_ = child<NewFontSprite>("CommishText", "NewFontSprite");
    metaHint_ = child<ButtonSprite>("MetaHint", "ButtonSprite");
    metaSkip_ = child<ButtonSprite>("MetaSkip", "ButtonSprite");
    metaMenu_ = child<ButtonSprite>("MetaMenu", "ButtonSprite");
    oops_ = child<Sprite>("Oops", "Sprite");
    closeOops_ = child<ButtonSprite>("CloseOops", "ButtonSprite");
    bgBlackOut_ = child<Sprite>("bgBlackOut", "Sprite");

    // The loaded commissioner picture keeps a reference so prepareCase can restore it after the
    // egg picture has replaced it.
    if (commish_) {
        Image* pic = commish_->getSource();
        lang::assignRef(commishPicture_, pic);
    }
    if (bubbleText_) bubbleText_->setWrapWidth(BUBBLE_TEXT_WRAP);
    // The bubble's width less 20, unless the list gives a narrower wrap (a
    // bubble picture whose tail takes part of its width).
    if (commishText_ && bubble_) {
        // Example: a bubble 300 wide gives a wrap of 280; a listed wrap of 250 stays, while 0 or
        // 320 becomes 280.
        const int wrap = bubble_->getWidth() - 20;
        if (commishText_->getWrapWidth() <= 0 || commishText_->getWrapWidth() > wrap) commishText_->setWrapWidth(wrap);
    }
    // Both start at alpha 0 and hidden, so showBubbleFor can fade them in.
    for (Sprite* s : {static_cast<Sprite*>(infoBubble_), static_cast<Sprite*>(bubbleText_)}) {
        if (!s) continue;
        s->setColour(0, 128, 128, 128);
        s->setVisible(false);
    }
    show(comicBlackOut_, false);
    show(thiefHighlight_, false);
    show(oops_, false);
    show(bgBlackOut_, false);
    enable(closeOops_, false);
    // -1 means no bubble is shown, so the next showBubbleFor always fills it.
    bubbleSuspect_ = -1;
}

// The caller owns the returned reference and releases it once the image is set on a sprite.
Image* MetaSprite::loadPicture(const String& name) { return new Image(name); }

void MetaSprite::playEffect(int effect) {
    // Effect numbers outside the table and clips that failed to load are ignored.
    if (effect >= 0 && effect < EFFECT_COUNT && clips_[effect]) clips_[effect]->play();
}

// --- geometry -------------------------------------------------------------

Point MetaSprite::cardSlot(int j) { return Point(CARD_X, CARD_Y + CARD_STEP * j); }

// Columns step by 167 from x 154 and rows alternate with the index's parity. Example: i = 4 gives
// column 1 and the top row, so (321 + w/2, 144 + h/2); with no source both halves are 0.
Point MetaSprite::pictureCentre(int i) const {
    int w = 0, h = 0;
    if (MagnifySprite* p = getPicture(i)) {
        if (Image* src = p->getSource()) {
            w = src->getWidth();
            h = src->getHeight();
        }
    }
    return Point(154 + 167 * (i % 3) + w / 2, (i % 2 == 0 ? 144 : 372) + h / 2);
}

Point MetaSprite::cardOnPicture(int i) const {
    const Point c = pictureCentre(i);
    int cw = 0, ch = 0, ph = 0;
    // Card 0's size stands for the size of every card.
    if (AnimateSprite* card = getCard(0)) {
        cw = card->getWidth();
        ch = card->getHeight();
    }
    if (MagnifySprite* p = getPicture(i))
        if (Image* src = p->getSource()) ph = src->getHeight();
    // Over the lower half of the portrait, so the face stays in view.
    return Point(c.x - cw / 2, c.y + ph / 2 - ch - 8);
}

// Null for an index outside the laid-out cards, so callers can pass currentClue_ or -1 unchecked.
AnimateSprite* MetaSprite::getCard(int j) const { return j >= 0 && j < int(cards_.size()) ? cards_[j] : nullptr; }

MagnifySprite* MetaSprite::getPicture(int i) const {
    return i >= 0 && i < int(pictures_.size()) ? pictures_[i] : nullptr;
}

// -1 for a suspect outside 0..5, the same as a free suspect.
int MetaSprite::getMatchedClue(int suspect) const {
    return suspect >= 0 && suspect < CASE_SUSPECTS ? matched_[suspect] : -1;
}

// The Oops and solved states are read only from the visibility of their sprites.
bool MetaSprite::isOopsShown() const { return oops_ && oops_->isVisible(); }

bool MetaSprite::isSolvedShown() const { return comicStrip3_ && comicStrip3_->isVisible(); }

// --- building the screen ----------------------------------------------------

void MetaSprite::releaseCaseSprites() {
    // Each sprite is removed from the children and its reference here released, so the lists can
    // be cleared.
    for (AnimateSprite* c : cards_) {
        removeChild(c);
        c->release();
    }
    for (MagnifySprite* p : pictures_) {
        removeChild(p);
        p->release();
    }
    cards_.clear();
    pictures_.clear();
}

// A card's look is stored as its alpha, and the rest of the code reads a card's state back through
// getAlpha; only the current card is drawn at full brightness, the others at DIM.
void MetaSprite::setCardLook(int j, int look) {
    if (AnimateSprite* c = getCard(j)) {
        const int rgb = look == LOOK_CURRENT ? 128 : DIM;
        c->setColour(look, rgb, rgb, rgb);
    }
}

// A taken portrait also carries alpha LOOK_MATCHED and DIM colour; a free one is drawn plain.
void MetaSprite::setPictureFree(int i, bool free) {
    if (MagnifySprite* p = getPicture(i)) {
        if (free) p->setColour(128, 128, 128, 128);
        else p->setColour(LOOK_MATCHED, DIM, DIM, DIM);
    }
}

// Re-adding the sprite under its own name lifts it above the other children; the extra reference
// keeps it alive across addChild.
void MetaSprite::bringToFront(Sprite* s) {
    if (!s) return;
    s->addRef();
    const String name = s->getName();
    addChild(name, s);
    s->release();
}

void MetaSprite::glideHome(int j, int ticks) {
    if (AnimateSprite* c = getCard(j)) {
        const Point p = cardSlot(j);
        c->moveTo(p.x, p.y, ticks);
    }
}

void MetaSprite::layOut() {
    releaseCaseSprites();
    // A carry in progress points at the old sprites, so it is dropped.
    carriedOver_ = -1;
    for (int j = 0; j < int(case_.clues.size()); ++j) {
        auto* card = new AnimateSprite();
        // The card image is named from "+iClue" plus the clue number, and each portrait from
        // "+iThief" plus the suspect number.
        Image* img = loadPicture(String("+iClue") + case_.clues[j]);
        card->setImage(img);
        if (img) img->release();
        const Point p = cardSlot(j);
        card->setLocation(p.x, p.y);
        cards_.push_back(card);
        setCardLook(j, LOOK_WAITING);
        // Cards are inserted ahead of metaRaid_ and portraits ahead of comicStrip3_ among the
        // children.
        insertChild(card, metaRaid_);
    }
    for (int i = 0; i < int(case_.suspects.size()); ++i) {
        auto* pic = new MagnifySprite();
        Image* img = loadPicture(String("+iThief") + case_.suspects[i]);
        pic->setSource(img);
        if (img) img->release();
        pic->configure(100, 0, false, 128, 128, false, 0, 0, 100, false);
        pictures_.push_back(pic);
        const Point c = pictureCentre(i);
        pic->setLocation(c.x, c.y);
        pic->setColour(128, 128, 128, 128);
        pic->setVisible(true);
        insertChild(pic, comicStrip3_);
        // Every suspect starts free.
        matched_[i] = -1;
    }
}

void MetaSprite::prepareCase(int level) {
    lang::Synchronized guard(this, true);
    level_ = level;
    matchedCount_ = 0;
    currentClue_ = 0;
    cardDragging_ = false;
    heldFrames_ = 0;
    enable(metaHint_, true);
    enable(metaSkip_, true);
    show(bgBlackOut_, false);
    show(oops_, false);
    enable(closeOops_, false);

    std::vector<int> pastClues, pastSuspects, currentClues, currentSuspects;
    // Used only if the store holds no open case; a resumed case takes its thief's position from
    // the store.
    int guilty = saved::DEFAULT_SAVED_GUILTY;
    bool open = false;
    SavedProgress progress(store_);
    const bool stored = store_ && progress.setProfile(profile_);
    if (stored) {
        pastClues = progress.getPastClues();
        pastSuspects = progress.getPastSuspects();
        currentClues = progress.getCurrentClues();
        currentSuspects = progress.getCurrentSuspects();
        open = progress.hasOpenCase();
        guilty = progress.getSavedGuilty();
    }
    bool resumed = false;
    if (open) {
        Case c;
        // Only the first five clues and six suspects are taken; shorter lists fail isSolvableCase
        // and a new case is built instead.
        c.clues.assign(currentClues.begin(),
                       currentClues.begin() + std::min<int>(CASE_CLUES, static_cast<int>(currentClues.size())));
        c.suspects.assign(
            currentSuspects.begin(),
            currentSuspects.begin() + std::min<int>(CASE_SUSPECTS, static_cast<int>(currentSuspects.size())));
        c.thief = guilty;
        // A damaged saved case is replaced by a new one.
        if (detective::isSolvableCase(c)) {
            case_ = c;
            resumed = true;
        }
    }
    if (!resumed) {
        case_ = detective::buildCase(pastClues, pastSuspects, detective::randOf(random_));
        // Only a newly built case adds its thief to the past suspects, so resuming never records
        // the thief twice.
        if (stored) progress.appendPastSuspect(case_.thiefNumber());
    }
    layOut();
    // caseReady_ must be set before saveCase, which returns early without it.
    caseReady_ = true;
    saveCase();

    show(comicBlackOut_, false);
    show(comicStrip3_, false);
    enable(metaMenu_, true);
    show(clueRollover_, true);
    show(thiefHighlight_, false);
    hideBubble();
    if (commish_) {
        commish_->setSource(commishPicture_);
        // When the profile's counter equals 5, another picture replaces the commissioner's for
        // this case.
        if (stored && progress.getTavelEgg() == 5) {
            Image* egg = loadPicture(String("+iTavelEgg"));
            commish_->setSource(egg);
            if (egg) egg->release();
        }
        commish_->setColour(128, 128, 128, 128);
        commish_->configure(10, 15, false, 128, 128, false, 0, 0, 100, false);
        commish_->setVisible(true);
    }
    if (commishText_) {
        commishText_->setText(String::getText(String("IDS_METASTART")));
        commishText_->setVisible(true);
    }
    presentClue(0);
    // The raid button stays disabled until verdict finds the thief.
    if (metaRaid_) metaRaid_->setEnabled(false);
}

void MetaSprite::saveCase() {
    lang::Synchronized guard(this, true);
    // Nothing is saved without a store, before a case is ready, or when the profile cannot be
    // opened.
    if (!store_ || !caseReady_) return;
    SavedProgress progress(store_);
    if (!progress.setProfile(profile_)) return;
    progress.saveCase(case_.clues, case_.suspects, case_.thief);
}

// --- clues and matches ----------------------------------------------------

void MetaSprite::presentClue(int j) {
    // For an index out of range nothing happens and currentClue_ stays as it was.
    AnimateSprite* card = getCard(j);
    if (!card) return;
    bringToFront(card);
    // The rollover goes above the card so it frames it.
    bringToFront(clueRollover_);
    setCardLook(j, LOOK_CURRENT);
    show(bubble_, true);
    if (commishText_) {
        String text = String::getText(String("IDS_METASOLVE"));
        // The clue's own text is fetched from IDS_CLUE plus its number and put in place of the
        // marker.
        text.replace(kMarker, String::getText(String("IDS_CLUE") + case_.clues[j]).c_str());
        commishText_->setText(text);
    }
    if (clueRollover_) clueRollover_->setLocation(card->getX(), card->getY());
    currentClue_ = j;
}

// -1 when card j lies on no suspect.
int MetaSprite::suspectHolding(int j) const {
    for (int i = 0; i < CASE_SUSPECTS; ++i)
        if (matched_[i] == j) return i;
    return -1;
}

void MetaSprite::takeBack(int j) {
    // A matched card frees its portrait and lowers the count before it glides home as a waiting
    // card.
    const int s = suspectHolding(j);
    if (s >= 0) {
        matched_[s] = -1;
        setPictureFree(s, true);
        --matchedCount_;
    }
    setCardLook(j, LOOK_WAITING);
    glideHome(j, kGlideHomeTicks);
}

// Card j off the suspect it lay on (if any) and made the current clue.
void MetaSprite::lift(int j) {
    const int s = suspectHolding(j);
    if (s >= 0) {
        matched_[s] = -1;
        setPictureFree(s, true);
        --matchedCount_;
    }
    // The old current card dims back only while it still shows as current; a matched card keeps
    // its look.
    if (j != currentClue_ && getCard(currentClue_) && getCard(currentClue_)->getAlpha() == LOOK_CURRENT)
        setCardLook(currentClue_, LOOK_WAITING);
    presentClue(j);
}

// The current card over suspect i, where a drag would hold it.
void MetaSprite::carryTo(int i) {
    AnimateSprite* card = getCard(currentClue_);
    if (!card) return;
    // Any later carry, drop or frame reads the suspect under the card from carriedOver_.
    carriedOver_ = i;
    const Point c = pictureCentre(i);
    const int cx = c.x - card->getWidth() / 2, cy = c.y - card->getHeight() / 2;
    card->moveTo(cx, cy, 0);
    card->setLocation(cx, cy);
    if (clueRollover_) clueRollover_->setLocation(cx, cy);
    setCardLook(currentClue_, LOOK_CURRENT);
    showBubbleFor(i);
}

bool MetaSprite::pickUp(int j) {
    lang::Synchronized guard(this, true);
    AnimateSprite* card = getCard(j);
    if (!caseReady_ || !card || !card->isVisible() || isClosing() || isOopsShown() || isSolvedShown()) return false;
    // Switching cards during a carry sends the old card home first.
    if (carriedOver_ >= 0 && j != currentClue_) cancelCarry();
    // A matched card starts over the suspect it lay on.
    int over = suspectHolding(j);
    lift(j);
    // Otherwise over the first free suspect in reading order.
    auto readsBefore = [&](int a, int b) {
        const Point pa = pictureCentre(a), pb = pictureCentre(b);
        return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
    };
    // With portraits of equal size the top row reads 0, 4, 2 and the bottom row 3, 1, 5, so a
    // fresh pick-up with all free lands on suspect 0.
    if (over < 0)
        for (int i = 0; i < int(pictures_.size()); ++i)
            if (matched_[i] < 0 && (over < 0 || readsBefore(i, over))) over = i;
    // No free suspect: the card has been lifted, but nothing is carried.
    if (over < 0) return false;
    cardDragging_ = false;
    heldFrames_ = 0;
    carryTo(over);
    return true;
}

bool MetaSprite::carry(int dx, int dy) {
    lang::Synchronized guard(this, true);
    if (carriedOver_ < 0) return false;
    std::vector<Rectangle> at;
    for (MagnifySprite* p : pictures_) at.push_back(p->getBounds());
    // Steps to the free portrait that lang::nearestToward finds from the current one in direction
    // (dx, dy); false when none lies that way.
    const int to = lang::nearestToward(at, carriedOver_, dx, dy, [&](int i) { return matched_[i] < 0; });
    if (to < 0) return false;
    carryTo(to);
    return true;
}

void MetaSprite::drop() {
    lang::Synchronized guard(this, true);
    const int i = carriedOver_;
    if (i < 0) return;
    // Cleared before matching, so a drop with no carry does nothing.
    carriedOver_ = -1;
    // Once five are matched the verdict has run, so further drops are ignored.
    if (matchedCount_ < CASE_CLUES) matchClue(i, currentClue_);
}

void MetaSprite::cancelCarry() {
    lang::Synchronized guard(this, true);
    if (carriedOver_ < 0) return;
    carriedOver_ = -1;
    // The card goes back to its slot and stays the current clue.
    glideHome(currentClue_, kGlideHomeTicks);
    hideBubble();
    show(thiefHighlight_, false);
}

void MetaSprite::matchClue(int i, int j) {
    lang::Synchronized guard(this, true);
    AnimateSprite* card = getCard(j);
    if (!card || !getPicture(i)) return;
    cardDragging_ = false;
    heldFrames_ = 0;
    carriedOver_ = -1;
    // Laying a card where it already lies only clears the drag state.
    if (matched_[i] == j) return;
    // A card lies on one suspect at a time, a suspect holds one card.
    const int s = suspectHolding(j);
    if (s >= 0) {
        matched_[s] = -1;
        setPictureFree(s, true);
        --matchedCount_;
    }
    // A card already on suspect i glides home and frees the portrait before card j takes it.
    if (matched_[i] >= 0) takeBack(matched_[i]);
    // The current card goes back to waiting when another card is laid.
    if (j != currentClue_ && getCard(currentClue_) && getCard(currentClue_)->getAlpha() == LOOK_CURRENT)
        setCardLook(currentClue_, LOOK_WAITING);

    matched_[i] = j;
    setPictureFree(i, false);
    setCardLook(j, LOOK_MATCHED);
    const Point to = cardOnPicture(i);
    card->moveTo(to.x, to.y, kGlideOnTicks);
    playEffect(EFFECT_FINGER);
    ++matchedCount_;
    // The first waiting card in order becomes current; if none waits, the current clue stays.
    for (int k = 0; k < int(cards_.size()); ++k) {
        if (cards_[k]->getAlpha() == LOOK_WAITING) {
            presentClue(k);
            break;
        }
    }
    // With five cards on five distinct suspects out of six, exactly one portrait remains free for
    // the verdict.
    if (matchedCount_ >= CASE_CLUES) verdict();
}

void MetaSprite::resetMatches() {
    lang::Synchronized guard(this, true);
    matchedCount_ = 0;
    carriedOver_ = -1;
    for (int i = 0; i < CASE_SUSPECTS; ++i) {
        matched_[i] = -1;
        setPictureFree(i, true);
    }
    for (int j = 0; j < int(cards_.size()); ++j) {
        setCardLook(j, LOOK_WAITING);
        glideHome(j, kGlideHomeTicks);
    }
    // Card 0 becomes current again after every card has gone back to waiting.
    presentClue(0);
}

void MetaSprite::hint() {
    AnimateSprite* card = getCard(currentClue_);
    // A current card that is already matched gets no hint.
    if (!card || card->getAlpha() == LOOK_MATCHED) return;
    const int clue = case_.clues[currentClue_];
    int target = -1;
    for (int i = 0; i < int(case_.suspects.size()); ++i) {
        if (!detective::describes(clue, case_.suspects[i])) continue;
        // Among line-up suspects in the clue's pair, the first free one is chosen, else the first
        // at all; any card lying there is sent home so the hint always lands.
        if (target < 0 || (matched_[target] >= 0 && matched_[i] < 0)) target = i;
    }
    if (target < 0) return;
    if (matched_[target] >= 0) takeBack(matched_[target]);
    matchClue(target, currentClue_);
}

void MetaSprite::verdict() {
    int accused = -1;
    for (int i = 0; i < int(case_.suspects.size()); ++i)
        if (matched_[i] < 0) accused = i;
    if (accused < 0) return;
    MagnifySprite* pic = getPicture(accused);
    if (accused == case_.thief) {
        enable(metaHint_, false);
        enable(metaSkip_, false);
        if (comicStrip3_) {
            comicStrip3_->setColour(0, 128, 128, 128);
            comicStrip3_->setVisible(true);
            // The strip fades in from alpha 0 over 30 ticks when it can animate; otherwise it just
            // shows.
            if (comicStrip3_->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(comicStrip3_)->fadeTo(128, 30);
        }
        if (comicBlackOut_) {
            comicBlackOut_->setColour(128, 128, 128, 128);
            comicBlackOut_->setVisible(true);
        }
        for (AnimateSprite* c : cards_) c->setVisible(false);
        for (MagnifySprite* p : pictures_) p->setVisible(false);
        show(bubble_, false);
        show(commishText_, false);
        show(commish_, false);
        show(clueRollover_, false);
        show(thiefHighlight_, false);
        hideBubble();
        enable(metaMenu_, false);
        playEffect(EFFECT_SOLVED);
        if (pic) {
            Image* src = pic->getSource();
            const int w = src ? src->getWidth() : 0, h = src ? src->getHeight() : 0;
            // The accused's portrait is moved to a fixed spot on the solved strip, offset by half
            // its size as in pictureCentre.
            pic->setLocation(168 + w / 2, 247 + h / 2);
            pic->configure(110, 50, true, 0, 128, false, 0, 0, 80, false);
            pic->setVisible(true);
        }
        if (metaRaid_) metaRaid_->setEnabled(true);
        return;
    }
    playEffect(EFFECT_FAILED);
    // Wrong accusation: the board is reset, then the accused is laid with the clue whose pair
    // holds them, so the player sees why they were cleared.
    resetMatches();
    const int clears = detective::clearingClue(case_.clues, case_.suspects[accused]);
    // In a solvable case every suspect but the thief has such a clue; this match counts one and
    // presents the next waiting card.
    if (clears >= 0) matchClue(accused, clears);
    // The order matters: the black-out goes up first, then the Oops panel, then its close button,
    // each above the one before.
    bringToFront(bgBlackOut_);
    bringToFront(oops_);
    bringToFront(closeOops_);
    if (bgBlackOut_) {
        bgBlackOut_->setColour(115, 128, 128, 128);
        bgBlackOut_->setVisible(true);
    }
    show(oops_, true);
    enable(closeOops_, true);
    if (pic) {
        // The accused's portrait is lifted above the Oops panel and fades in from alpha 0.
        bringToFront(pic);
        Image* src = pic->getSource();
        const int w = src ? src->getWidth() : 0, h = src ? src->getHeight() : 0;
        pic->setLocation(123 + w / 2, 268 + h / 2);
        pic->configure(110, 50, false, 128, 128, false, 0, 0, 80, false);
        pic->setColour(0, 128, 128, 128);
        pic->fadeTo(128, 15);
        pic->setVisible(true);
    }
    hideBubble();
    show(thiefHighlight_, false);
}

void MetaSprite::closeOops() {
    // Undoes verdict's enlarged accused portrait: every portrait gets back its size, place and
    // free or taken look.
    for (int i = 0; i < int(pictures_.size()); ++i) {
        MagnifySprite* p = pictures_[i];
        p->configure(100, 0, false, 128, 128, false, 0, 0, 100, false);
        const Point c = pictureCentre(i);
        p->setLocation(c.x, c.y);
        setPictureFree(i, matched_[i] < 0);
        p->setVisible(true);
    }
    // Cards return above the portraits, then the current card and the rollover go on top.
    for (AnimateSprite* c : cards_) bringToFront(c);
    bringToFront(getCard(currentClue_));
    bringToFront(clueRollover_);
    show(oops_, false);
    enable(closeOops_, false);
    show(bgBlackOut_, false);
}

void MetaSprite::startRaid() {
    // The dialog closes first; the raid is recorded only with a store and a profile that opens.
    close();
    if (!store_) return;
    SavedProgress progress(store_);
    if (progress.setProfile(profile_)) progress.startRaid();
}

// --- input ----------------------------------------------------------------

int MetaSprite::cardAt(int px, int py) const {
    // Searched from the last card down, so overlapping cards resolve to the higher index.
    for (int j = int(cards_.size()) - 1; j >= 0; --j)
        if (hits(cards_[j], px, py)) return j;
    return -1;
}

// Only free portraits count, so a press on a taken one falls through.
int MetaSprite::freeSuspectAt(int px, int py) const {
    for (int i = 0; i < int(pictures_.size()); ++i)
        if (matched_[i] < 0 && hits(pictures_[i], px, py)) return i;
    return -1;
}

int MetaSprite::handleButton(int route) {
    // MetaSkip and MetaHint are consumed here and their command cleared; MetaRaid starts the raid
    // but passes the route on, so the base dialog still sees its command.
    if (route != ROUTE_COMMAND) return route;
    if (command.equalsIgnoreCase("MetaSkip")) {
        command = String();
        resetMatches();
        return ROUTE_SWALLOWED;
    }
    if (command.equalsIgnoreCase("MetaHint")) {
        command = String();
        hint();
        return ROUTE_SWALLOWED;
    }
    if (command.equalsIgnoreCase("MetaRaid")) startRaid();
    return route;
}

int MetaSprite::onPress(Event* e) {
    if (!e) return ROUTE_NONE;
    // All three pointer handlers lock the canvas before this sprite, always in the same order.
    lang::Synchronized canvasLock(canvas_, true);
    lang::Synchronized guard(this, true);
    if (!isVisible() || !caseReady_) return DialogSprite::onPress(e);
    if (isClosing()) {
        // Fading out after "MetaRaid" or "MetaMenu": nothing more to press.
        command = String();
        return ROUTE_SWALLOWED;
    }
    // Pointer coordinates are kept relative to the dialog, the same space the card and portrait
    // bounds use.
    const int px = e->x - x, py = e->y - y;
    pointerX_ = px;
    pointerY_ = py;
    if (carriedOver_ >= 0) cancelCarry();  // the mouse takes over
    // A press with Ctrl held lifts or lays a card without starting a drag.
    cardDragging_ = (e->modifiers & Event::CTRL_MASK) == 0;
    heldFrames_ = 0;
    // While Oops shows, only its close button responds; every other press is swallowed.
    if (isOopsShown()) {
        command = String();
        pending = String();
        if (closeOops_ && closeOops_->hitRect(px, py)) closeOops();
        return ROUTE_SWALLOWED;
    }
    if (!isSolvedShown()) {
        const int j = cardAt(px, py);
        const int look = j >= 0 ? cards_[j]->getAlpha() : -1;
        // The current card is not lifted here; a drag from it starts once frame has counted enough
        // held frames.
        if (look == LOOK_WAITING || look == LOOK_MATCHED) {
            command = String();
            pending = String();
            // A matched card glides home and cannot be dragged on this press.
            if (look == LOOK_MATCHED) {
                glideHome(j, kGlideHomeTicks);
                cardDragging_ = false;
            }
            lift(j);
            return ROUTE_SWALLOWED;
        }
        // Free portraits take the current card on a plain click until five cards lie.
        if (matchedCount_ < CASE_CLUES) {
            const int i = freeSuspectAt(px, py);
            if (i >= 0) {
                command = String();
                pending = String();
                matchClue(i, currentClue_);
                return ROUTE_SWALLOWED;
            }
        }
    }
    return handleButton(DialogSprite::onPress(e));
}

int MetaSprite::onRelease(Event* e) {
    if (!e) return ROUTE_NONE;
    lang::Synchronized canvasLock(canvas_, true);
    lang::Synchronized guard(this, true);
    if (isVisible() && caseReady_) {
        const int px = e->x - x, py = e->y - y;
        pointerX_ = px;
        pointerY_ = py;
        const int j = currentClue_;
        AnimateSprite* card = getCard(j);
        // Held for more than two frames means the card was dragged, the same threshold onMove
        // applies through kHoldToDrag.
        if (card && heldFrames_ > 2 && !isOopsShown() && card->getAlpha() == LOOK_CURRENT) {
            // Back to its slot, from where a matched card glides on.
            const Point home = cardSlot(j);
            card->setLocation(home.x, home.y);
            const int i = freeSuspectAt(px, py);
            // Dropped on a free portrait, the card glides on from its slot; anywhere else it
            // simply stays home.
            if (i >= 0 && matchedCount_ < CASE_CLUES) matchClue(i, j);
        }
    }
    cardDragging_ = false;
    heldFrames_ = 0;
    return handleButton(DialogSprite::onRelease(e));
}

bool MetaSprite::onMove(Event* e) {
    if (!e) return false;
    lang::Synchronized canvasLock(canvas_, true);
    lang::Synchronized guard(this, true);
    // The base class sees the move first, so its hover handling runs even before a case is ready.
    const bool over = DialogSprite::onMove(e);
    if (!isVisible() || !caseReady_) return over;
    pointerX_ = e->x - x;
    pointerY_ = e->y - y;
    AnimateSprite* card = getCard(currentClue_);
    // The card follows the pointer, centred on it, only after the hold threshold, and never while
    // Oops shows or once it is matched.
    if (card && cardDragging_ && heldFrames_ >= kHoldToDrag && !isOopsShown() && card->getAlpha() != LOOK_MATCHED) {
        const int cx = pointerX_ - card->getWidth() / 2, cy = pointerY_ - card->getHeight() / 2;
        card->setLocation(cx, cy);
        if (clueRollover_) clueRollover_->setLocation(cx, cy);
        setCardLook(currentClue_, LOOK_CURRENT);
    }
    return over;
}

// --- every frame ------------------------------------------------------------

void MetaSprite::hideBubble() {
    show(infoBubble_, false);
    show(bubbleText_, false);
    bubbleSuspect_ = -1;
}

void MetaSprite::showBubbleFor(int i) {
    MagnifySprite* pic = getPicture(i);
    if (!pic) return;
    if (thiefHighlight_) {
        const Rectangle b = pic->getBounds();
        thiefHighlight_->setLocation(b.x, b.y);
        thiefHighlight_->setVisible(true);
    }
    // The highlight follows every call, but the bubble fades in only when the suspect changes, so
    // frames spent over one suspect do not restart the fade.
    if (i == bubbleSuspect_) return;
    bubbleSuspect_ = i;
    if (infoBubble_) {
        infoBubble_->setLocation(kBubbleAt[i].x, kBubbleAt[i].y);
        infoBubble_->setColour(0, 128, 128, 128);
        infoBubble_->fadeTo(128, kBubbleFadeTicks);
        infoBubble_->setVisible(true);
        bringToFront(infoBubble_);
    }
    if (bubbleText_) {
        bubbleText_->setText(String::getText(String("IDS_SUSPECTDESC") + case_.suspects[i]));
        const int bw = infoBubble_ ? infoBubble_->getWidth() : 0, bh = infoBubble_ ? infoBubble_->getHeight() : 0;
        // x is the bubble's middle and y centres the text in the bubble: a bubble 100 high with
        // text 40 high puts the text 30 below the bubble's top.
        bubbleText_->setLocation(kBubbleAt[i].x + bw / 2, kBubbleAt[i].y + (bh - bubbleText_->getHeight()) / 2);
        bubbleText_->setColour(0, 128, 128, 128);
        bubbleText_->fadeTo(128, kBubbleFadeTicks);
        bubbleText_->setVisible(true);
        bringToFront(bubbleText_);
    }
}

void MetaSprite::frame() {
    if (!isOopsShown()) {
        AnimateSprite* card = getCard(currentClue_);
        if (card && card->getAlpha() != LOOK_MATCHED) {
            // Not dragging, the rollover follows the card, gliding included; while dragging, each
            // frame the pointer stays on the card counts toward kHoldToDrag.
            if (!cardDragging_) {
                if (clueRollover_) clueRollover_->setLocation(card->getX(), card->getY());
                setCardLook(currentClue_, LOOK_CURRENT);
            } else if (hits(card, pointerX_, pointerY_)) {
                ++heldFrames_;
            }
        }
        const int j = cardAt(pointerX_, pointerY_);
        // A waiting card at rest in its slot draws the rollover when hovered, but only before a
        // drag has started.
        if (j >= 0 && clueRollover_ && heldFrames_ <= kHoldToDrag && cards_[j]->getAlpha() == LOOK_WAITING) {
            const Point home = cardSlot(j);
            if (cards_[j]->getX() == home.x && cards_[j]->getY() == home.y && cards_[j]->getMoveSteps() == 0)
                clueRollover_->setLocation(home.x, home.y);
        }
        // Bubble source: none once solved, else the suspect being carried over, else the free
        // portrait under the pointer.
        const int i = isSolvedShown() ? -1 : carriedOver_ >= 0 ? carriedOver_ : freeSuspectAt(pointerX_, pointerY_);
        if (i >= 0) {
            showBubbleFor(i);
        } else {
            hideBubble();
            show(thiefHighlight_, false);
        }
    }
    if (commish_ && commish_->isVisible())
        commish_->setLocation(SCREEN_WIDTH - commish_->getWidth() / 2, commish_->getHeight() / 2);
}

bool MetaSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // Per-frame work runs only once a case is laid out and the dialog is visible, before the base
    // update.
    if (isVisible() && caseReady_) {
        lang::Synchronized guard(this, true);
        frame();
    }
    return DialogSprite::update(tick, area, region);
}
