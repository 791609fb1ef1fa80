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

// Sparks rising from a 45-pixel strip below the sprite's position while
// enabled; two images give twice the frames.
class BonusSpark : public AnimateSprite {
    LANG_CLASS(BonusSpark, AnimateSprite)

    static constexpr int kPool = 50;

    BonusSpark() = default;
    ~BonusSpark() override;

    // As AnimateSprite, except that images[1] is a second frame sheet of the
    // same grid (not a mask).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    lang::Rectangle getBounds() override;

    void setEnabled(bool b) { enabled = b; }
    bool isEnabled() const { return enabled; }
    void setSecondImage(Image* image);
    const ParticlePool& getParticles() const { return pool; }

private:
    int totalFrames() const { return frameCount * (second ? 2 : 1); }

    ParticlePool pool{kPool};
    Image* second = nullptr;
    bool enabled = true;
};

// A spray thrown to the left under gravity from the sprite's position; the
// sprite hides 100 ticks after it was shown.
class PeeSpark : public AnimateSprite {
    LANG_CLASS(PeeSpark, AnimateSprite)

    static constexpr int kPool = 500;
    static constexpr int kLifetime = 100;

    PeeSpark() = default;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    lang::Rectangle getBounds() override;
    const ParticlePool& getParticles() const { return pool; }
    int getAge() const { return age; }

private:
    ParticlePool pool{kPool};
    int age = 0;
    bool running = false;
};

// A burst in every direction whose particles drop straight down from their
// fifth even tick; the sprite hides 100 ticks after it was shown.
class PooSpark : public AnimateSprite {
    LANG_CLASS(PooSpark, AnimateSprite)

    static constexpr int kPool = 50;
    static constexpr int kLifetime = 100;

    PooSpark() = default;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    lang::Rectangle getBounds() override;
    const ParticlePool& getParticles() const { return pool; }
    int getAge() const { return age; }

private:
    ParticlePool pool{kPool};
    int age = 0;
    bool running = false;
};

#endif
