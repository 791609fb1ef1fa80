// Steering between things laid out on a plane (keyboard and pad focus):
// the nearest one from a point in one of eight directions.

#ifndef BRISKLANE_LANG_STEER_H
#define BRISKLANE_LANG_STEER_H

#include <cstdlib>
#include <vector>

#include "lang/Point.h"

namespace lang {

// The index of the nearest of `points` from points[from] that lies in the
// direction (dx, dy) (each -1, 0 or 1; y grows downwards) and that
// `allowed(index)` accepts; -1 when none lies that way. Straight directions
// count the distance across twice, so a point in line wins over a nearer one
// off to the side; diagonals take the one nearest to the diagonal.
template <class Allowed>
int nearestToward(const std::vector<Point>& points, int from, int dx, int dy, Allowed allowed) {
    if (from < 0 || from >= static_cast<int>(points.size()) || (dx == 0 && dy == 0)) return -1;
    const Point& f = points[from];
    int best = -1;
    long bestScore = 0;
    for (int k = 0; k < static_cast<int>(points.size()); ++k) {
        if (k == from || !allowed(k)) continue;
        const long ox = points[k].x - f.x, oy = points[k].y - f.y;
        if ((dx != 0 && ox * dx <= 0) || (dy != 0 && oy * dy <= 0)) continue;
        long along, across;
        if (dx == 0) {
            along = std::labs(oy);
            across = std::labs(ox);
        } else if (dy == 0) {
            along = std::labs(ox);
            across = std::labs(oy);
        } else {
            along = std::labs(ox) + std::labs(oy);
            across = std::labs(std::labs(ox) - std::labs(oy));
        }
        const long score = along + 2 * across;
        if (best < 0 || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace lang

#endif
