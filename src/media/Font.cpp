/*
 * Builds a font from a face name, style and size by opening the platform font, and makes its
 * FontMetrics on first request. The metrics read ascent, descent and height once, and they ask the
 * platform font for widths each time.
 */
#include "media/Font.h"

#include <string>
#include <string_view>

#include "media/FontMetrics.h"
#include "platform/DefaultFontFace.h"
#include "platform/Text.h"

Font::Font(int style, const lang::String& face, int size, int charSet, int outputPrecision, int pitchAndFamily)
    : style_(style),
      face_(face.length() > 0 ? face : getDefaultFaceName()),
      size_(size),
      charSet_(charSet),
      outputPrecision_(outputPrecision),
      pitchAndFamily_(pitchAndFamily) {
    // A negative size is opened by its magnitude, while size_ keeps the sign that was given.
    text_ = platform::TextFont::open(std::string(face_.c_str(), static_cast<size_t>(face_.length())), style,
                                     size < 0 ? -size : size);
}

Font::~Font() {
    // The font releases the metrics it created, and callers of getFontMetrics only borrow them.
    if (metrics_) metrics_->release();
}

lang::String Font::getDefaultFaceName() { return lang::String(platform::defaultFontFace().c_str()); }

FontMetrics* Font::getFontMetrics() {
    // The lock stops two threads from each creating a metrics object for the same font.
    lang::Synchronized guard(this, true);
    if (!metrics_) metrics_ = new FontMetrics(this);
    return metrics_;
}

FontMetrics::FontMetrics(Font* font) : font_(font) {
    // The metrics belong to the font: hold no reference back to it, or
    // neither could ever be destroyed.
    if (const platform::TextFont* t = font_ ? font_->getPlatformFont() : nullptr) {
        ascent_ = t->ascent();
        descent_ = t->descent();
        height_ = t->height();
    }
}

FontMetrics::~FontMetrics() = default;

int FontMetrics::stringWidth(const lang::String& text) const { return charsWidth(text.c_str(), 0, text.length()); }

int FontMetrics::charsWidth(const char* chars, int offset, int count) const {
    const platform::TextFont* t = font_ ? font_->getPlatformFont() : nullptr;
    // It measures 0 when there is no platform font, no text, a negative offset or a count below 1.
    if (!t || !chars || offset < 0 || count <= 0) return 0;
    return t->textWidth(std::string_view(chars + offset, static_cast<size_t>(count)));
}
