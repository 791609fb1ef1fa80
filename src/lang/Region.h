// An area of the plane as a union of rectangles, possibly empty. Kept as a list
// of non-overlapping rectangles of positive size.

#ifndef BRISKLANE_LANG_REGION_H
#define BRISKLANE_LANG_REGION_H

#include "lang/Rectangle.h"

#include <vector>

namespace lang {

class Region : public Object {
    LANG_CLASS(Region, Object)

    Region() = default;
    explicit Region(const Rectangle& r) { addRect(r); }
    Region(const Region& other) : Object(other), rects_(other.rects_) {}
    Region& operator=(const Region& other) {
        rects_ = other.rects_;
        return *this;
    }

    // Unites a rectangle with the area; one of width or height <= 0 adds nothing.
    void addRect(int x, int y, int width, int height);
    void addRect(const Rectangle& r) { addRect(r.x, r.y, r.width, r.height); }
    void addRegion(const Region& other);
    // Keeps only the part inside the rectangle (an empty rectangle empties it).
    void intersectRect(int x, int y, int width, int height);
    void intersectRect(const Rectangle& r) { intersectRect(r.x, r.y, r.width, r.height); }
    void offset(int dx, int dy);
    // True when any part of the rectangle lies in the area.
    bool intersects(const Rectangle& r) const;
    bool contains(int x, int y) const;
    void clear() { rects_.clear(); }
    bool isEmpty() const { return rects_.empty(); }

    // The disjoint rectangles that make up the area.
    const std::vector<Rectangle>& getRects() const { return rects_; }
    int getRectCount() const { return static_cast<int>(rects_.size()); }
    // Bounding box; all zero when empty.
    Rectangle getBounds() const;
    // Total number of pixels covered.
    long long getArea() const;

    // Appends the parts of a that lie outside b (at most four rectangles).
    static void subtract(const Rectangle& a, const Rectangle& b, std::vector<Rectangle>& out);

private:
    std::vector<Rectangle> rects_;
};

}  // namespace lang

#endif
