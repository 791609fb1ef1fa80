// Particle sprays: each sprite holds a fixed pool of particles drawn with the
// frames of its image grid. Per tick a live particle's speed is added to its
// position and its acceleration to its speed; it dies when its alpha (a
// modulator, 128 = opaque) falls below 0. The sprite's bounds cover its live
// particles.
#ifndef BRISKLANE_SPRITES_PARTICLESPRITES_H
#define BRISKLANE_SPRITES_PARTICLESPRITES_H

#include <vector>

#include "sprites/AnimateSprite.h"

struct Particle {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double ax = 0, ay = 0;
    int alpha = -1;
    int alphaStep = 0;
    int frame = 0;
    int evenTicks = 0;  // even ticks lived
    bool alive() const { return alpha >= 0; }
};

class ParticlePool {
public:
    explicit ParticlePool(int capacity) : items(static_cast<std::size_t>(capacity)) {}

    // A free slot, reset, or null when the pool is full.
    Particle* spawn();
    int live() const;
    void clear();
    // One tick of motion; the alpha step applies when fade is true.
    void move(bool fade);
    // Union of the live particles' w x h rectangles (empty when none).
    lang::Rectangle bounds(int w, int h) const;
    // Draws every live particle with owner's frames; frames past the
    // owner's grid come from second (same grid), when given.
    void paint(AnimateSprite& owner, Graphics* g, Image* second) const;
    int capacity() const { return static_cast<int>(items.size()); }

    std::vector<Particle> items;
};

// A sprite drawn as a pool of particles. Each tick while shown the pool
// moves and the kind adds its own motion and births (step). A kind with a
// lifetime starts afresh each time it is shown and hides itself that many
// ticks later.
class ParticleSprite : public AnimateSprite {
    LANG_CLASS(ParticleSprite, AnimateSprite)

    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    lang::Rectangle getBounds() override;
    const ParticlePool& getParticles() const { return pool; }
    int getAge() const { return age; }

protected:
    // lifetime 0: the particles flow for as long as the sprite is shown.
    ParticleSprite(int capacity, int lifetime) : pool(capacity), lifetime(lifetime) {}
    // The kind's share of one tick, after the pool has moved.
    virtual void step(int tick) = 0;
    // Whether the pool's move fades the particles this tick.
    virtual bool fadesOn(int tick) const {
        (void)tick;
        return true;
    }
    // A second frame sheet following the first (none by default).
    virtual Image* secondSheet() const { return nullptr; }

    ParticlePool pool;

private:
    const int lifetime;
    int age = 0;
    bool running = false;
};

// Sparks rising from a 45-pixel strip below the sprite's position while
// enabled; two images give twice the frames.
class BonusSpark : public ParticleSprite {
    LANG_CLASS(BonusSpark, ParticleSprite)

    static constexpr int kPool = 50;

    BonusSpark() : ParticleSprite(kPool, 0) {}
    ~BonusSpark() override;

    // As AnimateSprite, except that images[1] is a second frame sheet of the
    // same grid (not a mask).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;

    void setEnabled(bool b) { enabled = b; }
    bool isEnabled() const { return enabled; }
    void setSecondImage(Image* image);

protected:
    void step(int tick) override;
    Image* secondSheet() const override { return second; }

private:
    int totalFrames() const { return frameCount * (second ? 2 : 1); }

    Image* second = nullptr;
    bool enabled = true;
};

// A spray thrown to the left under gravity from the sprite's position; the
// sprite hides 100 ticks after it was shown.
class PeeSpark : public ParticleSprite {
    LANG_CLASS(PeeSpark, ParticleSprite)

    static constexpr int kPool = 500;
    static constexpr int kLifetime = 100;

    PeeSpark() : ParticleSprite(kPool, kLifetime) {}

protected:
    void step(int tick) override;
};

// A burst in every direction whose particles drop straight down from their
// fifth even tick; the sprite hides 100 ticks after it was shown.
class PooSpark : public ParticleSprite {
    LANG_CLASS(PooSpark, ParticleSprite)

    static constexpr int kPool = 50;
    static constexpr int kLifetime = 100;

    PooSpark() : ParticleSprite(kPool, kLifetime) {}

protected:
    void step(int tick) override;
    bool fadesOn(int tick) const override { return tick % 2 == 0; }
};

#endif
