// A picture that breaks into square pieces which fall apart and fade. Made by
// code only (not creatable by name).
#ifndef BRISKLANE_SPRITES_MELTSPRITE_H
#define BRISKLANE_SPRITES_MELTSPRITE_H

#include <vector>

#include "sprites/Sprite.h"

class MeltSprite : public Sprite {
    LANG_CLASS(MeltSprite, Sprite)

    static constexpr int kMaxPieces = 500;

    MeltSprite() = default;
    ~MeltSprite() override;

    // Cuts image (or the rect of it, when given) into square pieces placed
    // where the picture lies: at sprite's position when a sprite is given,
    // else at this sprite's. Pieces start with speed (vx, max(1, round(vy)))
    // in pixels per tick; the piece side is ceil(sqrt(w * h / 500)), at least
    // minPiece. Shows the sprite.
    void start(Image* image, Sprite* sprite, double vx, double vy, int minPiece, const lang::Rectangle* rect = nullptr);
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;

    int getPieceSize() const { return pieceSize; }
    int getPieceCount() const { return static_cast<int>(pieces.size()); }
    int getLivePieces() const;

private:
    struct Piece {
        Image* image = nullptr;
        int fx = 0;  // 16.16
        int fy = 0;
        int vx = 0;  // 16.16 per tick
        int vy = 0;
        int life = 0;
    };
    void clearPieces();
    void fitBounds();

    std::vector<Piece> pieces;
    int pieceSize = 0;
};

#endif
