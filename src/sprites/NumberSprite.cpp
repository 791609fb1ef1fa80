/*
 * Turns an int into a row of cell indices for a picture strip, and draws that row. cellsFor builds
 * the row from the value, format, minimum digit count and the two marks. relayout derives the cell
 * width and drawn width from that row, and paint and getBounds read those results, so every setter
 * that changes the row or its spacing calls relayout. update moves value one step toward a count
 * target each tick before the base animation runs. The marks come from process-wide overrides when
 * set, otherwise from the locale.
 */
#include "sprites/NumberSprite.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>

#include <langinfo.h>
#include <locale.h>

#include "media/Image.h"

using lang::Rectangle;

namespace {

// Returns fallback when the array is null or too short, so trailing optional entries of init's
// numbers can be left off.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Yields null for a missing slot or for an element that is not an Image, so the cast only ever
// applies to an Image.
Image* imageAt(const lang::ObjectArray* images, int i) {
    if (!images || i >= images->size()) return nullptr;
    lang::Object* o = images->elementAt(i);
    return o && o->isInstanceOf("Image") ? static_cast<Image*>(o) : nullptr;
}

constexpr int kMaxDigits = 32;

std::atomic<char> gThousandsOverride{0};
std::atomic<char> gDecimalOverride{0};

char localeDecimalMark() {
    char mark = '.';
    // The empty name takes the numeric locale from the environment; the private locale object is
    // freed once the mark has been read.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc) {
        const char* r = nl_langinfo_l(RADIXCHAR, loc);
        // Only the ASCII marks have a picture; anything else reads as '.'.
        if (r && (r[0] == ',' || r[0] == '.')) mark = r[0];
        freelocale(loc);
    }
    return mark;
}

// Maps a thousands mark to its strip cell: a blank or 0xA0 gets no cell, '.' gets the point
// picture, and any other mark gets the comma picture.
int thousandsCell(char mark) {
    const auto m = static_cast<unsigned char>(mark);
    if (m == ' ' || m == 0xA0) return NumberSprite::NO_CELL;
    return m == '.' ? NumberSprite::CELL_POINT : NumberSprite::CELL_COMMA;
}

// Appends the digits of a (right to left), at least minDigits of them, with
// sep (unless NO_CELL) after every `group` digits when more follow.
void pushDigits(std::vector<int>& out, long long a, int minDigits, int group, int sep) {
    // The do-while writes at least one digit, so 0 yields "0". With a = 1234567 and group 3 the
    // cells come out as 7 6 5 sep 4 3 2 sep 1, and cellsFor reverses them to 1,234,567. Padding
    // zeros from minDigits are grouped as well.
    int count = 0;
    do {
        if (count > 0 && group > 0 && count % group == 0 && sep != NumberSprite::NO_CELL) out.push_back(sep);
        out.push_back(NumberSprite::DIGIT0 + static_cast<int>(a % 10));
        a /= 10;
        ++count;
    } while (a > 0 || count < minDigits);
}

}  // namespace

char NumberSprite::thousandsMark() {
    const char o = gThousandsOverride.load();
    return o ? o : lang::thousandsSeparator();
}

char NumberSprite::decimalMark() {
    const char o = gDecimalOverride.load();
    if (o) return o;
    // Being static, the locale is read on the first call only, and later locale changes go unseen
    // unless an override is set.
    static const char mark = localeDecimalMark();
    return mark;
}

void NumberSprite::setLocaleMarks(char thousands, char decimal) {
    gThousandsOverride = thousands;
    gDecimalOverride = decimal;
}

std::vector<int> NumberSprite::cellsFor(int v, int fmt, int minDigits, char thousands, char decimal) {
    minDigits = std::clamp(minDigits, 0, kMaxDigits);
    // The value is widened before negation so that negating INT_MIN does not overflow.
    const long long wide = v;
    const long long a = wide < 0 ? -wide : wide;
    std::vector<int> out;  // right to left
    switch (fmt) {
    case DIGITS_ONLY: pushDigits(out, a, minDigits, 0, NO_CELL); break;
    // The separator goes every two digits, so v = 10530 shows as 1:05:30.
    case TIME: pushDigits(out, a, minDigits, 2, CELL_TIME); break;
    case MONEY:
        // Whole amounts of at least 100 drop the cents, so v = 200 shows +2. v = 150 takes the
        // other branch: 50 as two digits, then the decimal mark, then 1, giving +1.50. v = 0 gives
        // 0.00 with no sign.
        if (a % 100 == 0 && a >= 100) {
            pushDigits(out, a / 100, minDigits, 3, thousandsCell(thousands));
        } else {
            pushDigits(out, a % 100, 2, 0, NO_CELL);
            out.push_back(decimal == ',' ? CELL_COMMA : CELL_POINT);
            pushDigits(out, a / 100, std::max(1, minDigits - 2), 3, thousandsCell(thousands));
        }
        break;
    default: pushDigits(out, a, minDigits, 3, thousandsCell(thousands)); break;
    }
    // Because the row is reversed afterwards, the sign lands at the left end. Zero gets no sign,
    // and positive values get one only in the signed and money formats.
    if (fmt != DIGITS_ONLY) {
        if (v < 0) out.push_back(CELL_MINUS);
        else if (v > 0 && (fmt == SIGNED || fmt == MONEY)) out.push_back(CELL_PLUS);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<int> NumberSprite::cells() const {
    return cellsFor(value, format, minDigits, thousandsMark(), decimalMark());
}

NumberSprite::NumberSprite(int f) : format(std::clamp(f, 0, 4)) {}

void NumberSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    const int count = numbers ? numbers->size() : 0;
    // Format is applied first so that the relayouts from setImage and at the end count cells for
    // the right strip. Absent entries keep the current values.
    if (count > 4) format = std::clamp(numberAt(numbers, 4), 0, 4);
    if (count > 2) alignment = std::clamp(numberAt(numbers, 2), 0, 2);
    if (count > 3) value = numberAt(numbers, 3);
    if (count > 5) spacing = numberAt(numbers, 5);
    if (count > 6) minDigits = std::clamp(numberAt(numbers, 6), 0, kMaxDigits);
    if (Image* strip = imageAt(images, 0)) setImage(strip);
    if (count >= 2) setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
    relayout();
}

void NumberSprite::setImage(Image* img) {
    repaint();
    lang::assignRef(image, img);
    // paint slices the strip itself rather than treating it as a frame grid, so the animation
    // state is reset to a single frame.
    columns = rows = frameCount = 1;
    frame = firstFrame = lastFrame = 0;
    relayout();
}

void NumberSprite::relayout() {
    repaint();
    // For example, a 150-pixel strip gives 15-pixel cells, or 10-pixel cells in the digits-only
    // format; integer division drops any remainder.
    cellWidth = image ? image->getWidth() / cellCount() : 0;
    const long long n = static_cast<long long>(cells().size());
    // Each cell after the first advances cellWidth - spacing, matching paint: 5 cells of 15 with
    // spacing 2 give 75 - 8 = 67. The result is computed in long long and clamped to [0, INT_MAX /
    // 2].
    const long long w = n > 0 ? n * cellWidth - (n - 1) * spacing : 0;
    drawnWidth = static_cast<int>(std::clamp<long long>(w, 0, INT_MAX / 2));
    width = drawnWidth;
    height = image ? image->getHeight() : 0;
    repaint();
}

int NumberSprite::alignedX() const {
    // 1 centres the number on x, 2 ends it at x, and anything else starts it at x; with drawnWidth
    // 60 and x 100, the left edge is 70 or 40.
    if (alignment == 1) return x - drawnWidth / 2;
    if (alignment == 2) return x - drawnWidth;
    return x;
}

Rectangle NumberSprite::getBounds() {
    bounds = Rectangle(alignedX(), y, drawnWidth, height);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

// The hit test uses the whole aligned, clipped box rather than the strip's pixels.
bool NumberSprite::containsOpaque(int px, int py) { return getBounds().contains(px, py); }

void NumberSprite::setValue(int v) {
    counting = false;
    // A repeated value skips relayout but still stops counting.
    if (v == value) return;
    value = v;
    relayout();
}

void NumberSprite::setSeconds(int seconds) {
    if (format != TIME) {
        setValue(seconds);
        return;
    }
    // Negative seconds show as 0. For example, 3930 s is 1 h 5 min 30 s, shown as 10530, that is
    // 1:05:30. Hours are not wrapped, so the result is capped at INT_MAX.
    const long long s = std::max(0, seconds);
    const long long shown = (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
    setValue(static_cast<int>(std::min<long long>(shown, INT_MAX)));
}

void NumberSprite::countTo(int v) {
    target = v;
    // Counting does not start when the value is already v, and every call restarts the step at 1.
    counting = v != value;
    step = 1;
}

void NumberSprite::setFormat(int f) {
    format = std::clamp(f, 0, 4);
    relayout();
}

void NumberSprite::setAlignment(int a) {
    // The width does not change, only the position, so no relayout is needed.
    repaint();
    alignment = std::clamp(a, 0, 2);
    repaint();
}

void NumberSprite::setSpacing(int s) {
    spacing = s;
    relayout();
}

void NumberSprite::setMinDigits(int n) {
    minDigits = std::clamp(n, 0, kMaxDigits);
    relayout();
}

bool NumberSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (counting) {
        // The values are widened so v + m cannot overflow, and m is halved until it no longer
        // passes the target. From 0 toward 100 the values run 1, 3, 6, 10, 15. From 95 with step
        // 8, m halves to 4, giving 99. On the next tick 5 halves to 1, giving 100, and counting
        // stops.
        const long long v = value, t = target;
        long long m = std::max(step, 1);
        if (v < t) {
            while (m > 0 && v + m > t) m /= 2;
            if (m == 0) m = 1;
            value = static_cast<int>(v + m);
        } else if (v > t) {
            while (m > 0 && v - m < t) m /= 2;
            if (m == 0) m = 1;
            value = static_cast<int>(v - m);
        }
        step = static_cast<int>(std::min<long long>(m + m / 5 + 1, INT_MAX));
        if (value == target) counting = false;
        relayout();
    }
    return AnimateSprite::update(tick, area, region);
}

void NumberSprite::paint(Graphics* g) {
    if (!g || !shown || !image || cellWidth <= 0) return;
    const std::vector<int> cs = cells();
    const int h = image->getHeight();
    // Drawing runs from the rightmost cell leftward, so pen starts at the left edge of the last
    // cell.
    int pen = alignedX() + drawnWidth - cellWidth;
    // cellsFor writes digits as DIGIT0 + d in every format, so the 10-cell strip needs them
    // shifted back to 0..9.
    const int shift = format == DIGITS_ONLY ? DIGIT0 : 0;
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
        const int cell = *it - shift;
        if (cell >= 0 && cell < cellCount()) {
            const Rectangle box(pen, y, cellWidth, h);
            // The strip is offset so the chosen slice lands at pen, and box clips the drawing to
            // that one slice.
            drawImageAt(g, image, pen - cell * cellWidth, y, &box);
        }
        pen -= cellWidth - spacing;
    }
}

Sprite* NumberSprite::clone() {
    NumberSprite* s = new NumberSprite(format);
    copyInto(s);
    copyAnimationInto(s);
    s->value = value;
    s->alignment = alignment;
    s->minDigits = minDigits;
    s->spacing = spacing;
    s->target = target;
    s->counting = counting;
    s->step = step;
    if (hasColour()) s->setColourQuiet(getAlpha(), getRed(), getGreen(), getBlue());
    // cellWidth and drawnWidth are derived values that are not copied, so the clone recomputes
    // them.
    s->relayout();
    return s;
}
