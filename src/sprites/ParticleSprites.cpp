/*
 * Runs fixed-size particle pools and three sprite kinds built on them. ParticlePool reuses dead
 * slots on spawn, moves live particles each tick, and reports and draws them using the owning
 * sprite's frame grid. ParticleSprite::update moves the pool first, then calls the kind's step,
 * which ages particles and spawns new ones through the shared protected pool. Kinds with a
 * lifetime clear the pool when shown and hide themselves once it runs out.
 */
#include "sprites/ParticleSprites.h"

#include <algorithm>
#include <cmath>

#include "media/Image.h"
#include "sprites/EffectRandom.h"

using lang::Rectangle;

// ---------------------------------------------------------------- pool

Particle* ParticlePool::spawn() {
    // A linear scan finds the first dead slot. The reset slot has alpha -1 and still counts as
    // dead until the caller sets alpha; until then, the next spawn returns the same slot.
    for (Particle& p : items)
        if (!p.alive()) {
            p = Particle();
            return &p;
        }
    return nullptr;
}

int ParticlePool::live() const {
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const Particle& p) { return p.alive(); }));
}

void ParticlePool::clear() {
    for (Particle& p : items) p.alpha = -1;
}

void ParticlePool::move(bool fade) {
    for (Particle& p : items) {
        if (!p.alive()) continue;
        // Position moves by the old speed before acceleration changes it. With fading, alpha 128
        // and step -4 reach 0 after 32 moves, and the 33rd move kills the particle.
        p.x += p.vx;
        p.y += p.vy;
        p.vx += p.ax;
        p.vy += p.ay;
        if (fade) p.alpha += p.alphaStep;
    }
}

Rectangle ParticlePool::bounds(int w, int h) const {
    Rectangle box;
    bool any = false;
    for (const Particle& p : items) {
        if (!p.alive()) continue;
        // Positions are rounded to whole pixels; when no particle lives, a default-constructed
        // rectangle is returned.
        const Rectangle r(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), w, h);
        if (!any) box = r;
        else box.unionWith(r);
        any = true;
    }
    return box;
}

void ParticlePool::paint(AnimateSprite& owner, Graphics* g, Image* second) const {
    Image* first = owner.getImage();
    const int w = owner.getWidth(), h = owner.getHeight(), columns = owner.getColumns();
    const int frames = owner.getFrameCount();
    const bool grid = frames > 1;
    for (const Particle& p : items) {
        if (!p.alive()) continue;
        int f = p.frame;
        Image* img = first;
        // Frames past the first sheet's count index the second sheet: with 8 frames, frame 11 is
        // frame 3 of second. Without a second sheet the frame is clamped to the last one.
        if (f >= frames && second) {
            f -= frames;
            img = second;
        }
        f = std::clamp(f, 0, frames - 1);
        if (!img) continue;
        const int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
        const Rectangle cell(px, py, w, h);
        // With a single frame the whole image is drawn unclipped, and alpha is capped at 128.
        owner.drawImageAt(g, img, px - (f % columns) * w, py - (f / columns) * h, grid ? &cell : nullptr,
                          std::min(p.alpha, 128));
    }
}

// ---------------------------------------------------------------- ParticleSprite

bool ParticleSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (!visible) {
        // Dropping running while hidden makes the next show restart a lifetime-bound kind.
        running = false;
    } else {
        // On each new show, age resets and the previous particles are cleared.
        if (lifetime > 0 && !running) {
            running = true;
            age = 0;
            pool.clear();
        }
        repaint();
        pool.move(fadesOn(tick));
        step(tick);
        repaint();
        // With lifetime 100, the sprite hides itself on its 100th visible tick.
        if (lifetime > 0 && ++age >= lifetime) {
            running = false;
            setVisible(false);
        }
    }
    return AnimateSprite::update(tick, area, region);
}

void ParticleSprite::paint(Graphics* g) {
    if (shown) pool.paint(*this, g, secondSheet());
}

Rectangle ParticleSprite::getBounds() {
    bounds = pool.bounds(width, height);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

// ---------------------------------------------------------------- BonusSpark

BonusSpark::~BonusSpark() {
    // Drops the reference taken by setSecondImage.
    if (second) second->release();
}

void BonusSpark::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Image* extra = nullptr;
    // Only an Image in slot 1 is taken as the second sheet.
    if (images && images->size() > 1 && images->elementAt(1) && images->elementAt(1)->isInstanceOf("Image"))
        extra = images->getAs<Image>(1);
    if (extra) {
        // Only the first image goes to the sprite part, so it is not masked.
        lang::ObjectArray one;
        one.setSize(1);
        one[0] = images->elementAt(0);
        AnimateSprite::init(&one, numbers);
        one.setSize(0);
    } else {
        AnimateSprite::init(images, numbers);
    }
    setSecondImage(extra);
}

void BonusSpark::setSecondImage(Image* img) { lang::assignRef(second, img); }

void BonusSpark::step(int tick) {
    // Every tick, each live spark advances one frame, cycling through both sheets when a second
    // one exists.
    const int frames = std::max(1, totalFrames());
    for (Particle& p : pool.items)
        if (p.alive()) p.frame = (p.frame + 1) % frames;
    // Births happen only on even ticks while enabled, at most two per tick, and stop when the pool
    // is full.
    if (!enabled || tick % 2 != 0) return;
    for (int i = 0; i < 2; ++i) {
        Particle* p = pool.spawn();
        if (!p) break;
        p->x = x + effectFraction() * 45;
        p->y = y + 30 - effectFraction() * 10;
        // Sparks start at rest, with a small random sideways acceleration and a constant -0.01
        // vertical pull.
        p->ax = effectFraction() * 0.2 - 0.1;
        p->ay = -0.01;
        p->alpha = 128;
        p->alphaStep = -4;
        p->frame = static_cast<int>(effectFraction() * frames);
    }
}

// ---------------------------------------------------------------- PeeSpark

void PeeSpark::step(int tick) {
    if (tick % 2 != 0) return;
    // Up to 15 births per even tick go into 500 slots. Each particle fades by 1 from 128 and so
    // outlives the 100-tick lifetime, which means the pool fills on the 34th even tick (33 × 15 =
    // 495) and births stop.
    for (int i = 0; i < 15; ++i) {
        Particle* p = pool.spawn();
        if (!p) break;
        p->x = x;
        p->y = y;
        p->vx = effectFraction() * 0.55 - 2;
        p->vy = effectFraction() * 2 - 1;
        p->ay = 0.3;
        p->alpha = 128;
        p->alphaStep = -1;
        p->frame = static_cast<int>(effectFraction() * frameCount);
    }
}

// ---------------------------------------------------------------- PooSpark

void PooSpark::step(int tick) {
    if (tick % 2 != 0) return;
    // Aging runs before this tick's births, so new particles start counting on the next even tick.
    // On its fifth even tick a particle switches to a steady fall of 0.45 per tick.
    for (Particle& p : pool.items) {
        if (!p.alive()) continue;
        if (++p.evenTicks == 5) {
            p.vx = 0;
            p.vy = 0.45;
            p.ax = p.ay = 0;
        }
    }
    for (int i = 0; i < 2; ++i) {
        Particle* p = pool.spawn();
        if (!p) break;
        p->x = x;
        p->y = y;
        p->vx = effectFraction() * 10 - 5;
        p->vy = effectFraction() * 10 - 5;
        p->ax = 0.1;
        p->ay = 0.3;
        p->alpha = 72 + static_cast<int>(effectFraction() * 48);
        // fadesOn passes only on even ticks, so alpha drops by 1 every two ticks.
        p->alphaStep = -1;
        p->frame = static_cast<int>(effectFraction() * frameCount);
    }
}
