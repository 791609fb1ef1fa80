/*
 * Finds font files by face name and style, opens them with FreeType at a pixel size, and draws
 * Windows-1252 text into a PixelBuffer. findFontFile asks fontconfig, or in browser builds checks
 * four bundled files, for a file and a face index. TextFont::open loads that face, works out the
 * ascent, descent and underline metrics in pixels, and keeps the FreeType face in Impl. render
 * fills a 256-entry glyph cache for each font under one process-wide mutex, and textWidth,
 * drawText and glyph all read glyphs through it. drawTextInRect narrows the clip, splits the text
 * into lines and shortens each line with ellipsize before it calls drawText.
 */
#include "platform/Text.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/Cp1252.h"

namespace platform {
namespace {

// FreeType's library object is not thread-safe: every call that touches it or
// a face goes through this lock.
std::mutex& ftMutex() {
    static std::mutex m;
    return m;
}

// Made on the first call. If the init fails, the null result stays for the whole run, so every
// later open returns null.
FT_Library ftLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// In the browser there is no font configuration: every face is the one
// family the page puts into the file system, in the style asked for when
// that file is there, else its regular style.
std::string findFontFile(const std::string& face, int style, int* index, std::string* family) {
    (void)face;
    // Ordered by the style bits: 0 regular, 1 bold, 2 italic, 3 bold italic.
    static const char* const kFiles[] = {"/fonts/LiberationSans-Regular.ttf", "/fonts/LiberationSans-Bold.ttf",
                                         "/fonts/LiberationSans-Italic.ttf", "/fonts/LiberationSans-BoldItalic.ttf"};
    // BOLD|ITALIC gives 3, plain text gives 0.
    const int wanted = ((style & TextFont::BOLD) ? 1 : 0) | ((style & TextFont::ITALIC) ? 2 : 0);
    std::error_code ec;
    // Tries the wanted style, then regular. With a wanted style of 0 the regular file is simply
    // checked twice.
    for (int pick : {wanted, 0}) {
        if (!std::filesystem::is_regular_file(kFiles[pick], ec)) continue;
        if (index) *index = 0;
        if (family) *family = "Liberation Sans";
        return kFiles[pick];
    }
    return {};
}
#else
std::string findFontFile(const std::string& face, int style, int* index, std::string* family) {
    // fontconfig has its own lock, apart from the FreeType one. open calls this before it takes
    // ftMutex.
    static std::mutex fcMutex;
    std::lock_guard lock(fcMutex);
    // fontconfig's own configuration, released at exit so leak checkers see
    // nothing left behind.
    static FcConfig* config = [] {
        // If FcInit fails, config stays null and every lookup returns an empty path.
        if (!FcInit()) return static_cast<FcConfig*>(nullptr);
        std::atexit([] { FcFini(); });
        return FcConfigGetCurrent();
    }();
    if (!config) return {};
    FcPattern* pat = FcPatternCreate();
    // An empty name falls back to a fixed default family. fontconfig wants UTF-8, so the name is
    // converted.
    const std::string utf8 = cp1252ToUtf8(face.empty() ? std::string("Arial") : face);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & TextFont::BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & TextFont::ITALIC) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only outline fonts qualify, since FreeType scales them to any pixel size.
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Config substitutions and then defaults fill the pattern, as fontconfig needs before
    // FcFontMatch.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        int idx = 0;
        // If the match reports no index or family, the caller's values are left as they were.
        if (index && FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) *index = idx;
        FcChar8* fam = nullptr;
        if (family && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            *family = reinterpret_cast<const char*>(fam);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}
#endif

// Owns the FreeType face. Impl has no destructor, so the face is closed only by ~TextFont or
// explicitly in open.
struct TextFont::Impl {
    FT_Face face = nullptr;
    // Rendered glyphs by Windows-1252 code, made on first use.
    mutable std::array<std::optional<Glyph>, 256> cache;
    // Whether each cached glyph really exists. Failed glyphs are cached too, because they still
    // carry an advance.
    mutable std::array<bool, 256> present{};
};

TextFont::TextFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// FT_Done_Face touches the shared library, so it takes the same lock.
TextFont::~TextFont() {
    std::lock_guard lock(ftMutex());
    if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

std::shared_ptr<TextFont> TextFont::open(const std::string& face, int style, int pixelSize) {
    // Sizes outside 1..2000 are rejected before any file is searched for.
    if (pixelSize <= 0 || pixelSize > 2000) return nullptr;
    int index = 0;
    std::string family;
    const std::string path = findFontFile(face, style, &index, &family);
    if (path.empty()) return nullptr;
    std::lock_guard lock(ftMutex());
    FT_Library lib = ftLibrary();
    if (!lib) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), index, &impl->face) != 0) return nullptr;
    // Impl will not free the face, so it is closed by hand here.
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(impl->face);
        return nullptr;
    }
    // Lets render look glyphs up by Unicode code point. The result is ignored.
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    std::shared_ptr<TextFont> font(new TextFont(std::move(impl)));
    const FT_Size_Metrics& m = font->impl_->face->size->metrics;
    // Metrics are in 26.6 fixed point, and +63 then >>6 rounds up: an ascender of 1000 (15.6 px)
    // gives 16.
    font->ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    // FreeType's descender is negative below the baseline, so it is negated.
    font->descent_ = static_cast<int>((-m.descender + 63) >> 6);
    if (font->descent_ < 0) font->descent_ = 0;
    font->pixelSize_ = pixelSize;
    font->style_ = style;
    font->family_ = family;
    font->path_ = path;
    const FT_Face f = font->impl_->face;
    if (f->units_per_EM > 0) {
        const double scale = static_cast<double>(pixelSize) / f->units_per_EM;
        // The underline is measured in font units and scaled to pixels. Its position is negative
        // below the baseline: -217 at 2048 units per em and 16 px gives 2. Both values are at
        // least 1.
        font->underlinePos_ = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
        font->underlineThickness_ = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
    }
    return font;
}

bool TextFont::render(unsigned char ch, Glyph& out) const {
    // Called with the lock held.
    if (impl_->cache[ch]) {
        out = *impl_->cache[ch];
        return impl_->present[ch];
    }
    Glyph g;
    bool ok = false;
    FT_Face face = impl_->face;
    // An index of 0 means the font lacks the character. FreeType then loads its fallback glyph,
    // which still has an advance.
    const FT_UInt index = FT_Get_Char_Index(face, cp1252ToUnicode(ch));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
        // Rounds the 26.6 advance to the nearest pixel: 570 becomes 9.
        g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            // Only 8-bit grey bitmaps are copied. An empty bitmap, such as a space's, leaves a
            // zero-sized glyph with only an advance.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.left = face->glyph->bitmap_left;
                g.top = face->glyph->bitmap_top;
                g.levels.resize(static_cast<size_t>(g.width) * g.height);
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.levels[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
            }
            // A glyph counts as present only with a real index, except the space.
            ok = index != 0 || ch == ' ';
        }
    }
    impl_->present[ch] = ok;
    // Failures are cached too, so a missing character is not looked up again.
    impl_->cache[ch] = g;
    out = std::move(g);
    return ok;
}

int TextFont::textWidth(std::string_view text) const {
    std::lock_guard lock(ftMutex());
    int w = 0;
    Glyph g;
    for (unsigned char ch : text) {
        // The result is ignored: a missing character still adds its advance.
        render(ch, g);
        w += g.advance;
    }
    return w;
}

void TextFont::drawText(const PixelBuffer& buffer, const ClipList& clip, int x, int y, std::string_view text,
                        std::uint32_t rgb) const {
    if (!buffer.pixels || clip.empty()) return;
    std::lock_guard lock(ftMutex());
    const int startX = x;
    for (unsigned char ch : text) {
        const Glyph* g = nullptr;
        if (!impl_->cache[ch]) {
            Glyph tmp;
            render(ch, tmp);
        }
        // render always stores an entry, even on failure, so the dereference has an entry to read.
        g = &*impl_->cache[ch];
        for (int row = 0; row < g->height; ++row) {
            // top is measured up from the baseline: with y=20 and top=12 the first row lands at 8.
            const int py = y - g->top + row;
            const int gx = x + g->left;
            const std::uint8_t* cov = g->levels.data() + static_cast<size_t>(row) * g->width;
            // The callback gets clipped x-ranges [a, b). Coverage is indexed from the bitmap's
            // left edge gx.
            forEachClippedSpan(buffer, clip, py, gx, gx + g->width, [&](int a, int b) {
                std::uint32_t* line = buffer.pixels + static_cast<std::ptrdiff_t>(py) * buffer.stride;
                for (int px = a; px < b; ++px) coverPixel(line[px], rgb, cov[px - gx]);
            });
        }
        x += g->advance;
    }
    if (style_ & UNDERLINE) {
        for (int t = 0; t < underlineThickness_; ++t) {
            // Rows are centred on underlinePos_: a thickness of 3 at position 2 covers y+1 to y+3.
            const int py = y + underlinePos_ + t - underlineThickness_ / 2;
            forEachClippedSpan(buffer, clip, py, startX, x, [&](int a, int b) {
                std::uint32_t* line = buffer.pixels + static_cast<std::ptrdiff_t>(py) * buffer.stride;
                for (int px = a; px < b; ++px) line[px] = 0xFF000000u | (rgb & 0xFFFFFFu);
            });
        }
    }
}

std::string TextFont::ellipsize(std::string_view line, int width) const {
    // Drops one byte at a time until the text plus "..." fits. If nothing fits, the result is
    // "..." alone, even when that is wider.
    if (textWidth(line) <= width) return std::string(line);
    std::string cut(line);
    while (!cut.empty() && textWidth(cut + "...") > width) cut.pop_back();
    return cut + "...";
}

void TextFont::drawTextInRect(const PixelBuffer& buffer, const ClipList& clip, const ClipRect& rect,
                              std::string_view text, std::uint32_t rgb) const {
    // The clip narrowed to the rectangle.
    ClipList inner;
    // Keeps the overlap of each clip rectangle with rect. If no overlap is left, nothing is drawn.
    for (const ClipRect& c : clip) {
        const int x0 = std::max(c.x, rect.x), y0 = std::max(c.y, rect.y);
        const int x1 = std::min(c.x + c.width, rect.x + rect.width);
        const int y1 = std::min(c.y + c.height, rect.y + rect.height);
        if (x1 > x0 && y1 > y0) inner.push_back(ClipRect{x0, y0, x1 - x0, y1 - y0});
    }
    if (inner.empty()) return;
    int top = rect.y;
    size_t start = 0;
    // The <= also draws the text after the last line feed, even when it is empty. After the last
    // line, start passes size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Handles CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        drawText(buffer, inner, rect.x, top + ascent_, ellipsize(line, rect.width), rgb);
        top += height();
        // Stops once the next line would start at or below the bottom. A line that is only partly
        // visible is still drawn, clipped.
        if (top >= rect.y + rect.height) break;
        start = end + 1;
    }
}

bool TextFont::glyph(unsigned char ch, Glyph& out) const {
    std::lock_guard lock(ftMutex());
    const bool ok = render(ch, out);
    // 256 coverage levels to the 65 of pre-rendered text.
    for (std::uint8_t& v : out.levels) v = static_cast<std::uint8_t>((v * 64 + 127) / 255);
    return ok;
}

}  // namespace platform
