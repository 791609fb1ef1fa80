/*
 * Lays out and draws text from bitmap fonts. glyphOf reads glyph records from a metrics image, and
 * lineWidth, lineOverhang and measure build on it. layout caches width, height, overhang, line
 * count and cursor width, which getBounds and paint then use, so every change to text, font or
 * spacing calls layout again. ensureText loads named text lazily, which is why each accessor calls
 * it first. charColours and charStyles run parallel to text by index and may be shorter than it; a
 * missing entry means the default. Editing methods keep them aligned as characters are inserted or
 * removed.
 */
#include "sprites/NewFontSprite.h"

#include <algorithm>
#include <atomic>

#include "media/FancyHelper.h"
#include "media/Graphics.h"
#include "media/Image.h"

using lang::Rectangle;
using lang::String;

namespace {

// Missing or short arrays yield the fallback instead of reading past the end.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

Image* imageAt(const lang::ObjectArray* images, int i) {
    if (!images || i >= images->size()) return nullptr;
    lang::Object* o = images->elementAt(i);
    // An element that is not an Image counts as absent.
    return o && o->isInstanceOf("Image") ? static_cast<Image*>(o) : nullptr;
}

void assign(Image*& slot, Image* img) { lang::assignRef(slot, img); }

constexpr int kLimit = 32768;

// The word is reinterpreted as signed, so 0xFFFFFFFF reads as -1, and the result is then clamped
// to ±32768.
int clampWord(std::uint32_t w) {
    const int v = static_cast<int>(w);
    return std::clamp(v, -kLimit, kLimit);
}

// Shared by every NewFontSprite and stored atomically, so the static setter and getter can run
// from any thread.
std::atomic<std::uint32_t> gCursorColour{0xFFFFFFFFu};

}  // namespace

bool NewFontSprite::glyphOf(Image* img, int code, Glyph& out) {
    if (!img || code < 32) return false;
    const std::uint32_t* px = img->getPixels();
    if (!px) return false;
    // Records sit at word (code - 32) * 6. For 'A' (65) that is words 198 to 203, so the image
    // needs at least 204 pixels. Products are computed in 64 bits so large images cannot overflow.
    const long long words = static_cast<long long>(img->getWidth()) * img->getHeight();
    const long long first = static_cast<long long>(code - 32) * 6;
    if (first + 6 > words) return false;
    const std::uint32_t* r = px + first;
    out.x = clampWord(r[0]);
    out.y = clampWord(r[1]);
    out.width = clampWord(r[2]);
    out.height = clampWord(r[3]);
    out.bearing = clampWord(r[4]);
    out.advance = clampWord(r[5]);
    return true;
}

NewFontSprite::NewFontSprite() = default;

NewFontSprite::~NewFontSprite() {
    if (metrics) metrics->release();
    for (int i = 0; i < 3; ++i) {
        if (altSheets[i]) altSheets[i]->release();
        if (altMetrics[i]) altMetrics[i]->release();
    }
}

void NewFontSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Image* sheet = imageAt(images, 0);
    Image* m = imageAt(images, 1);
    if (sheet) setFont(sheet, m ? m : sheet);
    const int count = numbers ? numbers->size() : 0;
    if (count >= 2) setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
    if (count > 2) alignment = std::clamp(numberAt(numbers, 2), 0, 2);
    if (count > 3) {
        const auto c = static_cast<std::uint32_t>(numberAt(numbers, 3));
        // Unpacks 0xAARRGGBB into alpha, red, green and blue in that order.
        setColour(int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
    }
    if (count > 4) lineGap = numberAt(numbers, 4);
    if (count > 5) wrapWidth = numberAt(numbers, 5);
    if (count > 6) tracking = numberAt(numbers, 6);
    layout();
}

// --- font ---

void NewFontSprite::setFont(Image* sheet, Image* m) {
    // The sheet is treated as a single frame, so the animation's frame counters are reset. Metrics
    // fall back to the sheet when none is given.
    repaint();
    assign(image, sheet);
    assign(metrics, m ? m : sheet);
    columns = rows = frameCount = 1;
    frame = firstFrame = lastFrame = 0;
    layout();
}

void NewFontSprite::setImage(Image* sheet) {
    repaint();
    // Unlike setFont, this leaves the metrics as they are.
    assign(image, sheet);
    columns = rows = frameCount = 1;
    frame = firstFrame = lastFrame = 0;
    layout();
}

void NewFontSprite::setAlternateFont(int index, Image* sheet, Image* m) {
    // Index 1 to 3 is stored at slot index - 1, matching the low two bits of a character style.
    // Other indices are ignored.
    if (index < 1 || index > 3) return;
    assign(altSheets[index - 1], sheet);
    assign(altMetrics[index - 1], m ? m : sheet);
    layout();
}

Image* NewFontSprite::metricsFor(int index) const {
    if (index >= 0 && index < static_cast<int>(charStyles.size())) {
        // An alternate value of 0 means the main font. An alternate without metrics also falls
        // back to the main metrics.
        const int alt = charStyles[static_cast<size_t>(index)] & STYLE_SHEET_MASK;
        if (alt && altMetrics[alt - 1]) return altMetrics[alt - 1];
    }
    return metrics;
}

Image* NewFontSprite::sheetFor(int index) const {
    if (index >= 0 && index < static_cast<int>(charStyles.size())) {
        const int alt = charStyles[static_cast<size_t>(index)] & STYLE_SHEET_MASK;
        // The alternate sheet is used only when its metrics exist too, so glyph boxes and sheet
        // always come from the same pair.
        if (alt && altMetrics[alt - 1] && altSheets[alt - 1]) return altSheets[alt - 1];
    }
    return image;
}

int NewFontSprite::getLineHeight() const {
    Glyph space;
    return glyphOf(metrics, 32, space) ? std::max(0, space.height) : 0;
}

// --- layout ---

int NewFontSprite::lineWidth(const char* s, int start, int end) const {
    // The sum is kept in 64 bits and clamped, so long lines of large glyphs cannot overflow.
    long long w = 0;
    bool first = true;
    for (int i = start; i < end; ++i) {
        const int c = static_cast<unsigned char>(s[i]);
        Glyph gl;
        if (c < 32 || !glyphOf(metricsFor(i), c, gl)) continue;
        // Worked example with tracking 1: a first glyph of advance 10 and bearing 2 adds 7, a
        // second glyph of advance 10 adds 9, for a total of 16.
        w += (first ? gl.advance - gl.bearing : gl.advance) - tracking;
        first = false;
    }
    return static_cast<int>(std::clamp<long long>(w, -kLimit * 64LL, kLimit * 64LL));
}

int NewFontSprite::lineOverhang(const char* s, int start, int end) const {
    for (int i = end - 1; i >= start; --i) {
        const int c = static_cast<unsigned char>(s[i]);
        Glyph gl;
        if (c < 32 || !glyphOf(metricsFor(i), c, gl)) continue;
        // This is how far the last glyph's ink reaches past its pen advance. Bearing 2, width 10,
        // advance 9 and tracking 0 give 3, and negative results count as 0.
        return std::max(0, gl.bearing + gl.width - gl.advance + tracking);
    }
    return 0;
}

int NewFontSprite::measure(const String& t, int* lines) {
    const char* s = t.c_str();
    const int n = t.length();
    int widest = 0, count = 1, start = 0;
    // Index n acts as a final line end. "ab\ncd" has 2 lines, empty text is 1 line of width 0, and
    // a trailing line feed adds an empty line.
    for (int i = 0; i <= n; ++i) {
        if (i < n && s[i] != '\n') continue;
        widest = std::max(widest, lineWidth(s, start, i));
        if (i < n) ++count;
        start = i + 1;
    }
    if (lines) *lines = count;
    return widest;
}

void NewFontSprite::layout() {
    // The sprite is repainted before and after, so both the old and the new size are redrawn.
    repaint();
    const char* s = text.c_str();
    const int n = text.length();
    textWidth = measure(text, &lineCount);
    overhang = 0;
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && s[i] != '\n') continue;
        overhang = std::max(overhang, lineOverhang(s, start, i));
        start = i + 1;
    }
    // Worked example: line height 12, 3 lines and gap 4 give 36 + 8 = 44. A negative gap can
    // shrink this, but never below 0.
    const long long h =
        static_cast<long long>(getLineHeight()) * lineCount + static_cast<long long>(lineGap) * (lineCount - 1);
    textHeight = static_cast<int>(std::clamp<long long>(h, 0, kLimit * 64LL));
    Glyph under;
    // The cursor width comes from the '_' advance, and getBounds reserves room for it.
    cursorWidth = glyphOf(metrics, '_', under) ? std::max(0, under.advance) : 0;
    width = textWidth;
    height = textHeight;
    // The text may have shrunk, so the cursor is pulled back inside it.
    cursor = std::clamp(cursor, 0, n);
    repaint();
}

void NewFontSprite::ensureText() {
    // Nothing is decided before the sprite has a name.
    if (textSet || namedTextChecked || name.length() == 0) return;
    // The lookup runs at most once. An empty named text leaves the current text alone.
    namedTextChecked = true;
    const String named = String::getText(name);
    if (named.length() == 0) return;
    text = named;
    cursor = text.length();
    layout();
    if (wrapWidth > 0) wrapTo(wrapWidth);
}

int NewFontSprite::getWidth() {
    ensureText();
    return width;
}

int NewFontSprite::getHeight() {
    ensureText();
    return height;
}

int NewFontSprite::getLineCount() {
    ensureText();
    return lineCount;
}

int NewFontSprite::getOverhang() {
    ensureText();
    return overhang;
}

// Worked example: at x = 100, centre alignment and width 60, the box starts at 70. The overhang
// and cursor widen it only on the right.
Rectangle NewFontSprite::getBounds() {
    ensureText();
    int left = x;
    if (alignment == ALIGN_CENTRE) left -= width / 2;
    else if (alignment == ALIGN_RIGHT) left -= width;
    const int extra = overhang + (cursorEnabled ? std::max(cursorWidth, cursorBarWidth) : 0);
    bounds = Rectangle(left, y, width + extra, height);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

// --- text ---

void NewFontSprite::setText(const String& t) {
    // Both flags are set so that ensureText never replaces text that was set explicitly.
    textSet = true;
    namedTextChecked = true;
    text = t;
    // Old attributes are dropped because their indices no longer match the new text.
    charColours.clear();
    charStyles.clear();
    cursor = text.length();
    layout();
    if (wrapWidth > 0) wrapTo(wrapWidth);
}

const String& NewFontSprite::getText() {
    ensureText();
    return text;
}

void NewFontSprite::setTracking(int t) {
    tracking = std::clamp(t, -kLimit, kLimit);
    layout();
}

void NewFontSprite::setLineGap(int gap) {
    lineGap = std::clamp(gap, -kLimit, kLimit);
    layout();
}

void NewFontSprite::setAlignment(int a) {
    // Alignment moves the drawn area but not its size, so the area is repainted on both sides
    // without a new layout.
    repaint();
    alignment = std::clamp(a, 0, 2);
    repaint();
}

void NewFontSprite::setPerLineAlignment(bool on) {
    perLineAlignment = on;
    repaint();
}

void NewFontSprite::setCharColour(int index, std::uint32_t argb) {
    if (index < 0 || index >= text.length()) return;
    // The vector grows lazily to the text length, and zero entries mean the sprite's own colour.
    if (charColours.size() < static_cast<size_t>(text.length()))
        charColours.resize(static_cast<size_t>(text.length()), 0);
    charColours[static_cast<size_t>(index)] = argb;
    repaint();
}

void NewFontSprite::setCharStyle(int index, int flags) {
    if (index < 0 || index >= text.length()) return;
    if (charStyles.size() < static_cast<size_t>(text.length()))
        charStyles.resize(static_cast<size_t>(text.length()), 0);
    // Only the low 4 bits are kept (sheet, underline, strike). Layout runs again because an
    // alternate font changes widths.
    charStyles[static_cast<size_t>(index)] = static_cast<std::uint8_t>(flags & 15);
    layout();
}

void NewFontSprite::clearCharAttributes() {
    charColours.clear();
    charStyles.clear();
    layout();
}

void NewFontSprite::setColour(int alpha, int red, int green, int blue) {
    AnimateSprite::setColour(alpha, red, green, blue);
    // colourBytes caches the modulators paint applies. They are read back through the getters, so
    // they hold whatever AnimateSprite stored.
    colourBytes[0] = getAlpha();
    colourBytes[1] = getRed();
    colourBytes[2] = getGreen();
    colourBytes[3] = getBlue();
}

void NewFontSprite::setColourQuiet(int alpha, int red, int green, int blue) {
    AnimateSprite::setColourQuiet(alpha, red, green, blue);
    colourBytes[0] = getAlpha();
    colourBytes[1] = getRed();
    colourBytes[2] = getGreen();
    colourBytes[3] = getBlue();
}

// --- cursor ---

void NewFontSprite::setCursorEnabled(bool on) {
    // Nothing changes when the state is already set. Enabling restarts the blink in its visible
    // phase.
    if (on == cursorEnabled) return;
    repaint();
    cursorEnabled = on;
    cursorPhase = true;
    blinkTicks = 0;
    repaint();
}

void NewFontSprite::setCursorPosition(int pos) {
    cursor = std::clamp(pos, 0, text.length());
    if (cursorEnabled) repaint();
}

// The colour is static, so it changes the bar cursor of every sprite at once.
void NewFontSprite::setCursorColour(const lang::Color& c) { gCursorColour = c.getValue(); }

lang::Color NewFontSprite::getCursorColour() { return lang::Color(gCursorColour.load()); }

bool NewFontSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // The phase flips every 20 updates: 20 ticks shown, then 20 hidden.
    if (cursorEnabled && ++blinkTicks >= BLINK_TICKS) {
        blinkTicks = 0;
        cursorPhase = !cursorPhase;
        repaint();
    }
    return AnimateSprite::update(tick, area, region);
}

bool NewFontSprite::handleKey(int key, int maxLength, bool filter) {
    ensureText();
    // n is the length before any edit and is used for the bounds checks below.
    const int n = text.length();
    // Attribute entries are erased only where the vectors reach i, keeping later entries aligned
    // with their characters.
    auto eraseAt = [&](int i) {
        text = text.substring(0, i) + text.substring(i + 1);
        if (static_cast<int>(charColours.size()) > i) charColours.erase(charColours.begin() + i);
        if (static_cast<int>(charStyles.size()) > i) charStyles.erase(charStyles.begin() + i);
    };
    switch (key) {
    case KEY_BACKSPACE:
        if (cursor <= 0) return false;
        // The pre-decrement removes the character before the cursor and moves the cursor back onto
        // its place.
        eraseAt(--cursor);
        break;
    case KEY_LEFT:
        // In glyph-cursor mode, left and right report the key as unused.
        if (cursorGlyph || cursor <= 0) return false;
        --cursor;
        repaint();
        return true;
    case KEY_RIGHT:
        if (cursorGlyph || cursor >= n) return false;
        ++cursor;
        repaint();
        return true;
    case KEY_DELETE:
        if (cursor >= n) return false;
        eraseAt(cursor);
        break;
    default: {
        // Typed characters only: no control codes, no special keys.
        if (key < 32 || key > 255 || key == 127) return false;
        // Edits that do not lengthen the text (backspace, delete, arrows) are not limited by
        // maxLength.
        if (maxLength > 0 && n >= maxLength) return false;
        if (filter && !lang::isNameChar(key)) return false;
        text = text.substring(0, cursor) + String(static_cast<char>(key)) + text.substring(cursor);
        // An empty vector means no attributes, so nothing is inserted. A vector reaching the
        // cursor gets a default entry so the later entries keep their characters.
        if (static_cast<int>(charColours.size()) >= cursor && !charColours.empty())
            charColours.insert(charColours.begin() + cursor, 0u);
        if (static_cast<int>(charStyles.size()) >= cursor && !charStyles.empty())
            charStyles.insert(charStyles.begin() + cursor, std::uint8_t(0));
        ++cursor;
        break;
    }
    }
    // An edited text counts as set, so named text can no longer replace it.
    textSet = true;
    layout();
    return true;
}

void NewFontSprite::truncate(int limit) {
    ensureText();
    if (measure(text) <= limit) return;
    // Worked example with "Hello": the ellipsis is appended at e = 5. Each pass removes the
    // character before it: "Hell…", then "Hel…", then "He…", until the text fits or e reaches 0.
    text += static_cast<char>(ELLIPSIS);
    int e = text.length() - 1;
    // Attribute vectors are extended with their last entry, so the ellipsis takes the style of the
    // last character.
    if (!charColours.empty()) charColours.resize(static_cast<size_t>(text.length()), charColours.back());
    if (!charStyles.empty()) charStyles.resize(static_cast<size_t>(text.length()), charStyles.back());
    while (e > 0 && measure(text) > limit) {
        text = text.substring(0, e - 1) + text.substring(e);
        if (static_cast<int>(charColours.size()) > e - 1) charColours.erase(charColours.begin() + (e - 1));
        if (static_cast<int>(charStyles.size()) > e - 1) charStyles.erase(charStyles.begin() + (e - 1));
        --e;
    }
    cursor = std::min(cursor, text.length());
    layout();
}

void NewFontSprite::wordWrap(int limit) {
    // Loads named text first, since wrapTo works on the current text.
    ensureText();
    wrapTo(limit);
}

// Greedy wrap: the line width builds up glyph by glyph. At each space or line feed, if the line
// plus its last glyph's overhang exceeds the limit, the last recorded space becomes a line feed
// and scanning resumes just after it. A word wider than the limit stays whole on its own line.
void NewFontSprite::wrapTo(int limit) {
    if (measure(text) <= limit) return;
    String t = text;
    const int n = t.length();
    long long lineW = 0;
    int lastSpace = -1;
    bool first = true;
    int prev = -1;  // index of the previous glyph on this line
    auto prevOverhang = [&]() {
        Glyph gl;
        if (prev < 0 || !glyphOf(metricsFor(prev), static_cast<unsigned char>(t.charAt(prev)), gl)) return 0;
        return std::max(0, gl.bearing + gl.width - gl.advance + tracking);
    };
    auto breakAtLastSpace = [&]() {
        t.setCharAt(lastSpace, '\n');
        const int from = lastSpace + 1;
        lineW = 0;
        lastSpace = -1;
        first = true;
        prev = -1;
        return from;
    };
    int i = 0;
    while (i < n) {
        const int c = static_cast<unsigned char>(t.charAt(i));
        // Width is only checked at the end of a word, so breaks fall only on spaces.
        if (c == ' ' || c == '\n') {
            if (lineW + prevOverhang() > limit && lastSpace >= 0) {
                i = breakAtLastSpace();
                continue;
            }
            if (c == '\n') {
                lineW = 0;
                lastSpace = -1;
                first = true;
                prev = -1;
            } else {
                // The space is recorded before its width is added. A break there drops that width,
                // because the space becomes the line feed.
                lastSpace = i;
                Glyph gl;
                if (glyphOf(metricsFor(i), c, gl)) {
                    lineW += (first ? gl.advance - gl.bearing : gl.advance) - tracking;
                    first = false;
                    prev = i;
                }
            }
        } else if (c >= 32) {
            Glyph gl;
            if (glyphOf(metricsFor(i), c, gl)) {
                lineW += (first ? gl.advance - gl.bearing : gl.advance) - tracking;
                first = false;
                prev = i;
            }
        }
        ++i;
    }
    // The last word has no space after it, so it is checked once the loop ends.
    if (lineW + prevOverhang() > limit && lastSpace >= 0) breakAtLastSpace();
    // Each space becomes one line feed, so the length is unchanged and charColours and charStyles
    // stay aligned.
    text = t;
    layout();
}

// --- drawing ---

void NewFontSprite::paint(Graphics* g) {
    ensureText();
    if (!g || !shown || !image || !metrics) return;
    const char* s = text.c_str();
    const int n = text.length();
    const int lineHeight = getLineHeight();

    // Start of each line.
    std::vector<int> starts;
    {
        int start = 0;
        // With per-line alignment, each line is placed by its own width. Otherwise every line uses
        // the full width, so the lines line up as one block.
        for (int i = 0; i <= n; ++i) {
            if (i < n && s[i] != '\n') continue;
            const int w = perLineAlignment ? lineWidth(s, start, i) : width;
            int left = x;
            if (alignment == ALIGN_CENTRE) left -= w / 2;
            else if (alignment == ALIGN_RIGHT) left -= w;
            starts.push_back(left);
            start = i + 1;
        }
    }

    bool made = false;
    // made tells whether a new Graphics was created here; only then is it disposed and released at
    // the end.
    Graphics* base = clippedGraphics(g, nullptr, &made);
    FancyHelper* f = base->getFancyHelper();
    // The helper's modulators are saved so they can be restored after drawing; 128 is used when
    // there is no helper.
    const int saved[4] = {f ? f->alphaMod : 128, f ? f->redMod : 128, f ? f->greenMod : 128, f ? f->blueMod : 128};
    auto modulate = [&](int i) {
        if (!f) return;
        const std::uint32_t c =
            i >= 0 && i < static_cast<int>(charColours.size()) ? charColours[static_cast<size_t>(i)] : 0u;
        if (c == 0) {
            f->setModulation(colourBytes[0], colourBytes[1], colourBytes[2], colourBytes[3]);
        } else {
            // A coloured character still fades with the sprite.
            const int a = static_cast<int>(c >> 24) * colourBytes[0] / 128;
            f->setModulation(a, int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
        }
    };

    size_t line = 0;
    // starts always holds at least one entry, because index n closes the last line.
    int penX = starts[0], penY = y;
    bool atLineStart = true;
    int cursorX = penX, cursorY = penY;
    bool cursorAtStart = true;
    for (int i = 0; i < n; ++i) {
        const int c = static_cast<unsigned char>(s[i]);
        modulate(i);
        if (c == '\n') {
            if (line + 1 < starts.size()) ++line;
            penX = starts[line];
            penY += lineHeight + lineGap;
            atLineStart = true;
        } else if (c >= 32) {
            Glyph gl;
            if (glyphOf(metricsFor(i), c, gl)) {
                // Bearing is added except at line start. Each glyph then moves the pen by advance
                // - tracking, or by advance - bearing - tracking first, which matches lineWidth.
                if (!atLineStart) penX += gl.bearing;
                const int glyphX = penX;
                if (c != ' ' && gl.width > 0 && gl.height > 0) {
                    // Each glyph is drawn through a child Graphics clipped to its box, with the
                    // sheet offset so that sheet point (gl.x, gl.y) lands on the pen.
                    Graphics* cg = base->create();
                    cg->clipRect(Rectangle(penX, penY, gl.width, gl.height));
                    cg->drawImage(sheetFor(i), penX - gl.x, penY - gl.y);
                    cg->dispose();
                    cg->release();
                }
                penX += gl.advance - gl.bearing - tracking;
                const int style = i < static_cast<int>(charStyles.size()) ? charStyles[static_cast<size_t>(i)] : 0;
                if (style & (STYLE_UNDERLINE | STYLE_STRIKE)) {
                    base->setColor(lang::Color(0xFFFFFFFFu));
                    if (style & STYLE_UNDERLINE)
                        base->fillRect(Rectangle(glyphX, penY + gl.height - 2, penX - glyphX, 1));
                    if (style & STYLE_STRIKE) base->fillRect(Rectangle(glyphX, penY + gl.height / 2, penX - glyphX, 1));
                }
                atLineStart = false;
            }
        }
        // The cursor is placed after character cursor - 1. With cursor 0, it stays at the start of
        // the first line.
        if (i + 1 == cursor) {
            cursorX = penX;
            cursorY = penY;
            cursorAtStart = atLineStart;
        }
    }

    if (cursorEnabled && cursorPhase) {
        Glyph under;
        if (cursorGlyph && glyphOf(metrics, '_', under)) {
            modulate(-1);
            // A '_' cursor after a glyph is shifted by its bearing less the tracking, the same way
            // a typed '_' would be placed.
            const int cx = cursorX + (cursorAtStart ? 0 : under.bearing - tracking);
            Graphics* cg = base->create();
            cg->clipRect(Rectangle(cx, cursorY, under.width, under.height));
            cg->drawImage(image, cx - under.x, cursorY - under.y);
            cg->dispose();
            cg->release();
        } else {
            // Neutral modulation lets the bar show its own colour.
            if (f) f->setModulation(128, 128, 128, 128);
            const lang::Color bar = getCursorColour();
            const Rectangle r(cursorX, cursorY, cursorBarWidth, lineHeight);
            if (bar.getAlpha() == 255) {
                base->setColor(bar);
                base->fillRect(r);
            } else {
                base->fillRect(r, bar);
            }
        }
    }
    if (f) f->setModulation(saved[0], saved[1], saved[2], saved[3]);
    if (made) {
        base->dispose();
        base->release();
    }
}

// --- cloning ---

void NewFontSprite::copyTextInto(NewFontSprite* o) const {
    // Metrics and alternate fonts are shared through references rather than copied. The attribute
    // vectors are copied.
    o->text = text;
    o->alignment = alignment;
    assign(o->metrics, metrics);
    o->tracking = tracking;
    o->lineGap = lineGap;
    o->wrapWidth = wrapWidth;
    o->cursorEnabled = cursorEnabled;
    o->cursorPhase = cursorPhase;
    o->cursorGlyph = cursorGlyph;
    o->cursorBarWidth = cursorBarWidth;
    o->textSet = textSet;
    o->namedTextChecked = namedTextChecked;
    o->perLineAlignment = perLineAlignment;
    for (int i = 0; i < 4; ++i) o->colourBytes[i] = colourBytes[i];
    o->cursor = cursor;
    for (int i = 0; i < 3; ++i) {
        assign(o->altSheets[i], altSheets[i]);
        assign(o->altMetrics[i], altMetrics[i]);
    }
    o->charColours = charColours;
    o->charStyles = charStyles;
}

Sprite* NewFontSprite::clone() {
    NewFontSprite* s = new NewFontSprite();
    // The copies run base, then animation, then text. setColourQuiet then refills colourBytes, and
    // layout rebuilds the cached sizes, which are not copied.
    copyInto(s);
    copyAnimationInto(s);
    copyTextInto(s);
    if (hasColour()) s->setColourQuiet(getAlpha(), getRed(), getGreen(), getBlue());
    s->layout();
    return s;
}
