/*
 * Implements the board view's host on the game canvas. buildBoard turns named canvas templates
 * into tile, jewel and arrow sprites for each cell and slots them into the drawing order; the
 * other methods answer the board's callbacks. Service calls pass straight through to Game, the
 * race or the canvas. Visual feedback clones a template, or snapshots a sprite into an Image, and
 * hands the result to the effect layer. Three lists carry state between frames: reveal pictures
 * and fire blasts, whose references this object holds until stepReveals or stepFireBlasts drops
 * them, and the stirred escape cells that escapeFlight uses up after gatherEscape. prepareLevel,
 * which the destructor also runs, empties all three.
 */
#include "game/canvas/CanvasHost.h"

#include <algorithm>
#include <cmath>

#include "game/board/ChainRules.h"
#include "game/board/JewelSprite.h"
#include "game/board/TileSprite.h"
#include "game/canvas/CanvasSprites.h"
#include "game/canvas/EffectLayer.h"
#include "game/canvas/Screens.h"
#include "game/flow/Race.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Random.h"
#include "media/AudioClip.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "shell/GameCanvas2.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/MeltSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

using lang::String;
using namespace board;

CanvasHost::CanvasHost(Board& board, CanvasSprites& sprites, EffectLayer& effects, flow::Race& race,
                       lang::Random& random, Game& game)
    : BoardView(board), sprites_(sprites), effects_(effects), race_(race), random_(random), game_(game) {}

// Releases any reveal and fire-blast references still held when the host goes away.
CanvasHost::~CanvasHost() { prepareLevel(); }

// ---------------------------------------------------------------- cells

void CanvasHost::buildBoard() {
    BoardArt art;
    art.gameTile = sprites_.anim("gameTile");
    art.goldTransition = sprites_.anim("GoldTransition");
    art.doubleTile = sprites_.anim("DoubleTileAnimation");
    art.tripleTile = sprites_.anim("TripleTileAnimation");
    art.iceSheen = sprites_.anim("IceSheen");
    art.letter = sprites_.anim("letter");
    art.rainbowGlow = sprites_.anim("RainbowGlow");
    art.arrows = sprites_.anim("Arrows");
    // The ScopedRefs release these two images when buildBoard returns; art only stores their raw
    // pointers.
    lang::ScopedRef<Image> arrows(new Image(String("+iArrows")));
    lang::ScopedRef<Image> fail(new Image(String("+iArrowsFail")));
    art.arrowImage = arrows.get();
    art.arrowFailImage = fail.get();
    art.rollOver = sprites_.sprite("RollOver");
    // Lets the board look up further animation templates by name, through the same sprite table.
    art.findAnimation = [this](const String& name) { return sprites_.anim(name.c_str()); };
    build(art);

    // Each layer goes just above its template, in cell order.
    auto insertAfter = [this](const char* templ, auto get) {
        Sprite* t = sprites_.sprite(templ);
        // Example: with "gameTile" at depth 10, cell 0 is added at 11, cell 1 at 12 and so on, so
        // cells keep their order above the template. Without the template, every cell is added
        // with depth -1 and the counter never moves.
        int depth = t ? sprites_.canvas().depthOf(t) + 1 : -1;
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            sprites_.canvas().addSprite(String(), get(cell), depth);
            if (depth >= 0) ++depth;
        }
    };
    insertAfter("gameTile", [this](int c) -> Sprite* { return tileSprite(c); });
    insertAfter("letter", [this](int c) -> Sprite* { return jewelSprite(c); });
    insertAfter("Arrows", [this](int c) -> Sprite* { return arrowSprite(c); });
}

void CanvasHost::hideBoard() {
    // Before buildBoard the cell sprites do not exist, so there is nothing to hide.
    if (!isBuilt()) return;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        tileSprite(cell)->setVisible(false);
        jewelSprite(cell)->setVisible(false);
        arrowSprite(cell)->setVisible(false);
    }
}

void CanvasHost::prepareLevel() {
    for (MagnifySprite* m : reveals_) m->release();
    reveals_.clear();
    escapeCells_.clear();
    for (AnimateSprite* f : fireBlasts_) f->release();
    fireBlasts_.clear();
}

bool CanvasHost::anyTileHidden() {
    if (!isBuilt()) return false;
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (board_.tile(cell) != 0 && !tileSprite(cell)->isVisible()) return true;
    return false;
}

bool CanvasHost::chainValid() { return isChainValid(board_.chainString()); }

int CanvasHost::meterGain(int length) { return meterGainForLength(length); }

void CanvasHost::fadeBoard(int alpha, int ticks) {
    if (!isBuilt()) return;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        tileSprite(cell)->fadeTo(alpha, ticks);
        jewelSprite(cell)->fadeTo(alpha, ticks);
        // Arrows are hidden at once instead of fading with the rest.
        arrowSprite(cell)->setVisible(false);
    }
}

void CanvasHost::gatherEscape(lang::Random& random) {
    // Refilling from scratch means a second gather replaces the first list instead of adding to
    // it.
    escapeCells_.clear();
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (board_.tile(cell) != 0) escapeCells_.push_back(cell);
    const int n = static_cast<int>(escapeCells_.size());
    // Stirs the list with 8 × n random pair swaps; for example, 30 occupied cells get 240 swaps.
    for (int i = 0; i < 8 * n; ++i) std::swap(escapeCells_[random.nextInt(n - 1)], escapeCells_[random.nextInt(n - 1)]);
}

void CanvasHost::escapeFlight(int n) {
    Sprite* thief = sprites_.sprite("Thief");
    if (!thief || !isBuilt()) return;
    // Takes up to n cells from the front on each call, so repeated calls drain the list in its
    // stirred order. Each cell's tile and jewel glide to the thief's position in 7 ticks while
    // fading out over 10.
    for (int i = 0; i < n && !escapeCells_.empty(); ++i) {
        const int cell = escapeCells_.front();
        escapeCells_.erase(escapeCells_.begin());
        for (AnimateSprite* s :
             {static_cast<AnimateSprite*>(tileSprite(cell)), static_cast<AnimateSprite*>(jewelSprite(cell))}) {
            s->moveTo(thief->getX(), thief->getY(), 7);
            s->fadeTo(0, 10);
        }
    }
}

Image* CanvasHost::tileSnapshot(int kind) {
    AnimateSprite* strip = sprites_.anim("gameTile");
    Image* source = strip ? strip->getImage() : nullptr;
    const int w = strip ? strip->getWidth() : 0, h = strip ? strip->getHeight() : 0;
    // Returns null for a missing strip, a zero-sized frame or a kind outside the strip's frame
    // count.
    if (!source || w <= 0 || h <= 0 || kind < 0 || kind >= strip->getFrameCount()) return nullptr;
    const int columns = std::max(strip->getColumns(), 1);
    auto* img = new Image(w, h, 1);
    if (Graphics* g = img->getGraphics()) {
        // Frames are laid out row by row. With 4 columns and 40×40 frames, kind 5 sits at column
        // 1, row 1, so the strip is drawn at (-40, -40) and that frame lands on the new image's
        // origin.
        g->drawImage(source, -(kind % columns) * w, -(kind / columns) * h);
        g->release();
    }
    return img;
}

void CanvasHost::tileRevealStarted(int cell, int delay) {
    // Empty cells get no reveal picture.
    if (!isBuilt() || board_.tile(cell) == TILE_NONE) return;
    lang::ScopedRef<Image> img(tileSnapshot(board_.tile(cell)));
    if (!img.get()) return;
    auto* m = new MagnifySprite();
    m->setSource(img.get());
    m->setLocation(centreX(cell), centreY(cell));
    // After the delay it grows from a fifth to full size within 8 ticks.
    m->configure(REVEAL_START_SCALE, REVEAL_GROW_TICKS, true, 128, 128, false, delay, 0.0, 100, false);
    m->setVisible(true);
    Sprite* pulse = sprites_.sprite("LightningPulse");
    // The picture goes in at the depth of "LightningPulse" when that sprite exists, otherwise at
    // depth -1.
    effects_.add(m, pulse ? sprites_.canvas().depthOf(pulse) : -1);
    reveals_.push_back(m);  // the reference of new
}

// A reveal passes through two states. Once grown (delay over and scale at 100) while still aiming
// at alpha 128, it starts fading, which changes its target so the first branch is not taken again.
// Once grown and at alpha 0, it leaves the effect layer and its held reference is released.
void CanvasHost::stepReveals() {
    for (auto it = reveals_.begin(); it != reveals_.end();) {
        MagnifySprite* m = *it;
        const bool grown = m->getDelay() < 0 && m->getScale() >= 100;
        if (grown && m->getTargetAlpha() == 128) {
            // Full size: the tile beneath has taken over; the picture fades away.
            m->fadeTo(0, REVEAL_FADE_TICKS);
        } else if (grown && m->getAlpha() == 0) {
            effects_.remove(m);
            m->release();
            it = reveals_.erase(it);
            continue;
        }
        ++it;
    }
}

void CanvasHost::jewelsExchanged(int from, int to, int ticks) {
    // The base class moves the jewel contents first; after that, the sprites at from and to hold
    // each other's old jewels.
    BoardView::jewelsExchanged(from, to, ticks);
    // Effects that follow a jewel go with it: the two sprites swapped contents.
    Sprite* a = jewelSprite(from);
    Sprite* b = jewelSprite(to);
    if (!a || !b) return;
    // Maps a followed sprite to its partner and leaves any other sprite unchanged.
    auto swapped = [&](Sprite* follow) { return follow == a ? b : follow == b ? a : follow; };
    for (int i = 0; i < effects_.count(); ++i) {
        Sprite* e = effects_.at(i);
        // Only sparkles and magnify pictures can follow a sprite, so only those two kinds are
        // checked.
        if (e->isInstanceOf("SparkleSprite")) {
            auto* s = static_cast<SparkleSprite*>(e);
            if (Sprite* f = s->getFollow(); f == a || f == b) s->setFollow(swapped(f));
        } else if (e->isInstanceOf("MagnifySprite")) {
            auto* m = static_cast<MagnifySprite*>(e);
            if (Sprite* f = m->getFollow(); f == a || f == b) m->setFollow(swapped(f));
        }
    }
}

void CanvasHost::stepFireBlasts(int tick) {
    for (auto it = fireBlasts_.begin(); it != fireBlasts_.end();) {
        AnimateSprite* f = *it;
        // Frames advance every second tick. A blast with 6 frames reaches its last frame after 5
        // advances, about 10 ticks, and is hidden and released on the next even tick.
        if (tick % 2 == 0) {
            if (f->getFrame() + 1 >= f->getFrameCount()) {
                f->setVisible(false);
                f->release();
                it = fireBlasts_.erase(it);
                continue;
            }
            f->setFrame(f->getFrame() + 1);
        }
        ++it;
    }
}

int CanvasHost::centreX(int cell) const {
    // Cell origin from the board geometry plus half a tile.
    return board_.geometry().cellX(cellRow(cell), cellCol(cell)) + board_.geometry().tileWidth / 2;
}

int CanvasHost::centreY(int cell) const {
    return board_.geometry().cellY(cellRow(cell), cellCol(cell)) + board_.geometry().tileHeight / 2;
}

AnimateSprite* CanvasHost::cloneOf(const char* name) {
    AnimateSprite* t = sprites_.anim(name);
    if (!t) return nullptr;
    Sprite* c = t->clone();
    // A clone of any other kind is released at once, so the caller only ever receives an
    // AnimateSprite or null.
    if (c->isInstanceOf("AnimateSprite")) return static_cast<AnimateSprite*>(c);
    c->release();
    return nullptr;
}

Image* CanvasHost::jewelSnapshot(int cell) {
    JewelSprite* j = jewelSprite(cell);
    if (!j || j->getWidth() <= 0 || j->getHeight() <= 0) return nullptr;
    auto* img = new Image(j->getWidth(), j->getHeight(), 1);
    const int x = j->getX(), y = j->getY();
    const int alpha = j->getAlpha();
    // The jewel is painted at the origin and at full alpha so the picture is opaque even while the
    // jewel is fading. Its position and alpha are then put back through the same quiet setters.
    j->setLocationQuiet(0, 0);
    j->setColourQuiet(128, j->getRed(), j->getGreen(), j->getBlue());
    if (Graphics* g = img->getGraphics()) {
        j->paint(g);
        g->release();
    }
    j->setLocationQuiet(x, y);
    j->setColourQuiet(alpha, j->getRed(), j->getGreen(), j->getBlue());
    return img;
}

void CanvasHost::floatUp(const char* name, int cx, int cy, int ticks, int rise) {
    lang::ScopedRef<AnimateSprite> s(cloneOf(name));
    if (!s.get()) return;
    // (cx, cy) is the centre; the top-left corner is found from the clone's size.
    const int x = cx - s->getWidth() / 2, y = cy - s->getHeight() / 2;
    s->setFrame(0);
    s->setLocation(x, y);
    s->setColour(128, 128, 128, 128);
    s->setVisible(true);
    s->fadeTo(0, ticks);
    s->moveTo(x, y - rise, ticks);
    // No depth is given, so the clone goes on top; the ScopedRef drops this method's reference
    // afterwards.
    effects_.add(s.get());
}

// ---------------------------------------------------------------- services

void CanvasHost::playSound(int index, double pitch) {
    AudioClip* clip = sprites_.canvas().getSound(index);
    // Nothing plays when the clip index has no sound or sound is switched off.
    if (!clip || !sprites_.canvas().isSoundOn()) return;
    // The pitch is passed to the clip as its frequency factor.
    clip->setFrequencyFactor(static_cast<float>(pitch));
    clip->play();
}

// These service overrides forward unchanged to Game or the race.
int CanvasHost::profileInt(const char* key, int fallback) { return game_.profileInt(key, fallback); }

void CanvasHost::setProfileInt(const char* key, int value) { game_.setProfileInt(key, value); }

void CanvasHost::setProfileString(const char* key, const String& value) { game_.setProfileString(key, value); }

void CanvasHost::awardTrophy(int number, const char* key, const String& letters, int score, int level) {
    game_.awardTrophy(number, key, letters, score, level);
}

void CanvasHost::addScore(int points) { game_.addScore(points); }

int CanvasHost::timeLeft() { return race_.timeLeft(); }

bool CanvasHost::isLevelWon() { return race_.gameState() == flow::STATE_LEVEL_WON; }

void CanvasHost::showTutorial(int step) { screens::tutorialShow(sprites_.dialog("Tutorial"), step); }

bool CanvasHost::trophyPending() {
    trophies::TrophyShelf* shelf = game_.trophyShelf();
    // False as well while the shelf is still null.
    return shelf && shelf->isPopupPending();
}

void CanvasHost::offerCrystalTip() {
    screens::tutorialCrystalTip(sprites_.dialog("Tutorial"), game_.store(), game_.profileName(), trophyPending());
}

void CanvasHost::chainScored(int score, const String& letters) {
    if (trophies::TrophyShelf* shelf = game_.trophyShelf()) shelf->recordChain(score, letters);
}

void CanvasHost::grantAllowances(int amount) { game_.grantAllowances(amount); }

void CanvasHost::slowThiefBonus(int cell) {
    // The race bonus is granted every time; only the clock effect below can be skipped.
    race_.slowThiefBonus();
    AnimateSprite* clock = sprites_.anim("SlowThief");
    Sprite* thief = sprites_.sprite("Thief");
    if (!clock || !thief) return;
    // A clock already showing at full alpha is left alone instead of being restarted.
    if (clock->isVisible() && clock->getAlpha() == 128) return;
    clock->setFrame(0);
    clock->setLocation(centreX(cell) - clock->getWidth() / 2, centreY(cell) - clock->getHeight() / 2);
    // The clock starts transparent at the cell centre and flies to 18 px left and 8 px above the
    // thief in 20 ticks, fading in over 10. slowThiefStep aims at the same offset.
    clock->moveTo(thief->getX() - 18, thief->getY() - 8, 20);
    clock->setColour(0, 128, 128, 128);
    clock->fadeTo(128, 10);
    clock->setVisible(true);
}

// ---------------------------------------------------------------- chain
// feedback

void CanvasHost::enterButton(bool enabled) {
    Sprite* s = sprites_.sprite("enterButton");
    if (!s || !s->isInstanceOf("ButtonSprite")) return;
    auto* b = static_cast<ButtonSprite*>(s);
    if (enabled) {
        // Enabling only happens while the button is in state 0; disabling forces state 0.
        if (b->getState() == 0) b->setEnabled(true);
    } else {
        b->setState(0);
    }
}

void CanvasHost::meterPreview() { game_.meterPreview(); }

void CanvasHost::meterGhostReset() {
    Sprite* ghost = sprites_.sprite("TreasureMeterGhost");
    Sprite* meter = sprites_.sprite("TreasureMeter");
    // The ghost snaps back onto the real meter's position.
    if (ghost && meter) ghost->setLocation(meter->getX(), meter->getY());
}

void CanvasHost::chainAccepted() {
    // The ghost lights up and settles back to its faint look.
    if (AnimateSprite* ghost = sprites_.anim("TreasureMeterGhost")) {
        // The ghost flashes to alpha 100, then fades to 30 over 15 ticks.
        ghost->setColour(100, 128, 128, 128);
        ghost->fadeTo(30, 15);
    }
}

void CanvasHost::diamondGlow(int cell, int arrowFrame) {
    // One offset from the arrow's tile centre for each of the six arrow frames; frames outside 0–5
    // draw no glow.
    static const int offsets[6][2] = {{8, -18}, {32, -7}, {32, 22}, {8, 32}, {-16, 22}, {-16, -7}};
    lang::ScopedRef<AnimateSprite> g(cloneOf("DiamondGlow"));
    AnimateSprite* arrow = arrowSprite(cell);
    if (!g.get() || !arrow || arrowFrame < 0 || arrowFrame > 5) return;
    const int cx = arrow->getX() + board_.geometry().tileWidth / 2 + offsets[arrowFrame][0];
    const int cy = arrow->getY() + board_.geometry().tileHeight / 2 + offsets[arrowFrame][1];
    g->setLocation(cx - g->getWidth() / 2, cy - g->getHeight() / 2);
    g->setFrame(0);
    g->setFrameDelay(2, 0);
    g->setStep(1, false);
    g->setColour(55, 128, 128, 128);
    // The canvas is the listener for the "ShowFalse" message.
    g->setListener(&sprites_.canvas(), String("ShowFalse"));
    g->setVisible(true);
    effects_.add(g.get());
}

void CanvasHost::meterFullPreview() {
    // The meter's next burst is set to come in 50 to 69 ticks.
    game_.sparklesIn(random_.nextInt(20) + 50);
    Sprite* base = sprites_.sprite("TrophySparks");
    Sprite* meter = sprites_.sprite("TreasureMeter");
    Sprite* score = sprites_.sprite("Score");
    if (!base || !meter || !base->isInstanceOf("SparkleSprite")) return;
    // room is the filled height of the meter, from its top down to the empty line; nothing is
    // launched when the meter is empty.
    const int room = flow::METER_EMPTY - meter->getY();
    if (room <= 0) return;
    for (int i = 0; i < 35; ++i) {
        lang::ScopedRef<Sprite> c(base->clone());
        auto* s = static_cast<SparkleSprite*>(c.get());
        // 35 sparks start at random points across the meter's width (offset by 25) and its filled
        // height, just below "Score" in depth.
        s->launch(25 + random_.nextInt(meter->getWidth()), meter->getY() + random_.nextInt(room), 40, true, 0.0, 0.0);
        s->setVisible(true);
        effects_.add(s, score ? sprites_.canvas().depthOf(score) : -1);
    }
}

void CanvasHost::crystalBonus(int cell) { floatUp("DiamondBonus", centreX(cell), centreY(cell), 40, 100); }

void CanvasHost::colourJoin(int lastCell) { floatUp("ColoredGodRays", centreX(lastCell), centreY(lastCell), 40, 100); }

void CanvasHost::longChain(int lastCell, int n) {
    Sprite* ns = sprites_.sprite("LengthNumber");
    if (!ns || !ns->isInstanceOf("NumberSprite")) return;
    auto* number = static_cast<NumberSprite*>(ns);
    // The number sprite is used only as a brush: it is placed, painted into an image, then parked
    // at (-500, -500).
    number->setValue(n);
    number->setColour(128, 128, 128, 128);
    number->setLocation(centreX(lastCell), centreY(lastCell));
    floatUp("GodRays", number->getX(), number->getY(), 45, 0);
    const lang::Rectangle b = number->getBounds();
    if (b.width > 0 && b.height > 0) {
        lang::ScopedRef<Image> img(new Image(b.width, b.height, 1));
        const int x = number->getX(), y = number->getY();
        // The bounds' corner is shifted to the image origin so the whole number fits the picture.
        number->setLocationQuiet(x - b.x, y - b.y);
        if (Graphics* g = img->getGraphics()) {
            number->paint(g);
            g->release();
        }
        number->setLocationQuiet(x, y);
        lang::ScopedRef<MagnifySprite> m(new MagnifySprite());
        m->setSource(img.get());
        // Worked values: n = 8 gives 250 + 80 - 100 = 230; n = 12 gives 250 + 120 - 100 + 100 =
        // 370; n = 16 gives 250 + 160 + 100 = 510.
        const int end = 250 + 10 * n - (n < 16 ? 100 : 0) + (n >= 11 ? 100 : 0);
        m->setLocation(b.x + b.width / 2, b.y + b.height / 2);
        m->configure(100, n + 20, true, 128, 0, false, 0, 0.0, end, false);
        // The picture rises 150 px over 20 ticks while it scales toward end.
        m->moveTo(b.x + b.width / 2, b.y + b.height / 2 - 150, 20);
        m->setVisible(true);
        effects_.add(m.get());
    }
    number->setLocation(-500, -500);
}

void CanvasHost::jewelShattered(int cell) {
    lang::ScopedRef<Image> img(jewelSnapshot(cell));
    if (!img.get()) return;
    lang::ScopedRef<MagnifySprite> m(new MagnifySprite());
    m->setSource(img.get());
    m->setLocation(centreX(cell), centreY(cell));
    // The snapshot starts at scale 130, with a random 0.00–0.24 passed as the eighth argument.
    m->configure(130, 50, false, 128, 128, true, 0, random_.nextInt(25) * 0.01, 0, false);
    m->setVisible(true);
    effects_.add(m.get());
}

void CanvasHost::tileThawed(int cell) {
    AnimateSprite* block = sprites_.anim("FrozenBlock");
    if (!block || !block->getImage()) return;
    lang::ScopedRef<MeltSprite> melt(new MeltSprite());
    melt->setLocation(tileSprite(cell)->getX(), tileSprite(cell)->getY());
    // The last argument is 4 or 5, picked at random.
    melt->start(block->getImage(), nullptr, 0.0, 0.1, 4 + random_.nextInt(2));
    effects_.add(melt.get());
}

void CanvasHost::crystalMade(int cell, int timer) {
    (void)timer;
    lang::ScopedRef<Image> img(jewelSnapshot(cell));
    if (img.get()) {
        lang::ScopedRef<MagnifySprite> m(new MagnifySprite());
        m->setSource(img.get());
        m->setLocation(centreX(cell), centreY(cell));
        m->setFollow(jewelSprite(cell));
        // The picture starts at scale 300, settles to 100 and follows the jewel sprite, so it
        // stays with the jewel after an exchange.
        m->configure(300, 25, true, 128, 0, false, 0, 0.0, 100, false);
        m->setVisible(true);
        Sprite* letter = sprites_.sprite("letter");
        effects_.add(m.get(), letter ? sprites_.canvas().depthOf(letter) : -1);
    }
    // The sparkle rings are skipped while a trophy pop-up is up or waiting.
    if (trophyPending()) return;
    Sprite* base = sprites_.sprite("TrophySparks");
    if (!base || !base->isInstanceOf("SparkleSprite")) return;
    double angle = 0;
    for (int ring = 1; ring <= 10; ++ring)
        for (int i = 0; i < 10; ++i) {
            lang::ScopedRef<Sprite> c(base->clone());
            auto* s = static_cast<SparkleSprite*>(c.get());
            s->launch(centreX(cell), centreY(cell), 10, false, ring * 3.0, 0.0);
            s->setAngle(angle);
            s->setFollow(jewelSprite(cell));
            // Ten rings of ten sparks; each spark turns 0.05π further, so each ring spans a
            // quarter turn and the hundred sparks make a spiral of 2.5 turns. The fifth launch
            // argument grows by 3 per ring.
            angle += 0.05 * M_PI;
            effects_.add(s);
        }
}

void CanvasHost::fireBlast(int cell) {
    AnimateSprite* templ = sprites_.anim("FireBlast");
    lang::ScopedRef<AnimateSprite> f(cloneOf("FireBlast"));
    if (!f.get() || !templ) return;
    // The blast is placed 56 px up and left of the tile's corner, at the template's depth.
    f->setLocation(tileSprite(cell)->getX() - 56, tileSprite(cell)->getY() - 56);
    f->setFrame(0);
    f->setColour(128, 128, 128, 128);
    f->setVisible(true);
    effects_.add(f.get(), sprites_.canvas().depthOf(templ));
    // The extra reference belongs to fireBlasts_; the ScopedRef's reference is dropped when this
    // method returns.
    f->addRef();
    fireBlasts_.push_back(f.get());
}
