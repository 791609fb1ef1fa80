/*
 * Builds and queries a Region as a list of disjoint rectangles. subtract cuts one rectangle around
 * another into at most four bands. addRect uses it against each stored rectangle in turn, so only
 * uncovered pieces are appended and the list stays non-overlapping. Clipping, offset, bounds and
 * area then work rectangle by rectangle, relying on that disjointness.
 */
#include "lang/Region.h"

namespace lang {

void Region::subtract(const Rectangle& a, const Rectangle& b, std::vector<Rectangle>& out) {
    if (!a.intersects(b)) {
        if (!a.isEmpty()) out.push_back(a);
        return;
    }
    const int ar = a.x + a.width, ab = a.y + a.height;
    const int br = b.x + b.width, bb = b.y + b.height;
    int top = a.y, bottom = ab;
    // Full-width bands above and below b come first; left and right pieces cover only the middle
    // rows between them, so no two pieces overlap. For example, a = (0,0,10,10) minus b =
    // (3,3,4,4) gives (0,0,10,3), (0,7,10,3), (0,3,3,4) and (7,3,3,4), whose areas add up to 84 =
    // 100 - 16.
    if (b.y > a.y) {
        out.emplace_back(a.x, a.y, a.width, b.y - a.y);
        top = b.y;
    }
    if (bb < ab) {
        out.emplace_back(a.x, bb, a.width, ab - bb);
        bottom = bb;
    }
    if (b.x > a.x) out.emplace_back(a.x, top, b.x - a.x, bottom - top);
    if (br < ar) out.emplace_back(br, top, ar - br, bottom - top);
}

void Region::addRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    std::vector<Rectangle> pieces{Rectangle(x, y, width, height)};
    std::vector<Rectangle> next;
    // Each stored rectangle carves the remaining pieces further. Pieces left at the end touch no
    // stored rectangle, and none touch each other.
    for (const Rectangle& existing : rects_) {
        next.clear();
        for (const Rectangle& p : pieces) subtract(p, existing, next);
        pieces.swap(next);
        // The new rectangle is already fully covered, so nothing is added.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::addRegion(const Region& other) {
    // Uniting the area with itself changes nothing, so it returns at once rather than iterating
    // rects_ while addRect could grow it.
    if (&other == this) return;
    for (const Rectangle& r : other.rects_) addRect(r);
}

void Region::intersectRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        rects_.clear();
        return;
    }
    const Rectangle clip(x, y, width, height);
    std::vector<Rectangle> kept;
    // Clipping disjoint rectangles keeps them disjoint; pieces that vanish are dropped.
    for (Rectangle r : rects_) {
        r.intersectWith(clip);
        if (!r.isEmpty()) kept.push_back(r);
    }
    rects_.swap(kept);
}

void Region::offset(int dx, int dy) {
    for (Rectangle& r : rects_) {
        r.x += dx;
        r.y += dy;
    }
}

bool Region::intersects(const Rectangle& r) const {
    if (r.isEmpty()) return false;
    for (const Rectangle& own : rects_)
        if (own.intersects(r)) return true;
    return false;
}

bool Region::contains(int x, int y) const {
    for (const Rectangle& own : rects_)
        if (own.contains(x, y)) return true;
    return false;
}

Rectangle Region::getBounds() const {
    if (rects_.empty()) return Rectangle();
    Rectangle b = rects_[0];
    for (size_t i = 1; i < rects_.size(); ++i) b.unionWith(rects_[i]);
    return b;
}

long long Region::getArea() const {
    long long area = 0;
    // The sum is the exact area only because the rectangles never overlap; long long keeps width
    // times height from overflowing int.
    for (const Rectangle& r : rects_) area += static_cast<long long>(r.width) * r.height;
    return area;
}

}  // namespace lang
