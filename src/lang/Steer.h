// Steering between things laid out on a plane (keyboard and pad focus):
// the nearest one from another in one of eight directions.

#ifndef BRISKLANE_LANG_STEER_H
#define BRISKLANE_LANG_STEER_H

#include <cstdlib>
#include <vector>

#include "lang/Rectangle.h"

namespace lang {

// The index of the nearest of `boxes` from boxes[from] that lies in the
// direction (dx, dy) (each -1, 0 or 1; y grows downwards; by the centres)
// and that `allowed(index)` accepts; -1 when none lies that way. First come
// the boxes in line (straight directions: sharing some of the rows, or the
// columns, of boxes[from]), then those within 45 degrees of the direction,
// then the rest of that side; within each, the distance along plus twice
// the distance across.
template <class Allowed>
int nearestToward(const std::vector<Rectangle>& boxes, int from, int dx, int dy, Allowed allowed) {
    if (from < 0 || from >= static_cast<int>(boxes.size()) || (dx == 0 && dy == 0)) return -1;
    const Rectangle& f = boxes[from];
    const long long fx = f.x + f.width / 2, fy = f.y + f.height / 2;
    int best = -1;
    long long bestScore = 0;
    for (int k = 0; k < static_cast<int>(boxes.size()); ++k) {
        if (k == from || !allowed(k)) continue;
        const Rectangle& b = boxes[k];
        const long long ox = b.x + b.width / 2 - fx, oy = b.y + b.height / 2 - fy;
        if ((dx != 0 && ox * dx <= 0) || (dy != 0 && oy * dy <= 0)) continue;
        long long along, across;
        bool inLine = false;
        if (dx == 0) {
            along = std::llabs(oy);
            across = std::llabs(ox);
            inLine = b.x < f.x + f.width && f.x < b.x + b.width;
        } else if (dy == 0) {
            along = std::llabs(ox);
            across = std::llabs(oy);
            inLine = b.y < f.y + f.height && f.y < b.y + b.height;
        } else {
            along = std::llabs(ox) + std::llabs(oy);
            across = std::llabs(std::llabs(ox) - std::llabs(oy));
        }
        const long long tier = inLine ? 0 : across <= along ? 1 : 2;
        const long long score = (tier << 40) + along + 2 * across;
        if (best < 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace lang

#endif
