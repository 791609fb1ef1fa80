/*
 * Cuts a picture into square pieces that fly apart under gravity and fade out. start copies each
 * piece's pixels into its own image and gives it a 16.16 fixed-point position, a speed and a life
 * of ticks. Each update moves every live piece, refits the sprite's box around the live pieces,
 * and frees them all once none is alive. paint draws only live pieces, so start must run before
 * update or paint has anything to show.
 */
#include "sprites/MeltSprite.h"

#include <algorithm>
#include <cmath>

#include "media/Image.h"
#include "sprites/EffectRandom.h"

using lang::Rectangle;

namespace {
// One pixel in 16.16 fixed point. Positions and speeds of pieces use this unit, and `>> 16` turns
// them back into whole pixels.
constexpr int kOne = 65536;
constexpr int kGravity = kOne / 4;  // pixels per tick, added every tick
}  // namespace

MeltSprite::~MeltSprite() { clearPieces(); }

// The piece images were made with new in start, so each is released here before the vector is
// emptied.
void MeltSprite::clearPieces() {
    for (Piece& p : pieces)
        if (p.image) p.image->release();
    pieces.clear();
}

int MeltSprite::getLivePieces() const {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.life > 0; }));
}

void MeltSprite::start(Image* img, Sprite* sprite, double vx, double vy, int minPiece, const Rectangle* rect) {
    repaint();
    clearPieces();
    if (!img || !img->getPixels()) {
        width = height = 0;
        setVisible(false);
        return;
    }
    Rectangle area(0, 0, img->getWidth(), img->getHeight());
    // Clipping rect to the image keeps every copied row inside the source pixels.
    if (rect) area.intersectWith(*rect);
    // The area's top-left corner is placed at this origin, so pieces start where the picture lies
    // on screen.
    const int ox = sprite ? sprite->getX() : x;
    const int oy = sprite ? sprite->getY() : y;
    if (area.isEmpty()) {
        width = height = 0;
        setVisible(false);
        return;
    }
    // Worked example: a 200x100 area gives 20000 / 500 = 40 pixels per piece and a side of
    // ceil(6.32) = 7. That makes 29 columns by 15 rows, 435 pieces in all, and the last column is
    // 4 pixels wide.
    const double perPiece = static_cast<double>(area.width) * area.height / kMaxPieces;
    pieceSize = std::max({1, minPiece, static_cast<int>(std::ceil(std::sqrt(perPiece)))});
    const int speedX = static_cast<int>(std::lround(vx * kOne));
    // The vertical speed is rounded to whole pixels and is at least 1, so 0.3 gives 1 px/tick. The
    // horizontal speed keeps its fraction.
    const int speedY = static_cast<int>(std::max(1L, std::lround(vy))) * kOne;
    const std::uint32_t* src = img->pixelData();
    // The stride is in bytes, and dividing by 4 gives 32-bit pixels per row.
    const int stride = img->getStride() / 4;
    // Both loops stop once kMaxPieces exist. A large minPiece gives fewer pieces instead.
    for (int py = area.y; py < area.y + area.height && getPieceCount() < kMaxPieces; py += pieceSize) {
        for (int px = area.x; px < area.x + area.width && getPieceCount() < kMaxPieces; px += pieceSize) {
            const int w = std::min(pieceSize, area.x + area.width - px);
            const int h = std::min(pieceSize, area.y + area.height - py);
            Piece p;
            p.image = new Image(w, h, 0);
            std::uint32_t* dst = p.image->pixelData();
            for (int row = 0; row < h; ++row)
                std::copy_n(src + static_cast<long>(py + row) * stride + px, w, dst + static_cast<long>(row) * w);
            p.image->setHasAlpha(img->hasAlpha());
            p.fx = (ox + px - area.x) * kOne;
            p.fy = (oy + py - area.y) * kOne;
            // A little spread of our own so the pieces drift apart.
            p.vx = speedX + static_cast<int>((effectFraction() - 0.5) * kOne);
            // The extra vertical spread is 0 to 1 pixel per tick downward only, unlike the
            // sideways spread of -0.5 to +0.5.
            p.vy = speedY + static_cast<int>(effectFraction() * kOne);
            // Life is 40 to 59 ticks.
            p.life = 40 + effectRandom().nextInt(20);
            pieces.push_back(p);
        }
    }
    fitBounds();
    visible = true;
    repaint();
}

// Makes x, y the top-left of the union of live pieces' boxes. With none alive, the size becomes 0
// and the position is left unchanged.
void MeltSprite::fitBounds() {
    Rectangle box;
    bool any = false;
    for (const Piece& p : pieces) {
        if (p.life <= 0) continue;
        const Rectangle r(p.fx >> 16, p.fy >> 16, p.image->getWidth(), p.image->getHeight());
        if (!any) box = r;
        else box.unionWith(r);
        any = true;
    }
    if (any) {
        x = box.x;
        y = box.y;
    }
    width = any ? box.width : 0;
    height = any ? box.height : 0;
}

bool MeltSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (visible && !pieces.empty()) {
        // The sprite is repainted before and after the move, so both the old area and the new area
        // are redrawn.
        repaint();
        for (Piece& p : pieces) {
            if (p.life <= 0) continue;
            p.fx += p.vx;
            p.fy += p.vy;
            // Gravity is added after the position step, so it takes effect from the next tick.
            p.vy += kGravity;
            --p.life;
        }
        fitBounds();
        repaint();
        if (getLivePieces() == 0) {
            setVisible(false);
            clearPieces();
        }
    }
    return Sprite::update(tick, area, region);
}

void MeltSprite::paint(Graphics* g) {
    if (!shown) return;
    for (const Piece& p : pieces) {
        if (p.life <= 0) continue;
        // Alpha stays at 128 until life drops to 31, then falls as 4 * life: life 20 draws at 80,
        // and the last tick draws at 4.
        drawImageAt(g, p.image, p.fx >> 16, p.fy >> 16, nullptr, p.life > 31 ? 128 : 4 * p.life);
    }
}
